#include "undo/KVUndoDrawnTable.h"

#include <algorithm>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/EditTools.h"
#include "drawing/ObjectEditing.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "undo/AttrTableTail.h"
#include "undo/FrameRecordSupport.h"

namespace {
// Whether the frame is one of the table's cells; the frame is not looked into, since a caret
// may name a frame that is gone.
bool IsCellFrameOf(const CTable* table, const KVFrame* frame)
{
    for (const CTableRow* row = table && frame ? table->GetRow(0) : nullptr; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->m_pFrame == frame)
                return true;
    return false;
}
}  // namespace

KVUndoDrawnTable* NewDrawnTableRecord(KVKivOp* context, KVFrame* frame)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTableEditor* editor = doc ? GetTableEditor(context) : nullptr;
    if (!editor || !frame || frame->m_kind != frame_kind::kTable || !editor->m_drawStart.noted ||
        editor->m_drawStart.frameNumber != frame->m_frameNumber)
        return nullptr;
    const KVTableEditor::DrawStart start = editor->m_drawStart;
    editor->m_drawStart = KVTableEditor::DrawStart{};
    auto* record = new (std::nothrow) KVUndoDrawnTable;
    if (!record)
        return nullptr;
    record->m_idCounterBefore = start.idCounter;
    record->m_idCounterAfter = editor->m_tableIdCounter;
    record->m_frameCounterBefore = start.frameCounter;
    record->m_frameCounterAfter = doc->m_frameCounter;
    record->m_toolBefore = start.tool;
    record->m_modeBefore = start.mode;
    record->m_toolAfter = context->m_tool;
    record->m_modeAfter = context->m_mode;
    record->m_caretBefore = start.caret;
    record->m_caretModeBefore = start.caretMode;
    return record;
}

void KVUndoDrawnTable::AfterUndo(KVKivOp* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc)
        return;
    if (KVUndoManager* manager = doc->GetUndoManager())
        RestoreFrameCounter(doc, m_frameCounterBefore, *manager);
    // The table is out of the document now, kept by the record: nothing may point into it.
    const CTable* table = !m_entries.empty() ? GetFrameTable(m_entries.front()->frame) : nullptr;
    KVTableEditor* editor = GetTableEditor(context);
    if (editor) {
        if (editor->m_tableIdCounter == m_idCounterAfter)
            editor->m_tableIdCounter = m_idCounterBefore;
        if (table && editor->GetCurrentTable() == table) {
            if (editor->m_selectionState == 1)
                editor->CancelCellSelection(nullptr);
            editor->ForgetCurrentTable();
        }
    }
    // The caret leaves the table also while it shows nothing (mode 0): its line and the frame it
    // names would point into what the record keeps, and frees once redo can no longer come.
    KVCaret* caret = context->m_caret;
    const KVFrame* holder = caret && caret->m_line && caret->m_line->m_pOwner ? caret->m_line->m_pOwner->m_pOwnerFrame : nullptr;
    if (caret && (IsCellFrameOf(table, holder) || IsCellFrameOf(table, caret->m_frame))) {
        KVTextPos pos;
        if (m_caretBefore.holderKind && m_caretBefore.Resolve(doc, &pos, 1) && pos.m_line)
            TableSetCaretPos(caret, pos.m_line, pos.m_offset, m_caretModeBefore, TRUE, FALSE);
        else if (KVLine* first = doc->GetFirstTextLine())
            TableSetCaretPos(caret, first, 0, caret_mode::kNone, TRUE, FALSE);
        else
            caret->Reset();  // a document without body text: the caret stands nowhere
    }
    if (m_toolBefore == tool::kTable)
        context->SetCellSelectTool();
    else
        context->m_tool = m_toolBefore;
    if (context->m_mode != m_modeBefore)
        SetEditMode(*context, m_modeBefore);
}

void KVUndoDrawnTable::AfterRedo(KVKivOp* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc)
        return;
    doc->m_frameCounter = std::max(doc->m_frameCounter, m_frameCounterAfter);
    KVTableEditor* editor = GetTableEditor(context);
    KVFrame* frame = !m_entries.empty() ? frame_records::FindFrame(doc, m_entries.front()->number) : nullptr;
    CTable* table = GetFrameTable(frame);
    if (editor && editor->m_tableIdCounter == m_idCounterBefore)
        editor->m_tableIdCounter = m_idCounterAfter;
    // As the drawing left the view: the text tool took the caret into the first cell, and the
    // pen then took the selection tool back.
    if (editor && table) {
        SetTextTool(*context, context->m_view, FALSE);
        if (editor->SetCurrentTable(table->m_tableId, frame))
            if (CTableCell* first = table->GetFirstCell())
                table_commands::PutCaretInCell(*editor, first);
    }
    if (m_toolAfter == tool::kSelect)
        SetSelectTool(*context);
    else
        context->m_tool = m_toolAfter;
    if (context->m_mode != m_modeAfter)
        SetEditMode(*context, m_modeAfter);
}
