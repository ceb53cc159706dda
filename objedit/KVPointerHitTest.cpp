/*
 * Works out what lies under the pointer and fills the pointer event with page, object, handle and
 * hit kind. HitTestPointer is the main path: it refreshes the tolerances, converts the device
 * point to page coordinates, then tries vertices, selection handles, frames, other page content
 * and at last the guides, and the first accepted match ends the search. Other functions find an
 * object from a point alone, measure the selection for tracking and combine two selection sets.
 * The tolerances are shared state, so the frame tests use the values of the latest
 * ComputeHitTolerances call.
 */
#include "objedit/KVPointerHitTest.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVLinker.h"
#include "objedit/KVCoordinateMapping.h"
#include "objedit/KVHandleTolerance.h"
#include "objedit/KVObjectLookup.h"
#include "objedit/KVTextHitTest.h"
#include "objedit/ObjectEditing.h"
#include "platform/base/MulDiv.h"
#include "platform/base/Geometry.h"
#include "tables/TableHitTest.h"

namespace {
// Zero until ComputeHitTolerances first runs; up to then a frame is hit only on or inside its
// rectangle.
LONG g_twipTolerance = 0;
constexpr LONG kPretestBand = 300;
constexpr LONG kLineStrip = 400;
constexpr int kViewOptionLockGuides = 3;

// Frames with this flag form layer 1 of FindFrameUnderPoint and come last among the floating
// frames in HitTestPageObjects.
bool Behind(const KVFrame* f) { return (f->m_flags[0] & 2) != 0; }

LONG ViewPointerMode(const KVKivOp& op) { return op.m_view ? op.m_view->m_mode : 0; }

bool Within(LONG a, LONG b, LONG tolerance) { return std::labs(a - b) <= tolerance; }

// The floating frames of the page, front-most (the list's tail) first.
std::vector<KVFrame*> FloatingFramesOf(const KVKivOp& op, const KVPage* page)
{
    std::vector<KVFrame*> frames;
    KVFrameList* list = op.m_document ? op.m_document->GetAnchoredFrameList() : nullptr;
    if (!list)
        return frames;
    for (KVFrame* f = list->GetTail(); f; f = list->GetPrev(f))
        if (f->m_pPage == page)
            frames.push_back(f);
    return frames;
}

// Inside a text frame or a table the object placed in its text under the point, else the frame.
KVFrame* InnerObject(KVKivOp& op, KVFrame* frame, POINT point)
{
    KVFrame* inner = nullptr;
    if (frame->m_kind == frame_kind::kTextFrame)
        inner = FindInlineObjectAtPoint(op.m_document, &op, frame, point);
    else if (frame->m_kind == frame_kind::kTable)
        inner = FindInlineObjectInTableAtPoint(op.m_document, &op, frame, point);
    return inner ? inner : frame;
}

// Answers only for tables and for frames that hold lines. Other kinds give null here and are left
// to FindFrameUnderPoint, which does not filter floating frames by kind.
KVFrame* HitTestFrameOrCell(KVKivOp& op, KVPage* page, KVFrame* frame, POINT point, BOOL strip, BOOL lineSel)
{
    if (frame->m_kind == frame_kind::kTable) {
        if (!IsFrameHit(op, page, frame, point, strip, lineSel))
            return nullptr;
        // The cell under the point answers (or the object placed in its text); off the cells,
        // on the table's outline, the table.
        if (KVFrame* cell = HitTestTableCells(&op, page, frame, point)) {
            KVFrame* inner = FindInlineObjectAtPoint(op.m_document, &op, cell, point);
            return inner ? inner : cell;
        }
        return InnerObject(op, frame, point);
    }
    if (frame->HoldsLines()) {
        KVLine* first = frame->GetFirstLine();
        if (!first || first->m_position < 0 || !IsFrameHit(op, page, frame, point, strip, lineSel))
            return nullptr;
        KVFrame* inner = FindInlineObjectAtPoint(op.m_document, &op, frame, point);
        return inner ? inner : frame;
    }
    return nullptr;
}

// Needs event.page to be set. Both points come from one page position, so the press sits exactly
// on the handle, while event.rawPoint is left as it was.
void PutPagePoint(KVKivOp& op, KVPointerEvent& event, POINT pagePoint)
{
    event.pagePoint = pagePoint;
    event.devicePoint = pagePoint;
    PagePointToDevice(op, event.page, event.devicePoint);
}
}  // namespace

