// Rows kept in the order of their tops, one row per top: after an edge drag two rows may start at
// the same y, and the later one gives its cells to the earlier one.
#include <algorithm>
#include <vector>

#include "docmodel/KVFrame.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSize.h"

namespace {
constexpr int kMaxRows = 1 << 20;

LONG RowTop(const CTableRow* row) { return row->m_pFirstCell->GetTop(); }

// The cell goes into the row by its left edge: before the first cell that starts at or right of
// its right edge, else after the last cell.
void InsertByLeft(CTableRow* row, CTableCell* cell)
{
    for (CTableCell* at = row->m_pFirstCell; at; at = at->m_pNext)
        if (at->GetLeft() >= cell->GetRight()) {
            at->InsertBefore(cell);
            return;
        }
    row->AppendCell(cell);
}

int CellIndex(const CTableRow* row, const CTableCell* cell)
{
    int index = 0;
    for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext, ++index)
        if (c == cell)
            return index;
    return -1;
}

// The cells of from go into into; the indexes they took there, in their order.
std::vector<int> GiveCells(CTableRow* from, CTableRow* into)
{
    std::vector<CTableCell*> moved;
    while (CTableCell* cell = from->m_pFirstCell) {
        from->RemoveCell(cell);
        InsertByLeft(into, cell);
        moved.push_back(cell);
    }
    std::vector<int> indexes;
    for (const CTableCell* cell : moved)
        indexes.push_back(CellIndex(into, cell));
    return indexes;
}
}  // namespace

int KVTableEditor::SortRowsByTop(KVUndoCellSize* record)
{
    CTable* table = m_currentTable;
    if (!table || !table->m_pFirstRow)
        return 0;
    std::vector<CTableRow*> rows;
    for (CTableRow* row = table->m_pFirstRow; row && rows.size() < kMaxRows; row = row->m_pNext)
        rows.push_back(row);
    std::vector<CTableRow*> kept;
    for (CTableRow* row : rows) {
        table->RemoveRow(row);
        if (row->m_pFirstCell)
            kept.push_back(row);
        else
            delete row;
    }
    // Positions are counted over the rows that stay, so the record holds a true permutation.
    std::vector<int> order(kept.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return RowTop(kept[a]) < RowTop(kept[b]); });
    CTableRow* last = nullptr;
    for (int from : order) {
        CTableRow* row = kept[from];
        if (last)
            last->InsertAfter(row);
        else
            table->SetFirstRow(row);
        last = row;
    }
    if (record) {
        record->m_reordered = 1;
        record->m_rowOrder = std::move(order);
    }
    return 1;
}

int KVTableEditor::MoveRowCellsUp(CTableCell* cell, KVUndoCellSize* record)
{
    CTable* table = cell ? cell->GetTable() : nullptr;
    if (!table)
        return 0;
    const LONG y = cell->GetBottom();
    if (m_currentTable != table)
        SetCurrentTable(table->m_tableId, table->m_pOwnerFrame);
    CTableRow* row = table->FindRowByTop(y);
    if (!row)
        return 0;
    bool sorted = false;
    for (const CTableRow* before = row->m_pPrev; before && !sorted; before = before->m_pPrev)
        if (before->m_pFirstCell && RowTop(before) > y)
            sorted = SortRowsByTop(record) != 0;
    CTableRow* first = table->FindRowByTop(y);
    CTableRow* second = first ? first->m_pNext : nullptr;
    // Two rows starting at y but apart: sorted by their tops they stand next to each other.
    if (second && second->m_pFirstCell && RowTop(second) != y && !sorted) {
        for (CTableRow* r = second; r; r = r->m_pNext)
            if (r->m_pFirstCell && RowTop(r) == y) {
                SortRowsByTop(record);
                first = table->FindRowByTop(y);
                second = first ? first->m_pNext : nullptr;
                break;
            }
    }
    if (!first || !second || !second->m_pFirstCell || RowTop(second) != y)
        return 0;
    const int index = GetRowIndex(second);
    std::vector<int> indexes = GiveCells(second, first);
    table->RemoveRow(second);
    if (record) {
        delete record->m_movedRow;
        record->m_movedRow = second;
        record->m_movedCellIndexes = std::move(indexes);
        record->m_movedRowIndex = index;
    } else {
        delete second;
    }
    return 1;
}

void KVTableEditor::CompactRows(CTable* table)
{
    if (!table)
        return;
    int guard = 0;
    for (CTableRow* row = table->m_pFirstRow; row && guard < kMaxRows; ++guard) {
        CTableRow* next = row->m_pNext;
        if (!row->m_pFirstCell) {
            table->RemoveRow(row);
            delete row;
        } else {
            const LONG top = RowTop(row);
            for (CTableRow* later = next; later;) {
                CTableRow* after = later->m_pNext;
                if (later->m_pFirstCell && RowTop(later) == top) {
                    GiveCells(later, row);
                    if (later == next)
                        next = after;
                    table->RemoveRow(later);
                    delete later;
                }
                later = after;
            }
        }
        row = next;
    }
}
