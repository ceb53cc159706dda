/*
 * Exchanges the look of cells, the table's fixed-size flag and the rows' fixed flags with what a
 * record holds. No rows or cells are added or removed, so each redo simply calls its undo: the
 * first run leaves the replaced state in the record and the second brings it back. The handlers
 * find the table by its recorded id and give back the selection or the caret along with the state.
 */
#include "tables/KVUndoTableLooks.h"
#include "undo/TableRecordHandlers.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/CellBlockWalk.h"
#include "tables/KVUndoTableSnapshot.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

using namespace table_commands;

int UndoCellDiagonal(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoCellDiagonal*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    if (!editor)
        return 0;
    // The records change places with the cells' own, their absence included.
    const bool found = ForEachBlockCell(*editor, record->m_block, [&](int i, int n, CTableCell* cell) {
        // Cells beyond the recorded lists are left alone. Since pointers are swapped, a diagonal
        // record belongs either to a cell or to the undo record, not to both.
        if (static_cast<size_t>(i) < record->m_diagonals.size() && static_cast<size_t>(n) < record->m_diagonals[i].size()) {
            std::swap(cell->m_pDiagonals, record->m_diagonals[i][n]);
            cell->Invalidate(op);
        }
    });
    if (!found)
        return 0;
    if (!record->m_caretFlag)
        editor->SelectCellBlock(&record->m_block);
    return 1;
}

int RedoCellDiagonal(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag)
{
    return UndoCellDiagonal(manager, op, record, flag);
}

int UndoTableFix(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoTableFix*>(object);
    // A record without a caret or a block has no place in the table to return to and is refused
    // before the table is touched.
    if (!record || (!record->m_caretFlag && !record->m_blockFlag))
        return 0;
    KVTableEditor* editor = TableEditorForRecord(op, record->m_tableId);
    if (!editor)
        return 0;
    if (record->m_caretFlag)
        PutCaretInCell(*editor, editor->GetCellAt(record->m_caretCell.m_row, record->m_caretCell.m_column));
    else if (record->m_blockFlag)
        editor->SelectCellBlock(&record->m_block);
    // Read before the setter overwrites it and reduced to 0 or 1. With a locked table and m_fixed
    // 0, the table is unlocked and m_fixed becomes 1 for the next run.
    const LONG kept = (editor->GetCurrentTable()->m_flags & table_flags::kSizesLocked) ? 1 : 0;
    editor->SetFixedSizes(record->m_fixed);
    record->m_fixed = kept;
    return 1;
}

int RedoTableFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag)
{
    return UndoTableFix(manager, op, record, flag);
}

int UndoTableLineFix(KVUndoManager* manager, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoTableLineFix*>(object);
    if (!record || (!record->m_caretFlag && !record->m_blockFlag))
        return 0;
    KVTableEditor* editor = TableEditorForRecord(op, record->m_tableId);
    if (!editor)
        return 0;
    editor->BuildGridLines(0);
    // The current flags go into a separate buffer because the record's own are still to be
    // applied; they replace them only afterwards. If the capture fails, neither the rows nor the
    // record change.
    std::vector<BYTE> now;
    if (CaptureRowFixedFlags(manager, editor, record, &now)) {
        ApplyRowFixedFlags(manager, editor, record);
        record->m_rowFlags = std::move(now);
    }
    if (record->m_caretFlag)
        PutCaretInCell(*editor, editor->GetCellAt(record->m_caretCell.m_row, record->m_caretCell.m_column));
    else
        editor->SelectCellBlock(&record->m_block);
    return 1;
}

int RedoTableLineFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag)
{
    return UndoTableLineFix(manager, op, record, flag);
}