BYTE PixelTolerance() { return g_handleTolerance; }
LONG TwipTolerance() { return g_twipTolerance; }

void ComputeHitTolerances(const KVKivOp& op)
{
    // The reach is 68 twips turned into pixels: at 96 dpi, 68 * 96 / 1440 is about 4.5. The clamp
    // makes it fit a BYTE, and the twip value is derived from the whole-pixel result so that the
    // two agree.
    g_handleTolerance = static_cast<BYTE>(std::clamp(MulDiv(68, op.m_dpiX, 1440), 0, 255));
    g_twipTolerance = DeviceToDocX(op, g_handleTolerance);
}

BOOL IsFrameHit(KVKivOp& op, KVPage* page, KVFrame* frame, POINT p, BOOL strip, BOOL /*lineSelection*/)
{
    if (!frame)
        return FALSE;
    const RECT& r = frame->m_rect;
    // The strip left of the body text must be tested first because it is wider than the pretest
    // band: with left = 1800, x = 1450 lies in the strip, which starts above 1400, but the pretest
    // rejects everything below 1500.
    if (strip && frame->m_kind == frame_kind::kBodyText && p.x > r.left - kLineStrip && p.x < r.left &&
        p.y > r.top && p.y < r.bottom)
        return TRUE;
    if (p.x < r.left - kPretestBand || p.x > r.right + kPretestBand || p.y < r.top - kPretestBand ||
        p.y > r.bottom + kPretestBand)
        return FALSE;
    // A group is hit only through one of its members, so a point in a gap between them misses the
    // group. Members are tested with the same page point, and nested groups by the same recursion.
    if (frame->m_kind == frame_kind::kGroup) {
        frame->PrepareContent();
        if (KVFrameList* members = frame->GetMemberList())
            for (KVFrame* m = members->GetTail(); m; m = members->GetPrev(m))
                if (IsFrameHit(op, page, m, p, FALSE, FALSE))
                    return TRUE;
        return FALSE;
    }
    const LONG t = g_twipTolerance;
    return p.x >= r.left - t && p.x <= r.right + t && p.y >= r.top - t && p.y <= r.bottom + t;
}

// The border band reaches the full tolerance outwards but only half of it inwards, which leaves
// more of the inside free. With a tolerance of 75, a left edge at 1000 answers from 925 to 1037.
BOOL IsFrameEdgeHit(KVKivOp& op, KVFrame* frame, POINT p)
{
    if (op.m_tool != tool::kSelect && op.m_tool != tool::kText && ViewPointerMode(op) > 1)
        return FALSE;
    const RECT& r = frame->m_rect;
    const LONG e = g_twipTolerance;
    const LONG h = e >> 1;
    if (p.x < r.left - e)
        return FALSE;
    const bool top = p.y >= r.top - e && p.y <= r.top + h && p.x <= r.right + e;
    const bool bottom = p.y >= r.bottom - h && p.y <= r.bottom + e && p.x <= r.right + e;
    const bool left = p.y >= r.top - e && p.y <= r.bottom + e && p.x <= r.left + h;
    const bool right = p.x >= r.right - h && p.x <= r.right + e && p.y >= r.top - e && p.y <= r.bottom + e;
    return top || bottom || left || right;
}

// The page must not be null. Layer 0 takes the floating frames in front and then those anchored in
// text, layer 1 the ones flagged as behind. The page's own list is searched in both calls, so its
// objects without lines win over frames behind.
KVFrame* FindFrameUnderPoint(KVKivOp& op, KVPage* page, POINT point, int layer)
{
    const std::vector<KVFrame*> frames = FloatingFramesOf(op, page);
    for (KVFrame* f : frames)
        if (!IsAnchoredInText(f) && Behind(f) == (layer != 0) && IsFrameHit(op, page, f, point, FALSE, FALSE))
            return InnerObject(op, f, point);
    if (layer == 0)
        for (KVFrame* f : frames)
            if (IsAnchoredInText(f) && IsFrameHit(op, page, f, point, FALSE, FALSE))
                return InnerObject(op, f, point);
    if (KVFrameList* objects = page->m_objectList)
        for (KVFrame* f = objects->GetTail(); f; f = objects->GetPrev(f))
            if (!f->HoldsLines() && IsFrameHit(op, page, f, point, FALSE, FALSE))
                return InnerObject(op, f, point);
    return nullptr;
}

