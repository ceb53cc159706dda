/*
 * Takes back and repeats what a pen stroke did to a table: dividing cells, joining them, or
 * changing a cell's diagonals. Rows and cells that leave the table are held by the record and
 * linked in again later, and their text lines move between the two cells concerned. Both handlers
 * capture the present geometry before they change anything, rearrange the structure, apply the
 * recorded snapshot and then keep the captured one for the opposite direction. Coordinates in the
 * records count the table with the rows and cells in question in place, which fixes the order of
 * lookups, removals and insertions.
 */
#include "tables/KVUndoTablePen.h"
#include "undo/TableRecordHandlers.h"

#include <algorithm>
#include <new>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TablePenStroke.h"

using namespace table_commands;

namespace {
// The cell above the created one, with its left and right, that the division cut it from.
CTableCell* OriginOf(KVTableEditor* editor, const CTableCell* created, bool bottomMeets)
{
    // Searches upwards from the row above, so the nearest match wins. Both side edges must agree
    // exactly; with bottomMeets the upper cell must also end where the created one starts. A cell
    // that is not in a row finds nothing.
    for (CTableRow* row = created->m_pRow ? editor->GetPrevRowAcrossParts(created->m_pRow) : nullptr; row;
         row = editor->GetPrevRowAcrossParts(row))
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            if (c->GetLeft() == created->GetLeft() && c->GetRight() == created->GetRight() &&
                (!bottomMeets || c->GetBottom() == created->GetTop()))
                return c;
    return nullptr;
}
}  // namespace

void ReturnCellTextToOrigin(KVKivOp*, KVTableEditor* editor, CTableCell* created, const KVUndoPenTextMove& move)
{
    // A kept count of 0 stands for a cell without text to move.
    if (!editor || !created || move.keptLines == 0)
        return;
    CTableCell* origin = OriginOf(editor, created, true);
    KVLineList* to = origin && origin->m_pFrame ? origin->m_pFrame->GetLineList() : nullptr;
    KVLineList* from = created->m_pFrame ? created->m_pFrame->GetLineList() : nullptr;
    if (!to || !from || to->IsEmpty())
        return;
    if (move.markFlag) {
        // Drops the closing node that the split added to the last line that stayed. A line of 6
        // nodes that had grown to 7 loses the node at index 6. This must happen before the lines
        // are joined, while that line is still the tail.
        KVLine* last = to->GetTail();
        if (last->GetNodeCount() > 0)
            last->RemoveNodes(last->GetNodeCount() - 1, 1);
    }
    to->AppendList(*from);
}

void SplitCellTextToNewCell(KVKivOp*, KVTableEditor* editor, CTableCell* created, const KVUndoPenTextMove& move)
{
    if (!editor || !created || move.keptLines == 0)
        return;
    // Called without the test for touching edges: in a redo the geometry is restored only later,
    // so the upper cell may still have its undivided height.
    CTableCell* origin = OriginOf(editor, created, false);
    KVLineList* from = origin && origin->m_pFrame ? origin->m_pFrame->GetLineList() : nullptr;
    KVLineList* to = created->m_pFrame ? created->m_pFrame->GetLineList() : nullptr;
    if (!from || !to)
        return;
    int passed = 0;
    // The last line that stays; the lines behind it go to the new cell in their order.
    KVLine* last = from->GetAt(move.keptLines, &passed);
    if (!last)
        return;
    for (KVLine* line = from->GetNext(last); line;) {
        KVLine* next = from->GetNext(line);
        from->Unlink(line);
        to->AddTail(line);
        line = next;
    }
    if (move.markFlag) {
        // Closes the text that stays behind. The node takes its attributes from the last node of
        // the line, or 0 if the line is empty, and the undo removes it again under the same
        // markFlag.
        KVCharNode mark;
        mark.kind = node_kind::kText;
        const KVCharNode* end = last->GetLastNode();
        mark.attIndex = end ? end->attIndex : 0;
        mark.value = 10;
        last->InsertNode(last->GetNodeCount(), mark);
    }
    // A twip higher, so that the geometry given back counts the cell as resized.
    CRect r = created->GetRect();
    r.top -= 1;
    SetCellRect(created, r);
}

