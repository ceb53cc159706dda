/*
 * Takes back and repeats cell merges and the deletion of rows or columns. Undo relinks the very
 * rows, cells and lines that the record holds, and clears the record's pointers as they return to
 * the table, so that one side owns them at a time. Redo selects the recorded block again and runs
 * the editor's own merge or delete with the same record, which supplies the next undo. Structure
 * comes first, then geometry, and the grid lines, selection and layout follow, because rows and
 * cells are found by their position in the table.
 */
#include "tables/KVUndoTableCells.h"
#include "undo/TableRecordHandlers.h"

#include <algorithm>
#include <memory>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextControls.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"

using namespace table_commands;

namespace {
// Common end of both undo handlers: the queued cells are laid out before the grid lines are built
// from them, and the selection is put in order last.
void FinishRelayout(KVTableEditor* editor)
{
    editor->RelayoutTouchedCells(1);
    editor->BuildGridLines(1);
    editor->NormalizeCellSelection(0);
}

// Rows deleted or given back change the table's height: a table in the text is laid out again at
// its anchor, whose line kept its old height (the text after the table stayed where it was, and a
// row given back was not painted), another one with its parts; the view shows the result.
void RelayoutAroundTable(KVTableEditor* editor)
{
    CKivDoc* doc = editor->GetDocument();
    CTable* part = FirstPartOfCurrent(*editor);
    // A table without rows yields no frame here, and the function then does nothing.
    KVFrame* frame = part && part->m_pFirstRow ? part->m_pOwnerFrame : nullptr;
    if (!doc || !frame)
        return;
    if (frame->IsPlacedInText())
        doc->RelayoutObjectAnchor(frame);
    else
        TableRelayoutParts(doc, frame, 1);
    doc->InvalidateView();
}
}  // namespace

namespace {
// Whether every row the undo puts back has the row it follows, and every block row the cells go
// back to is there once they are back. Checked before anything changes: a failed undo leaves the
// table as the merge left it and the record still owning only what is out of the table.
bool MergeCanBeTakenBack(const KVTableEditor& editor, const KVUndoCellMerge& record, const CTableCell* kept)
{
    const CTable* table = editor.GetCurrentTable();
    int rows = 0;
    int keptRow = -1;
    // Counts the rows over all parts of the table and notes the position of the kept cell's row.
    // The limit of 1 << 20 rows ends the walk even if the chain of rows does not.
    for (const CTableRow* row = editor.GetRowAt(table, 0); row && rows <= (1 << 20);
         row = editor.GetNextRowAcrossParts(row), ++rows)
        if (row == kept->m_pRow)
            keptRow = rows;
    if (keptRow < 0 || record.m_removedRowIndexes.size() != record.m_removedRows.size())
        return false;
    for (size_t i = 0; i < record.m_removedRows.size(); ++i) {
        const int index = record.m_removedRowIndexes[i];
        // Index 0 is refused because the undo links each row after the one before it. With 3 rows
        // left and indexes 3 and 4, the first passes as 2 < 3 and raises the count to 4, and the
        // second passes as 3 < 4. In the order 4, 3 the first would fail.
        if (!record.m_removedRows[i] || index < 1 || index - 1 >= rows)
            return false;
        ++rows;  // the row is back: the next one may follow it
    }
    const KVCellBlockEntry* first = record.m_block.GetAt(0);
    const KVCellBlockEntry* last = record.m_block.GetAt(record.m_block.GetCount() - 1);
    // Index of the last block row that the undo loop will visit, which stops at the shorter of the
    // two lists: 2 cell lists against 4 block entries give 1.
    const int walked = static_cast<int>(record.m_mergedCells.size()) < record.m_block.GetCount()
                           ? static_cast<int>(record.m_mergedCells.size()) - 1
                           : record.m_block.GetCount() - 1;
    if (walked > 0)
        last = record.m_block.GetAt(walked);
    // Measured from the kept cell's row and not from the block's own numbers. With the kept cell
    // in row 2 and block rows 2 to 4, row 4 must exist, so at least 5 rows are needed once the
    // removed ones are back.
    return first && last && last->rowIndex >= first->rowIndex && keptRow + (last->rowIndex - first->rowIndex) < rows;
}
}  // namespace