// The passes run from front to back: floating frames in front, frames anchored in text, frames
// behind, the page's own objects, then body text. Changing their order changes which of two
// overlapping frames answers.
KVFrame* HitTestPageObjects(KVKivOp& op, KVPage* page, POINT point, BOOL lineSelection)
{
    if (!page)
        return nullptr;
    const std::vector<KVFrame*> frames = FloatingFramesOf(op, page);
    auto pass = [&](auto accept) -> KVFrame* {
        for (KVFrame* f : frames)
            if (accept(f))
                if (KVFrame* hit = HitTestFrameOrCell(op, page, f, point, FALSE, FALSE))
                    return hit;
        return nullptr;
    };
    if (KVFrame* hit = pass([](KVFrame* f) { return !IsAnchoredInText(f) && !Behind(f); }))
        return hit;
    if (KVFrame* hit = pass([](KVFrame* f) { return IsAnchoredInText(f); }))
        return hit;
    if (KVFrame* hit = pass([](KVFrame* f) { return !IsAnchoredInText(f) && Behind(f); }))
        return hit;
    if (KVFrameList* objects = page->m_objectList)
        for (KVFrame* f = objects->GetTail(); f; f = objects->GetPrev(f))
            if (KVFrame* hit = HitTestFrameOrCell(op, page, f, point, FALSE, FALSE)) {
                // A header or footer whose option is off ends the search with null; the point is
                // not passed on to the body text.
                if ((hit->m_kind == frame_kind::kHeader && !op.m_options.Get(7)) ||
                    (hit->m_kind == frame_kind::kFooter && !op.m_options.Get(8)))
                    return nullptr;
                return hit;
            }
    if (op.m_document && (op.m_document->m_flags & kivdoc_flags::kEditingMaster))
        return nullptr;
    if (KVFrameList* body = page->m_bodyList)
        for (KVFrame* f = body->GetHead(); f; f = body->GetNext(f))
            if (KVFrame* hit = HitTestFrameOrCell(op, page, f, point, TRUE, lineSelection))
                return hit;
    return nullptr;
}

KVFrame* HitTestObject(KVKivOp& op, POINT devicePoint, BOOL lineSelection)
{
    KVPage* page = op.PageFromPoint(devicePoint.x, devicePoint.y, TRUE);
    if (!page)
        return nullptr;
    POINT p = devicePoint;
    DevicePointToPage(op, page, p);
    return HitTestPageObjects(op, page, p, lineSelection);
}

int HitTestSelectionHandles(KVKivOp& op, KVPointerEvent& event)
{
    if (!op.m_selection)
        return 0;
    const LONG tolerance = std::max<LONG>(DeviceToDocX(op, 3), 1);
    for (KVSelectionNode* n = op.m_selection->GetTailNode(); n; n = op.m_selection->GetPrevNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || f->m_pPage != event.page || f->m_kind == frame_kind::kCellText)
            continue;
        const int handle = f->HitTestHandle(event.pagePoint, tolerance);
        if (handle < 1 || handle > 8)
            continue;
        event.object = f;
        event.handle = handle;
        // The handle number itself serves as the hit kind, so the values 1 to 8 stand for a frame
        // handle.
        event.hitKind = static_cast<BYTE>(handle);
        const CPoint at = f->GetHandlePoint(handle);
        PutPagePoint(op, event, POINT{at.x, at.y});
        return 1;
    }
    return 0;
}

