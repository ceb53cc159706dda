/*
 * Keeps, edits, stores and paints a polyline whose ends can be glued to shapes on the same page.
 * The route's points rest in frame twips; moving a point turns them into page twips, glues the end
 * if a site is near, reroutes or shifts a segment, fits the frame to the result and turns them
 * back. A glued end is known by its frame number, with 0 for a free end, while the shape keeps its
 * own record of the connector, so the two sides are released by separate calls. Painting converts
 * the stored geometry to device units in place and restores the connector's state afterwards.
 */
#include "drawing/KVLinker.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVRecordScope.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/DrawPaintSupport.h"
#include "drawing/KVTemplate.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVLinker, KVDrawObj, 0)

namespace {
[[noreturn]] void FailLoad()
{
    AfxMessageBox(KVLinker::kReadError);
    AfxThrowUserException();
}

// The frame's area grown by 120 twips is repainted in the views of the context's document.
void InvalidateFrame(const KVKivOp* view, KVFrame* frame)
{
    if (view && view->m_document && frame)
        view->m_document->InvalidateFrame(frame);
}

// A floating frame moved with its connector is anchored again in the text under it.
void AttachToText(KVFrame* frame)
{
    if (frame)
        frame->AttachToText();
}

// What is anchored in a moved frame's lines moves with it.
void MoveAnchoredObjects(const KVKivOp* view, KVFrame* frame, LONG dx, LONG dy)
{
    auto move = FrameServices().moveAnchoredObjects;
    if (move && view && view->m_document)
        move(view->m_document, frame, dx, dy, FALSE);
}

// Three device pixels of the view in twips (KVKivOp::DeviceToDocX).
LONG ViewTolerance(const KVKivOp* view)
{
    if (!view || view->m_dpiX <= 0 || view->m_zoom <= 0)
        return 45;
    // At zoom 100 and 96 dpi this is 432000 / 9600 = 45 twips, the same as the fallback above; at
    // zoom 150 it is 30, so the reach stays constant on the screen.
    return MulDiv(3, 144000, view->m_zoom * view->m_dpiX);
}
}  // namespace

KVLinker::KVLinker()
{
    m_kind = kConnector;
}

KVDrawObj* KVLinker::Clone() const
{
    // Running out of memory gives null instead of an exception, so callers must check the result.
    auto* copy = new (std::nothrow) KVLinker;
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

void KVLinker::CopyFrom(const KVLinker& other)
{
    // Without this test, copying a connector onto itself would clear its own attachments below.
    if (&other == this)
        return;
    KVDrawObj::CopyFrom(other);
    m_startSide = other.m_startSide;
    m_endSide = other.m_endSide;
    m_mark = other.m_mark;
    m_startFrame = m_endFrame = nullptr;
    m_startFrameId = m_endFrameId = 0;
}

// Only the connector's own fields are copied: no shape is told that a second connector now names
// it.
void KVLinker::CopyWithAttachments(const KVLinker& other)
{
    CopyFrom(other);
    m_startFrame = other.m_startFrame;
    m_endFrame = other.m_endFrame;
    m_startFrameId = other.m_startFrameId;
    m_endFrameId = other.m_endFrameId;
}

void KVLinker::Serialize(CArchive& ar)
{
    KVDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The fields add up to kBodySize: two ids (8), two sides (4), six offsets (24), the mark
        // (1) and three zero bytes (3) make 40. Loading reads them in the same order, so both
        // branches must change together.
        ByteWriter w;
        w.I32(m_startFrameId);
        w.I32(m_endFrameId);
        w.U16(static_cast<WORD>(m_startSide));
        w.U16(static_cast<WORD>(m_endSide));
        w.I32(m_startStubX);
        w.I32(m_startStubY);
        w.I32(m_keptX);
        w.I32(m_keptY);
        w.I32(m_endStubX);
        w.I32(m_endStubY);
        w.U8(static_cast<BYTE>(m_mark));
        w.Zeros(3);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadError);
    ByteReader r = RecordBody(*record, kBodySize);
    // Everything is read into locals first, so a short record throws before any of the fields
    // below is overwritten. The base object's part has been loaded by then.
    const LONG startId = r.I32();
    const LONG endId = r.I32();
    const LONG startSide = r.U16();
    const LONG endSide = r.U16();
    LONG values[6];
    for (LONG& v : values)
        v = r.I32();
    const LONG mark = r.U8();
    if (r.Failed())
        FailLoad();
    m_startFrameId = startId;
    m_endFrameId = endId;
    m_startSide = startSide;
    m_endSide = endSide;
    m_startStubX = values[0];
    m_startStubY = values[1];
    m_keptX = values[2];
    m_keptY = values[3];
    m_endStubX = values[4];
    m_endStubY = values[5];
    m_mark = mark;
    // Frame pointers mean nothing after loading; the stored frame numbers alone tell what the ends
    // are glued to.
    m_startFrame = m_endFrame = nullptr;
    m_kind = kConnector;
}

