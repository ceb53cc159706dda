/*
 * Exchanges the text of a block of cells with the text kept in the record, along with the controls
 * belonging to each, so that redo is simply the same exchange run again. The table's parts are
 * joined first, then the recorded block is selected, swapped and laid out.
 */
#include "tables/KVUndoDeleteSelection.h"
#include "undo/TableRecordHandlers.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSnapshot.h"

using namespace delete_selection;

int UndoDeleteSelection(KVUndoManager*, KVKivOp* op, CObject* object, int flag)
{
    auto* record = dynamic_cast<KVUndoDeleteSelection*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    CKivDoc* document = op ? op->m_document : nullptr;
    if (!editor || !document || !editor->GetCurrentTable())
        return 0;
    JoinParts(*editor);
    editor->SelectCellBlock(&record->m_block);
    // The present text is taken out before the kept text goes in; if that fails, the record's text
    // is still untouched.
    std::unique_ptr<KVKeptCellText> current = TakeCellLines(op, editor, &record->m_block);
    if (!current)
        return 0;
    PutCellLines(op, editor, &record->m_block, record->m_keptText.get());
    // Must precede TakeControlsOfText, which gets the same record to fill for the text just taken
    // out.
    PutControlsBack(document, *record);
    record->FreeSavedLines();
    record->m_keptText = std::move(current);
    const bool detached = TakeControlsOfText(document, *record->m_keptText, *record);
    editor->RelayoutTouchedCells(1);
    editor->BuildGridLines(1);
    if (InTextFlow(*editor))
        editor->NormalizeCellSelection(0);
    (void)flag;  // the whole view is repainted, which covers the objects on either side
    document->InvalidateView();
    return detached ? 1 : 0;
}

int RedoDeleteSelection(KVUndoManager* manager, KVKivOp* op, CObject* record, int)
{
    return UndoDeleteSelection(manager, op, record, 0);
}
