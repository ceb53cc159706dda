// The table the user works in, its grid, and the cell that holds the caret.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "editing/ProvisionalEditServices.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

namespace {
constexpr LONG kRedrawMargin = 240;

bool RectInside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// provisional: the redraw area of a table comes with the document-level table layout; until
// then it is the frame's rectangle grown on every side (the outline shape's shadow is not
// counted yet).
void ResetRedrawRect(CTable* table, const KVFrame* frame)
{
    table->m_redrawRect = RECT{frame->m_rect.left - kRedrawMargin, frame->m_rect.top - kRedrawMargin,
                               frame->m_rect.right + kRedrawMargin, frame->m_rect.bottom + kRedrawMargin};
}

void AddSorted(CArray<LONG, LONG>& values, LONG value)
{
    INT_PTR at = 0;
    while (at < values.GetSize() && values[at] < value)
        ++at;
    if (at < values.GetSize() && values[at] == value)
        return;
    values.InsertAt(at, value);
}

INT_PTR IndexOf(const CArray<LONG, LONG>& values, LONG value)
{
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        if (values[i] == value)
            return i;
    return -1;
}

constexpr int kMaxParts = 1 << 16;
}  // namespace

void KVTableEditor::ForgetCurrentTable()
{
    m_currentTable = nullptr;
    m_currentTableId = -1;
}

int KVTableEditor::SetCurrentTable(int tableId, KVFrame* tableFrame)
{
    if (!GetDocument() || !tableFrame || tableFrame->m_kind != frame_kind::kTable ||
        !tableFrame->m_pPage || tableId < 0)
        return 0;
    tableFrame->PrepareContent();
    CTable* table = GetFrameTable(tableFrame);
    if (!table || table->m_tableId != tableId)
        return 0;
    const int previous = m_currentTableId;
    m_currentTable = table;
    m_currentTableId = tableId;
    if (tableId != previous) {
        BuildGridLines(1);
        m_statusText = CString();
        if (!tableFrame->IsPlacedInText() && !RectInside(tableFrame->m_rect, table->m_redrawRect))
            ResetRedrawRect(table, tableFrame);
    }
    return 1;
}

void KVTableEditor::SetCurrentTableById(int tableId)
{
    if (!m_viewContext)
        return;
    if (m_viewContext->m_tool == 1)
        TableHideCaretAndBlock(m_viewContext);
    SetCurrentTable(tableId, TableFindFrameByIdOfKinds(GetDocument(), tableId, kAllLists));
}

int KVTableEditor::AttachToCellFrame(KVFrame* frame)
{
    if (!frame || frame->m_kind != frame_kind::kCellText || !frame->m_pCell)
        return 0;
    const CTable* table = frame->m_pCell->GetTable();
    KVFrame* tableFrame = table ? table->m_pOwnerFrame : nullptr;
    return tableFrame ? SetCurrentTable(table->m_tableId, tableFrame) : 0;
}

int KVTableEditor::BuildGridLines(int dropFlag)
{
    m_rowBoundaries.RemoveAll();
    m_columnBoundaries.RemoveAll();
    CKivDoc* document = GetDocument();
    if (!m_currentTable || !document || !m_currentTable->m_pOwnerFrame)
        return 0;
    // The parts stacked one below the other, each from its own frame's top.
    LONG stackedTop = 0;
    int parts = 0;
    KVFrame* first = GetFirstTablePart(document, m_currentTable->m_pOwnerFrame);
    for (KVFrame* part = first; part && parts < kMaxParts; part = GetNextTablePart(document, part), ++parts) {
        const CTable* table = GetFrameTable(part);
        if (!table)
            break;
        for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext) {
            for (CTableCell* cell = row->m_pFirstCell; cell;) {
                CTableCell* next = cell->m_pNext;
                if (dropFlag && cell->GetWidth() == 0) {
                    row->RemoveCell(cell);
                    delete cell;
                } else {
                    AddSorted(m_columnBoundaries, cell->GetLeft() - part->m_rect.left);
                    AddSorted(m_columnBoundaries, cell->GetRight() - part->m_rect.left);
                    AddSorted(m_rowBoundaries, cell->GetTop() - part->m_rect.top + stackedTop);
                    AddSorted(m_rowBoundaries, cell->GetBottom() - part->m_rect.top + stackedTop);
                }
                cell = next;
            }
        }
        stackedTop += part->m_rect.bottom - part->m_rect.top;
    }
    return 1;
}

void KVTableEditor::GetCellGridPos(const CTableCell* cell, KVCellCoord* pos) const
{
    if (!pos)
        return;
    pos->Set(0, 0);
    const KVFrame* part = cell ? cell->GetTableFrame() : nullptr;
    if (!part)
        return;
    LONG stackedTop = 0;
    CKivDoc* document = GetDocument();
    int parts = 0;
    for (KVFrame* p = GetFirstTablePart(document, const_cast<KVFrame*>(part)); p && p != part && parts < kMaxParts;
         p = GetNextTablePart(document, p), ++parts)
        stackedTop += p->m_rect.bottom - p->m_rect.top;
    const INT_PTR row = IndexOf(m_rowBoundaries, cell->GetTop() - part->m_rect.top + stackedTop);
    const INT_PTR column = IndexOf(m_columnBoundaries, cell->GetLeft() - part->m_rect.left);
    pos->Set(static_cast<int>(std::max<INT_PTR>(row, 0)), static_cast<int>(std::max<INT_PTR>(column, 0)));
}

CTableCell* KVTableEditor::GetCaretCellAnyMode() const
{
    KVCaret* caret = GetCaret();
    if (!caret || GetCaretMode(caret) == 0)
        return nullptr;
    const KVFrame* frame = TableCaretFrame(caret);
    return frame && frame->m_kind == frame_kind::kCellText ? frame->m_pCell : nullptr;
}

CTableCell* KVTableEditor::GetCaretCell() const
{
    return GetCaretMode(GetCaret()) == 1 ? GetCaretCellAnyMode() : nullptr;
}

CTableCell* KVTableEditor::TakeCaretCell()
{
    if (!m_currentTable)
        return nullptr;
    CTableCell* cell = GetCaretCellAnyMode();
    if (!cell)
        return nullptr;
    KVCaret* caret = GetCaret();
    const int mode = GetCaretMode(caret);
    if (mode == 1 || mode == 4)
        HideTextCaret(caret);
    else if (mode == 2)
        TableRedrawBlock(caret);
    ResetCaretModes(caret);
    return cell;
}

void KVTableEditor::ShowCaretForMode()
{
    KVCaret* caret = GetCaret();
    if (!caret)
        return;
    if (m_selectionState == 1) {
        HideTextCaret(caret);
        ResetCaretModes(caret);
        return;
    }
    TableLoadCharAttr(caret);
    UpdateTextCaret(caret);
    TableScrollToTextPos(m_viewContext, TableCaretLine(caret), TableCaretOffset(caret), 0, 0);
}

void KVTableEditor::SetActiveCell(const CTableCell* cell)
{
    GetCellCoord(&m_activeCell, cell);
    GetCellGridPos(cell, &m_firstGridPos);
}