void KVLinker::SetRouteBounds()
{
    // An empty route leaves the old rectangle and corners as they were.
    if (m_pointCount <= 0)
        return;
    m_rect = {GetMinX(m_points.get(), m_pointCount), GetMinY(m_points.get(), m_pointCount),
              GetMaxX(m_points.get(), m_pointCount), GetMaxY(m_points.get(), m_pointCount)};
    SetCornersFromRect();
}

// Sets how far the route runs straight out of each end before it may turn, pointing away from the
// side; y grows downwards. With margin 250, side 2 gives (250, 0) and side 1 gives (0, -250). A
// side outside 1 to 4 leaves that end's previous offsets in place.
void KVLinker::SetStubOffsets()
{
    const LONG m = m_margin;
    auto stub = [m](LONG side, LONG* x, LONG* y) {
        switch (side) {
        case 1: *x = 0; *y = -m; break;
        case 2: *x = m; *y = 0; break;
        case 3: *x = 0; *y = m; break;
        case 4: *x = -m; *y = 0; break;
        default: break;
        }
    };
    stub(m_startSide, &m_startStubX, &m_startStubY);
    stub(m_endSide, &m_endStubX, &m_endStubY);
    m_keptX = m;
    m_keptY = m;
}

// The coordinates come by value, which lets callers pass points of the present route although it
// is released at once.
void KVLinker::ChooseAttachSide(LONG x1, LONG y1, LONG x2, LONG y2, BOOL smallMargin)
{
    m_points.reset();
    m_pointCount = 0;
    m_margin = smallMargin ? kSmallMargin : kLargeMargin;
    m_negativeMargin = -m_margin;
    double angle = 0;
    LineAngle(x1, y1, x2, y2, &angle);
    // The angle is rounded to whole degrees before the integer division: 44.4 becomes 44 and
    // sector 0, while 44.6 becomes 45 and sector 1. Sector 0 leaves by the right side and enters
    // by the left; sector 1 leaves by the top and enters by the bottom.
    const int sector = static_cast<int>(std::floor(angle + 0.5)) / 45;
    LONG start = m_startSide, end = m_endSide;
    switch (sector) {
    case 0:
    case 7: start = 2; end = 4; break;
    case 1:
    case 2: start = 1; end = 3; break;
    case 3:
    case 4: start = 4; end = 2; break;
    case 5:
    case 6: start = 3; end = 1; break;
    default: break;
    }
    // A glued end keeps the side its shape gave it; only free ends take the side chosen by
    // direction.
    if (m_startFrameId == 0)
        m_startSide = start;
    if (m_endFrameId == 0)
        m_endSide = end;
    // The offsets depend on both the sides and the margin, so they are set after these and before
    // routing.
    SetStubOffsets();
    int n = 0;
    m_points = Route(x1, y1, x2, y2, &n);
    m_pointCount = m_points ? n : 0;
    SetRouteBounds();
}

