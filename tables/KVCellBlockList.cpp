/*
 * Describes a block of table cells row by row, taken either from a selection or from the bounds of
 * a border change. Rows are numbered across all parts of a split table by walking the links
 * between rows. Both builders gather their entries in a local vector and replace the list only
 * after their last check, so a FALSE result leaves the old entries in place.
 */
#include "tables/KVCellBlockList.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"

namespace {
// No table has this many rows; walks along a damaged chain of parts stop there.
constexpr int kMaxRows = 1 << 20;

const CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

// Steps from one row to a later one across the parts; -1 when to is not reached.
int RowsBetween(const CTableRow* from, const CTableRow* to)
{
    int steps = 0;
    // A row is 0 steps from itself. The walk goes forward only, so an earlier row is not met and
    // gives -1.
    for (const CTableRow* row = from; row && steps < kMaxRows; row = row->GetNextRow(TRUE), ++steps)
        if (row == to)
            return steps;
    return -1;
}

CRect FrameOrigin(const CTable* part)
{
    // Without an owner frame the origin is 0,0 and the bounds are used unshifted.
    return part && part->m_pOwnerFrame ? CRect(part->m_pOwnerFrame->m_rect) : CRect();
}
}  // namespace

// Leaves m_rowCount alone; the builders set it after their last entry.
void KVCellBlockList::Add(LONG rowIndex, LONG firstCell, LONG cellCount)
{
    m_entries.push_back(std::make_unique<KVCellBlockEntry>(KVCellBlockEntry{rowIndex, firstCell, cellCount}));
}

const KVCellBlockEntry* KVCellBlockList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

void KVCellBlockList::Clear()
{
    m_entries.clear();
    m_rowCount = 0;
}

int GetRowIndexAcrossParts(const CTableRow* row)
{
    if (!row)
        return -1;
    int index = 0;
    for (const CTableRow* prev = row->GetPrevRow(TRUE); prev && index < kMaxRows; prev = prev->GetPrevRow(TRUE))
        ++index;
    return index;
}

BOOL KVCellBlockList::BuildFromSelection(const CPtrArray& selectedRows)
{
    if (selectedRows.GetSize() == 0)
        return FALSE;
    std::vector<KVCellBlockEntry> entries;
    const CTableRow* firstRow = nullptr;
    int firstIndex = 0;
    for (INT_PTR i = 0; i < selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(selectedRows[i]);
        const CTableCell* cell = set ? CellOf(set->GetHeadObject()) : nullptr;
        // One set without a usable cell fails the whole selection, before the list is touched.
        if (!cell || !cell->m_pRow)
            return FALSE;
        const CTableRow* row = cell->m_pRow;
        LONG rowIndex = 0;
        if (!firstRow) {
            firstRow = row;
            firstIndex = GetRowIndexAcrossParts(row);
            rowIndex = firstIndex;
        } else {
            // Only the first row is counted from the start of the table; later ones add their
            // distance to it, so index 7 and two steps give 9. A row that cannot be reached going
            // forward is counted from the start itself.
            const int between = RowsBetween(firstRow, row);
            rowIndex = between >= 0 ? firstIndex + between : GetRowIndexAcrossParts(row);
        }
        entries.push_back({rowIndex, cell->GetIndexInRow(), set->GetCount()});
    }
    Clear();
    for (const KVCellBlockEntry& entry : entries)
        Add(entry.rowIndex, entry.firstCell, entry.cellCount);
    m_rowCount = static_cast<LONG>(entries.size());
    return TRUE;
}

BOOL CollectCellBorderRects(KVCellBlockList* list, const RECT& bounds, const CTable* firstPart,
                            const CTable* lastPart)
{
    if (!list || !firstPart || !lastPart || !firstPart->m_pFirstRow || !lastPart->m_pFirstRow)
        return FALSE;
    const CRect firstOrigin = FrameOrigin(firstPart);
    const CRect lastOrigin = FrameOrigin(lastPart);
    // The top is placed by the first part's frame, the other three sides by the last part's:
    // bounds.top 100 in a frame at 500 gives 600.
    const LONG top = bounds.top + firstOrigin.top;
    const LONG left = bounds.left + lastOrigin.left;
    const LONG right = bounds.right + lastOrigin.left;
    const LONG bottom = bounds.bottom + lastOrigin.top;

    auto rowWith = [](const CTable* part, auto&& test) -> const CTableRow* {
        for (const CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
            for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                if (test(cell))
                    return row;
        return nullptr;
    };
    // A cell ending exactly on the top edge matches, which brings in the row just above the block.
    const CTableRow* first = rowWith(firstPart, [top](const CTableCell* c) { return c->GetBottom() >= top; });
    // The first row with a cell starting at or below the bottom edge is the row under the block;
    // the last row stands in when there is none.
    const CTableRow* last = rowWith(lastPart, [bottom](const CTableCell* c) { return c->GetTop() >= bottom; });
    if (!first)
        first = firstPart->m_pFirstRow;
    if (!last)
        last = lastPart->GetLastRow();

    const int firstIndex = GetRowIndexAcrossParts(first);
    const int count = GetRowIndexAcrossParts(last) - firstIndex + 1;
    if (count <= 0)
        return FALSE;
    std::vector<KVCellBlockEntry> entries;
    const CTableRow* row = first;
    for (int i = 0; i < count && row; ++i, row = row->GetNextRow(TRUE)) {
        int start = 0;
        const CTableCell* cell = row->m_pFirstCell;
        // The comparison is strict, so a cell that ends on the left edge stays in as the left side
        // of the ring. With left 300 and cells ending at 200, 300 and 500, start is 1.
        while (cell && cell->GetRight() < left) {
            cell = cell->m_pNext;
            ++start;
        }
        int cells = 0;
        for (; cell; cell = cell->m_pNext) {
            // Counted before the test, so the first cell starting at or past the right edge is
            // included and closes the ring.
            ++cells;
            if (cell->GetLeft() >= right)
                break;
        }
        entries.push_back({firstIndex + i, start, cells});
    }
    list->Clear();
    for (const KVCellBlockEntry& entry : entries)
        list->Add(entry.rowIndex, entry.firstCell, entry.cellCount);
    list->m_rowCount = count;
    return TRUE;
}
