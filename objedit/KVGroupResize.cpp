// A group resized by a handle: its rectangle and every member's scaled about the one fixed
// point of the drag, each rounded through device pixels so that the group lands on the pixels
// the outline showed, mirrored members for a negative factor, and the group's rectangle the
// union of its members'.
#include <algorithm>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "drawing/KVDrawObj.h"
#include "objedit/KVResizeHandles.h"
#include "objedit/ObjectEditing.h"
#include "tables/TableSplit.h"

namespace {
constexpr LONG kSmallestGroup = 9;
constexpr LONG kMinMember = 10;
constexpr int kMaxNesting = 32;

struct Scale {
    POINT fixed;
    LONG distX, distY;
    float fx, fy;
    LONG offX, offY;  // twips, for an axis that is moved, not scaled
};

RECT Normalised(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void RoundThroughDevice(KVKivOp& op, const KVPage* page, RECT& r)
{
    PageRectToDevice(op, page, r);
    DeviceRectToPage(op, page, r);
}

// The drawing object mirrored for the negative factors: a picture by its own flips, any other
// object by its flip with the frame's corners.
void Mirror(KVFrame* f, KVDrawObj* obj, const Scale& s)
{
    const bool horizontal = s.distX && s.fx < 0, vertical = s.distY && s.fy < 0;
    if (f->IsImageFrame()) {
        if (horizontal)
            f->FlipHorizontal();
        if (vertical)
            f->FlipVertical();
        return;
    }
    if (!obj)
        return;
    if (horizontal) {
        obj->FlipHorizontal();
        f->FlipCornersHorizontally(f->m_rect);
    }
    if (vertical) {
        obj->FlipVertical();
        f->FlipCornersVertically(f->m_rect);
    }
}

// A line mirrored by a negative factor: its ends swap their x (or y), so that it runs the other
// way across its rectangle.
void SwapLineEnds(KVDrawObj* line, bool x, bool y)
{
    int count = 0;
    const POINT* points = line && (x || y) ? line->GetPointBuffer(&count) : nullptr;
    if (!points || count != 2)
        return;
    POINT a = points[0], b = points[1];
    if (x)
        std::swap(a.x, b.x);
    if (y)
        std::swap(a.y, b.y);
    line->MakeLine(a, b);
}

void ResizeMember(KVKivOp& op, KVPage* page, KVFrame* m, const Scale& s)
{
    CKivDoc* doc = op.m_document;
    const RECT& old = m->m_rect;
    RECT r = Normalised(POINT{NewMoving(old.left, s.fixed.x, s.fx, s.distX, s.offX),
                              NewMoving(old.top, s.fixed.y, s.fy, s.distY, s.offY)},
                        POINT{NewMoving(old.right, s.fixed.x, s.fx, s.distX, s.offX),
                              NewMoving(old.bottom, s.fixed.y, s.fy, s.distY, s.offY)});
    RoundThroughDevice(op, page, r);
    const bool graphic = m->IsGraphicFrame() && m->m_kind != frame_kind::kLine;
    if (m->HoldsLines() || graphic) {
        r.right = std::max(r.right, r.left + kMinMember);
        r.bottom = std::max(r.bottom, r.top + kMinMember);
    }
    if (m->m_kind == frame_kind::kTable) {
        ScaleTableToRect(m, r);
        return;
    }
    m->SetRect(r, TRUE);
    if (m->HoldsLines()) {
        if (doc)
            doc->ReflowFrame(m);
        return;
    }
    if (!m->IsGraphicFrame())
        return;
    KVDrawObj* obj = DrawObjectOf(m);
    if (obj)
        obj->ScaleToRect(RECT{0, 0, r.right - r.left, r.bottom - r.top});
    if (m->m_kind == frame_kind::kLine) {
        SwapLineEnds(obj, s.distX && s.fx < 0, s.distY && s.fy < 0);
        return;
    }
    Mirror(m, obj, s);
}

int ResizeGroup(KVKivOp& op, KVPage* page, KVFrame* group, const Scale& s, int depth)
{
    if (!group || group->m_kind != frame_kind::kGroup || depth > kMaxNesting)
        return 0;
    group->PrepareContent();
    KVFrameList* members = group->GetMemberList();
    if (!members || !members->GetHead())
        return 0;
    const int code = TrackState().resizeCode;
    const POINT moving = GetResizeMovingCorner(code, group->m_rect);
    RECT r = Normalised(s.fixed, POINT{NewMoving(moving.x, s.fixed.x, s.fx, s.distX, s.offX),
                                       NewMoving(moving.y, s.fixed.y, s.fy, s.distY, s.offY)});
    RoundThroughDevice(op, page, r);
    if (r.right - r.left <= kSmallestGroup || r.bottom - r.top <= kSmallestGroup)
        return 0;
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        if (m->m_kind == frame_kind::kGroup)
            ResizeGroup(op, page, m, s, depth + 1);
        else
            ResizeMember(op, page, m, s);
    }
    RECT united = UnionFrameRects(members);
    RoundThroughDevice(op, page, united);
    group->SetRect(united, TRUE);
    return 1;
}
}  // namespace

int ResizeGroupScaled(KVKivOp& op, KVPage* page, KVFrame* group, int /*lineFlag*/, POINT fixed, LONG distX,
                      LONG distY, float fx, float fy)
{
    const Scale s{fixed,
                  distX,
                  distY,
                  fx,
                  fy,
                  distX == 0 ? DeviceToDocX(op, static_cast<LONG>(fx)) : 0,
                  distY == 0 ? DeviceToDocY(op, static_cast<LONG>(fy)) : 0};
    return ResizeGroup(op, page, group, s, 0);
}