// Takes handle numbers rather than point numbers. On a five-point route, 0 and 3 are the ends and
// reroute the whole connector, while 1 and 2 shift an inner segment. The point must be in the same
// coordinates as the route.
void KVLinker::MoveSegment(POINT point, int index)
{
    const int n = m_pointCount;
    if (n < 2)
        return;
    if (index == 0) {
        ChooseAttachSide(point.x, point.y, m_points[n - 1].x, m_points[n - 1].y, FALSE);
        return;
    }
    if (index == EndIndex()) {
        ChooseAttachSide(m_points[0].x, m_points[0].y, point.x, point.y, FALSE);
        return;
    }
    if (index < 0 || index + 1 >= n)
        return;
    POINT& a = m_points[index];
    POINT& b = m_points[index + 1];
    // A vertical segment moves sideways only and a horizontal one up or down only, both points
    // together, so the neighbouring segments stretch and the corners stay square.
    if (a.x == b.x)
        a.x = b.x = point.x;
    if (a.y == b.y)
        a.y = b.y = point.y;
    SetRouteBounds();
}

void KVLinker::MovePointWith(KVFrame* frame, POINT point, int index, LONG tolerance)
{
    if (!frame || index < 0 || index >= m_pointCount)
        return;
    // The route is compared with other frames and with the given point, so it must be in page
    // twips until the frame has been resized.
    for (LONG i = 0; i < m_pointCount; ++i)
        m_points[i] = drawframe::FrameToPage(*frame, m_points[i]);
    // Gluing comes before the move because it may snap the point to a site and change the end's
    // side and frame number, all of which the rerouting in MoveSegment uses.
    if (index == 0 || index == EndIndex())
        AttachEnd(frame, m_points[index], &point, index, tolerance);
    MoveSegment(point, index);
    const RECT pageBox = {GetMinX(m_points.get(), m_pointCount), GetMinY(m_points.get(), m_pointCount),
                          GetMaxX(m_points.get(), m_pointCount), GetMaxY(m_points.get(), m_pointCount)};
    // The frame takes its new place first, as the conversion back to frame twips below depends on
    // it.
    frame->SetRect(pageBox, TRUE);
    for (LONG i = 0; i < m_pointCount; ++i)
        m_points[i] = drawframe::PageToFrame(*frame, m_points[i]);
    SetRouteBounds();
}

void KVLinker::MovePoint(KVKivOp* view, KVFrame* frame, POINT point, int index)
{
    MovePointWith(frame, point, index, ViewTolerance(view));
}

void KVLinker::MovePointAttaching(KVFrame* frame, POINT point, int index)
{
    // There is no view to derive a tolerance from here, so the fixed 45 twips are used.
    MovePointWith(frame, point, index, 45);
}

void KVLinker::AttachEndAt(KVFrame* frame, POINT oldPoint, POINT* newPoint, int index)
{
    AttachEnd(frame, oldPoint, newPoint, index, 45);
}

void KVLinker::AttachEndNear(KVKivOp* view, KVFrame* frame, POINT oldPoint, POINT* newPoint,
                             int index)
{
    AttachEnd(frame, oldPoint, newPoint, index, ViewTolerance(view));
}

