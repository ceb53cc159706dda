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
#include "tables/TableSplit.h"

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

namespace {
// A row at the top of a part that only continues cut cells of the previous part.
bool IsContinuationRow(const CTableRow* row)
{
    for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
        if (cell->GetPieceState() != cell_piece::kMiddle && cell->GetPieceState() != cell_piece::kLast)
            return false;
    return true;
}

// Whether a later part reserves a band for the title rows above its first cell.
bool RepeatsTitleRows(const KVFrame* part, bool isFirst, LONG band)
{
    const CTable* table = GetFrameTable(part);
    const CTableCell* first = table ? table->GetFirstCell() : nullptr;
    return !isFirst && band > 0 && first && part->m_rect.top < first->GetTop();
}
}  // namespace

int KVTableEditor::BuildGridLines(int dropFlag)
{
    m_rowBoundaries.RemoveAll();
    m_columnBoundaries.RemoveAll();
    CKivDoc* document = GetDocument();
    if (!m_currentTable || !document || !m_currentTable->m_pOwnerFrame)
        return 0;
    KVFrame* first = GetFirstTablePart(document, m_currentTable->m_pOwnerFrame);
    const LONG band = GetTitleRowsHeight(document, GetFrameTable(first));
    // The parts stacked one below the other; a repeated title band takes no room.
    LONG offset = 0;
    int parts = 0;
    for (KVFrame* part = first; part && parts < kMaxParts; part = GetNextTablePart(document, part), ++parts) {
        CTable* table = GetFrameTable(part);
        if (!table)
            break;
        const LONG lift = RepeatsTitleRows(part, part == first, band) ? band : 0;
        for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext) {
            if (!row->m_pFirstCell || (row == table->m_pFirstRow && part != first && IsContinuationRow(row)))
                continue;
            bool firstInRow = true;
            for (CTableCell* cell = row->m_pFirstCell; cell;) {
                CTableCell* next = cell->m_pNext;
                if (dropFlag && cell->GetWidth() == 0) {
                    row->RemoveCell(cell);
                    delete cell;
                    cell = next;
                    continue;
                }
                if (!cell->IsSplitPiece() && cell->m_minHeight > cell->GetHeight())
                    cell->m_minHeight = cell->GetHeight();
                if (firstInRow)
                    AddSorted(m_rowBoundaries, cell->GetTop() - part->m_rect.top + offset - lift);
                firstInRow = false;
                AddSorted(m_columnBoundaries, cell->GetLeft() - part->m_rect.left);
                cell = next;
            }
        }
        offset += part->m_rect.bottom - part->m_rect.top - lift;
    }
    m_rowBoundaries.Add(offset);
    m_columnBoundaries.Add(first->m_rect.right - first->m_rect.left);
    return 1;
}

namespace {
// The index i with values[i] == v or values[i] < v < values[i + 1]; else the last index.
int BoundaryIndex(const CArray<LONG, LONG>& values, LONG v)
{
    const INT_PTR n = values.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        if (values[i] == v || (i + 1 < n && values[i] < v && v < values[i + 1]))
            return static_cast<int>(i);
    return static_cast<int>(std::max<INT_PTR>(n - 1, 0));
}
}  // namespace

void KVTableEditor::GetCellGridPos(const CTableCell* cell, KVCellCoord* pos) const
{
    if (!pos)
        return;
    pos->Set(0, 0);
    CKivDoc* document = GetDocument();
    if (cell && cell->IsSplitPiece() && cell->GetPieceState() != cell_piece::kFirst) {
        // A middle or last piece stands where its first piece starts.
        const CTableCell* piece = cell;
        for (int i = 0; piece && piece->GetPieceState() != cell_piece::kFirst && i < kMaxParts; ++i)
            piece = GetPrevCellPiece(document, piece);
        cell = piece;
    }
    const KVFrame* part = cell ? cell->GetTableFrame() : nullptr;
    if (!part)
        return;
    KVFrame* first = GetFirstTablePart(document, const_cast<KVFrame*>(part));
    const LONG band = GetTitleRowsHeight(document, GetFrameTable(first));
    LONG offset = 0;
    int parts = 0;
    for (KVFrame* p = first; p && p != part && parts < kMaxParts; p = GetNextTablePart(document, p), ++parts)
        offset += p->m_rect.bottom - p->m_rect.top - (RepeatsTitleRows(p, p == first, band) ? band : 0);
    const LONG lift = RepeatsTitleRows(part, part == first, band) ? band : 0;
    pos->Set(BoundaryIndex(m_rowBoundaries, cell->GetTop() - part->m_rect.top + offset - lift),
             BoundaryIndex(m_columnBoundaries, cell->GetLeft() - part->m_rect.left));
}

CTableCell* KVTableEditor::GetCaretCellAnyMode() const
{
    KVCaret* caret = GetCaret();
    if (!caret || TableCaretMode(caret) == 0)
        return nullptr;
    const KVFrame* frame = TableCaretFrame(caret);
    return frame && frame->m_kind == frame_kind::kCellText ? frame->m_pCell : nullptr;
}

CTableCell* KVTableEditor::GetCaretCell() const
{
    return TableCaretMode(GetCaret()) == 1 ? GetCaretCellAnyMode() : nullptr;
}

CTableCell* KVTableEditor::TakeCaretCell()
{
    if (!m_currentTable)
        return nullptr;
    CTableCell* cell = GetCaretCellAnyMode();
    if (!cell)
        return nullptr;
    KVCaret* caret = GetCaret();
    const int mode = TableCaretMode(caret);
    if (mode == 1 || mode == 4)
        TableHideCaret(caret);
    else if (mode == 2)
        TableRedrawBlock(caret);
    TableResetCaretModes(caret);
    return cell;
}

void KVTableEditor::ShowCaretForMode()
{
    KVCaret* caret = GetCaret();
    if (!caret)
        return;
    if (m_selectionState == 1) {
        TableHideCaret(caret);
        TableResetCaretModes(caret);
        return;
    }
    TableLoadCharAttr(caret);
    TableUpdateCaret(caret);
    TableScrollToTextPos(m_viewContext, TableCaretLine(caret), TableCaretOffset(caret), 0, 0);
}

void KVTableEditor::SetActiveCell(const CTableCell* cell)
{
    GetCellCoord(&m_activeCell, cell);
    GetCellGridPos(cell, &m_firstGridPos);
}
