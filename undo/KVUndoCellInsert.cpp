#include "undo/KVUndoCellInsert.h"

#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditor.h"
#include "tables/TableCommandSupport.h"

KVUndoCellInsert* CreateCellInsertUndo(KVUndoManager* manager, KVKivOp* op, int mode)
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
        delete record;
        return nullptr;
    }
    record->m_mode = mode;
    record->m_selectionKind = editor->GetCellSelectionKind();
    if (editor->m_selectionState == 1)
        record->m_block.BuildFromSelection(editor->m_selectedRows);
    else if (CTableCell* cell = editor->GetCaretCell()) {
        KVCellCoord coord;
        if (editor->GetCellCoord(&coord, cell))
            record->m_block.Add(coord.m_row, coord.m_column, 1);
    }
    if (CKivDoc* doc = editor->GetDocument())
        record->m_counterBefore = doc->m_frameCounter;
    return record;
}

namespace {
KVTableEditor* EditorOf(KVKivOp* op, const KVUndoCellInsert* record)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    return editor && editor->GetCurrentTableId() == record->m_tableId ? editor : nullptr;
}
}  // namespace

int UndoCellInsert(KVUndoManager* manager, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoCellInsert*>(object);
    if (!record || !UndoPenDivide(manager, op, record, 0))
        return 0;
    KVTableEditor* editor = EditorOf(op, record);
    if (!editor)
        return 1;
    const KVCellBlockEntry* first = record->m_block.GetCount() > 0 ? record->m_block.GetAt(0) : nullptr;
    if (record->m_selectionKind < 3) {
        if (CTableCell* cell = first ? editor->GetCellAt(first->rowIndex, first->firstCell) : nullptr)
            table_commands::PutCaretInCell(*editor, cell);
    } else {
        editor->SelectCellBlock(&record->m_block);
    }
    if (CKivDoc* doc = editor->GetDocument())
        doc->InvalidateView();
    return 1;
}

int RedoCellInsert(KVUndoManager* manager, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoCellInsert*>(object);
    if (!record || !RedoPenDivide(manager, op, record, 0))
        return 0;
    if (KVTableEditor* editor = EditorOf(op, record)) {
        editor->SelectCellBlock(&record->m_inserted);
        if (CKivDoc* doc = editor->GetDocument())
            doc->InvalidateView();
    }
    return 1;
}