// Walks the frames of the page and glues the end to the first shape with a site in reach. If none
// is found, the new point stays as given. The caller still has to reroute, since only the ids, the
// side and the new point change here.
void KVLinker::AttachEnd(KVFrame* frame, POINT oldPoint, POINT* newPoint, int index,
                         LONG tolerance)
{
    if (!frame || !newPoint)
        return;
    const bool start = index == 0;
    if (!start && index != EndIndex())
        return;
    LONG& id = start ? m_startFrameId : m_endFrameId;
    const LONG otherId = start ? m_endFrameId : m_startFrameId;
    // A glued end that has not moved stays glued; a free one is still looked up, so passing the
    // same point twice is a way to glue it where it lies.
    if (id != 0 && newPoint->x == oldPoint.x && newPoint->y == oldPoint.y)
        return;
    const LONG self = static_cast<LONG>(frame->m_frameNumber);
    drawframe::ForEachFrameOnPage(frame->m_pPage, [&](KVFrame* candidate) {
        KVTemplate* shape = drawframe::OutlineShapeOf(candidate);
        const LONG number = static_cast<LONG>(candidate->m_frameNumber);
        // The shape at the other end is passed over, so this search does not glue both ends to one
        // shape.
        if (!shape || shape->IsUpdateSuppressed() || (otherId != 0 && number == otherId))
            return true;
        // The shape that held the end lets go before it is tested, and may take the end again at
        // once if the new point is still near a site. The id is a reference to one of the two
        // members, so clearing the member clears it too.
        if (id != 0 && number == id) {
            shape->DetachConnector(frame);
            if (m_startFrameId == number)
                m_startFrameId = 0;
            if (m_endFrameId == number)
                m_endFrameId = 0;
        }
        POINT local = drawframe::PageToFrame(*candidate, *newPoint);
        if (shape->SnapToConnectionPoint(&local, tolerance)) {
            shape->SetHighlightedPoint(-1);
            const LONG side = shape->AttachConnectorAt(frame, local.x, local.y);
            id = number;
            *newPoint = drawframe::FrameToPage(*candidate, local);
            SetAttachSide(side, index);
            shape->SetHighlightedPoint(-1);
            return false;
        }
        shape->SetHighlightedPoint(-1);
        return true;
    });
    (void)self;
}

// Changes the number only; neither the frame pointer nor the shape is touched. The end is
// addressed by EndIndex: a five-point route accepts 0 and 3 but refuses 4, its last point.
BOOL KVLinker::SetAttachedFrameId(LONG id, int index)
{
    if (index == 0) {
        m_startFrameId = id;
        return TRUE;
    }
    if (index == EndIndex()) {
        m_endFrameId = id;
        return TRUE;
    }
    return FALSE;
}

void KVLinker::SetAttachSide(LONG side, int index)
{
    LONG* target = index == 0 ? &m_startSide : index == EndIndex() ? &m_endSide : nullptr;
    if (!target)
        return;
    // A changed side ends the free form. The points stay as they are until the next routing.
    if (*target != side)
        m_freeForm = FALSE;
    *target = side;
}

void KVLinker::ReleaseFrame(const KVFrame* frame)
{
    if (frame)
        ReleaseFrameId(static_cast<LONG>(frame->m_frameNumber));
}

// Clears the connector's half of the attachment; the shape's half is cleared by ReleaseFromShapes.
// Both ends are tested, so a frame named by both is released from both.
void KVLinker::ReleaseFrameId(LONG id)
{
    if (id == 0)
        return;
    if (m_startFrameId == id) {
        m_startFrameId = 0;
        m_startFrame = nullptr;
    }
    if (m_endFrameId == id) {
        m_endFrameId = 0;
        m_endFrame = nullptr;
    }
}

void KVLinker::ReleaseFromShapes(KVFrame* frame)
{
    if (!frame)
        return;
    drawframe::ForEachFrameOnPage(frame->m_pPage, [&](KVFrame* candidate) {
        if (KVTemplate* shape = drawframe::OutlineShapeOf(candidate))
            shape->DetachConnector(frame);
        return true;
    });
}

