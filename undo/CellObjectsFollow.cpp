/*
 * Moves the objects anchored in table cells sideways by as much as their cell frame's x has
 * changed: from 100 to 130 shifts them by 30, while vertical change is ignored.
 */
#include "undo/CellObjectsFollow.h"

#include "tables/KVFrameMove.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSnapshot.h"

void MoveObjectsWithCellFrames(KVKivOp* op, LONG tableId, const std::map<KVFrame*, POINT>& before)
{
    KVTableEditor* editor = TableEditorForRecord(op, tableId);
    CKivDoc* doc = editor ? editor->GetDocument() : nullptr;
    if (!doc)
        return;
    for (const auto& [frame, now] : CellFrameCorners(op, tableId)) {
        const auto was = before.find(frame);
        if (was != before.end() && now.x != was->second.x)
            MoveAnchoredObjects(doc, frame, now.x - was->second.x, 0, FALSE);
    }
}