namespace {
// Links cell into row at index (after the cell before it, at the end when the row is shorter).
void PutAt(CTableRow* row, int index, CTableCell* cell)
{
    // With two cells in the row, index 2 goes after cell 1, while index 3 finds no cell before it
    // and is appended.
    CTableCell* before = index > 0 ? row->GetCell(index - 1) : nullptr;
    if (index == 0)
        row->InsertCellAtFront(cell);
    else if (before)
        before->InsertAfter(cell);
    else
        row->AppendCell(cell);
}

void PutRowBack(KVTableEditor* editor, CTable* part, int index, CTableRow* row)
{
    // Index 0 has no row before it, so the row goes in front of the first one or, in a part
    // without rows, becomes the first.
    CTableRow* before = index > 0 ? editor->GetRowAt(part, index - 1) : nullptr;
    if (before)
        before->InsertAfter(row);
    else if (part->m_pFirstRow)
        part->m_pFirstRow->InsertBefore(row);
    else
        part->SetFirstRow(row);
}

bool HoldsLine(const CTableCell* cell, const KVLine* line)
{
    // A missing cell, frame or line list leaves the loop without a start, and the answer is false.
    KVLineList* lines = cell && cell->m_pFrame ? cell->m_pFrame->GetLineList() : nullptr;
    for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
        if (l == line)
            return true;
    return false;
}

// Whether the caret's line is one of the cells' or the rows' cells' lines. The caret's pointers
// are compared, never followed: the caret may still name a line an earlier edit freed.
bool CaretLiesIn(KVTableEditor* editor, const std::vector<CTableCell*>& cells, const std::vector<CTableRow*>& rows)
{
    const KVCaret* caret = editor->GetCaret();
    const KVLine* line = caret ? caret->m_line : nullptr;
    if (!line)
        return false;
    for (const CTableCell* cell : cells)
        if (HoldsLine(cell, line))
            return true;
    for (const CTableRow* row : rows)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (HoldsLine(cell, line))
                return true;
    return false;
}

void Finish(KVTableEditor* editor, CTable* part)
{
    // If no cell was queued, the table's parts are laid out as a whole; otherwise the queued cells
    // are enough. The grid lines follow, as they depend on the final positions.
    if (editor->GetRelayoutList().GetSize() == 0)
        TableRelayoutParts(editor->GetDocument(), part->m_pOwnerFrame, 0);
    else
        editor->RelayoutTouchedCells(1);
    editor->BuildGridLines(1);
}
}  // namespace