// Here x and y are the new page position of the route's top left corner, not a distance. From
// (1000, 2000) to (1200, 1900) the offset is (200, -100). The frame must still be at its old
// place, or the offset comes out wrong; this method does not move it.
void KVLinker::MoveBy(KVKivOp* view, KVFrame* frame, LONG x, LONG y)
{
    if (!frame)
        return;
    const POINT topLeft = drawframe::FrameToPage(*frame, {m_rect.left, m_rect.top});
    MoveAttachedFrames(view, frame, {x - topLeft.x, y - topLeft.y});
    if (m_pointCount < 2)
        return;
    if (m_startFrameId == 0) {
        // The same point serves as old and new: the end is free, so AttachEnd does not return
        // early and looks for a site there.
        POINT p = drawframe::FrameToPage(*frame, m_points[0]);
        AttachEndNear(view, frame, p, &p, 0);
    }
    if (m_endFrameId == 0) {
        const int e = EndIndex();
        POINT p = drawframe::FrameToPage(*frame, m_points[e]);
        AttachEndNear(view, frame, p, &p, e);
    }
}

// Carries along the shapes that hold this connector. The route and its frame must not have moved
// yet, because the offset is added to the ends as they are now.
void KVLinker::MoveAttachedFrames(KVKivOp* view, KVFrame* frame, POINT offset)
{
    if (!frame || (offset.x == 0 && offset.y == 0) || m_pointCount < 1)
        return;
    const LONG self = static_cast<LONG>(frame->m_frameNumber);
    drawframe::ForEachFrameOnPage(frame->m_pPage, [&](KVFrame* candidate) {
        KVTemplate* shape = drawframe::OutlineShapeOf(candidate);
        if (!shape || shape->IsUpdateSuppressed())
            return true;
        POINT site;
        if (!shape->GetConnectorAnchor(self, &site))
            return true;
        site = drawframe::FrameToPage(*candidate, site);
        const LONG number = static_cast<LONG>(candidate->m_frameNumber);
        auto follow = [&](POINT end) {
            const POINT moved = {end.x + offset.x, end.y + offset.y};
            // A shape whose site already lies at the moved end needs no move. With an end at
            // (1000, 500) and offset (100, 0), a site at (1100, 500) is left alone, while a
            // pending shape with its site at (1000, 500) moves by 100.
            if (!shape->AreConnectorsPending() || (moved.x == site.x && moved.y == site.y))
                return;
            // Called before and after the move, so that both the old and the new area are
            // repainted.
            InvalidateFrame(view, candidate);
            RECT r = candidate->m_rect;
            OffsetRect(&r, offset.x, offset.y);
            candidate->SetRect(r, TRUE);
            candidate->DetachFromText();
            AttachToText(candidate);
            candidate->UpdateAnchorOffset();
            InvalidateFrame(view, candidate);
            shape->FollowConnectors(view, candidate, self);
            // Clearing the pending state keeps a later pass from moving the shape a second time,
            // unless it is set again.
            shape->SetConnectorsPending(0);
            MoveAnchoredObjects(view, candidate, offset.x, offset.y);
        };
        if (number == m_startFrameId)
            follow(drawframe::FrameToPage(*frame, m_points[0]));
        else if (number == m_endFrameId)
            follow(drawframe::FrameToPage(*frame, m_points[m_pointCount - 1]));
        return true;
    });
}

// Does nothing for an id that neither end names. If both ends name it, only the start follows.
void KVLinker::FollowSite(KVFrame* frame, LONG id, LONG x, LONG y, LONG side)
{
    if (id == 0)
        return;
    if (id == m_startFrameId) {
        m_following = 0;
        MovePointAttaching(frame, {x, y}, 0);
        m_following = 1;
        // Set after the move, so the given side replaces any side recorded while the end was being
        // glued.
        SetAttachSide(side, 0);
    } else if (id == m_endFrameId) {
        const int e = EndIndex();
        m_following = 0;
        MovePointAttaching(frame, {x, y}, e);
        m_following = 1;
        // Rerouting may have changed the number of points, so the end's index is worked out again
        // instead of reusing e.
        SetAttachSide(side, EndIndex());
    }
}

