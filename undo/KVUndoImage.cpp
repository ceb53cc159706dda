/*
 * Exchanges picture settings and rotation between a record's items and the live picture frames, so
 * one pass serves both undo and redo: each run leaves in the items what the frames held before it.
 * Afterwards the text around the selected frames is laid out again.
 */
#include "undo/ImageRecordHandlers.h"

#include "imaging/KVUndoImage.h"

#include <cmath>
#include <memory>
#include <new>

#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "imaging/KVImgObj.h"
#include "undo/FrameRecordSupport.h"

using namespace frame_records;

int UndoImage(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int flag)
{
    auto* image = dynamic_cast<KVUndoImage*>(record);
    if (!HasContext(context) || !image)
        return 0;
    SetSelectTool(context);
    InvalidateSelectionSet(context);
    for (KVUndoImageItem& item : image->m_items) {
        auto* frame = dynamic_cast<KVImgObj*>(FindFrame(context->m_document, item.number));
        if (!frame)
            continue;
        const LONG current = frame->GetRotationAngle();
        frame->SwapPictureState(item);
        frame->SetRotationAngle(static_cast<LONG>(std::lround(item.angle)));
        frame->UpdateRectFromCorners();
        item.angle = current;
        // Redo comes through here with flag 1, so it trades the rectangle as well; undo does so
        // only when its caller passes a nonzero flag.
        if (flag) {
            const RECT previous = frame->m_rect;
            frame->SetRect(item.rect, TRUE);
            item.rect = previous;
        }
    }
    if (KVFrame* first = context->m_selection->GetHeadObject(); first && first->IsPlacedInText())
        RelayoutObjectAnchor(context->m_document, first);
    ReflowAroundSelectedFrames(context->m_document, context->m_selection);
    return 1;
}

int RedoImage(KVUndoManager* manager, KVKivOp* context, CObject* record, int /*flag*/)
{
    return UndoImage(manager, context, record, 1);
}
