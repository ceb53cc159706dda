// The table the user works in, its grid, and the cell that holds the caret.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorGrid.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"
#include "tables/TableSplit.h"

namespace {
bool RectInside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Keeps the list ascending and free of duplicates, as BoundaryIndex needs. With {0, 100, 250},
// adding 180 inserts it at index 2 and adding 100 changes nothing.
void AddSorted(CArray<LONG, LONG>& values, LONG value)
{
    INT_PTR at = 0;
    while (at < values.GetSize() && values[at] < value)
        ++at;
    if (at < values.GetSize() && values[at] == value)
        return;
    values.InsertAt(at, value);
}

}  // namespace

// SetCurrentTable refuses negative ids, so after this reset to -1 the next table it accepts counts
// as a change and gets a new grid, even if it is the same table.
void KVTableEditor::ForgetCurrentTable()
{
    m_currentTable = nullptr;
    m_currentTableId = -1;
}

// Nothing is stored until all checks have passed, so on a 0 return the former table, its id and
// its grid stay as they were.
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
    // The table pointer is refreshed on each successful call, but the grid only when the id
    // changes. A caller that needs a fresh grid for the same table calls BuildGridLines itself, as
    // OnPointer does.
    if (tableId != previous) {
        BuildGridLines(1);
        m_statusText = CString();
        if (!tableFrame->IsPlacedInText() && !RectInside(tableFrame->m_rect, table->m_redrawRect))
            table->ResetRedrawRect();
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

// Both lists are emptied first, so a 0 return leaves them empty. A nonzero dropFlag also deletes
// the cells of width 0, so pointers to such cells must not be kept across the call.
int KVTableEditor::BuildGridLines(int dropFlag)
{
    m_rowBoundaries.RemoveAll();
    m_columnBoundaries.RemoveAll();
    CKivDoc* document = GetDocument();
    if (!m_currentTable || !document || !m_currentTable->m_pOwnerFrame)
        return 0;
    const std::vector<KVStackedPart> parts = StackTableParts(document, m_currentTable->m_pOwnerFrame);
    if (parts.empty())
        return 0;
    for (const KVStackedPart& part : parts) {
        for (CTableRow* row = part.table->m_pFirstRow; row; row = row->m_pNext) {
            // The cells of a continuation row already have their row line in the part where they
            // began; a second one here would split their row at the cut.
            if (!row->m_pFirstCell || (row == part.table->m_pFirstRow && &part != &parts.front() && IsContinuationRow(row)))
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
                // Pieces of a cut cell are left out because each has only a share of the cell's
                // height.
                if (!cell->IsSplitPiece() && cell->m_minHeight > cell->GetHeight())
                    cell->m_minHeight = cell->GetHeight();
                if (firstInRow)
                    AddSorted(m_rowBoundaries, part.GridY(cell->GetTop()));
                firstInRow = false;
                AddSorted(m_columnBoundaries, part.GridX(cell->GetLeft()));
                cell = next;
            }
        }
    }
    // The closing lines are appended without sorting: the bottom of the whole stack, then the
    // width of the first part. Parts with grid heights of 300 and 160 close the rows at 460.
    m_rowBoundaries.Add(StackedHeight(parts));
    const KVFrame* first = parts.front().frame;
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
    // With {0, 100, 250}, 180 gives 1, while 300 and -5 both fall through to 2. An empty list
    // gives 0, not -1.
    return static_cast<int>(std::max<INT_PTR>(n - 1, 0));
}
}  // namespace

// A failed lookup leaves (0, 0), which is also the position of the top left cell. The boundary
// lists belong to the current table, so the cell must come from it too.
void KVTableEditor::GetCellGridPos(const CTableCell* cell, KVCellCoord* pos) const
{
    if (!pos)
        return;
    pos->Set(0, 0);
    LONG x = 0, y = 0;
    if (!CellGridCorner(GetDocument(), cell, &x, &y))
        return;
    pos->Set(BoundaryIndex(m_rowBoundaries, y), BoundaryIndex(m_columnBoundaries, x));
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

// The cell is read before the caret is put away, because the lookup depends on the caret mode that
// is reset here. Without a current table or a cell the caret is not touched.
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

// Stores the cell as row and index in the row, and again as grid lines. The two differ beside wide
// cells: after a first cell that spans two columns, the next has index 1 but grid column 2.
void KVTableEditor::SetActiveCell(const CTableCell* cell)
{
    GetCellCoord(&m_activeCell, cell);
    GetCellGridPos(cell, &m_firstGridPos);
}
