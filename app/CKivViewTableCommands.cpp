// The view's table commands: each passes the command to the document's table editor. The
// questions some commands ask are answered by the table dialogs.
#include "app/CKivView.h"

#include "dialogs/CellSizeDialogs.h"
#include "dialogs/TableDialogs.h"
#include "docmodel/KVKivOp.h"
#include "platform/ui/MessageBox.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/KVTableEditor.h"
#include "tables/TableCommandChoosers.h"

namespace {
// "셀 삭제" without a block of whole rows or columns: the insert/delete dialog in delete mode.
int AskDeletion(KVTableEditor* editor)
{
    CDlgCellInsertDelete dialog;
    dialog.m_nMode = CDlgCellInsertDelete::kDelete;
    dialog.m_pTableEditor = editor;
    if (dialog.DoModal() != IDOK)
        return 0;
    return CDlgCellInsertDelete::s_nDirection == CDlgCellInsertDelete::kColumns ? 3 : 2;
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

// The dialogs answer unless something (a test) has installed its own answers.
void InstallTableDialogs()
{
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
