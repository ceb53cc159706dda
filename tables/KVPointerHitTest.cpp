/*
 * Finds what lies under a pointer position and measures or combines selections. HitTestPointer
 * turns the device point into a page point and tries the candidates in order of priority:
 * vertices, selection handles, the text block, floating frames, text, then guides; the first match
 * fills the event. HitTestObject takes a shorter way and answers with a frame only. Both end in
 * IsFrameHit, which decides for a single frame. The tolerances are shared globals that
 * ComputeHitTolerances sets and HitTestPointer refreshes on entry; the other functions use
 * whatever was computed last.
 */
#include "tables/KVPointerHitTest.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVHandleTolerance.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "drawing/ObjectEditing.h"
#include "platform/base/Geometry.h"
#include "platform/base/MulDiv.h"
#include "tables/KVTextFrameAtPoint.h"
#include "tables/TableHitTest.h"

namespace {
// Zero until ComputeHitTolerances has run, which makes frame tests exact to the rectangle.
LONG g_twipTolerance = 0;
// Margin in twips for the cheap rejection in IsFrameHit. It also bounds groups and outline shapes,
// so no part of them farther out than this can be hit.
constexpr LONG kPretestBand = 300;
constexpr LONG kLineStrip = 400;
constexpr int kViewOptionLockGuides = 3;
constexpr int kViewOptionOverflowMarks = 16;
constexpr LONG kOverflowMarkPixels = 12;

// Separates the frames that FindFrameUnderPoint takes for a nonzero layer from those of layer 0.
bool Behind(const KVFrame* f) { return (f->m_flags[0] & 2) != 0; }

// Without a view this gives 0, which HitTestPointer treats like the text tool.
LONG ViewPointerMode(const KVKivOp& op) { return op.m_view ? op.m_view->m_mode : 0; }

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

// Answers with the deepest object: an inline object before its cell, a cell before its table.
// Kinds that are neither tables nor line holders give null, so drawn objects that float on the
// page have to be found by FindFrameUnderPoint.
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
        // A holder without lines, or whose first line has a negative position, cannot be hit.
        // IsFrameHit stands last in the condition, so such a frame does not touch the caret's
        // line-selection flag either.
        KVLine* first = frame->GetFirstLine();
        if (!first || first->m_position < 0 || !IsFrameHit(op, page, frame, point, strip, lineSel))
            return nullptr;
        KVFrame* inner = FindInlineObjectAtPoint(op.m_document, &op, frame, point);
        return inner ? inner : frame;
    }
    return nullptr;
}

// The vertices a frame shows in shape-edit mode, in frame twips: the adjust handles of a line
// holder's outline shape, the points of a line, rectangle, ellipse, polygon, arc or text art,
// the handle list of a connector, and of a pie only its two arc ends (0 and n - 2).
std::vector<POINT> FrameVertices(KVFrame& f)
{
    std::vector<POINT> out;
    int count = 0;
    if (f.HoldsLines()) {
        if (auto* shape = dynamic_cast<KVTemplate*>(f.m_pOutlineShape)) {
            // The returned array is freed when points goes out of scope, so it is copied; the max
            // keeps a negative count from forming a reversed range.
            auto points = shape->GetHandlePoints(&count);
            out.assign(points.get(), points.get() + std::max(count, 0));
        }
        return out;
    }
    switch (f.m_kind) {
    case frame_kind::kLine: case frame_kind::kRectangle: case frame_kind::kEllipse: case frame_kind::kPolygon:
    case frame_kind::kArc: case frame_kind::kPie: case frame_kind::kConnector: case frame_kind::kTextArt:
        break;
    default:
        return out;
    }
    // Must precede the read of m_pContent.
    f.PrepareContent();
    auto* obj = dynamic_cast<KVDrawObj*>(f.m_pContent);
    if (!obj)
        return out;
    if (auto* connector = dynamic_cast<KVLinker*>(obj)) {
        auto points = connector->GetHandlePoints(&count);
        out.assign(points.get(), points.get() + std::max(count, 0));
        return out;
    }
    auto points = obj->GetPoints(&count);
    out.assign(points.get(), points.get() + std::max(count, 0));
    // Hidden vertices are overwritten, not erased, so an index still matches the object's own
    // point number. With 5 points, 0 and 3 stay, while 1, 2 and 4 get the marker that
    // FrameVertexAt skips.
    if (f.m_kind == frame_kind::kPie)
        for (int i = 0; i < count; ++i)
            if (i != 0 && i != count - 2)
                out[static_cast<size_t>(i)] = POINT{INT32_MIN, INT32_MIN};
    return out;
}