// With flag 0 the created rows and cells are taken out; with another value they are put back. The
// record holds them in between.
int UndoPenDivide(KVUndoManager* manager, KVKivOp* op, CObject* object, int flag)
{
    auto* record = dynamic_cast<KVUndoPenDivide*>(object);
    KVTableEditor* editor = record ? TableEditorForStructure(op, record->m_tableId) : nullptr;
    CTableCell* first = editor ? editor->GetCellAt(record->m_firstCell.m_row, record->m_firstCell.m_column) : nullptr;
    CTable* part = first ? first->GetTable() : nullptr;
    if (!part)
        return 0;
    // Taken before the first change. It replaces the record's snapshot at the end and so serves
    // the run in the opposite direction.
    KVTableSnapshot* now = CaptureTableGeometryAndBorders(manager, editor);
    if (!now)
        return 0;
    CKivDoc* document = editor->GetDocument();
    bool caretLeaves = false;
    if (flag == 0) {
        // All rows and cells are looked up before one of them is removed, because each removal
        // would shift the indexes of those behind it.
        for (int index : record->m_createdRows)
            if (CTableRow* row = editor->GetRowAt(part, index))
                record->m_removedRows.push_back(row);
        for (const KVCellCoord& coord : record->m_createdCells)
            if (CTableCell* cell = editor->GetCellAt(coord.m_row, coord.m_column))
                record->m_removedCells.push_back(cell);
        // The text goes back while the cells are still in their rows, since the search for the
        // upper cell starts from the created cell's row.
        for (size_t i = 0; i < record->m_removedCells.size() && i < record->m_textMoves.size(); ++i)
            ReturnCellTextToOrigin(op, editor, record->m_removedCells[i], record->m_textMoves[i]);
        // Left in a cell taken out (text given back goes with its lines), the caret would go on
        // naming its line, which the record frees with the cells once the history lets them go.
        caretLeaves = CaretLiesIn(editor, record->m_removedCells, record->m_removedRows);
        // Cells go before rows; unlinking does not free them, and the record's lists keep them for
        // the redo.
        for (CTableCell* cell : record->m_removedCells)
            cell->m_pRow->RemoveCell(cell);
        for (CTableRow* row : record->m_removedRows)
            part->RemoveRow(row);
        // Turned back only if no frame number has been used since. With 40 before and 42 after, a
        // counter at 42 returns to 40, but one at 43 stays, so numbers already given out are not
        // given out twice.
        if (document->m_frameCounter == record->m_counterAfter)
            document->m_frameCounter = record->m_counterBefore;
    } else {
        // Rows come first because the cell coordinates count them.
        for (size_t i = 0; i < record->m_removedRows.size() && i < record->m_createdRows.size(); ++i)
            PutRowBack(editor, part, record->m_createdRows[i], record->m_removedRows[i]);
        for (size_t i = 0; i < record->m_removedCells.size() && i < record->m_createdCells.size(); ++i)
            if (CTableRow* row = editor->GetRowAt(part, record->m_createdCells[i].m_row)) {
                // The cell must be in its row before its text is split, as the upper cell is
                // searched for from that row.
                PutAt(row, record->m_createdCells[i].m_column, record->m_removedCells[i]);
                if (i < record->m_textMoves.size())
                    SplitCellTextToNewCell(op, editor, record->m_removedCells[i], record->m_textMoves[i]);
            }
        // The table owns them again. The undo branch appends to these lists, so leftovers would be
        // taken out twice.
        record->m_removedCells.clear();
        record->m_removedRows.clear();
        if (document->m_frameCounter == record->m_counterBefore)
            document->m_frameCounter = record->m_counterAfter;
    }
    // Applied once the structure matches it, and before the layout.
    RestoreTableGeometryAndBorders(manager, editor, record->m_snapshot);
    FreeTableSnapshot(record->m_snapshot);
    record->m_snapshot = now;
    if (record->m_titleRows >= 1)
        std::swap(record->m_titleRows, part->m_titleRowCount);
    Finish(editor, part);
    if (caretLeaves) {
        // Looked up again, because the cell found at the start is not kept for this and the
        // structure has changed. If the coordinates no longer name a cell, the first cell of the
        // table serves.
        CTableCell* stays = editor->GetCellAt(record->m_firstCell.m_row, record->m_firstCell.m_column);
        if (!stays)
            if (CTable* first = FirstPartOfCurrent(*editor); first && first->m_pFirstRow)
                stays = first->m_pFirstRow->m_pFirstCell;
        PutCaretInCell(*editor, stays);
    }
    return 1;
}

int RedoPenDivide(KVUndoManager* manager, KVKivOp* op, CObject* record, int) { return UndoPenDivide(manager, op, record, 1); }

