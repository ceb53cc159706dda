// Mirroring frames: a frame's own flips (groups about the group, drawing shapes through their
// drawing object, the corner points after them), placing a frame at a rectangle, and the flip
// commands of the selection.
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"

namespace {
constexpr BYTE kPositionLocked = 0x01;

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
        if (auto* object = dynamic_cast<KVDrawObj*>(frame.m_pContent)) {
            if (horizontal)
                object->FlipHorizontal();
            else
                object->FlipVertical();
        }
    } else {
        return FALSE;
    }
    MirrorCorners(frame, horizontal);
    return TRUE;
}

bool IsLocked(const KVFrame* frame) { return (frame->m_flags[0] & kPositionLocked) != 0; }

template <typename Flip>
KVSelectionSet* FlipSelection(KVKivOp& op, Flip flip)
{
    KVSelectionSet* selection = op.m_selection;
    if (!selection || selection->IsEmpty())
        return nullptr;
    bool flipped = false;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (n->m_object && !IsLocked(n->m_object) && flip(*n->m_object))
            flipped = true;
    if (!flipped || !op.m_document)
        return selection;
    op.m_document->InvalidateSelectionSet(selection);
    KVFrame* first = selection->GetHeadObject();
    if (first && !first->IsPlacedInText() && op.SelectionHasTextWrap() && first->m_pPage) {
        first->m_pPage->RebuildRunAround();
        op.m_document->RelayoutPageText(first->m_pPage);
    }
    op.m_document->SetModifiedFlag(TRUE);
    return selection;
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

BOOL KVKivOp::SelectionHasTextWrap()
{
    return m_selection && m_selection->HasWrapObject();
}

KVSelectionSet* KVKivOp::FlipSelectionHorizontal()
{
    return FlipSelection(*this, [](KVFrame& f) { return f.FlipHorizontal() != 0; });
}

KVSelectionSet* KVKivOp::FlipSelectionVertical()
{
    return FlipSelection(*this, [](KVFrame& f) { return f.FlipVertical() != 0; });
}
