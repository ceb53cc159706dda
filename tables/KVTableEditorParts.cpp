// Counting and finding rows and cells over every part of a table cut across line holders.
#include <algorithm>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

namespace {
// A damaged chain of parts or rows must not make a walk endless; no table has this many rows.
constexpr int kMaxWalk = 1 << 20;

const KVFrame* FrameOf(const CTable* table) { return table ? table->m_pOwnerFrame : nullptr; }

// The table of the first part of the table, or the table itself when it is whole or its frame
// is unknown.
const CTable* FirstPartOf(CKivDoc* document, const CTable* table)
{
    KVFrame* frame = const_cast<KVFrame*>(FrameOf(table));
    const CTable* first = frame ? GetFrameTable(GetFirstTablePart(document, frame)) : nullptr;
    return first ? first : table;
}

const CTable* NextPartOf(CKivDoc* document, const CTable* table)
{
    const KVFrame* frame = FrameOf(table);
    return frame ? GetFrameTable(GetNextTablePart(document, frame)) : nullptr;
}

// The frame's table is a table anchored in a line of a frame of the page's lists.
bool IsAnchoredOnPage(const KVPage* page, const KVFrame* tableFrame)
{
    // Without an installed lookup the answer is false, and CellsShareTable then returns 0 for any
    // two cells.
    auto find = FrameServices().findFrameByNumber;
    if (!page || !tableFrame || !find)
        return false;
    for (const KVFrameList* list : {page->m_bodyList, page->m_objectList}) {
        for (const KVFrame* frame = list ? list->GetHead() : nullptr; frame; frame = list->GetNext(frame)) {
            const KVLineList* lines = frame->HoldsLines() ? frame->GetLineList() : nullptr;
            for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
                for (int i = 0; i < line->GetNodeCount(); ++i) {
                    // An equal number alone is not enough: the lookup from this line must lead to
                    // the very same frame object.
                    const KVCharNode* node = line->GetNode(i);
                    if (node->IsObjectAnchor() && node->value == tableFrame->m_frameNumber &&
                        find(line, node->value) == tableFrame)
                        return true;
                }
        }
    }
    return false;
}
}  // namespace

// Steps within the part first, then to the first row of the next part. A next part without rows
// gives null, even if more parts follow it.
CTableRow* KVTableEditor::GetNextRowAcrossParts(const CTableRow* row) const
{
    if (!row || !m_viewContext)
        return nullptr;
    if (row->m_pNext)
        return row->m_pNext;
    const CTable* next = NextPartOf(GetDocument(), row->m_pTable);
    return next ? next->m_pFirstRow : nullptr;
}

CTableRow* KVTableEditor::GetPrevRowAcrossParts(const CTableRow* row) const
{
    if (!row || !m_viewContext)
        return nullptr;
    if (row->m_pPrev)
        return row->m_pPrev;
    const KVFrame* frame = FrameOf(row->m_pTable);
    const CTable* prev = frame ? GetFrameTable(GetPrevTablePart(GetDocument(), frame)) : nullptr;
    return prev ? prev->GetLastRow() : nullptr;
}

// Counts the steps back to the first row, so the fourth row gives 3. Unlike GetRowIndex it needs
// no current table, but without a view context GetPrevRowAcrossParts finds nothing and the result
// is 0.
int KVTableEditor::GetRowIndexBackward(const CTableRow* row) const
{
    if (!row)
        return -1;
    int index = 0;
    for (const CTableRow* prev = GetPrevRowAcrossParts(row); prev && index < kMaxWalk;
         prev = GetPrevRowAcrossParts(prev))
        ++index;
    return index;
}

// Adds up the parts' own row counts, starting from the first part whichever one is passed. It
// gives -1 without a current table, although the count is for the table passed in.
int KVTableEditor::GetTotalRowCount(const CTable* table) const
{
    if (!m_currentTable || !m_viewContext || !table)
        return -1;
    int count = 0;
    int parts = 0;
    for (const CTable* part = FirstPartOf(GetDocument(), table); part && parts < kMaxWalk;
         part = NextPartOf(GetDocument(), part), ++parts)
        count += part->GetRowCount();
    return count;
}

// Numbers the rows through all parts from 0: with parts of 3 and 2 rows, the first row of the
// second part is 3. Continuation rows count too, so this can differ from the row line that
// GetCellGridPos finds.
int KVTableEditor::GetRowIndex(const CTableRow* row) const
{
    if (!row || !m_currentTable || !row->m_pTable)
        return -1;
    int index = 0;
    int parts = 0;
    for (const CTable* part = FirstPartOf(GetDocument(), row->m_pTable); part && parts < kMaxWalk;
         part = NextPartOf(GetDocument(), part), ++parts)
        for (const CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext, ++index)
            if (r == row)
                return index;
    return -1;
}

