/*
 * Replays a recorded move of an object in the text; undo and redo run the same code. Replay
 * resolves the recorded positions, finds the object's node and its frame, makes that frame the
 * only selection, and sets the caret on the node and the shared drop marker at the recorded
 * source. DropDraggedBlock then does the move and is handed the same record. The checks come
 * first, so a record that no longer fits the text returns 0 before selection, caret or marker is
 * set.
 */
#include "objedit/DropUndoHandlers.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/DropMarkerState.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/TextFlow.h"
#include "drawing/EditTools.h"
#include "objedit/KVBlockDragDrop.h"
#include "undo/KVUndoDispatch.h"
#include "undo/KVUndoDrop.h"

namespace {
// The offset of the object node of that frame number in the line, -1 when there is none.
int FindObjectNode(const KVLine* line, DWORD number)
{
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (const KVCharNode* node = line->GetNode(i); KVClipData::IsObjectNode(*node) && node->value == number)
            return i;
    return -1;
}

int Replay(KVKivOp* context, CObject* object)
{
    auto* record = dynamic_cast<KVUndoDrop*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!record || !doc || !context->m_caret || record->m_kind != drop_kind::kObject)
        return 0;
    KVTextPos start;
    KVTextPos end;
    KVTextPos source;
    if (!record->m_start.Resolve(doc, &start, 0) || !record->m_end.Resolve(doc, &end, 0) ||
        !record->m_source.Resolve(doc, &source, 0) || !start.m_line || !source.m_line)
        return 0;
    // The object's node: at a line end it is the first node of the next line.
    KVLine* line = start.m_line;
    int offset = start.m_offset;
    // In a line of 5 nodes, offset 5 becomes offset 0 of the next line in the flow.
    if (offset >= line->GetNodeCount()) {
        line = GetNextLineInFlow(line);
        offset = 0;
    }
    if (!line || offset >= line->GetNodeCount() || !KVClipData::IsObjectNode(*line->GetNode(offset)))
        return 0;
    // Another object may stand at that offset, so the line is searched for the recorded number; -1
    // leaves the frame null and ends the replay.
    if (line->GetNode(offset)->value != record->m_frameNumber)
        offset = FindObjectNode(line, record->m_frameNumber);
    KVFrame* frame = offset >= 0 ? doc->FindFrameById(record->m_frameNumber) : nullptr;
    if (!frame)
        return 0;
    SetSelectTool(*context);
    KVSelectionSet* selection = context->Selection();
    selection->RemoveAll(FALSE);
    selection->AddTail(frame);
    context->m_caret->SetPos(line, offset, caret_mode::kObjects);
    // DropMarker returns a reference, so these writes are what later readers of the marker see.
    DropMarkerState& marker = DropMarker();
    marker.line = source.m_line;
    marker.offset = static_cast<WORD>(source.m_offset);
    UINT keys = 0;
    return DropDraggedBlock(*context, nullptr, keys, FALSE, record);
}
}  // namespace

int UndoDrop(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return Replay(context, record);
}

int RedoDrop(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return Replay(context, record);
}

void InstallObjectEditingUndoHandlers() { KVUndoDispatchTable::InstallStandardHandlers(kUndoDropCode, UndoDrop, RedoDrop); }