// The index of the frame's vertex within the tolerance of the page point on both axes, or -1.
int FrameVertexAt(KVFrame& f, POINT pagePoint, LONG tolerance)
{
    // The first vertex in range wins, not the nearest one.
    const std::vector<POINT> vertices = FrameVertices(f);
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (vertices[i].x == INT32_MIN)
            continue;
        // Vertices are relative to the frame's corner. With the frame at 1000 and a vertex at 200,
        // a point at 1230 is 30 away and hits at a tolerance of 60. The sum is 64 bits wide so
        // that it cannot overflow.
        const int64_t x = static_cast<int64_t>(vertices[i].x) + f.m_rect.left;
        const int64_t y = static_cast<int64_t>(vertices[i].y) + f.m_rect.top;
        if (std::llabs(x - pagePoint.x) <= tolerance && std::llabs(y - pagePoint.y) <= tolerance)
            return static_cast<int>(i);
    }
    return -1;
}

// Needs event.page to be set, since the device point is derived from it.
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
    // At 96 dpi 68 * 96 / 1440 is 4.53, rounded to 5 pixels; the clamp keeps the result within a
    // BYTE.
    g_handleTolerance = static_cast<BYTE>(std::clamp(MulDiv(68, op.m_dpiX, 1440), 0, 255));
    // Depends on the view's current scale, so it goes stale when the zoom changes.
    g_twipTolerance = DeviceToDocX(op, g_handleTolerance);
}

// The order of the tests counts: the strip beside the body text comes before the cheap rejection,
// because it reaches 400 twips out and the rejection starts at 300.
BOOL IsFrameHit(KVKivOp& op, KVPage* page, KVFrame* frame, POINT p, BOOL strip, BOOL lineSelection)
{
    if (!frame)
        return FALSE;
    // Cleared for each frame tested with lineSelection, so only the frame that ends the search can
    // leave the flag set.
    if (lineSelection && op.m_caret)
        op.m_caret->m_lineSelection = 0;
    const RECT& r = frame->m_rect;
    // Both ends are exclusive: for a left edge of 1440 the strip covers 1041 to 1439.
    if (strip && frame->m_kind == frame_kind::kBodyText && p.x > r.left - kLineStrip && p.x < r.left &&
        p.y > r.top && p.y < r.bottom) {
        // A frame with a nonzero direction is still hit in the strip but does not start line
        // selection.
        if (lineSelection && op.m_caret && !frame->m_direction)
            op.m_caret->m_lineSelection = 1;
        return TRUE;
    }
    if (p.x < r.left - kPretestBand || p.x > r.right + kPretestBand || p.y < r.top - kPretestBand ||
        p.y > r.bottom + kPretestBand)
        return FALSE;
    // A group is hit only through its members, so the gaps between them let the point through.
    // Nested groups recurse, and the members get FALSE so that they leave the line-selection flag
    // alone.
    if (frame->m_kind == frame_kind::kGroup) {
        frame->PrepareContent();
        if (KVFrameList* members = frame->GetMemberList())
            for (KVFrame* m = members->GetTail(); m; m = members->GetPrev(m))
                if (IsFrameHit(op, page, m, p, FALSE, FALSE))
                    return TRUE;
        return FALSE;
    }
    // A text frame drawn as an autoshape is hit where the shape lies, not over its whole box.
    if (frame->m_kind == frame_kind::kTextFrame)
        if (auto* shape = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape); shape && shape->GetShapeType() != 0) {
            // Tested before the shape, because the mark sits in a corner of the box, which the
            // shape may not cover.
            if (IsOverflowMarkHit(op, page, frame, p))
                return TRUE;
            // The shape expects the point relative to the frame's top left corner.
            return shape->HitTestBounds(&op, POINT{p.x - r.left, p.y - r.top});
        }
    const LONG t = g_twipTolerance;
    return p.x >= r.left - t && p.x <= r.right + t && p.y >= r.top - t && p.y <= r.bottom + t;
}

