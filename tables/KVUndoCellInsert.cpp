/*
 * Records a table's state before cells are inserted: its id, the position of its first cell, a
 * snapshot of geometry and borders, and the block the insertion starts from. It has to run before
 * the table changes, since all of this is read from the live table.
 */
#include "tables/KVUndoCellInsert.h"

#include <map>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

KVUndoCellInsert* CreateCellInsertUndo(KVUndoManager* manager, KVKivOp* op, int mode, const CTableCell* caretCell)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    CTable* first = editor ? table_commands::FirstPartOfCurrent(*editor) : nullptr;
    CTableCell* firstCell = first && first->m_pFirstRow ? first->m_pFirstRow->m_pFirstCell : nullptr;
    if (!firstCell)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoCellInsert;
    if (!record)
        return nullptr;
    record->m_tableId = editor->GetCurrentTableId();
    editor->GetCellPosition(firstCell, &record->m_firstCell);
    record->m_snapshot = CaptureTableGeometryAndBorders(manager, editor);
    if (!record->m_snapshot) {
        // The snapshot is required, so without one the half-filled record is dropped and the
        // caller gets null.
        delete record;
        return nullptr;
    }
    record->m_mode = mode;
    record->m_selectionKind = editor->GetCellSelectionKind();
    // Selected cells win over the caret. Otherwise the block is one cell: row 2, column 1 becomes
    // Add(2, 1, 1).
    if (editor->m_selectionState == 1)
        record->m_block.BuildFromSelection(editor->m_selectedRows);
    else if (const CTableCell* cell = caretCell ? caretCell : editor->GetCaretCell()) {
        KVCellCoord coord;
        if (editor->GetCellCoord(&coord, cell))
            record->m_block.Add(coord.m_row, coord.m_column, 1);
    }
    if (CKivDoc* doc = editor->GetDocument())
        record->m_counterBefore = doc->m_frameCounter;
    return record;
}
