#include "undo/KVUndoTableSize.h"

#include <new>

#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableCommandSupport.h"
#include "undo/CellBlockWalk.h"

using namespace table_commands;

KVUndoCellSize* CreateCellSizeUndo(KVUndoManager*, KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    if (!editor || !editor->GetDocument() || !editor->GetCurrentTable())
        return nullptr;
    if (!editor->JoinTableParts(FirstPartOfCurrent(*editor), nullptr))
        return nullptr;
    auto* record = new (std::nothrow) KVUndoCellSize;
    if (!record)
        return nullptr;
    record->m_geometry = CaptureTableGeometry(op, editor);
    if (!record->m_geometry) {
        delete record;
        return nullptr;
    }
    record->m_tableId = editor->GetCurrentTableId();
    RecordCaretOrBlock(*editor, *record);
    return record;
}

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
    editor->m_relayoutCells.RemoveAll();
    RestoreTableGeometry(op, editor, record->m_geometry);
    FreeTableSnapshot(record->m_geometry);
    record->m_geometry = now;
    editor->RelayoutTouchedCells(1);
    editor->BuildGridLines(1);
    if (record->m_blockFlag)
        editor->NormalizeCellSelection(1);
    return 1;
}

int RedoCellSize(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag)
{
    return UndoCellSize(manager, op, record, flag);
}
