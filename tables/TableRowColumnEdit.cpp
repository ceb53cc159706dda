// Deleting the rows or the columns that a block of cells covers, with their undo record.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorQueries.h"
#include "tables/KVUndoTableCells.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

using namespace table_commands;

namespace {
CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

// Links cell into row before the first cell further right, else at the end; its index there.
int InsertByLeft(CTableRow* row, CTableCell* cell)
{
    int index = 0;
    for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext, ++index)
        if (c->GetLeft() > cell->GetLeft()) {
            c->InsertBefore(cell);
            return index;
        }
    row->AppendCell(cell);
    return index;
}

// A cell that reaches over either edge of the band fails: for a band of 300-600, a cell at 300-600
// passes and one at 300-900 does not.
bool InsideRows(const CRect& cell, const RECT& band)
{
    return cell.top >= band.top && cell.top < band.bottom && cell.bottom > band.top && cell.bottom <= band.bottom;
}
}  // namespace

// Takes the cells inside the selected band out of the table and returns them in new CTableRow
// objects, one for each row that lost cells. Rows left empty are deleted, cells reaching across
// the band are shortened, and what lies below moves up. The selection must lie in one part of the
// table. When a record is given, it receives what is needed to put the rows back.
CPtrArray* KVTableEditor::DeleteRows(KVUndoCellDelete* record)
{
    RECT band;
    if (!m_currentTable || m_selectedRows.GetSize() == 0)
        return nullptr;
    if (m_firstSelectedPart != m_lastSelectedPart || !GetSelectionUnionRect(*this, &band))
        return nullptr;
    const auto* firstSet = static_cast<KVSelectionSet*>(m_selectedRows[0]);
    CTableCell* firstCell = firstSet ? CellOf(firstSet->GetHeadObject()) : nullptr;
    CTable* part = firstCell ? firstCell->GetTable() : nullptr;
    if (!part)
        return nullptr;
    const LONG d = band.bottom - band.top;
    const int firstIndex = GetRowIndex(firstCell->m_pRow);

    // The rows whose cells lie inside the band, with those cells.
    ClearCellSelection();
    std::vector<CTableRow*> rows;
    std::vector<std::vector<CTableCell*>> removed;
    for (CTableRow* row = firstCell->m_pRow; row && row->m_pFirstCell && row->m_pFirstCell->GetTop() < band.bottom;
         row = row->m_pNext) {
        auto* set = new KVSelectionSet;
        std::vector<CTableCell*> cells;
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (InsideRows(cell->GetRect(), band)) {
                set->AddTail(cell->m_pFrame);
                cells.push_back(cell);
            }
        if (cells.empty()) {
            delete set;
            continue;
        }
        m_selectedRows.Add(set);
        rows.push_back(row);
        removed.push_back(std::move(cells));
    }
    if (rows.empty())
        return nullptr;
    // Read now, because the last row may be deleted in the loop below.
    CTableRow* following = rows.back()->m_pNext;

    // A record may hold data from an earlier run, so that is dropped first. The geometry has to be
    // captured before any cell is moved.
    if (record) {
        record->FreeRemoved();
        FreeTableSnapshot(record->m_geometry);
        record->m_geometry = CaptureTableGeometry(m_viewContext, this);
        record->m_rowRemoved.clear();
        record->m_spanningCells.clear();
        record->m_spanningMinHeights.clear();
        record->m_mergedRows.clear();
        record->m_movedCellIndexes.clear();
    }
    auto* result = new CPtrArray;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* out = new CTableRow;
        out->m_pTable = part;
        for (CTableCell* cell : removed[i]) {
            rows[i]->RemoveCell(cell);
            out->AppendCell(cell);
        }
        result->Add(out);
        // A row that still holds a cell reaching beyond the band stays in the table. The flag in
        // m_rowRemoved, at the same index as the row in the result, tells the two cases apart.
        const bool emptied = rows[i]->m_pFirstCell == nullptr;
        if (emptied) {
            part->RemoveRow(rows[i]);
            delete rows[i];
        }
        if (record)
            record->m_rowRemoved.push_back(emptied ? 1 : 0);
    }

    // Cells that reach across the band lose its height.
    std::vector<CTableCell*> spanning;
    for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            const CRect r = cell->GetRect();
            // Touching the band's edges is enough. With a band of 300-600, a cell at 0-900 becomes
            // 0-600 and one at 300-900 becomes 300-600.
            if (r.top > band.top || r.bottom < band.bottom)
                continue;
            if (record)
                record->m_spanningMinHeights.push_back(cell->m_minHeight);
            cell->SetBottom(r.bottom - d);
            // The minimum height may not exceed the new height; the old value was recorded just
            // before.
            cell->m_minHeight = std::min(cell->m_minHeight, cell->GetHeight());
            spanning.push_back(cell);
            m_relayoutCells.Add(cell);
        }
    // Must follow the scan above: a cell at 600-900 moved up to 300-600 would otherwise be taken
    // for one that spans the band and be cut too.
    ShiftRowsFrom(following, 0, -d);

    // A row moved up to the top of a shortened cell's row joins that row.
    for (CTableCell* cell : spanning) {
        // Suppose the band is 300-600 and a row holds A at 300-900 and B at 300-600. B goes and A
        // shrinks to 300-600, while the row from 600 moves up to 300. Both rows now start at 300,
        // so the second one's cells are sorted into A's row by their left edges.
        CTableRow* row = cell->m_pRow;
        if (!row || !row->m_pFirstCell)
            continue;
        const LONG top = row->m_pFirstCell->GetTop();
        for (CTableRow* other = part->m_pFirstRow; other; other = other->m_pNext) {
            if (other == row || !other->m_pFirstCell || other->m_pFirstCell->GetTop() != top)
                continue;
            std::vector<int> indexes;
            while (CTableCell* moving = other->m_pFirstCell) {
                other->RemoveCell(moving);
                indexes.push_back(InsertByLeft(row, moving));
            }
            // The indexes are in the order of moving, each one valid at the moment its cell was
            // inserted.
            if (record) {
                record->m_mergedRows.push_back(GetRowIndex(row));
                record->m_movedCellIndexes.push_back(std::move(indexes));
            }
            part->RemoveRow(other);
            delete other;
            // The row just deleted is the loop's own variable, so the loop cannot go on.
            break;
        }
    }
    KVFrame* frame = part->m_pOwnerFrame;
    RECT fr = frame->m_rect;
    fr.bottom -= d;
    part->SetFrameRect(fr);

    const LONG titles = FirstPartOfCurrent(*this)->m_titleRowCount;
    const int k = static_cast<int>(rows.size());
    if (firstIndex < titles) {
        // With 3 title rows, deleting 1 from index 1 leaves 2. Deleting 3 from index 1 goes past
        // the titles and leaves 1, the rows above the band.
        FirstPartOfCurrent(*this)->m_titleRowCount = firstIndex + k < titles ? titles - k : firstIndex;
        if (record)
            record->m_titleRows = titles;
    } else if (record) {
        // Zero means that the title count was not changed.
        record->m_titleRows = 0;
    }
    if (record) {
        record->m_height = d;
        // Taken after the rows were joined: a joined cell may stand before a shortened one.
        for (CTableCell* cell : spanning) {
            KVCellCoord coord;
            GetCellCoord(&coord, cell);
            record->m_spanningCells.push_back(coord);
        }
    }
    BuildGridLines(0);
    return result;
}

