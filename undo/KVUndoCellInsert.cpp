#include "tables/KVUndoCellInsert.h"
#include "undo/TableRecordHandlers.h"

#include <map>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "tables/KVFrameMove.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVFrameMove.h"
#include "tables/KVTableEditorServices.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
KVTableEditor* EditorOf(KVKivOp* op, const KVUndoCellInsert* record)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    return editor && editor->GetCurrentTableId() == record->m_tableId ? editor : nullptr;
}

// A column insertion moved cells sideways and their anchored objects with them; the exchange of
// the table's geometry moves the cells only: the objects of every cell that is in the table
// before and after follow their cell sideways.
void MoveObjectsWithCells(KVKivOp* op, const KVUndoCellInsert& record, const std::map<KVFrame*, POINT>& before)
{
    if (record.m_mode != cell_insert::kColumnsLeft && record.m_mode != cell_insert::kColumnsRight)
        return;
    const LONG tableId = record.m_tableId;
    KVTableEditor* editor = TableEditorForRecord(op, tableId);
    CKivDoc* doc = editor ? editor->GetDocument() : nullptr;
    if (!doc)
        return;
    for (const auto& [frame, now] : CellFrameCorners(op, tableId)) {
        const auto was = before.find(frame);
        if (was != before.end())
            MoveAnchoredObjects(doc, frame, now.x - was->second.x, 0, FALSE);
    }
}
}  // namespace

namespace {
// Rows taken out or put back change the table's height: the text the page keeps clear of a
// floating table flows around its new size.
void ReflowAroundFloatingTable(KVTableEditor* editor)
{
    CTable* table = editor ? editor->GetCurrentTable() : nullptr;
    KVFrame* frame = table ? table->m_pOwnerFrame : nullptr;
    if (frame && !frame->IsPlacedInText())
        TableRelayoutParts(editor->GetDocument(), frame, 1);
}
}  // namespace

int UndoCellInsert(KVUndoManager* manager, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoCellInsert*>(object);
    if (!record)
        return 0;
    const std::map<KVFrame*, POINT> corners = CellFrameCorners(op, record->m_tableId);
    if (!UndoPenDivide(manager, op, record, 0))
        return 0;
    MoveObjectsWithCells(op, *record, corners);
    KVTableEditor* editor = EditorOf(op, record);
    if (!editor)
        return 1;
    ReflowAroundFloatingTable(editor);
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
    if (!record)
        return 0;
    const std::map<KVFrame*, POINT> corners = CellFrameCorners(op, record->m_tableId);
    if (!RedoPenDivide(manager, op, record, 0))
        return 0;
    MoveObjectsWithCells(op, *record, corners);
    if (KVTableEditor* editor = EditorOf(op, record)) {
        ReflowAroundFloatingTable(editor);
        editor->SelectCellBlock(&record->m_inserted);
        if (CKivDoc* doc = editor->GetDocument())
            doc->InvalidateView();
    }
    return 1;
}