int UndoCellMerge(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoCellMerge*>(object);
    KVTableEditor* editor = record ? TableEditorForStructure(op, record->m_tableId) : nullptr;
    const KVCellBlockEntry* firstEntry = record ? record->m_block.GetAt(0) : nullptr;
    CTableCell* kept = editor && firstEntry ? editor->GetCellAt(firstEntry->rowIndex, firstEntry->firstCell) : nullptr;
    // Nothing has been modified up to this point; every failure that can be foreseen must be
    // caught here, since the steps below are not rolled back.
    if (!kept || !kept->m_pFrame || !MergeCanBeTakenBack(*editor, *record, kept))
        return 0;
    kept->m_borders.Line(KVCellBorders::kRight) = record->m_keptRight;
    kept->m_borders.Line(KVCellBorders::kBottom) = record->m_keptBottom;
    // Replaces the size lock bit alone; the other flags of the cell stay as they are now.
    kept->m_flags = static_cast<WORD>((kept->m_flags & ~cell_flags::kSizeLocked) |
                                      (record->m_keptFixed ? cell_flags::kSizeLocked : 0));
    CTable* table = editor->GetCurrentTable();
    // Goes upwards through the list and looks the preceding row up afresh each time, because a row
    // put back earlier may be the one that the next row follows.
    for (size_t i = 0; i < record->m_removedRows.size(); ++i) {
        CTableRow* before = editor->GetRowAt(table, record->m_removedRowIndexes[i] - 1);
        if (!before)
            return 0;
        before->InsertAfter(record->m_removedRows[i]);
        // The table owns the row from here on, so the record must let go of it at once, even if a
        // later row fails.
        record->m_removedRows[i] = nullptr;
    }
    record->m_removedRows.clear();
    record->m_removedRowIndexes.clear();

    // The merged-away cells back into their rows, in block order.
    CTableRow* row = kept->m_pRow;
    for (int j = 0; j < record->m_block.GetCount() && j < static_cast<int>(record->m_mergedCells.size()); ++j) {
        const KVCellBlockEntry* entry = record->m_block.GetAt(j);
        // Block entries need not be one row apart: from rowIndex 3 to rowIndex 5 the walk takes
        // two steps.
        if (j > 0)
            for (LONG step = entry->rowIndex - record->m_block.GetAt(j - 1)->rowIndex; row && step > 0; --step)
                row = editor->GetNextRowAcrossParts(row);
        if (!row)
            break;  // not reached: checked before anything changed
        // The cell after which the returning ones are linked. In the first block row that is the
        // kept cell; in the others it is the one before the entry's first cell, so firstCell 2
        // means after cell 1 and firstCell 0 means the front of the row.
        CTableCell* at = j == 0 ? kept : entry->firstCell > 0 ? row->GetCell(entry->firstCell - 1) : nullptr;
        for (auto& item : record->m_mergedCells[j]) {
            if (!item->cell)
                continue;
            if (at)
                at->InsertAfter(item->cell);
            else
                row->InsertCellAtFront(item->cell);
            // Moving the anchor along keeps the cells in their recorded order; with a fixed anchor
            // they would come back reversed.
            at = item->cell;
        }
    }
    // Their lines back, from the last appended to the first.
    kept->m_pFrame->PrepareContent();
    KVLineList* keptLines = kept->m_pFrame->GetLineList();
    // Each cell takes everything from its first line to the end of the kept cell's list, so the
    // order matters. If the lines of A were appended and then those of B, B must take its tail
    // first; otherwise A would carry off the lines of B as well.
    for (auto rowItems = record->m_mergedCells.rbegin(); rowItems != record->m_mergedCells.rend(); ++rowItems)
        for (auto item = rowItems->rbegin(); item != rowItems->rend(); ++item) {
            CTableCell* cell = (*item)->cell;
            if (cell && (*item)->firstLine >= 0 && keptLines && cell->m_pFrame) {
                int passed = 0;
                KVLine* from = keptLines->GetAt((*item)->firstLine + 1, &passed);
                KVLineList* target = cell->m_pFrame->GetLineList();
                while (from && target) {
                    // Fetched before the unlinking, which takes the line out of the list that the
                    // walk follows.
                    KVLine* next = keptLines->GetNext(from);
                    keptLines->Unlink(from);
                    target->AddTail(from);
                    from = next;
                }
                editor->AddCellToRelayoutList(cell);
            }
            (*item)->cell = nullptr;
        }
    // Put back at the head only after the lines have been shared out, because one more line in
    // front would shift the positions that firstLine refers to.
    if (record->m_droppedLine && keptLines) {
        keptLines->AddHead(record->m_droppedLine);
        record->m_droppedLine = nullptr;
    }
    RestoreTableGeometry(op, editor, record->m_geometry);
    // Exchanged and not just copied, so the record keeps the other count for the redo: 2 in the
    // record and 1 in the table become 1 and 2.
    if (record->m_titleRows != FirstPartOfCurrent(*editor)->m_titleRowCount)
        std::swap(record->m_titleRows, FirstPartOfCurrent(*editor)->m_titleRowCount);
    editor->BuildGridLines(0);
    editor->SelectCellBlock(&record->m_block);
    FinishRelayout(editor);
    // Comes after the loop above has cleared the cell pointers, so the record no longer names
    // cells that are back in the table.
    record->FreeMerged();
    return 1;
}