// Works on the whole table, through its later parts too, although the selection must lie in one
// part. The first pass collects the cells of each row and drops rows that lie wholly inside the
// band; the second closes the gap in the rows that remain. The result holds one array of cells for
// each row.
CPtrArray* KVTableEditor::DeleteColumns(KVUndoCellDelete* record)
{
    RECT band;
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable || m_firstSelectedPart != m_lastSelectedPart ||
        !GetSelectionUnionRect(*this, &band))
        return nullptr;
    CTable* first = FirstPartOfCurrent(*this);
    if (!first || !first->m_pOwnerFrame)
        return nullptr;
    if (record) {
        record->FreeRemoved();
        FreeTableSnapshot(record->m_geometry);
        record->m_geometry = CaptureTableGeometry(m_viewContext, this);
        record->m_mergedRows.clear();
        record->m_firstRemovedCell.clear();
    }
    const LONG w = band.right - band.left;
    // The column boundaries are compared as distances from the table's left side: a band starting
    // at 3000 in a frame at 1000 is looked up as 2000. An edge without a boundary leaves its index
    // at -1.
    const LONG left = band.left - first->m_pOwnerFrame->m_rect.left;
    const LONG right = band.right - first->m_pOwnerFrame->m_rect.left;
    int firstColumn = -1, lastColumn = -1;
    for (INT_PTR i = 0; i < m_columnBoundaries.GetSize(); ++i) {
        if (m_columnBoundaries[i] == left)
            firstColumn = static_cast<int>(i);
        if (m_columnBoundaries[i] == right)
            lastColumn = static_cast<int>(i);
    }

    auto* result = new CPtrArray;
    int withCells = 0;
    for (CTableRow* row = first->m_pFirstRow; row;) {
        // Fetched first, since the row may be deleted below.
        CTableRow* next = GetNextRowAcrossParts(row);
        auto* cells = new CPtrArray;
        // Added even when it stays empty, so that a position in the result is the row's number
        // before the deletion. m_firstRemovedCell keeps the same order, with -1 for a row that
        // loses nothing.
        result->Add(cells);
        int firstRemoved = -1;
        int index = 0;
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext, ++index)
            if (cell->GetLeft() >= band.left && cell->GetRight() <= band.right) {
                if (firstRemoved < 0)
                    firstRemoved = index;
                cells->Add(cell);
            }
        if (record)
            record->m_firstRemovedCell.push_back(firstRemoved);
        if (row->m_pFirstCell) {
            const bool whole = row->m_pFirstCell->GetLeft() >= band.left && row->GetLastCell()->GetRight() <= band.right;
            // The number counts rows that had cells, including ones already dropped in this pass.
            if (whole && record)
                record->m_mergedRows.push_back(withCells);
            ++withCells;
            if (whole) {
                // The cells stay reachable through the result array, so the row can be emptied and
                // then deleted.
                while (CTableCell* cell = row->m_pFirstCell)
                    row->RemoveCell(cell);
            }
        }
        if (!row->m_pFirstCell) {
            row->m_pTable->RemoveRow(row);
            delete row;
        }
        row = next;
    }
    // The cells inside the band go; cells across it narrow; cells right of it move left.
    for (CTable* part = first; part;) {
        RECT fr = part->m_pOwnerFrame->m_rect;
        fr.right -= w;
        part->SetFrameRect(fr);
        for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell;) {
                CTableCell* next = cell->m_pNext;
                const CRect r = cell->GetRect();
                // Tested first, because a cell exactly as wide as the band would also pass the
                // spanning test below. For a band of 2000-3000, a cell at 2000-3000 goes, one at
                // 3000-4000 moves to 2000-3000, and one at 1000-4000 ends at 3000.
                if (r.left >= band.left && r.right <= band.right) {
                    row->RemoveCell(cell);
                } else if (r.left >= band.right) {
                    ShiftCellsFrom(cell, -w);
                    // The shift takes the rest of the row along, so going on would move those
                    // cells twice.
                    break;
                } else if (r.left <= band.left && r.right >= band.right) {
                    cell->SetRight(r.right - w);
                }
                cell = next;
            }
        CTableRow* last = part->GetLastRow();
        CTableRow* after = last ? GetNextRowAcrossParts(last) : nullptr;
        part = after ? after->m_pTable : nullptr;
    }
    BuildGridLines(1);
    if (record) {
        record->m_firstColumn = firstColumn;
        // With boundaries 0, 1000, 2000 and 3000, a band of 1000-3000 gives first column 1 and
        // count 2. The count is 0 when either edge was not found.
        record->m_columnCount = firstColumn >= 0 && lastColumn > firstColumn ? lastColumn - firstColumn : 0;
    }
    for (CTableRow* row = first->m_pFirstRow; row; row = GetNextRowAcrossParts(row))
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            m_relayoutCells.Add(cell);
    return result;
}

