/*
 * Shifts points between page and frame coordinates by the frame rectangle's top-left corner, and
 * finds a frame's outline shape and a page's document, giving null when a pointer on the way is
 * null.
 */
#include "drawing/DrawFrameSupport.h"

#include "drawing/KVTemplate.h"

namespace drawframe {
POINT FrameToPage(const KVFrame& frame, POINT p)
{
    return {p.x + frame.m_rect.left, p.y + frame.m_rect.top};
}

POINT PageToFrame(const KVFrame& frame, POINT p)
{
    return {p.x - frame.m_rect.left, p.y - frame.m_rect.top};
}

KVTemplate* OutlineShapeOf(const KVFrame* frame)
{
    return frame ? dynamic_cast<KVTemplate*>(frame->m_pOutlineShape) : nullptr;
}

CKivDoc* DocumentOf(const KVPage* page)
{
    return page && page->m_owner ? page->m_owner->m_document : nullptr;
}
}  // namespace drawframe