int RedoCellMerge(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoCellMerge*>(object);
    KVTableEditor* editor = record ? TableEditorForStructure(op, record->m_tableId) : nullptr;
    // The merge works on the selected block, so the recorded one has to be selected first; if that
    // fails, the table is left unmerged.
    if (!editor || !editor->SelectCellBlock(&record->m_block))
        return 0;
    // The undo emptied the row lists of this record, and the merge is handed the same record
    // again.
    CTableCell* kept = editor->MergeCells(editor->GetDocument(), record);
    if (!kept)
        return 0;
    if (record->m_titleRows != FirstPartOfCurrent(*editor)->m_titleRowCount)
        std::swap(record->m_titleRows, FirstPartOfCurrent(*editor)->m_titleRowCount);
    editor->SetSelectionState(0);
    editor->ClearCellSelection();
    editor->RelayoutTouchedCells(1);
    editor->BuildGridLines(1);
    PutCaretInCell(*editor, kept);
    editor->GetDocument()->SetModifiedFlag(TRUE);
    editor->GetDocument()->InvalidateView();
    return 1;
}

namespace {
// Puts deleted rows back without a full geometry snapshot: positions are worked out from the rows
// around the gap and from the recorded height. Rows that were removed whole are linked in again,
// while cells taken out of a row that stayed are sorted back into it. Returns 1 when the rows are
// back and 0 when the place for them cannot be found.
int UndoRowDeletion(KVKivOp*, KVTableEditor* editor, KVUndoCellDelete* record)
{
    CTable* part = FirstPartOfCurrent(*editor);
    const KVCellBlockEntry* firstEntry = record->m_block.GetAt(0);
    CPtrArray* removed = record->m_removedRows;
    if (!part || !firstEntry || !removed || removed->GetSize() == 0)
        return 0;
    // Looked up before any row is split or inserted, as the recorded coordinates count the table
    // in its shortened form.
    std::vector<CTableCell*> spanning;
    for (const KVCellCoord& coord : record->m_spanningCells)
        if (CTableCell* cell = editor->GetCellAt(coord.m_row, coord.m_column))
            spanning.push_back(cell);
    // Rows joined after the deletion are split apart again, the last join first.
    for (size_t i = record->m_mergedRows.size(); i-- > 0;) {
        CTableRow* row = editor->GetRowAt(part, record->m_mergedRows[i]);
        if (!row || i >= record->m_movedCellIndexes.size())
            continue;
        // Collected first and moved afterwards, because taking one cell out renumbers those behind
        // it: with 1 and 3 to move, the old cell 3 would be cell 2 once cell 1 had gone.
        std::vector<CTableCell*> moving;
        for (int index : record->m_movedCellIndexes[i])
            if (CTableCell* cell = row->GetCell(index))
                moving.push_back(cell);
        auto* split = new CTableRow;
        row->InsertAfter(split);
        for (CTableCell* cell : moving) {
            row->RemoveCell(cell);
            split->AppendCell(cell);
        }
    }
    const LONG height = record->m_height;
    const int r0 = firstEntry->rowIndex;
    CTableRow* before = r0 > 0 ? editor->GetRowAt(part, r0 - 1) : nullptr;
    if (r0 > 0 && !before)
        return 0;
    // The height at which the first returned row starts: the frame's top if it becomes row 0,
    // otherwise the top of the row that now follows the gap, or the frame's bottom if no such row
    // with cells exists.
    LONG y = part->GetFrameRect().top;
    if (before)
        y = before->m_pNext && before->m_pNext->m_pFirstCell ? before->m_pNext->m_pFirstCell->GetTop()
                                                              : part->GetFrameRect().bottom;
    auto* firstRemoved = static_cast<CTableRow*>((*removed)[0]);
    // The removed cells still carry the positions they had when they were taken out, and the table
    // may have moved since. If the gap starts at 1500 and the first cell says 1200, all of them
    // move down by 300.
    const LONG dy = firstRemoved && firstRemoved->m_pFirstCell ? y - firstRemoved->m_pFirstCell->GetTop() : 0;
    for (INT_PTR i = 0; i < removed->GetSize(); ++i)
        for (CTableCell* cell = static_cast<CTableRow*>((*removed)[i])->m_pFirstCell; cell; cell = cell->m_pNext) {
            CRect r = cell->GetRect();
            r.OffsetRect(0, dy);
            SetCellRect(cell, r);
        }
    // The last row dealt with, null while the place is still the front of the table. Each step
    // continues from it, so the rows come back in their recorded order.
    CTableRow* placed = before;
    for (INT_PTR i = 0; i < removed->GetSize(); ++i) {
        auto* entry = static_cast<CTableRow*>((*removed)[i]);
        const bool whole = static_cast<size_t>(i) < record->m_rowRemoved.size() && record->m_rowRemoved[i];
        if (whole) {
            if (placed) {
                placed->InsertAfter(entry);
            } else if (part->m_pFirstRow) {
                part->m_pFirstRow->InsertBefore(entry);
            } else {
                return 0;
            }
            placed = entry;
        } else {
            // A partly removed row still stands in the table, directly after the last row dealt
            // with; the removed entry only carried its cells.
            CTableRow* target = placed ? placed->m_pNext : part->m_pFirstRow;
            if (!target)
                break;
            while (CTableCell* cell = entry->m_pFirstCell) {
                entry->RemoveCell(cell);
                CTableCell* at = target->m_pFirstCell;
                // Finds the first cell further to the right, so the row stays sorted by left edge.
                // Among cells at 0 and 2000, one with left 1000 goes between them; one with an
                // equal left edge goes after the cell already there.
                while (at && at->GetLeft() <= cell->GetLeft())
                    at = at->m_pNext;
                if (at)
                    at->InsertBefore(cell);
                else
                    target->AppendCell(cell);
            }
            // The loop above has emptied this carrier row, so no cell goes with it.
            delete entry;
            placed = target;
        }
        (*removed)[i] = nullptr;
    }
    // The array holds bare pointers; deleting it does not touch the rows that are now linked into
    // the table.
    delete removed;
    record->m_removedRows = nullptr;
    // The rows below the gap make room only now. Their old position was needed above to find where
    // the returned rows start.
    if (placed && placed->m_pNext)
        ShiftRowsFrom(placed->m_pNext, 0, height);
    editor->m_relayoutCells.RemoveAll();
    for (size_t i = 0; i < spanning.size(); ++i) {
        // These cells reach across the gap and must grow by its height: a bottom edge of 3000 with
        // 400 given back becomes 3400.
        spanning[i]->SetBottom(spanning[i]->GetBottom() + height);
        if (i < record->m_spanningMinHeights.size())
            spanning[i]->m_minHeight = record->m_spanningMinHeights[i];
        editor->AddCellToRelayoutList(spanning[i]);
    }
    // Emptied because the redo passes this same record to the row deletion again.
    record->m_spanningCells.clear();
    record->m_spanningMinHeights.clear();
    record->m_mergedRows.clear();
    record->m_movedCellIndexes.clear();
    RECT fr = part->GetFrameRect();
    fr.bottom += height;
    part->SetFrameRect(fr);
    if (record->m_titleRows > 0)
        part->m_titleRowCount = record->m_titleRows;
    // Moving the cells back remapped their corner points; the saved file keeps them as they were.
    RestoreTableCorners(editor, record->m_geometry);
    FreeTableSnapshot(record->m_geometry);
    record->m_geometry = nullptr;
    return 1;
}

// Here m_removedRows has another layout than for rows: each element is an array of the cells taken
// from one table row, and its index is that row's index. Geometry comes from the snapshot, so no
// positions are calculated.
int UndoColumnDeletion(KVKivOp* op, KVTableEditor* editor, KVUndoCellDelete* record)
{
    CTable* part = FirstPartOfCurrent(*editor);
    CPtrArray* removed = record->m_removedRows;
    if (!part || !removed)
        return 0;
    // Creates the missing rows as empty ones before any cell returns, since the loop below pairs
    // array i with table row i. An index past the end adds the row after the last one, and a table
    // without rows gets it as its first.
    for (int index : record->m_mergedRows) {
        auto* row = new CTableRow;
        if (CTableRow* at = editor->GetRowAt(part, index))
            at->InsertBefore(row);
        else if (CTableRow* last = part->GetLastRow())
            last->InsertAfter(row);
        else
            part->SetFirstRow(row);
    }
    for (INT_PTR i = 0; i < removed->GetSize(); ++i) {
        auto* cells = static_cast<CPtrArray*>((*removed)[i]);
        CTableRow* row = editor->GetRowAt(part, static_cast<int>(i));
        if (cells && cells->GetSize() > 0 && row) {
            const int first = static_cast<size_t>(i) < record->m_firstRemovedCell.size() ? record->m_firstRemovedCell[i] : 0;
            // The cell after which the removed ones go: a first index of 2 gives cell 1, an index
            // of 0 gives null and thus the front of the row.
            CTableCell* at = first < 1 ? nullptr : row->GetCell(first - 1);
            for (INT_PTR j = 0; j < cells->GetSize(); ++j) {
                auto* cell = static_cast<CTableCell*>((*cells)[j]);
                if (at)
                    at->InsertAfter(cell);
                else
                    row->InsertCellAtFront(cell);
                at = cell;
            }
            cells->RemoveAll();
        }
        delete cells;
        (*removed)[i] = nullptr;
    }
    delete removed;
    record->m_removedRows = nullptr;
    RestoreTableGeometry(op, editor, record->m_geometry);
    FreeTableSnapshot(record->m_geometry);
    record->m_geometry = nullptr;
    // Queues the cells of all rows for layout, where the undo of a row deletion queues just the
    // spanning ones.
    for (CTableRow* row = part->m_pFirstRow; row; row = editor->GetNextRowAcrossParts(row))
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            editor->AddCellToRelayoutList(cell);
    record->m_mergedRows.clear();
    record->m_firstRemovedCell.clear();
    return 1;
}
}  // namespace