BOOL IsOverflowMarkHit(KVKivOp& op, KVPage* /*page*/, KVFrame* frame, POINT p)
{
    if (!frame)
        return FALSE;
    switch (frame->m_kind) {
    case frame_kind::kTextFrame: case frame_kind::kCellText: case frame_kind::kNoteArea:
    case frame_kind::kHeader: case frame_kind::kFooter:
        break;
    default:
        return FALSE;
    }
    // The mark can be hit only while it is shown: its view option is on and no export is being
    // rendered.
    if (!op.m_options.Get(kViewOptionOverflowMarks) || (op.m_document && op.m_document->m_renderingForExport))
        return FALSE;
    const KVLine* last = frame->GetLastLine();
    // The last line being unplaced is the sign that the text did not fit.
    if (!last || last->m_position != KVLine::kUnplaced)
        return FALSE;
    const RECT& r = frame->m_rect;
    // Converted from pixels on every call, so the mark's target keeps its size on screen at any
    // zoom.
    const LONG m = DeviceToDocX(op, kOverflowMarkPixels);
    LONG right = r.right;
    // With a nonzero direction the mark moves to the bottom left: for a left edge of 1000 and a
    // size of 180 it spans 1000 to 1180. Cell text has no mark in that case.
    if (frame->m_direction) {
        if (frame->m_kind == frame_kind::kCellText)
            return FALSE;
        right = r.left + m;
    }
    return p.x >= right - m && p.x <= right && p.y >= r.bottom - m && p.y <= r.bottom;
}

// Tests a band around the outline that reaches the full tolerance outwards but only half of it
// inwards, leaving more of the interior to the text. With a tolerance of 75 the top band runs from
// 75 above the edge to 37 below it.
BOOL IsFrameEdgeHit(KVKivOp& op, KVFrame* frame, POINT p)
{
    if (op.m_tool != tool::kSelect && op.m_tool != tool::kText && ViewPointerMode(op) > 1)
        return FALSE;
    const RECT& r = frame->m_rect;
    const LONG e = g_twipTolerance;
    const LONG h = e >> 1;
    // Checked once here, which is why the top, bottom and left bands below carry no left limit of
    // their own.
    if (p.x < r.left - e)
        return FALSE;
    const bool top = p.y >= r.top - e && p.y <= r.top + h && p.x <= r.right + e;
    const bool bottom = p.y >= r.bottom - h && p.y <= r.bottom + e && p.x <= r.right + e;
    const bool left = p.y >= r.top - e && p.y <= r.bottom + e && p.x <= r.left + h;
    const bool right = p.x >= r.right - h && p.x <= r.right + e && p.y >= r.top - e && p.y <= r.bottom + e;
    return top || bottom || left || right;
}

// Layer 0 looks at the free frames in front and then at those anchored in text; any other value
// looks at the free frames behind. The page's own objects follow in both cases. The page must not
// be null.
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
    // Line holders in this list are passed over here and left to HitTestPageObjects.
    if (KVFrameList* objects = page->m_objectList)
        for (KVFrame* f = objects->GetTail(); f; f = objects->GetPrev(f))
            if (!f->HoldsLines() && IsFrameHit(op, page, f, point, FALSE, FALSE))
                return InnerObject(op, f, point);
    return nullptr;
}

