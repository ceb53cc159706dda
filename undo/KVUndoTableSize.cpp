/*
 * Exchanges a table's cell geometry with the one kept in an undo record, so one routine serves
 * both undo and redo: each run leaves in the record the state it has just replaced. Around that
 * exchange it moves one emptied row out of or back into the table and permutes the rows, and both
 * changes are inverted in the record as well. The table's parts are joined first, and the present
 * geometry is captured before a row moves. Layout, wrapped text and grid lines follow last, from
 * the restored rectangles.
 */
#include "tables/KVUndoTableSize.h"
#include "undo/TableRecordHandlers.h"

#include <algorithm>
#include <map>
#include <new>
#include <vector>

#include "docmodel/KVFrame.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/CellBlockWalk.h"
#include "tables/TableCommandSupport.h"
#include "undo/CellObjectsFollow.h"

using namespace table_commands;

namespace {
// The row emptied by the edit goes back below the row that took its cells, with them; or, on the
// way forward again, leaves the table once more. False when the rows named are not there: then
// nothing has changed.
bool ExchangeMovedRow(KVTableEditor& editor, KVUndoCellSize& record)
{
    // A negative index marks a record without a moved row; that counts as success, so the caller
    // goes on to the geometry.
    if (record.m_movedRowIndex < 0)
        return true;
    CTable* table = editor.GetCurrentTable();
    if (record.m_movedRow) {
        CTableRow* above = editor.GetRowAt(table, record.m_movedRowIndex - 1);
        if (!above)
            return false;
        // The cells are collected before one is taken out, because each removal shifts the indexes
        // behind it: with indexes 1 and 3 in A B C D, removing B first would leave nothing at 3.
        std::vector<CTableCell*> cells;
        for (int index : record.m_movedCellIndexes)
            if (CTableCell* cell = above->GetCell(index))
                cells.push_back(cell);
        if (cells.size() != record.m_movedCellIndexes.size())
            return false;
        CTableRow* row = record.m_movedRow;
        record.m_movedRow = nullptr;
        above->InsertAfter(row);
        for (CTableCell* cell : cells) {
            above->RemoveCell(cell);
            row->AppendCell(cell);
        }
        return true;
    }
    CTableRow* row = editor.GetRowAt(table, record.m_movedRowIndex);
    CTableRow* above = row ? row->m_pPrev : nullptr;
    if (!row || !above || row->GetCellCount() != static_cast<int>(record.m_movedCellIndexes.size()))
        return false;
    std::vector<CTableCell*> cells;
    for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
        cells.push_back(cell);
    if (row->m_pTable)
        row->m_pTable->RemoveRow(row);
    // Ascending indexes count the cells already put back. With A C above and indexes 1 and 3, B
    // goes in after cell 0, giving A B C, then D after cell 2, giving A B C D.
    for (size_t i = 0; i < cells.size(); ++i) {
        row->RemoveCell(cells[i]);
        const int index = record.m_movedCellIndexes[i];
        if (CTableCell* at = index > 0 ? above->GetCell(index - 1) : nullptr)
            at->InsertAfter(cells[i]);
        else
            above->InsertCellAtFront(cells[i]);
    }
    record.m_movedRow = row;
    return true;
}

// The rows of the current part put back into the other order the record keeps; the record then
// keeps the order they had.
bool ExchangeRowOrder(KVTableEditor& editor, KVUndoCellSize& record)
{
    if (!record.m_reordered || record.m_rowOrder.empty())
        return true;
    CTable* table = editor.GetCurrentTable();
    std::vector<CTableRow*> rows;
    // The walk stops one row past the recorded count, which is enough to show a mismatch.
    for (CTableRow* row = table ? table->m_pFirstRow : nullptr; row && rows.size() <= record.m_rowOrder.size();
         row = row->m_pNext)
        rows.push_back(row);
    const size_t n = rows.size();
    if (n != record.m_rowOrder.size())
        return false;
    std::vector<CTableRow*> placed(n, nullptr);
    // Entry i is the new position of row i. The range and duplicate tests prove a full permutation
    // before a row is unlinked. The order {2, 0, 1} turns A B C into B C A, and its inverse {1, 2,
    // 0} turns it back.
    for (size_t i = 0; i < n; ++i) {
        const int to = record.m_rowOrder[i];
        if (to < 0 || static_cast<size_t>(to) >= n || placed[to])
            return false;
        placed[to] = rows[i];
    }
    for (CTableRow* row : rows)
        table->RemoveRow(row);
    table->SetFirstRow(placed[0]);
    for (size_t i = 1; i < n; ++i)
        placed[i - 1]->InsertAfter(placed[i]);
    std::vector<int> inverse(n);
    for (size_t i = 0; i < n; ++i)
        inverse[record.m_rowOrder[i]] = static_cast<int>(i);
    record.m_rowOrder = std::move(inverse);
    return true;
}
}  // namespace

int UndoCellSize(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoCellSize*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    if (!editor || !editor->JoinTableParts(FirstPartOfCurrent(*editor), nullptr))
        return 0;
    if (record->m_caretFlag)
        PutCaretInCell(*editor, editor->GetCellAt(record->m_caretCell.m_row, record->m_caretCell.m_column));
    else if (record->m_blockFlag)
        editor->SelectCellBlock(&record->m_block);
    KVTableSnapshot* now = CaptureTableGeometry(op, editor);
    if (!now)
        return 0;
    // Rows were sorted before the emptied row left them: going back, the row returns before the
    // order does; going forward, the order comes first.
    const bool back = record->m_movedRow != nullptr;
    if (!(back ? ExchangeMovedRow(*editor, *record) && ExchangeRowOrder(*editor, *record)
               : ExchangeRowOrder(*editor, *record) && ExchangeMovedRow(*editor, *record))) {
        FreeTableSnapshot(now);
        return 0;
    }
    std::map<KVFrame*, POINT> corners;
    if (record->m_objectsMoved)
        corners = CellFrameCorners(op, record->m_tableId);
    editor->m_relayoutCells.RemoveAll();
    KVFrame* tableFrame = editor->GetCurrentTable() ? editor->GetCurrentTable()->m_pOwnerFrame : nullptr;
    // Copied before the restore can change the frame, since the wrapped text needs the area the
    // table used to cover.
    const RECT before = tableFrame ? tableFrame->m_rect : RECT{};
    RestoreTableGeometry(op, editor, record->m_geometry);
    // The old snapshot is freed only once it has been applied; the record then owns the new one
    // and frees it in its destructor.
    FreeTableSnapshot(record->m_geometry);
    record->m_geometry = now;
    if (record->m_objectsMoved)
        MoveObjectsWithCellFrames(op, record->m_tableId, corners);
    editor->RelayoutTouchedCells(1);
    if (tableFrame)
        ReflowWrappedTextAround(tableFrame, before);
    editor->BuildGridLines(1);
    if (record->m_blockFlag)
        editor->NormalizeCellSelection(1);
    return 1;
}

int RedoCellSize(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag)
{
    return UndoCellSize(manager, op, record, flag);
}