// Counts cells, not grid columns, so the result can be below the number of columns where cells are
// wide.
int KVTableEditor::GetMaxRowCellCount(const CTable* table) const
{
    if (!table)
        return 0;
    int most = 0;
    int parts = 0;
    for (const CTable* part = FirstPartOf(GetDocument(), table); part && parts < kMaxWalk;
         part = NextPartOf(GetDocument(), part), ++parts)
        for (const CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
            most = std::max(most, row->GetCellCount());
    return most;
}

int KVTableEditor::GetIndexInRow(const CTableCell* cell) const { return cell ? cell->GetIndexInRow() : -1; }

// The inverse of GetRowIndex: both walk the parts in the same order and must keep counting alike.
CTableRow* KVTableEditor::GetRowAt(const CTable* table, int rowIndex) const
{
    if (!table || rowIndex < 0)
        return nullptr;
    int index = 0;
    int parts = 0;
    for (const CTable* part = FirstPartOf(GetDocument(), table); part && parts < kMaxWalk;
         part = NextPartOf(GetDocument(), part), ++parts)
        for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext, ++index)
            if (index == rowIndex)
                return row;
    return nullptr;
}

// The cell index is the place in the row, not a grid column.
CTableCell* KVTableEditor::GetCellAt(int rowIndex, int cellIndex) const
{
    if (rowIndex < 0 || cellIndex < 0)
        return nullptr;
    const CTableRow* row = GetRowAt(m_currentTable, rowIndex);
    return row ? row->GetCell(cellIndex) : nullptr;
}

void KVTableEditor::GetCellPosition(const CTableCell* cell, KVCellCoord* coord) const { GetCellCoord(coord, cell); }

// Returns the index in the row. A null cell sets (0, 0), just as a real first cell does, so only
// the -1 result tells them apart. Without a current table GetRowIndex puts -1 in as the row.
int KVTableEditor::GetCellCoord(KVCellCoord* coord, const CTableCell* cell) const
{
    if (!coord)
        return -1;
    if (!cell) {
        coord->Set(0, 0);
        return -1;  // no cell, no index in a row
    }
    const int index = cell->GetIndexInRow();
    coord->Set(GetRowIndex(cell->m_pRow), index);
    return index;
}

// Compares with the frame of the part that holds the cell, so a cell in another part of the same
// table gives 0.
int KVTableEditor::IsCellFrameOfTable(const KVFrame* tableFrame, const KVFrame* cellFrame) const
{
    if (!tableFrame || !cellFrame || cellFrame->m_kind != frame_kind::kCellText || !cellFrame->m_pCell)
        return 0;
    return cellFrame->m_pCell->GetTableFrame() == tableFrame ? 1 : 0;
}

// Table ids are compared, so cells in different parts of one table can match. Both tables must be
// anchored on the first cell's page, otherwise the answer is 0.
int KVTableEditor::CellsShareTable(const KVFrame* first, const KVFrame* second) const
{
    for (const KVFrame* frame : {first, second})
        if (!frame || frame->m_kind != frame_kind::kCellText || !frame->m_pCell)
            return 0;
    const CTable* a = first->m_pCell->GetTable();
    const CTable* b = second->m_pCell->GetTable();
    if (!a || !b || !IsAnchoredOnPage(first->m_pPage, a->m_pOwnerFrame) ||
        !IsAnchoredOnPage(first->m_pPage, b->m_pOwnerFrame))
        return 0;
    return a->m_tableId == b->m_tableId ? 1 : 0;
}

// Detaches the row with all rows after it and returns it as the head of the loose chain, which the
// table no longer reaches. The rows keep their m_pTable.
CTableRow* KVTableEditor::CutRowsFrom(CTable* table, CTableRow* row) const
{
    if (!table || !row)
        return row;
    // Cutting at the first row empties the table but leaves its frame's height as it is.
    if (table->m_pFirstRow == row) {
        table->m_pFirstRow = nullptr;
        return row;
    }
    if (CTableRow* prev = row->m_pPrev) {
        prev->m_pNext = nullptr;
        row->m_pPrev = nullptr;
        // The frame now ends where the cut rows began. A row without cells has no top to take, so
        // the bottom then stays.
        if (KVFrame* frame = table->m_pOwnerFrame; frame && row->m_pFirstCell)
            frame->m_rect.bottom = row->GetMinCellTop();
    }
    return row;
}

int KVTableEditor::CanAppendRow(const CTableCell* cell) const
{
    KVFrame* tableFrame = cell ? cell->GetTableFrame() : nullptr;
    if (!tableFrame)
        return 0;
    if (!tableFrame->IsPlacedInText())
        return 1;
    // The anchor is located before m_pAnchorLine is read. Without an anchor line there is no
    // holder to measure, and the answer is 0.
    if (!TableLocateSplitFrameAnchor(GetDocument(), tableFrame) || !tableFrame->m_pAnchorLine)
        return 0;
    const KVLineList* lines = tableFrame->m_pAnchorLine->m_pOwner;
    const KVFrame* holder = lines ? lines->m_pOwnerFrame : nullptr;
    if (!holder)
        return 0;
    auto locked = [](const KVFrame* frame) { return frame && (frame->m_flags[2] & 0x04) != 0; };
    // For text inside a cell, the flag on the surrounding table's frame counts as well as the one
    // on the cell's own frame.
    const bool lockedHolder =
        locked(holder) || (holder->m_kind == frame_kind::kCellText && holder->m_pCell &&
                           locked(holder->m_pCell->GetTableFrame()));
    if (!lockedHolder)
        return 1;
    // 64-bit: the coordinates come from a file.
    const long long room = static_cast<long long>(holder->m_rect.bottom) - cell->GetBottom();
    // The new row is taken to be as high as this cell: with the holder's bottom at 5000 and the
    // cell's at 4700, a height of 300 still fits and 301 does not.
    return room >= cell->GetHeight() ? 1 : 0;
}