KVFrame* HitTestPageObjects(KVKivOp& op, KVPage* page, POINT point, BOOL lineSelection)
{
    if (!page)
        return nullptr;
    const std::vector<KVFrame*> frames = FloatingFramesOf(op, page);
    // Runs over the same front-most-first list with a different filter each time, so stacking
    // order holds within a pass and the order of the passes decides between the groups. The strip
    // is off, as it belongs to body text.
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
                // A header or footer whose view option is off ends the whole search with null; the
                // body is not tried at that point.
                if ((hit->m_kind == frame_kind::kHeader && !op.m_options.Get(7)) ||
                    (hit->m_kind == frame_kind::kFooter && !op.m_options.Get(8)))
                    return nullptr;
                return hit;
            }
    // While the master pages are edited, body text cannot be hit.
    if (op.m_document && (op.m_document->m_flags & kivdoc_flags::kEditingMaster))
        return nullptr;
    // Walked from the head, unlike the lists above, and the only pass that enables the strip and
    // hands on lineSelection.
    if (KVFrameList* body = page->m_bodyList)
        for (KVFrame* f = body->GetHead(); f; f = body->GetNext(f))
            if (KVFrame* hit = HitTestFrameOrCell(op, page, f, point, TRUE, lineSelection))
                return hit;
    return nullptr;
}

KVFrame* HitTestObject(KVKivOp& op, POINT devicePoint, BOOL lineSelection)
{
    // Reset here as well, because a point off every page returns before IsFrameHit could clear the
    // flag.
    if (lineSelection && op.m_caret)
        op.m_caret->m_lineSelection = 0;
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
    // Three pixels, independent of the shared tolerance. The floor of 1 matters at high zoom,
    // where the conversion can round down to 0.
    const LONG tolerance = std::max<LONG>(DeviceToDocX(op, 3), 1);
    // Runs from the tail, so where handles overlap, the object added last to the selection wins.
    for (KVSelectionNode* n = op.m_selection->GetTailNode(); n; n = op.m_selection->GetPrevNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || f->m_pPage != event.page || f->m_kind == frame_kind::kCellText)
            continue;
        const int handle = f->HitTestHandle(event.pagePoint, tolerance);
        if (handle < 1 || handle > 8)
            continue;
        event.object = f;
        event.handle = handle;
        // For the eight handles the hit kind is the handle number itself.
        event.hitKind = static_cast<BYTE>(handle);
        const CPoint at = f->GetHandlePoint(handle);
        // Moves both event points onto the exact handle position, so a press slightly beside it
        // does not make the dragged edge jump. Callers get a changed devicePoint back.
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
        if (!f || f->m_pPage != event.page)
            continue;
        const int index = FrameVertexAt(*f, event.pagePoint, g_twipTolerance);
        if (index < 0)
            continue;
        event.object = f;
        // A vertex index counts from 0, whereas a selection handle counts from 1, so the handle
        // field has to be read together with the hit kind. The event points are not moved here.
        event.handle = index;
        event.hitKind = static_cast<BYTE>(f->GetHandlePointerKind(index));
        return 1;
    }
    return 0;
}