// Works as FollowSite does, but with the view's tolerance and with the connector's old and new
// areas repainted.
void KVLinker::FollowSiteRedraw(KVKivOp* view, KVFrame* frame, LONG id, LONG x, LONG y, LONG side)
{
    if (id == 0 || (id != m_startFrameId && id != m_endFrameId))
        return;
    InvalidateFrame(view, frame);
    const int index = id == m_startFrameId ? 0 : EndIndex();
    m_following = 0;
    MovePoint(view, frame, {x, y}, index);
    m_following = 1;
    SetAttachSide(side, index == 0 ? 0 : EndIndex());
    InvalidateFrame(view, frame);
}

int KVLinker::GetSegmentDirection(int index) const
{
    // This test precedes the range check, so index 1 of a route with fewer than three points
    // counts as an end.
    if (index == 0 || index == EndIndex())
        return 0;
    if (index < 0 || index + 1 >= m_pointCount)
        return 3;
    const POINT a = m_points[index], b = m_points[index + 1];
    // A segment of no length matches here first and is reported as vertical.
    if (a.x == b.x)
        return 1;
    if (a.y == b.y)
        return 2;
    return 3;
}

PointBuffer KVLinker::GetHandlePoints(int* count) const
{
    const int n = m_pointCount;
    *count = 0;
    if (n < 1)
        return nullptr;
    // Five points give four handles: the first point, the middles of segments 1-2 and 2-3, and the
    // last point. Each handle's number is thus the index MoveSegment expects, the last being
    // EndIndex. A single point gives two handles at the same place.
    const int k = n < 3 ? 2 : n - 1;
    PointBuffer out(new POINT[static_cast<size_t>(k)]);
    out[0] = m_points[0];
    for (int h = 1; h <= k - 2; ++h) {
        const POINT a = m_points[h], b = m_points[std::min(h + 1, n - 1)];
        out[h] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    out[k - 1] = m_points[n - 1];
    *count = k;
    return out;
}

// ---- Painting -----------------------------------------------------------------------------------

void KVLinker::Draw(CDC* dc)
{
    int n = 0;
    // Works on a copy, because shortening the line for the heads and shifting it for the shadow
    // alter the points.
    PointBuffer copy = GetPoints(&n);
    if (!copy || n < 1 || !PenPaints(m_pen))
        return;
    const BOOL printing = drawpaint::IsPrintingDC(dc);
    const LONG paint = ClampPaintWidth(m_pen.GetEffectiveWidth(printing));
    m_pen.dashStep = paint;
    m_shade.dashStep = paint;
    const int scale = MulDiv(m_dpiX, m_zoom, 100);
    // The true tips are kept before shortening: the line stops short of them, but the heads are
    // drawn at them.
    const POINT start = copy[0], end = copy[n - 1];
    const bool startHead = GetStartArrowKind() != 0 && n >= 2;
    const bool endHead = GetEndArrowKind() != 0 && n >= 2;
    if (startHead) {
        m_startHead.SizeFromLineWidth(dc, m_pen.GetEffectiveWidth(printing), scale);
        m_startHead.ShortenLine(&copy[0], copy[1]);
    }
    if (endHead) {
        m_endHead.SizeFromLineWidth(dc, m_pen.GetEffectiveWidth(printing), scale);
        // On a two-point line the neighbour is the saved start, since copy[0] may already have
        // been shortened.
        m_endHead.ShortenLine(&copy[n - 1], n >= 3 ? copy[n - 2] : start);
    }
    const POINT startDir = n >= 2 ? copy[1] : start;
    const POINT endDir = n >= 3 ? copy[n - 2] : start;
    auto paint1 = [&](KVDPen& pen, LONG dx, LONG dy) {
        for (int i = 0; i < n; ++i) {
            copy[i].x += dx;
            copy[i].y += dy;
        }
        drawpaint::StrokeOpen(dc, pen, copy.get(), n);
        if (startHead)
            m_startHead.DrawHead(dc, start.x + dx, start.y + dy, startDir.x + dx,
                                 startDir.y + dy, pen, m_zoom);
        if (endHead)
            m_endHead.DrawHead(dc, end.x + dx, end.y + dy, endDir.x + dx, endDir.y + dy, pen,
                               m_zoom);
        // Shifts the points back, so that the next pass starts from the unshifted line.
        for (int i = 0; i < n; ++i) {
            copy[i].x -= dx;
            copy[i].y -= dy;
        }
    };
    // The shadow goes first, so that the line is painted over it.
    if (m_shade.shadowOn) {
        KVDPen shadow;
        shadow.CopyFrom(m_pen);
        shadow.dashStep = paint;
        shadow.foreColor = shadow.backColor = m_shade.foreColor;
        shadow.pattern = m_shade.pattern;
        // Styles above 5 are replaced by style 1 for the shadow only.
        if (shadow.style > 5)
            shadow.style = 1;
        paint1(shadow, m_shade.offsetX, m_shade.offsetY);
    }
    paint1(m_pen, 0, 0);
}

int KVLinker::DrawInContext(CDC* dc, LONG x, LONG y, LONG right, LONG bottom,
                            const KVDrawContext& context)
{
    return DrawWithMode(dc, x, y, right, bottom, context, m_drawMode);
}

int KVLinker::DrawWithMode(CDC* dc, LONG left, LONG top, LONG /*right*/, LONG /*bottom*/,
                           const KVDrawContext& ctx, LONG /*mode*/)
{
    if (!dc || m_tracking)
        return 0;
    KVGrapAtt saved;
    GetAttributes(&saved);
    // Painting sizes the heads and moves their tips; what is stored stays as it was.
    KVDArrow startHead, endHead;
    startHead.CopyFrom(m_startHead);
    endHead.CopyFrom(m_endHead);
    m_startHead.m_kind = m_startArrow;
    m_endHead.m_kind = m_endArrow;
    BeginTracking();
    // The scale and the origin must be set before the conversions below that use them.
    SetDeviceScale(ctx.m_dpiX, ctx.m_dpiY, ctx.m_zoom);
    m_deviceOrigin = {drawpaint::MapLength(left, ctx.m_zoom, ctx.m_dpiX) + ctx.m_originX,
                      drawpaint::MapLength(top, ctx.m_zoom, ctx.m_dpiY) + ctx.m_originY};
    const LONG width = m_pen.width, roundness = m_roundness;
    const SHORT dx = m_shade.offsetX, dy = m_shade.offsetY;
    LONG ox = dx, oy = dy;
    DocToDeviceExtent(&ox, &oy);
    m_shade.offsetX = static_cast<SHORT>(ox);
    m_shade.offsetY = static_cast<SHORT>(oy);
    LONG wx = width, wy = width;
    DocToDeviceExtent(&wx, &wy);
    // A width of 0 stays 0, while any other is at least one pixel: 5 twips at 96 dpi and zoom 100
    // are a third of a pixel and become 1. The larger of the two directions counts.
    m_pen.width = width == 0 ? 0 : std::max({wx, wy, LONG{1}});
    LONG rx = roundness, ry = roundness;
    DocToDeviceExtent(&rx, &ry);
    m_roundness = std::max(rx, ry);
    DocToDevicePoints(m_points.get(), m_pointCount);
    DocToDevicePoints(m_corners, 4);
    Draw(dc);
    ResetDeviceScale();
    m_pen.width = width;
    // Follows the restored width, so that the metrics no longer reflect the device width.
    m_pen.UpdateWidthMetrics();
    m_roundness = roundness;
    m_shade.offsetX = dx;
    m_shade.offsetY = dy;
    EndTracking();
    SetAttributes(saved);
    // The heads are copied back last, which undoes the kinds set above and the sizes given by
    // Draw.
    m_startHead.CopyFrom(startHead);
    m_endHead.CopyFrom(endHead);
    return 1;
}