int HitTestVertex(KVKivOp& op, KVPointerEvent& event)
{
    if (op.m_mode != edit_mode::kShapeEdit || op.m_tool != tool::kSelect || !op.m_selection)
        return 0;
    for (KVSelectionNode* n = op.m_selection->GetTailNode(); n; n = op.m_selection->GetPrevNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || f->m_pPage != event.page || !f->IsGraphicFrame())
            continue;
        f->PrepareContent();
        auto* obj = dynamic_cast<KVDrawObj*>(f->m_pContent);
        if (!obj)
            continue;
        int count = 0;
        auto points = obj->GetPoints(&count);
        for (int i = 0; i < count; ++i) {
            // Points are relative to the frame, so its corner is added to compare them with the
            // page point. The reach is a square box, and where vertices of one object lie close
            // together the lowest index wins.
            const POINT v{points[i].x + f->m_rect.left, points[i].y + f->m_rect.top};
            if (Within(v.x, event.pagePoint.x, g_twipTolerance) && Within(v.y, event.pagePoint.y, g_twipTolerance)) {
                event.object = f;
                event.handle = i;
                event.hitKind = static_cast<BYTE>(f->GetHandlePointerKind());
                return 1;
            }
        }
    }
    return 0;
}

int HitTestPointer(KVKivOp& op, KVPointerEvent& event)
{
    ComputeHitTolerances(op);
    // A handle of -1 means none, and TrackPointHandle refuses such an event. Zero could not serve,
    // because it is a valid vertex index.
    event.handle = -1;
    event.hitKind = hit_kind::kNone;
    event.object = nullptr;
    event.page = op.PageFromPoint(event.devicePoint.x, event.devicePoint.y, TRUE);
    if (!event.page)
        return 0;
    event.pagePoint = event.devicePoint;
    DevicePointToPage(op, event.page, event.pagePoint);
    // Vertices are tried before the frame handles, so in shape-edit mode a vertex lying on a
    // handle is the one taken.
    if (op.m_mode == edit_mode::kShapeEdit && op.m_tool == tool::kSelect && HitTestVertex(op, event))
        return 1;
    // With a tool above kText in select mode no object is reported, but event.page and
    // event.pagePoint are already filled in.
    if (op.m_mode == edit_mode::kSelect && op.m_tool > tool::kText)
        return 0;
    if (HitTestSelectionHandles(op, event))
        return 1;
    KVFrame* frame = FindFrameUnderPoint(op, event.page, event.pagePoint, 0);
    if (!frame)
        frame = FindFrameUnderPoint(op, event.page, event.pagePoint, 1);
    if (!frame)
        frame = HitTestPageObjects(op, event.page, event.pagePoint, FALSE);
    if (frame) {
        event.object = frame;
        event.hitKind = IsAnchoredInText(frame) ? hit_kind::kInText : hit_kind::kFloating;
        const bool noTool = op.m_tool == tool::kSelect;
        // A table answers with its edges and cells; with the table pen the table itself stands.
        if (frame->m_kind == frame_kind::kTable) {
            if (op.m_mode == edit_mode::kTableDraw || op.m_mode == edit_mode::kTableErase)
                return 1;
            const BOOL textTool = op.m_tool == tool::kText || ViewPointerMode(op) == 0;
            const BOOL anyTool = noTool || ViewPointerMode(op) <= 1;
            if (const int kind = HitTestTableEdges(op, event.page, frame, event.pagePoint, textTool, anyTool, &event.object)) {
                event.hitKind = static_cast<BYTE>(kind);
                return 1;
            }
        }
        if (frame->HoldsLines()) {
            // The edge is tested before the text, so a press on a text frame's border keeps the
            // hit kind set above, while a press further inside can answer as text.
            if (frame->m_kind == frame_kind::kTextFrame && IsFrameEdgeHit(op, frame, event.pagePoint))
                return 1;
            if (op.m_tool == tool::kText || ViewPointerMode(op) == 0) {
                event.hitKind = frame->m_direction ? hit_kind::kVerticalText : hit_kind::kText;
                return 1;
            }
            if (noTool && frame->m_kind == frame_kind::kTextFrame)
                return 1;
        } else if (noTool || ViewPointerMode(op) <= 1) {
            return 1;
        }
        // The frame does not count under the present tool. The event is cleared before the guides
        // are tried, or a guide hit would be reported together with this object.
        event.object = nullptr;
        event.hitKind = hit_kind::kNone;
    }
    if (op.m_tool == tool::kSelect && !op.m_options.Get(kViewOptionLockGuides)) {
        if (int guide = event.page->HitHorizontalGuide(event.pagePoint.y, g_twipTolerance)) {
            event.hitKind = hit_kind::kHorizontalGuide;
            event.handle = guide;
            return 1;
        }
        if (int guide = event.page->HitVerticalGuide(event.pagePoint.x, g_twipTolerance)) {
            event.hitKind = hit_kind::kVerticalGuide;
            event.handle = guide;
            return 1;
        }
    }
    return 0;
}