// Picks the cell to go to once the selected ones are gone. It follows the links of the selected
// cells, so it has to run before DeleteRows or DeleteColumns takes them out of their rows.
CTableCell* KVTableEditor::CellAfterDeletion(int kind)
{
    if (m_selectedRows.GetSize() == 0)
        return nullptr;
    const auto* firstSet = static_cast<KVSelectionSet*>(m_selectedRows[0]);
    const auto* lastSet = static_cast<KVSelectionSet*>(m_selectedRows[m_selectedRows.GetSize() - 1]);
    CTableCell* head = firstSet ? CellOf(firstSet->GetHeadObject()) : nullptr;
    CTableCell* tail = lastSet ? CellOf(lastSet->GetHeadObject()) : nullptr;
    if (kind == cell_delete::kRows && head && tail) {
        CTableRow* below = GetNextRowAcrossParts(tail->m_pRow);
        CTableRow* above = GetPrevRowAcrossParts(head->m_pRow);
        // The row below is preferred, then the one above; null means that no row would remain on
        // either side.
        return below ? below->m_pFirstCell : above ? above->m_pFirstCell : nullptr;
    }
    RECT u;
    if (!head || !GetSelectionUnionRect(*this, &u))
        return nullptr;
    // Looks along the first selected row for the cell that ends the band and takes the one after
    // it. At the row's end the cell left of the selection is used, which is null when the
    // selection begins the row.
    for (CTableCell* c = head; c; c = c->m_pNext)
        if (c->GetRight() == u.right)
            return c->m_pNext ? c->m_pNext : head->m_pPrev;
    return head->m_pPrev;
}
