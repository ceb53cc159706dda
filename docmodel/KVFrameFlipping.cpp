// A frame's own flips: a group mirrors its members about itself, a drawing shape its drawing
// object (through the drawing classes), every frame its corner points after them; and placing a
// frame, a group with its members, at a rectangle.
#include <cstdint>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"

namespace {
bool IsEven(int64_t v) { return (v & 1) == 0; }

// The mirror of the corners about the frame: x becomes c - x (y likewise vertically), with c one
// above the edges' sum for an even extent and one below it for an odd one.
void MirrorCorners(KVFrame& frame, bool horizontal)
{
    const RECT& r = frame.m_rect;
    const int64_t low = horizontal ? r.left : r.top, high = horizontal ? r.right : r.bottom;
    const int64_t c = low + high + (IsEven(high - low) ? 1 : -1);
    for (POINT& p : frame.m_corners) {
        LONG& v = horizontal ? p.x : p.y;
        v = static_cast<LONG>(c - v);
    }
}

// Each member moves by s - 2h along the axis (h its middle, one more for an even extent) and is
// mirrored itself; true when any member was mirrored.
bool FlipMembers(KVFrame& group, bool horizontal)
{
    group.PrepareContent();
    KVFrameList* members = group.GetMemberList();
    if (!members)
        return false;
    const RECT& g = group.m_rect;
    const int64_t s = horizontal ? int64_t(g.left) + g.right : int64_t(g.top) + g.bottom;
    bool any = false;
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        const RECT& r = m->m_rect;
        const int64_t low = horizontal ? r.left : r.top, high = horizontal ? r.right : r.bottom;
        const int64_t h = ((low + high) >> 1) + (IsEven(high - low) ? 1 : 0);
        const LONG by = static_cast<LONG>(s - 2 * h);
        RECT moved = r;
        if (horizontal)
            OffsetRect(&moved, by, 0);
        else
            OffsetRect(&moved, 0, by);
        m->PlaceAt(moved);
        if (horizontal ? m->FlipHorizontal() : m->FlipVertical())
            any = true;
    }
    return any;
}

BOOL FlipFrame(KVFrame& frame, bool horizontal)
{
    const BYTE kind = frame.m_kind;
    if (kind == frame_kind::kGroup) {
        if (!FlipMembers(frame, horizontal))
            return FALSE;
    } else if (kind == frame_kind::kBodyText || kind == frame_kind::kTextFrame || kind == frame_kind::kTable) {
        if (!frame.IsImageFrame())
            return FALSE;
    } else if ((kind >= frame_kind::kLine && kind <= frame_kind::kPie) || kind == frame_kind::kTextArt) {
        frame.PrepareContent();
        if (frame.m_pContent && FrameServices().flipContent)
            FrameServices().flipContent(frame.m_pContent, horizontal);
    } else {
        return FALSE;
    }
    MirrorCorners(frame, horizontal);
    return TRUE;
}

}  // namespace

BOOL KVFrame::FlipHorizontal() { return FlipFrame(*this, true); }
BOOL KVFrame::FlipVertical() { return FlipFrame(*this, false); }

BOOL KVFrame::PlaceAt(const RECT& rect)
{
    const POINT old = {m_rect.left, m_rect.top};
    SetRect(rect, TRUE);
    if (m_kind == frame_kind::kGroup)
        if (KVFrameList* members = GetMemberList()) {
            const LONG dx = rect.left - old.x, dy = rect.top - old.y;
            for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
                RECT moved = m->m_rect;
                OffsetRect(&moved, dx, dy);
                m->PlaceAt(moved);
            }
        }
    return TRUE;
}
