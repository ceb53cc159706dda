// The view's table commands: each passes the command to the document's table editor. The
// questions some commands ask are answered by the table dialogs.
#include "app/CKivView.h"

#include "dialogs/CDlgCellBorder.h"
#include "dialogs/CellSizeDialogs.h"
#include "dialogs/TableDialogs.h"
#include "docmodel/KVKivOp.h"
#include "platform/ui/MessageBox.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/KVCellShapeInfo.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableCommandChoosers.h"

namespace {
// The selection kinds the insert/delete dialog is given: the commands have already checked the
// selection, so the dialog must not end before it is shown.
constexpr LONG kAskedBlock = 3;
constexpr LONG kAskedWholeTable = 6;

// "셀 삭제" without a block of whole rows or columns: the insert/delete dialog in delete mode.
// The command asks only for the caret's cell or a block, so the dialog is told "a block"; told
// nothing it would take the selection for none and close before it is shown.
int AskDeletion(KVTableEditor* editor)
{
    CDlgCellInsertDelete dialog;
    dialog.m_nMode = CDlgCellInsertDelete::kDelete;
    dialog.m_nSelectionKind = kAskedBlock;
    dialog.m_pTableEditor = editor;
    if (dialog.DoModal() != IDOK)
        return 0;
    return CDlgCellInsertDelete::s_nDirection == CDlgCellInsertDelete::kColumns ? 3 : 2;
}

// "셀 삽입": rows or columns, on which side, how many times; the choice is kept for next time.
int AskInsertion(KVTableEditor* editor, int* direction, int* position, int* repeat)
{
    CDlgCellInsertDelete dialog;
    dialog.m_nMode = CDlgCellInsertDelete::kInsert;
    dialog.m_nSelectionKind = kAskedWholeTable;
    dialog.m_pTableEditor = editor;
    dialog.m_nCount = 1;
    if (dialog.DoModal() != IDOK)
        return 0;
    *direction = CDlgCellInsertDelete::s_nDirection;
    *position = CDlgCellInsertDelete::s_nPosition;
    *repeat = dialog.m_nCount;
    return 1;
}

// "셀 나누기": the counts within their limits, merging first only for a rectangular block.
int AskDivision(KVTableEditor* editor, KVDivideChoice* choice)
{
    CDlgCellSplit dialog(editor);
    dialog.m_nMaxColumns = choice->maxColumns;
    dialog.m_nMaxRowsNoMerge = choice->maxRows;
    dialog.m_nMaxRowsMerge = choice->maxRowsMerged;
    dialog.m_nMaxRows = choice->maxRows;
    dialog.m_nColumns = choice->columns;
    dialog.m_nRows = choice->rows;
    if (dialog.DoModal() != IDOK)
        return 0;
    choice->columns = dialog.m_nColumns;
    choice->rows = dialog.m_nRows;
    choice->merge = dialog.m_bMerge ? 1 : 0;
    return 1;
}

// "셀/선 모양": the bundle built from the selection, changed by the dialog.
int AskCellShape(KVTableEditor*, KVCellShapeInfo* info)
{
    CDlgCellBorder dialog;
    dialog.SetShapeInfo(info);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

// "셀 크기 조절": both boxes ticked when it opens.
int AskSizeAdjust(KVTableEditor*, int* heights, int* widths)
{
    CDlgCellSizeAdjust dialog;
    dialog.m_bHeight = dialog.m_bWidth = 1;
    if (dialog.DoModal() != IDOK)
        return 0;
    *heights = dialog.m_bHeight ? 1 : 0;
    *widths = dialog.m_bWidth ? 1 : 0;
    return 1;
}

// "셀 크기": the present sizes, each between 0 and 560 mm.
int AskCellSize(KVTableEditor*, LONG* height, LONG* width, int* setHeight, int* setWidth)
{
    constexpr LONG kLargest = 31748;
    CDlgCellSize dialog;
    dialog.m_nHeight = *height;
    dialog.m_nWidth = *width;
    dialog.m_nMaxHeight = dialog.m_nMaxWidth = kLargest;
    if (dialog.DoModal() != IDOK)
        return 0;
    *height = dialog.m_nHeight;
    *width = dialog.m_nWidth;
    *setHeight = dialog.m_bHeight ? 1 : 0;
    *setWidth = dialog.m_bWidth ? 1 : 0;
    return 1;
}

// "새 도표 만들기": the rows, columns, size rules and placement of the new table.
int AskNewTable(CKivDoc* document, KVNewTableChoice* choice)
{
    CDlgNewTable dialog(document);
    if (dialog.DoModal() != IDOK)
        return 0;
    choice->rows = dialog.m_nRows;
    choice->columns = dialog.m_nColumns;
    choice->widthMode = dialog.m_nWidthRule < 0 ? 0 : dialog.m_nWidthRule;
    choice->heightMode = dialog.m_nHeightRule == 1 ? 1 : 0;
    choice->width = dialog.m_nWidth;
    choice->height = dialog.m_nHeight;
    choice->placement = dialog.m_nPlacement < 0 ? 0 : dialog.m_nPlacement;
    return 1;
}

// The dialogs answer unless something (a test) has installed its own answers.
void InstallTableDialogs()
{
    if (!TableCommandChoosers().chooseNewTable)
        TableCommandChoosers().chooseNewTable = AskNewTable;
    if (!TableCommandChoosers().chooseInsertion)
        TableCommandChoosers().chooseInsertion = AskInsertion;
    if (!TableCommandChoosers().chooseCellShape)
        TableCommandChoosers().chooseCellShape = AskCellShape;
    if (!TableCommandChoosers().chooseDivision)
        TableCommandChoosers().chooseDivision = AskDivision;
    if (!TableCommandChoosers().chooseDeletion)
        TableCommandChoosers().chooseDeletion = AskDeletion;
    if (!TableCommandChoosers().chooseSizeAdjust)
        TableCommandChoosers().chooseSizeAdjust = AskSizeAdjust;
    if (!TableCommandChoosers().chooseCellSize)
        TableCommandChoosers().chooseCellSize = AskCellSize;
}
}  // namespace

KVTableEditor* CKivView::GetViewTableEditor()
{
    InstallTableDialogs();
    return m_kivOp ? GetTableEditor(m_kivOp.get()) : nullptr;
}

void CKivView::OnNewTable()
{
    KVTableEditor* editor = GetViewTableEditor();
    CKivDoc* document = m_kivOp ? m_kivOp->m_document : nullptr;
    KVNewTableChoice choice;
    if (!editor || !document || !ChooseNewTable(document, &choice))
        return;
    editor->m_newTableRows = choice.rows;
    editor->m_newTableColumns = choice.columns;
    editor->m_newTableWidthMode = choice.widthMode;
    editor->m_newTableHeightMode = choice.heightMode;
    editor->m_newTableWidth = choice.width;
    editor->m_newTableHeight = choice.height;
    editor->NewTableId();
    editor->InsertNewTable(document, choice.placement, 1);
    Invalidate(FALSE);
}

void CKivView::OnTitleRow()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnTitleRow();
}