// The flag works the other way round than in UndoPenDivide: 1 puts merged cells and rows back, any
// other value merges them again, and RedoPenStroke passes 0. Diagonal strokes ignore it, as their
// exchange is the same in both directions.
int UndoPenStroke(KVUndoManager* manager, KVKivOp* op, CObject* object, int flag)
{
    auto* record = dynamic_cast<KVUndoPenStroke*>(object);
    KVTableEditor* editor = record ? TableEditorForStructure(op, record->m_tableId) : nullptr;
    if (!editor)
        return 0;
    CTableCell* strokeCell = editor->GetCellAt(record->m_strokeCell.m_row, record->m_strokeCell.m_column);
    // A diagonal changes no structure, so this path ends before a snapshot is taken.
    if (record->m_strokeKind == pen_stroke::kForwardDiagonal || record->m_strokeKind == pen_stroke::kReverseDiagonal) {
        if (!strokeCell)
            return 0;
        // The whole record changes places, its absence included.
        std::swap(strokeCell->m_pDiagonals, record->m_diagonals);
        strokeCell->Invalidate(op);
        return 1;
    }
    CTable* part = FirstPartOfCurrent(*editor);
    KVTableSnapshot* now = CaptureTableGeometryAndBorders(manager, editor);
    if (!part || !now)
        return 0;
    if (flag == 1) {
        // Rows return before the cells, whose recorded row numbers include them.
        for (size_t i = 0; i < record->m_removedRows.size() && i < record->m_removedRowIndexes.size(); ++i)
            PutRowBack(editor, part, record->m_removedRowIndexes[i], record->m_removedRows[i]);
        record->m_removedRows.clear();
        for (auto& item : record->m_mergedCells) {
            CTableRow* row = editor->GetRowAt(part, item->mergedCell.m_row);
            CTableCell* kept = editor->GetCellAt(item->keptCell.m_row, item->keptCell.m_column);
            if (!row || !item->cell)
                continue;
            PutAt(row, item->mergedCell.m_column, item->cell);
            KVLineList* from = kept && kept->m_pFrame ? kept->m_pFrame->GetLineList() : nullptr;
            KVLineList* to = item->cell->m_pFrame ? item->cell->m_pFrame->GetLineList() : nullptr;
            if (item->firstLine >= 0 && from && to) {
                int passed = 0;
                // Everything from the recorded first line to the end of the kept cell's list
                // belongs to the returning cell.
                for (KVLine* line = from->GetAt(item->firstLine + 1, &passed); line;) {
                    KVLine* next = from->GetNext(line);
                    from->Unlink(line);
                    to->AddTail(line);
                    line = next;
                }
                // Added after the others have left; any earlier it would be at the tail and move
                // along with them.
                if (item->droppedLine) {
                    from->AddTail(item->droppedLine);
                    item->droppedLine = nullptr;
                }
                editor->AddCellToRelayoutList(item->cell);
            }
            // The cell is back in the table, so the record must not name it any longer.
            item->cell = nullptr;
        }
    } else {
        // Found now but removed last, because the cell coordinates below still count these rows.
        std::vector<CTableRow*> rows;
        for (int index : record->m_removedRowIndexes)
            if (CTableRow* row = editor->GetRowAt(part, index))
                rows.push_back(row);
        for (auto& item : record->m_mergedCells) {
            CTableCell* cell = editor->GetCellAt(item->mergedCell.m_row, item->mergedCell.m_column);
            CTableCell* kept = editor->GetCellAt(item->keptCell.m_row, item->keptCell.m_column);
            if (!cell || !kept)
                return 0;
            KVLineList* to = kept->m_pFrame->GetLineList();
            KVLineList* from = cell->m_pFrame->GetLineList();
            if (item->firstLine >= 0 && to && from) {
                // The kept cell's head line is taken out before the other text arrives and stays
                // with the item, from which the opposite run returns it.
                if (item->dropFlag && to->GetHead()) {
                    item->droppedLine = to->GetHead();
                    to->Unlink(item->droppedLine);
                }
                to->AppendList(*from);
            }
            item->cell = cell;
        }
        // A separate pass after all lookups, since removing a cell would renumber those behind it
        // in the row. The items hold the cells from here on.
        for (auto& item : record->m_mergedCells)
            item->cell->m_pRow->RemoveCell(item->cell);
        for (CTableRow* row : rows)
            part->RemoveRow(row);
        // The record keeps the unlinked rows until they are put back.
        record->m_removedRows = rows;
    }
    RestoreTableGeometryAndBorders(manager, editor, record->m_snapshot);
    FreeTableSnapshot(record->m_snapshot);
    record->m_snapshot = now;
    if (record->m_titleRows > 0)
        std::swap(record->m_titleRows, part->m_titleRowCount);
    // Noted afresh because restoring the geometry may have changed where the part lies; 0 means it
    // is on no page.
    const KVPage* page = part->GetFramePage();
    record->m_pageNumber = page ? page->m_pageNumber : 0;
    Finish(editor, part);
    return 1;
}

int RedoPenStroke(KVUndoManager* manager, KVKivOp* op, CObject* record, int) { return UndoPenStroke(manager, op, record, 0); }