// The results go into the shared track state. A return of 0 leaves selectionBounds as it was,
// though firstObjectBounds may already have been written.
int GetSelectionDeviceBounds(KVKivOp& op, KVSelectionSet* selection, KVSelectionNode* first)
{
    KVTrackState& track = TrackState();
    if (!selection)
        return 0;
    if (first && first->m_object) {
        RECT r = first->m_object->m_rect;
        PageRectToDevice(op, first->m_object->m_pPage, r);
        track.firstObjectBounds = r;
    }
    CRect bounds;
    bool any = false;
    auto add = [&](KVFrame* f) {
        CRect r(f->m_rect);
        PageRectToDevice(op, f->m_pPage, r);
        // UnionRect treats a reversed rectangle as empty, so each one is put in order before it is
        // joined.
        r.NormalizeRect();
        if (!any)
            bounds = r;
        else
            bounds.UnionRect(&bounds, &r);
        any = true;
    };
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f)
            continue;
        add(f);
        if (f->m_kind != frame_kind::kConnector)
            continue;
        // A connector moves with the frames glued at its ends; one placed in the text cannot
        // follow a free move. A glued frame that is gone no longer holds the end.
        f->PrepareContent();
        auto* connector = dynamic_cast<KVLinker*>(f->m_pContent);
        if (!connector || !op.m_document)
            continue;
        // Pointers are used because a stale id is cleared in the connector itself, so measuring
        // can change the object. An id of 0 means the end is free.
        for (LONG* end : {&connector->m_startFrameId, &connector->m_endFrameId}) {
            if (*end == 0)
                continue;
            KVFrame* attached = FindObjectById(op.m_document, static_cast<DWORD>(*end));
            if (!attached) {
                *end = 0;
                continue;
            }
            // One such frame ends the measurement for the whole selection, not just for this
            // connector.
            if (attached->IsPlacedInText())
                return 0;
            add(attached);
        }
    }
    if (!any)
        return 0;
    // Gives even a flat line some area: 10, 20, 110, 20 becomes 9, 19, 111, 21.
    bounds.InflateRect(1, 1);
    track.selectionBounds = bounds;
    return 1;
}

// Corners count clockwise from the top left, 1 to 4. In 0, 0, 100, 50 the point (100, 0) gives 2
// and (0, 50) gives 4. A coordinate that is not the smaller one counts as the far side, so the
// point must already be a corner.
int GetRectCornerIndex(LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom)
{
    const bool smallX = x == std::min(left, right);
    const bool smallY = y == std::min(top, bottom);
    if (smallX)
        return smallY ? 1 : 4;
    return smallY ? 2 : 3;
}

// Leaves in a the frames that were in exactly one of the two sets and empties b: with frames 1 and
// 2 in a, and 2 and 3 in b, a ends up with 1 and 3.
void ToggleSelectionSets(KVKivOp& op, KVSelectionSet* a, KVSelectionSet* b)
{
    KVFrameList* list = op.m_document ? op.m_document->GetAnchoredFrameList() : nullptr;
    if (!a || !b || !list)
        return;
    // Collected before the sets are emptied, since membership is read from them. The frames keep
    // the document list's order, so the tail of a is the front-most, which the tail-first handle
    // and vertex tests then meet first. Selected frames outside the anchored list are dropped.
    std::vector<KVFrame*> kept;
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f)) {
        const bool inA = a->FindNode(f) != nullptr;
        const bool inB = b->FindNode(f) != nullptr;
        if (inA != inB)
            kept.push_back(f);
    }
    a->RemoveAll(FALSE);
    b->RemoveAll(FALSE);
    for (KVFrame* f : kept)
        a->AddTail(f);
}