void CKivView::OnInsertCells()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnInsertCells(-1, -1);
}

void CKivView::OnDivideCells()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnDivideCells(-1, -1);
}

void CKivView::OnTableBorder()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnTableBorder();
}

void CKivView::OnSplitTable()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnSplitTable();
}

void CKivView::OnJoinTables()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnJoinTables();
}

void CKivView::OnDeleteCells()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnDeleteCells(-1);
}

// The sizing commands need a current table.
void CKivView::OnBiggerCells()
{
    if (KVTableEditor* editor = GetViewTableEditor(); editor && editor->GetCurrentTable())
        editor->OnBiggerCells(0, 0);
}

void CKivView::OnSmallerCells()
{
    if (KVTableEditor* editor = GetViewTableEditor(); editor && editor->GetCurrentTable())
        editor->OnSmallerCells(0, 0);
}

void CKivView::OnSameHeight()
{
    if (KVTableEditor* editor = GetViewTableEditor(); editor && editor->GetCurrentTable())
        editor->MakeSameSize(1);
}

void CKivView::OnSameWidth()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->MakeSameSize(2);
}

void CKivView::OnSameSize()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->MakeSameSize(3);
}

void CKivView::OnCellSize()
{
    if (KVTableEditor* editor = GetViewTableEditor(); editor && editor->GetCurrentTable())
        editor->OnCellSize();
}

void CKivView::OnMergeCells()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnMergeCells();
}

void CKivView::OnDiagonalNone()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->SetDiagonals(diagonal_kind::kNone);
}

void CKivView::OnDiagonalBackward()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->SetDiagonals(diagonal_kind::kReverse);
}

void CKivView::OnDiagonalForward()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->SetDiagonals(diagonal_kind::kForward);
}

void CKivView::OnDiagonalBoth()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->SetDiagonals(diagonal_kind::kBoth);
}

void CKivView::OnFixAllSizes()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnFixAllSizes();
}

void CKivView::OnAutoSplitCells()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnAutoSplitCells();
}

void CKivView::OnFixRowSizes()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnFixRowSizes();
}