int UndoCellDelete(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoCellDelete*>(object);
    KVTableEditor* editor = record ? TableEditorForStructure(op, record->m_tableId) : nullptr;
    if (!editor)
        return 0;
    // The mode also decides how m_removedRows is read, so a record must go to the routine that
    // matches it.
    const int done = record->m_mode == cell_delete::kRows ? UndoRowDeletion(op, editor, record)
                                                          : UndoColumnDeletion(op, editor, record);
    if (!done)
        return 0;
    // The cells are back: so are the bookmarks and objects of their text.
    PutTextControlsBack(editor->GetDocument(), record->m_bookmarks, record->m_objects, &record->m_objectPlaces);
    editor->BuildGridLines(0);
    // The recorded kind decides what the user gets back: above 2 the whole block is selected
    // again, otherwise the caret goes into the first cell of the block.
    if (record->m_selectionKind > 2) {
        editor->SelectCellBlock(&record->m_block);
    } else if (const KVCellBlockEntry* entry = record->m_block.GetAt(0)) {
        PutCaretInCell(*editor, editor->GetCellAt(entry->rowIndex, entry->firstCell));
    }
    FinishRelayout(editor);
    RelayoutAroundTable(editor);
    return 1;
}

int RedoCellDelete(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoCellDelete*>(object);
    KVTableEditor* editor = record ? TableEditorForStructure(op, record->m_tableId) : nullptr;
    if (!editor || !editor->SelectCellBlock(&record->m_block))
        return 0;
    // The caret leaves the removed cells as it did for the command: left in one, it named a frame
    // and a line the record frees with the cells once the history lets it go.
    CTableCell* after = editor->CellAfterDeletion(record->m_mode);
    editor->m_relayoutCells.RemoveAll();
    CPtrArray* removed = record->m_mode == cell_delete::kRows ? editor->DeleteRows(record) : editor->DeleteColumns(record);
    if (!removed)
        return 0;
    // The record holds the array from here on, and the next undo empties and deletes it.
    record->m_removedRows = removed;
    TakeRemovedCellControls(editor->GetDocument(), *record);
    editor->SetSelectionState(0);
    editor->RelayoutTouchedCells(1);
    RelayoutAroundTable(editor);
    editor->BuildGridLines(1);
    editor->ClearCellSelection();
    // Placed last, after the selection has been cleared and the remaining cells have been laid
    // out. If no cell was named, the caret is not moved here.
    if (after)
        PutCaretInCell(*editor, after);
    return 1;
}
