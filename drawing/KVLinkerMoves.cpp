/*
 * Shifts a frame's attached frames by the change in its top left corner, once m_rect holds the new
 * place.
 */
#include "docmodel/KVFrame.h"
#include "drawing/KVLinker.h"
#include "platform/base/Geometry.h"

void KVLinker::MoveToRect(KVKivOp* view, KVFrame* frame, const RECT& previous)
{
    if (!frame)
        return;
    using melvar::geom::Sub;
    MoveAttachedFrames(view, frame, POINT{Sub(frame->m_rect.left, previous.left), Sub(frame->m_rect.top, previous.top)});
}