// Returns 1 with hitKind and the fields belonging to it filled in, or 0 when nothing usable is
// there. After a 0 event.page can still be set, which tells a point on an empty part of a page
// from one off the pages.
int HitTestPointer(KVKivOp& op, KVPointerEvent& event)
{
    ComputeHitTolerances(op);
    event.handle = -1;
    event.hitKind = hit_kind::kNone;
    event.object = nullptr;
    event.page = op.PageFromPoint(event.devicePoint.x, event.devicePoint.y, TRUE);
    if (!event.page)
        return 0;
    event.pagePoint = event.devicePoint;
    DevicePointToPage(op, event.page, event.pagePoint);
    // Comes before the selection handles, so a vertex lying under a handle stays reachable in
    // shape-edit mode.
    if (op.m_mode == edit_mode::kShapeEdit && op.m_tool == tool::kSelect && HitTestVertex(op, event))
        return 1;
    // With a drawing tool active nothing under the pointer counts, so a new object can be started
    // on top of an existing one.
    if (op.m_mode == edit_mode::kSelect && op.m_tool > tool::kText)
        return 0;
    if (HitTestSelectionHandles(op, event))
        return 1;
    // A press inside the selected block drags the block.
    if (op.m_mode == edit_mode::kSelect && op.m_tool == tool::kText && op.m_caret &&
        op.m_caret->m_mode == caret_mode::kBlock)
        if (KVLine* line = op.BlockContainsPoint(event.devicePoint, op.m_caret->m_anchorLine, op.m_caret->m_anchorOffset,
                                                 op.m_caret->m_line, op.m_caret->m_offset)) {
            event.hitKind = hit_kind::kTextBlock;
            // Can be null although the call returns 1: a line need not have an owner here.
            event.object = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
            return 1;
        }
    // Both layers are searched before the text, so a drawn object behind the body text is found
    // ahead of the text covering it.
    KVFrame* frame = FindFrameUnderPoint(op, event.page, event.pagePoint, 0);
    if (!frame)
        frame = FindFrameUnderPoint(op, event.page, event.pagePoint, 1);
    if (!frame)
        frame = HitTestPageObjects(op, event.page, event.pagePoint, FALSE);
    if (frame) {
        event.object = frame;
        // A provisional kind; the returns below that do not replace it mean that the frame itself
        // was hit.
        event.hitKind = IsAnchoredInText(frame) ? hit_kind::kInText : hit_kind::kFloating;
        const bool noTool = op.m_tool == tool::kSelect;
        // A table answers with its edges and cells; with the table pen the table itself stands.
        if (frame->m_kind == frame_kind::kTable) {
            if (op.m_mode == edit_mode::kTableDraw || op.m_mode == edit_mode::kTableErase)
                return 1;
            const BOOL textTool = op.m_tool == tool::kText || ViewPointerMode(op) == 0;
            const BOOL anyTool = noTool || ViewPointerMode(op) <= 1;
            // Receives the address of event.object, so it can put another object in place of the
            // table.
            if (const int kind = HitTestTableEdges(op, event.page, frame, event.pagePoint, textTool, anyTool, &event.object)) {
                event.hitKind = static_cast<BYTE>(kind);
                return 1;
            }
        }
        // Within a line holder the overflow mark goes first, then a text frame's edge, then the
        // text, because each target lies inside the area of the next.
        if (frame->HoldsLines()) {
            if (IsOverflowMarkHit(op, event.page, frame, event.pagePoint)) {
                event.hitKind = hit_kind::kOverflowMark;
                return 1;
            }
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
        // The frame cannot be used with the current tool, so it is dropped again and the guides
        // get their chance.
        event.object = nullptr;
        event.hitKind = hit_kind::kNone;
    }
    // Guides come last, so an object lying on one wins. Each lookup returns 0 for none, so a valid
    // guide handle is nonzero.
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

// Stores its results in the tracking state. On a return of 0 selectionBounds keeps its earlier
// value, but firstObjectBounds may already have been replaced.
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
        // Needed before the union, which expects left <= right and top <= bottom.
        r.NormalizeRect();
        // The first rectangle is copied, so the initial empty bounds take no part in the union.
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
        // Iterates over pointers to the two ids, so clearing one below changes the connector
        // itself. An id of 0 means the end is free.
        for (LONG* end : {&connector->m_startFrameId, &connector->m_endFrameId}) {
            if (*end == 0)
                continue;
            KVFrame* attached = FindObjectById(op.m_document, static_cast<DWORD>(*end));
            if (!attached) {
                *end = 0;
                continue;
            }
            if (attached->IsPlacedInText())
                return 0;
            add(attached);
        }
    }
    if (!any)
        return 0;
    bounds.InflateRect(1, 1);
    track.selectionBounds = bounds;
    return 1;
}

// Numbers the corners clockwise from the top left, 1 to 4, and accepts swapped edges. For x 100 to
// 300 and y 50 to 90, the point (300, 90) gives 3. A coordinate that does not equal the smaller
// edge counts as the larger one, so the point should be a real corner.
int GetRectCornerIndex(LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom)
{
    const bool smallX = x == std::min(left, right);
    const bool smallY = y == std::min(top, bottom);
    if (smallX)
        return smallY ? 1 : 4;
    return smallY ? 2 : 3;
}

// Leaves in a the frames that were in exactly one of the sets and empties b: {1, 2} and {2, 3}
// become {1, 3}. The result follows the order of the document's frame list, and a selected object
// outside that list is dropped.
void ToggleSelectionSets(KVKivOp& op, KVSelectionSet* a, KVSelectionSet* b)
{
    KVFrameList* list = op.m_document ? op.m_document->GetAnchoredFrameList() : nullptr;
    if (!a || !b || !list)
        return;
    // Collected before either set is emptied, since membership could not be tested afterwards.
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
