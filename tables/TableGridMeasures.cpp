// Measures taken on the table editor's grid: how many columns a table has, the average width of
// the selected columns, the height that makes a run of rows equal, and the grid places of the
// selection's corners.
#include <algorithm>
#include <set>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

using namespace table_commands;

namespace {
CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }
// State 1 alone is not enough: the callers index the first and last selected row, so the list must
// hold at least one.
bool HasBlock(const KVTableEditor& editor) { return editor.m_selectionState == 1 && editor.m_selectedRows.GetSize() > 0; }
}  // namespace

// Counts the distinct left edges of cells over the parts of the table. Edges are measured from
// each part's own left side, so parts placed at different x still share columns. Rows with lefts
// 0, 100, 200 and 0, 150 give 4.
int KVTableEditor::CountGridColumns(const CTable* table) const
{
    CKivDoc* document = GetDocument();
    if (!table || !table->m_pOwnerFrame)
        return 0;
    std::set<LONG> lefts;
    KVFrame* part = document ? GetFirstTablePart(document, table->m_pOwnerFrame) : nullptr;
    if (!part)
        part = table->m_pOwnerFrame;
    // The cap ends the walk even if the chain of parts should loop back on itself.
    for (int guard = 0; part && guard < 100000; ++guard) {
        if (const CTable* t = GetFrameTable(part))
            for (const CTableRow* row = t->m_pFirstRow; row; row = row->m_pNext)
                for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                    lefts.insert(cell->GetLeft() - part->m_rect.left);
        part = document ? GetNextTablePart(document, part) : nullptr;
    }
    return static_cast<int>(lefts.size());
}

// Spans the selected cells from their lowest to their highest grid boundary and divides that width
// by the columns between. Returns 0 when no cell can be placed on the grid.
LONG KVTableEditor::GetAverageColumnWidth()
{
    if (!HasBlock(*this) && !SelectCaretCellAlone(*this))
        return 0;
    int lo = -1, hi = -1;
    for (CTableCell* cell : SelectedCells(*this)) {
        GridSpan span;
        if (!GetCellGridSpan(*this, cell, &span))
            return 0;
        lo = lo < 0 ? span.left : std::min(lo, span.left);
        hi = std::max(hi, span.right);
    }
    // hi indexes a right boundary, so it must lie inside the array, and hi above lo keeps the
    // divisor positive.
    if (lo < 0 || hi <= lo || hi >= m_columnBoundaries.GetSize())
        return 0;
    // With boundaries 0, 100, 250, 600, lo 1 and hi 3 this is (600 - 100) / 2 = 250; a remainder
    // is dropped.
    return (m_columnBoundaries[hi] - m_columnBoundaries[lo]) / (hi - lo);
}

// Starts from an even share of the height the rows cover now and raises it to the tallest cell
// text among them. Boundaries 0, 300, 900 over two rows give 450, but a text that needs 500 makes
// it 500. Returns -1 when the run cannot be measured.
LONG KVTableEditor::GetUniformRowHeight(CTableRow* first, CTableRow* last, int* lastGridRow)
{
    if (!first || !last || !first->m_pFirstCell)
        return -1;
    const int a = GetRowIndex(first);
    int bottom = GetRowIndex(last);
    if (a < 0 || bottom < a)
        return -1;
    // A cell of the last row that reaches further down takes the run to the last grid row
    // starting above its bottom.
    for (const CTableCell* cell = last->m_pFirstCell; cell; cell = cell->m_pNext) {
        int top = -1, end = -1;
        // end is a boundary index, one past the last row covered: a cell spanning boundaries 1 to
        // 4 moves bottom to 3.
        if ((GetCellSpanFlags(cell) & 1) && GetCellRowSpan(cell, &top, &end))
            bottom = std::max(bottom, end - 1);
    }
    if (bottom + 1 >= m_rowBoundaries.GetSize())
        return -1;
    // Written once the run has passed its checks, so a -1 result leaves the caller's value alone.
    if (lastGridRow)
        *lastGridRow = bottom;
    const DWORD covered = static_cast<DWORD>(m_rowBoundaries[bottom + 1] - m_rowBoundaries[a]);
    LONG height = static_cast<LONG>(covered / static_cast<DWORD>(bottom + 1 - a));
    CKivDoc* document = GetDocument();
    // Cells whose span flags are exactly 1 do not raise the height; a cell with further flags
    // beside that bit is still measured.
    for (CTableRow* row = first; row; row = row == last ? nullptr : GetNextRowAcrossParts(row))
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->m_pFrame && GetCellSpanFlags(cell) != 1)
                height = std::max(height, TableGetCellTextHeight(document, cell->m_pFrame->m_pPage, cell->GetTableFrame(),
                                                                 cell->m_pFrame, TRUE));
    return height;
}

// With a block, takes the head of the first selected row and the tail of the last. Without one,
// just the first position follows the caret cell and m_lastGridPos keeps its old value.
void KVTableEditor::RefreshGridCoords()
{
    if (HasBlock(*this)) {
        const auto* firstSet = static_cast<const KVSelectionSet*>(m_selectedRows[0]);
        const auto* lastSet = static_cast<const KVSelectionSet*>(m_selectedRows[m_selectedRows.GetSize() - 1]);
        const CTableCell* firstCell = CellOf(firstSet ? firstSet->GetHeadObject() : nullptr);
        const CTableCell* lastCell = CellOf(lastSet ? lastSet->GetTailObject() : nullptr);
        m_firstGridPos.Set(0, 0);
        m_lastGridPos.Set(0, 0);
        if (firstCell)
            GetCellGridPos(firstCell, &m_firstGridPos);
        if (lastCell)
            GetCellGridPos(lastCell, &m_lastGridPos);
        return;
    }
    m_firstGridPos.Set(0, 0);
    if (const CTableCell* cell = GetCaretCellAnyMode())
        GetCellGridPos(cell, &m_firstGridPos);
}
