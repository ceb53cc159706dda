// Painting a drawing object from frame twips through device copies (the road every frame
// takes), with the fast route through the platform's plain primitives where they can paint it,
// and the device outline handed out for wrapping text around the object.
#include <algorithm>
#include <vector>

#include "docmodel/KVDrawContext.h"
#include "drawing/CurveGenerators.h"
#include "drawing/DrawPaintSupport.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVDrawObjDeviceCopies.h"
#include "drawing/KVDrawObjStroke.h"
#include "drawing/KeptGdiObjects.h"
#include "drawing/KeptDevicePaths.h"
#include "platform/base/Geometry.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

using drawpaint::MapLength;

namespace {
// Kinds whose ends may carry arrowheads on the document road.
bool TakesHeads(const KVDrawObj& obj)
{
    // An arc, a line and an open polygon have two free ends; a pie or a closed shape has none.
    // PrepareDeviceCopies uses this test to size heads and shorten ends, and DrawArrowheadsOnPath
    // uses it to paint them, so both go by one rule.
    return obj.m_kind == KVDrawObj::kLine || obj.m_kind == KVDrawObj::kArc ||
           (obj.m_kind == KVDrawObj::kPoly && !obj.m_closed);
}

// A polyline in Bezier form: each edge a straight cubic segment.
void SetPolylineBezier(KVPathData& path, const POINT* p, int n, BOOL closed)
{
    path.SetSmoothOpenCurve(nullptr, 0, 0);
    // The write position and both figure tables start empty because the single figure is entered
    // by hand once its edges are written.
    path.m_written = 0;
    path.m_figureSizes.RemoveAll();
    path.m_closingMarks.RemoveAll();
    if (n > 0) {
        // The first point goes in once and each edge then continues from the point before it. Four
        // closed points give the edges 0-1, 1-2 and 2-3 from the loop and 3-0 from the closing
        // step.
        path.PutBezierPoint(p[0]);
        for (int i = 1; i < n; ++i)
            path.AppendStraightBezier(p[i - 1], p[i]);
        if (closed && n > 1)
            path.AppendStraightBezier(p[n - 1], p[0]);
    }
    // The figure's size is the write position, so it can only be recorded after the last edge.
    // With no points one figure of size 0 is recorded, which StrokePath passes over.
    path.m_figureSizes.Add(path.m_written);
    path.m_closingMarks.Add(1);
    path.m_figureCount = 1;
}

// n by reference: callers pass the count that the call building the points fills in, and the
// arguments of one call are evaluated in no fixed order.
void SetFlattened(KVPathData& path, PointBuffer points, const int& n)
{
    // The count is read here, after the arguments have been evaluated, and a null buffer counts as
    // no points whatever n holds.
    path.SetPoints(points.get(), points ? n : 0);
}

// Copies field by field, so a field added to KVPathData has to be added here too, or OwnPaths and
// the fill copied from the outline would lose it.
void CopyPath(KVPathData& to, const KVPathData& from)
{
    to.m_points.Copy(from.m_points);
    to.m_figureSizes.Copy(from.m_figureSizes);
    to.m_closingMarks.Copy(from.m_closingMarks);
    to.m_figureCount = from.m_figureCount;
    to.m_capacity = from.m_capacity;
    to.m_written = from.m_written;
    to.m_curveForm = from.m_curveForm;
    to.m_bezierBuilt = from.m_bezierBuilt;
}

// Right and bottom are the largest coordinates themselves, not one past them. Null or empty input
// gives an all-zero rectangle, so callers need no check of their own.
RECT BoundsOf(const POINT* p, int n)
{
    RECT r = {0, 0, 0, 0};
    if (!p || n <= 0)
        return r;
    r = {p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < n; ++i) {
        r.left = std::min(r.left, p[i].x);
        r.top = std::min(r.top, p[i].y);
        r.right = std::max(r.right, p[i].x);
        r.bottom = std::max(r.bottom, p[i].y);
    }
    return r;
}
}  // namespace

void KVDrawObj::DeviceCopies::OwnPaths()
{
    // Kept paths are shared and const, so painting that shifts them needs its own copies. When
    // outline and fill share one kept path, two separate copies come out, and shifting both moves
    // each just once.
    if (keptOutline)
        CopyPath(outline, *keptOutline);
    if (keptFill)
        CopyPath(fill, *keptFill);
    // Outline() and Fill() prefer the kept pointers, so these must be dropped for the copies to be
    // seen. A second call then finds nothing to copy.
    keptOutline.reset();
    keptFill.reset();
}

// Chooses between Bezier form and flattened points. Without the flag only the kind and the target
// matter; with it the pen decides too. PrepareDeviceCopies asks once for the brush and once for
// the paths with the same arguments, so the two agree.
BOOL KVDrawObj::UseCurvePath(CDC* dc, const KVDPen& pen, BOOL flag) const
{
    if (m_kind == kAutoShape && !drawpaint::IsMetafileDC(dc))
        return FALSE;
    if (!flag)
        return TRUE;
    if (pen.style != KVDPen::kSolid || (pen.pattern != 1 && pen.pattern != 2))
        return FALSE;
    // The width comes from the object's own pen, not the mapped one passed in, so zoom does not
    // change the choice. MulDiv rounds to nearest: a width of 31 gives 5 and passes, 32 gives 6
    // and goes on to the tests by kind.
    if (MulDiv(m_pen.GetEffectiveWidth(FALSE) * 10, 254, 14400) < 6)
        return TRUE;
    if ((m_kind == kRectangle || m_kind == kRoundRect) && m_roundness >= 1)
        return TRUE;
    // With a wider pen only shapes that really bend keep the curve form; lines, straight polygons
    // and square-cornered rectangles are painted from flattened points.
    return m_kind == kArc || m_kind == kPie || m_kind == kEllipse || (m_kind == kPoly && m_curved);
}

// BuildRectOutline works on the object's members rather than on arguments, so the device values
// are lent to the object for that one call. The object must not be read by others in between.
PointBuffer KVDrawObj::BuildRoundRectDevicePath(POINT* points, int count, int* countOut,
                                                LONG roundness, BOOL /*flattened*/)
{
    // The corner arcs are built on the device points and roundness, the object's own points
    // and corners being swapped for the device ones meanwhile.
    PointBuffer own = std::move(m_points);
    const LONG ownCount = m_pointCount;
    POINT ownCorners[4];
    std::copy(m_corners, m_corners + 4, ownCorners);
    const LONG ownRoundness = m_roundness;
    m_points = CopyPoints(points, count);
    m_pointCount = m_points ? count : 0;
    const RECT box = BoundsOf(points, count);
    // Corners run top left, top right, bottom right, bottom left.
    m_corners[0] = {box.left, box.top};
    m_corners[1] = {box.right, box.top};
    m_corners[2] = {box.right, box.bottom};
    m_corners[3] = {box.left, box.bottom};
    // Exactly four points are taken as the corners themselves, so their own order and position win
    // over the upright box.
    if (count == 4)
        std::copy(points, points + 4, m_corners);
    m_roundness = roundness;
    PointBuffer outline = BuildRectOutline(countOut);
    // The twips geometry goes back before returning; otherwise the next painting would map device
    // values a second time.
    m_points = std::move(own);
    m_pointCount = ownCount;
    std::copy(ownCorners, ownCorners + 4, m_corners);
    m_roundness = ownRoundness;
    return outline;
}

PointBuffer KVDrawObj::BuildArcDevicePoints(const POINT* p, int n, int* countOut) const
{
    *countOut = 0;
    // The last point is the centre, so a curve needs at least one more. Shorter input is copied as
    // it is, and a negative count is reported as 0.
    if (!p || n < 2)
        return CopyPoints(p, *countOut = std::max(n, 0));
    int m = 0;
    // Only the arc points are smoothed and the centre is put back behind them. Of five points, 0
    // to 3 form the curve and point 4 is appended unchanged.
    PointBuffer arc = SmoothOpenCurve(p, n - 1, &m);
    return ConcatPoints(std::move(arc), m, CopyPoints(&p[n - 1], 1), 1, countOut);
}

PointBuffer KVDrawObj::BuildPieDevicePoints(const POINT* p, int n, int* countOut) const
{
    // A pie stores its points as an arc does, arc points first and centre last; only stroking and
    // closing tell the two apart.
    return BuildArcDevicePoints(p, n, countOut);
}

PointBuffer KVDrawObj::BuildEllipseDevicePoints(const POINT* p, int n, int* countOut) const
{
    return SmoothClosedCurve(p, n, countOut);
}

PointBuffer KVDrawObj::BuildPolyDevicePoints(const POINT* p, int n, int* countOut) const
{
    // A curved polygon is smoothed as a loop or as an open run; a straight one is handed back as a
    // plain copy.
    if (m_curved)
        return m_closed ? SmoothClosedCurve(p, n, countOut) : SmoothOpenCurve(p, n, countOut);
    *countOut = std::max(n, 0);
    return CopyPoints(p, n);
}

// The caller sets path.m_curveForm beforehand, and that alone picks Bezier or flattened output.
// The points and r must already be in device units. The outline flag matters only for an arc in
// curve form.
void KVDrawObj::BuildDevicePath(POINT* p, int n, LONG r, KVPathData& path, BOOL outline)
{
    constexpr int kDepth = 3;
    const BOOL curve = path.m_curveForm;
    int m = 0;
    switch (m_kind) {
    case kLine:
        // A line has nothing to smooth, so both forms take its points directly.
        path.SetPoints(p, n);
        break;
    case kRectangle:
    case kRoundRect:
        if (curve) {
            if (r > 0) {
                PointBuffer round = BuildRoundRectDevicePath(p, n, &m, r, FALSE);
                SetPolylineBezier(path, round.get(), round ? m : 0, TRUE);
            } else {
                SetPolylineBezier(path, p, n, TRUE);
            }
        } else if (r > 0) {
            SetFlattened(path, BuildRoundRectDevicePath(p, n, &m, r, TRUE), m);
        } else {
            path.SetPoints(p, n);
        }
        break;
    case kArc:
    case kPie:
        if (curve && n >= 2) {
            // The curve covers the arc points alone, hence n - 1. Fewer than two points cannot
            // form one and take the flattened branch, which copies them.
            path.SetSmoothOpenCurve(p, n - 1, kDepth);
            // An arc's outline stays open. Its fill, and a pie either way, is closed over the
            // centre: with five points, straight edges run from 3 to 4 and from 4 to 0.
            if (!outline || m_kind == kPie) {
                path.AppendStraightBezier(p[n - 2], p[n - 1]);
                path.AppendStraightBezier(p[n - 1], p[0]);
                // The two edges were appended after the curve, so the figure's size is brought up
                // to the new write position; otherwise stroking and filling would stop at the last
                // arc point.
                path.m_figureSizes[0] = path.m_written;
            }
        } else {
            // The flattened arc keeps the centre as its last point for outline and fill alike, and
            // StrokePath relies on that.
            SetFlattened(path, m_kind == kArc ? BuildArcDevicePoints(p, n, &m)
                                              : BuildPieDevicePoints(p, n, &m), m);
        }
        break;
    case kEllipse:
        if (curve)
            path.SetSmoothLoop(p, n, kDepth);
        else
            SetFlattened(path, BuildEllipseDevicePoints(p, n, &m), m);
        break;
    case kPoly:
        if (curve) {
            if (m_curved && m_closed)
                path.SetSmoothLoop(p, n, kDepth);
            else if (m_curved)
                path.SetSmoothOpenCurve(p, n, kDepth);
            else
                // A plain polyline stays straight: smoothing it would paint a curve the user
                // never drew.
                SetPolylineBezier(path, p, n, m_closed);
        } else {
            SetFlattened(path, BuildPolyDevicePoints(p, n, &m), m);
        }
        break;
    default:
        // Auto shapes and other kinds without a case here end with an empty path, so the stroke
        // and fill steps paint nothing for them.
        path.Clear();
        break;
    }
}

// A null result means the path was built into the path argument; otherwise the returned path is
// the one to use. Outline() and Fill() make that choice for the painting code.
std::shared_ptr<const KVPathData> KVDrawObj::BuildKeptDevicePath(POINT* p, int n, LONG r, KVPathData& path,
                                                                  BOOL outline)
{
    // A free-form rectangle's corners are built through its rotation and shear, which the recipe
    // does not hold.
    if (m_freeForm || m_kind > kPoly || !KeptDevicePaths::IsFresh(path)) {
        BuildDevicePath(p, n, r, path, outline);
        return nullptr;
    }
    // Bits 0 to 3 hold curved, closed, curve form and outline, and the mirror state starts at bit
    // 8. A closed, curved, mirrored polygon's outline in curve form gives 1 + 2 + 4 + 8 + 256 =
    // 271. Whatever else BuildDevicePath comes to depend on must join this recipe, or a path kept
    // for another shape could be returned.
    const uint32_t flags = (m_curved ? 1u : 0u) | (m_closed ? 2u : 0u) | (path.m_curveForm ? 4u : 0u) |
                           (outline ? 8u : 0u) | (uint32_t{m_mirrored} << 8);
    // Only the rounded corners' build counts their points.
    const bool rounded = (m_kind == kRectangle || m_kind == kRoundRect) && r > 0;
    return ThreadKeptDevicePaths().Get({m_kind, flags, r, p, n}, path, rounded ? m_cornerPointCounts : nullptr,
                                [&] { BuildDevicePath(p, n, r, path, outline); });
}

// Fills the copies in a fixed order: points, pen, brush and shadow, arrowheads, shortened ends,
// then paths. Each step reads results of earlier ones. GetWrapOutline calls this with a null dc.
// For closed kinds it also changes the object's own arrow settings.
void KVDrawObj::PrepareDeviceCopies(CDC* dc, const KVDrawContext& ctx, LONG x, LONG y,
                                    DeviceCopies& c)
{
    const BOOL printing = drawpaint::IsPrintingDC(dc);
    // The object's position is added in twips before scaling and the origin in device units after
    // it, so each point is rounded once from its full position.
    auto map = [&](POINT p) {
        return POINT{MapLength(x + p.x, ctx.m_zoom, ctx.m_dpiX) + ctx.m_originX,
                     MapLength(y + p.y, ctx.m_zoom, ctx.m_dpiY) + ctx.m_originY};
    };
    // A negative point count is treated as no points.
    c.points.resize(static_cast<size_t>(std::max(m_pointCount, LONG{0})));
    for (LONG i = 0; i < m_pointCount; ++i)
        c.points[static_cast<size_t>(i)] = map(m_points[i]);
    for (int i = 0; i < 4; ++i)
        c.corners[i] = map(m_corners[i]);

    c.pen.CopyFrom(m_pen);
    const LONG w = m_pen.GetEffectiveWidth(printing);
    // A zero width is left as copied. Any other takes the larger of its horizontal and vertical
    // mappings and is at least 1, so zooming out cannot make the line vanish.
    if (w != 0) {
        c.pen.width = std::max({MapLength(w, ctx.m_zoom, ctx.m_dpiX),
                                MapLength(w, ctx.m_zoom, ctx.m_dpiY), LONG{1}});
        c.pen.UpdateWidthMetrics();
    }
    const LONG paint =
        drawpaint::ClampWidthAt(c.pen.GetEffectiveWidth(printing), ctx.m_zoom, ctx.m_dpiX, ctx.m_dpiY);
    c.pen.dashStep = paint;

    c.brush.CopyFrom(m_brush);
    c.brush.curveForm = UseCurvePath(dc, c.pen, TRUE);
    c.brush.xResolution = ctx.m_dpiX;
    c.brush.yResolution = ctx.m_dpiY;

    c.shade.foreColor = m_shade.foreColor;
    c.shade.pattern = m_shade.pattern;
    c.shade.shadowOn = m_shade.shadowOn;
    // For pen styles 6 to 9 a nonzero offset grows by 20 away from zero before mapping, and a
    // negative device result moves one back towards zero. An offset of -40 is mapped as -60; if
    // that gives -4, then -3 is kept.
    const bool multi = m_pen.style >= 6 && m_pen.style <= 9;
    auto offset = [&](LONG v, LONG dpi) {
        if (multi && v != 0)
            v += v > 0 ? 20 : -20;
        LONG d = MapLength(v, ctx.m_zoom, dpi);
        if (multi && d < 0)
            d += 1;
        return static_cast<SHORT>(d);
    };
    c.shade.offsetX = offset(m_shade.offsetX, ctx.m_dpiX);
    c.shade.offsetY = offset(m_shade.offsetY, ctx.m_dpiY);
    c.shade.dashStep = paint;

    if (m_kind == kRectangle || m_kind == kRoundRect || m_kind == kPie || m_kind == kEllipse ||
        (m_kind == kPoly && m_closed)) {
        // This clears the arrows on the object itself, not only on the copies, and they stay
        // cleared after painting. GetWrapOutline saves and restores them around the call for that
        // reason.
        m_startArrow = 0;
        m_endArrow = 0;
    }
    c.start.CopyFrom(m_startHead);
    c.end.CopyFrom(m_endHead);
    // The object's arrow settings decide the kind and override whatever the stored head carried.
    c.start.m_kind = m_startArrow;
    c.end.m_kind = m_endArrow;
    // Zero means square corners and stays zero; otherwise the larger of the two mappings is used.
    c.roundness = m_roundness == 0 ? 0
                                   : std::max(MapLength(m_roundness, ctx.m_zoom, ctx.m_dpiX),
                                              MapLength(m_roundness, ctx.m_zoom, ctx.m_dpiY));

    // Ends of the line, arc or open polygon (an arc's end is the point before its centre).
    const int n = static_cast<int>(c.points.size());
    const bool arc = m_kind == kArc;
    // In an arc of five points the centre is point 4, so the end is point 3. A head needs a
    // neighbour to take its direction from, hence last must be at least 1.
    const int last = arc ? n - 2 : n - 1;
    const bool heads = TakesHeads(*this) && last >= 1;
    const bool startHead = heads && c.start.m_kind != 0;
    const bool endHead = heads && c.end.m_kind != 0;
    std::vector<POINT> fillPoints;
    if (startHead)
        fillPoints.push_back(c.points[0]);
    const int scale = MulDiv(ctx.m_dpiX, ctx.m_zoom, 100);
    if (startHead) {
        // Tip and neighbour are taken before any shortening, so the head stands at the true end
        // while the stroked line stops short of it.
        c.start.m_tip = c.points[0];
        c.start.m_direction = c.points[1];
        c.start.SizeFromLineWidth(dc, c.pen.GetEffectiveWidth(printing), scale);
    }
    if (endHead) {
        c.end.m_tip = c.points[static_cast<size_t>(last)];
        c.end.m_direction = c.points[static_cast<size_t>(last - 1)];
        c.end.SizeFromLineWidth(dc, c.pen.GetEffectiveWidth(printing), scale);
    }
    // Saved now because the shortening below overwrites it and the fill still needs the true end.
    const POINT unshortenedEnd = endHead ? c.points[static_cast<size_t>(last)] : POINT{};
    // Each end is shortened towards the saved neighbour, not the current point. On a two-point
    // line the neighbour is the other end, which may have just moved.
    if (startHead)
        c.start.ShortenLine(&c.points[0], c.start.m_direction);
    if (endHead)
        c.end.ShortenLine(&c.points[static_cast<size_t>(last)], c.end.m_direction);
    const int body = arc ? std::max(n - 1, 0) : n;
    // The fill runs through the true ends as well as the shortened ones. A five-point arc with
    // both heads gives seven points: true start, four body points, true end, centre.
    fillPoints.insert(fillPoints.end(), c.points.begin(), c.points.begin() + body);
    if (endHead)
        fillPoints.push_back(unshortenedEnd);
    if (arc && n > 0)
        fillPoints.push_back(c.points[static_cast<size_t>(n - 1)]);

    c.outline.m_curveForm = UseCurvePath(dc, c.pen, TRUE);
    c.keptOutline = BuildKeptDevicePath(c.points.data(), n, c.roundness, c.outline, TRUE);
    c.fill.m_curveForm = c.outline.m_curveForm;
    // A flattened, filled arc with heads is built straight from the widened point list and is not
    // kept.
    if (arc && m_brush.fillKind != 0 && (startHead || endHead) && !c.fill.m_curveForm) {
        int m = 0;
        PointBuffer slice = BuildArcDevicePoints(fillPoints.data(),
                                                 static_cast<int>(fillPoints.size()), &m);
        SetFlattened(c.fill, std::move(slice), m);
    } else if (m_kind != kArc && m_kind != kPie && fillPoints == c.points) {
        // Only an arc's or a pie's outline differs from its fill when both are built from the
        // same points.
        if (c.keptOutline)
            c.keptFill = c.keptOutline;
        else
            CopyPath(c.fill, c.outline);
    } else {
        // Reached by an arc or pie without heads, and by shapes whose heads added points; these
        // need a fill of their own.
        c.keptFill = BuildKeptDevicePath(fillPoints.data(), static_cast<int>(fillPoints.size()),
                                         c.roundness, c.fill, FALSE);
    }
}

RECT KVDrawObj::GetDeviceBounds(const KVDrawContext& ctx, LONG x, LONG y) const
{
    // Maps the corners just as PrepareDeviceCopies maps them. Pen width and arrowheads are not
    // included.
    POINT corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {MapLength(x + m_corners[i].x, ctx.m_zoom, ctx.m_dpiX) + ctx.m_originX,
                      MapLength(y + m_corners[i].y, ctx.m_zoom, ctx.m_dpiY) + ctx.m_originY};
    return BoundsOf(corners, 4);
}

// Paints back to front: shadow, fill, outline, arrowheads. Returns 0 only for a null dc; otherwise
// 1, even if nothing was visible.
int KVDrawObj::DrawInContext(CDC* dc, LONG x, LONG y, LONG /*right*/, LONG /*bottom*/,
                             const KVDrawContext& ctx)
{
    if (!dc)
        return 0;
    DeviceCopies copies;
    PrepareDeviceCopies(dc, ctx, x, y, copies);
    copies.bounds = GetDeviceBounds(ctx, x, y);
    // Mode 1 leaves out the shadow, mode 2 paints nothing but the shadow, and other modes paint
    // both.
    if (m_drawMode != 1)
        DrawShadowInContext(dc, ctx, copies);
    if (m_drawMode != 2) {
        // DrawNative answers 0 when it cannot do the job, and only then is the path painted
        // instead.
        if (!DrawNative(dc, ctx, copies.Fill(), copies.pen, copies.brush, FALSE))
            FillPath(dc, copies.Fill(), copies.brush);
        if (!DrawNative(dc, ctx, copies.Fill(), copies.pen, copies.brush, TRUE))
            StrokePath(dc, copies.Outline(), copies.pen);
        DrawArrowheadsOnPath(dc, copies.Fill(), copies.start, copies.end, copies.pen);
    }
    return 1;
}

int KVDrawObj::DrawWithMode(CDC* dc, LONG left, LONG top, LONG right, LONG bottom,
                            const KVDrawContext& context, LONG mode)
{
    // The mode is lent to the object for this one painting and then put back.
    const LONG saved = m_drawMode;
    m_drawMode = mode;
    const int result = DrawInContext(dc, left, top, right, bottom, context);
    m_drawMode = saved;
    return result;
}

void KVDrawObj::StrokePath(CDC* dc, const KVPathData& path, KVDPen& pen)
{
    if (!PenPaints(pen) || path.m_figureSizes.GetSize() == 0)
        return;
    // Only the first figure is stroked, and its size is capped by the points really present.
    const int n = std::min(path.GetFigureSize(0), path.GetPointCount());
    if (n <= 0)
        return;
    // The stroking works on a private copy because points may be reversed in place, while the path
    // may be a kept one that later paints read again.
    std::vector<POINT> pts(path.GetPointData(), path.GetPointData() + n);
    POINT* p = pts.data();
    switch (m_kind) {
    case kLine:
        drawstroke::Line(dc, pen, p, n);
        break;
    case kRectangle:
    case kRoundRect:
        drawstroke::Rect(dc, pen, p, n, m_devicePointCount, m_roundness, FALSE);
        break;
    case kArc:
    case kPie:
        if (!path.m_curveForm) {
            // Flattened: the arc points, then the centre.
            drawstroke::Arc(dc, pen, p, n, m_kind == kPie);
        } else if (pen.style >= KVDPen::kDouble && pen.style <= KVDPen::kTriple) {
            // In curve form the path holds no separate centre: an arc's ends with its last arc
            // point, a pie's runs on along both radii.
            ReversePoints(p, n);
            drawpaint::StrokeMultiOpen(dc, pen, p, n, drawpaint::IsPrintingDC(dc));
        } else {
            drawpaint::StrokeRun(dc, pen, p, n);
        }
        break;
    case kEllipse:
        drawstroke::Ellipse(dc, pen, p, n);
        break;
    case kPoly:
        // A polygon of two points is stroked as a line, whether closed or curved.
        if (n == 2 || m_pointCount == 2)
            drawstroke::Line(dc, pen, p, n);
        else if (m_curved)
            drawstroke::Curve(dc, pen, p, n, m_closed);
        else if (m_closed)
            drawpaint::StrokeClosed(dc, pen, p, n);
        else
            drawpaint::StrokeOpen(dc, pen, p, n);
        break;
    default:
        break;
    }
}

void KVDrawObj::FillPath(CDC* dc, const KVPathData& path, KVDBrush& brush)
{
    // Fill kinds 0 and 21 paint nothing.
    if (path.GetPointCount() <= 0 || brush.fillKind == 0 || brush.fillKind == 21)
        return;
    brush.FillPolyPolygon(dc, path.GetPointData(), path.m_figureSizes.GetData(),
                          path.m_figureCount);
}

void KVDrawObj::DrawShadowInContext(CDC* dc, const KVDrawContext& ctx, DeviceCopies& c)
{
    if (!c.shade.shadowOn)
        return;
    // The paths are shifted below, so they must belong to this painting first; a kept path would
    // otherwise move for its other users too.
    c.OwnPaths();
    const LONG dx = c.shade.offsetX, dy = c.shade.offsetY;
    auto shift = [&](LONG ox, LONG oy) {
        c.outline.Offset(ox, oy);
        c.fill.Offset(ox, oy);
        OffsetRect(&c.bounds, ox, oy);
        // A stored shape may lie at the edge of the coordinate range: its shadow's coordinates
        // wrap as the 32-bit machine's sums do rather than overflow.
        for (KVDArrow* head : {&c.start, &c.end}) {
            head->m_tip.x = melvar::geom::Add(head->m_tip.x, ox);
            head->m_tip.y = melvar::geom::Add(head->m_tip.y, oy);
            head->m_direction.x = melvar::geom::Add(head->m_direction.x, ox);
            head->m_direction.y = melvar::geom::Add(head->m_direction.y, oy);
        }
    };
    shift(dx, dy);
    KVDPen pen;
    pen.CopyFrom(c.pen);
    pen.foreColor = c.shade.foreColor;
    pen.backColor = 0xFFFFFF;
    pen.pattern = c.shade.pattern;
    // Styles above 5 are drawn as style 1 in the shadow.
    if (pen.style > 5)
        pen.style = 1;
    pen.dashStep = c.pen.dashStep;
    KVDBrush brush;
    // Kinds 0 and 1 are kept and anything higher becomes 1, so a shadow has one plain fill: kind 5
    // turns into 1.
    brush.fillKind = c.brush.fillKind < 2 ? c.brush.fillKind : 1;
    brush.flags &= static_cast<BYTE>(~KVDBrush::kColorListFlag);
    brush.opacity = c.brush.opacity;
    brush.foreColor = c.shade.foreColor;
    brush.backColor = 0xFFFFFF;
    brush.fillMode = c.shade.pattern;
    // A shadow pattern of 0 fills nothing, so the kind drops to 0 and FillPath returns at once.
    if (brush.fillMode == 0 && brush.fillKind > 0)
        brush.fillKind = 0;
    // A shape that is not fully opaque casts no outline shadow, except a line or an arc, where the
    // stroke is the shape itself.
    if (m_brush.opacity == 255 || m_kind == kLine || m_kind == kArc) {
        if (!DrawNative(dc, ctx, c.outline, pen, brush, TRUE))
            StrokePath(dc, c.outline, pen);
    }
    DrawArrowheadsOnPath(dc, c.fill, c.start, c.end, pen);
    if (!DrawNative(dc, ctx, c.outline, pen, brush, FALSE))
        FillPath(dc, c.fill, brush);
    // Undoes the shift, since DrawInContext goes on to paint the object from these same copies.
    shift(-dx, -dy);
}

void KVDrawObj::DrawArrowheadsOnPath(CDC* dc, const KVPathData& path, KVDArrow& start,
                                     KVDArrow& end, const KVDPen& pen)
{
    if (!TakesHeads(*this) || path.GetPointCount() <= 0)
        return;
    // The tips stand at the unshortened ends, pointing away from their neighbours.
    for (KVDArrow* head : {&start, &end}) {
        if (head->m_kind == 0)
            continue;
        // Tip and neighbour are put back after drawing, because the shadow and the object itself
        // are painted with the same heads.
        const POINT tip = head->m_tip, dir = head->m_direction;
        head->DrawHead(dc, tip.x, tip.y, dir.x, dir.y, pen, 0);
        head->m_tip = tip;
        head->m_direction = dir;
    }
}

// Returns 1 when the caller has nothing more to paint and 0 when it must paint the path. The
// checks that return 0 come before anything is selected into the dc, so a refusal leaves it
// unchanged.
int KVDrawObj::DrawNative(CDC* dc, const KVDrawContext& ctx, const KVPathData& path,
                          const KVDPen& pen, const KVDBrush& brush, BOOL outline)
{
    if (drawpaint::IsMetafileDC(dc) || m_kind > kPoly || (!outline && m_freeForm) ||
        m_kind == kPie)
        return 0;
    CPen devicePen;
    CBrush deviceBrush;
    HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
    COLORREF oldText = 0, oldBack = 0;
    if (!outline) {
        if (brush.fillKind != 1 || (brush.fillMode != 1 && brush.fillMode != 2))
            return 0;
        // Only the kinds painted below have a plain fill; an arc's slice must not be reported
        // as filled when nothing painted it.
        if (m_kind != kRectangle && m_kind != kRoundRect && m_kind != kEllipse && m_kind != kPoly)
            return 0;
        // Fill mode 1 paints the back colour and mode 2 the fore colour; the outline's pen pattern
        // follows the same rule.
        const HGDIOBJ solid =
            SolidBrushOr(deviceBrush, brush.fillMode == 1 ? brush.backColor : brush.foreColor);
        oldText = dc->SetTextColor(brush.foreColor);
        oldBack = dc->SetBkColor(brush.backColor);
        oldBrush = dc->SelectObject(solid);
        // Without a null pen the fill would draw an edge in whatever pen was selected.
        oldPen = dc->SelectObject(GetStockObject(NULL_PEN));
    } else {
        // A pen that paints nothing counts as done: answering 0 would send the caller on to
        // StrokePath for no result.
        if (!PenPaints(pen))
            return 1;
        if (!CanDrawDirect() || m_kind == kArc)
            return 0;
        if (m_kind == kRoundRect && m_brush.opacity != 255)
            return 0;
        const HGDIOBJ solid = SolidPenOr(devicePen, pen.GetEffectiveWidth(FALSE),
                                         pen.pattern == 2 ? pen.foreColor : pen.backColor);
        // The colours are only read here, so that one restore at the end serves both branches.
        oldText = dc->GetTextColor();
        oldBack = dc->GetBkColor();
        oldPen = dc->SelectObject(solid);
        oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
    }
    const int n = path.m_figureSizes.GetSize() > 0
                      ? std::min(path.GetFigureSize(0), path.GetPointCount())
                      : 0;
    const POINT* p = path.GetPointData();
    if (p && n > 0) {
        switch (m_kind) {
        case kLine:
            // LineTo leaves out its final point. Three or more points are joined first to last;
            // two are drawn backwards, so the point left out is p[0].
            if (n >= 3) {
                dc->MoveTo(p[0]);
                dc->LineTo(p[n - 1]);
            } else if (n == 2) {
                dc->MoveTo(p[1]);
                dc->LineTo(p[0]);
            }
            break;
        case kRectangle:
        case kRoundRect: {
            RECT b = BoundsOf(p, n);
            if (m_roundness != 0) {
                // RoundRect takes the full width and height of the corner ellipse, hence twice the
                // roundness in each direction.
                dc->RoundRect(b.left, b.top, b.right, b.bottom,
                              2 * MapLength(m_roundness, ctx.m_zoom, ctx.m_dpiX),
                              2 * MapLength(m_roundness, ctx.m_zoom, ctx.m_dpiY));
            } else {
                // A box under 2 pixels in either direction grows by 2 in both, so 1 by 30 becomes
                // 3 by 32 and stays visible.
                if (b.right - b.left < 2 || b.bottom - b.top < 2) {
                    b.right += 2;
                    b.bottom += 2;
                }
                dc->Rectangle(&b);
            }
            break;
        }
        case kEllipse: {
            const RECT b = BoundsOf(p, n);
            dc->Ellipse(&b);
            break;
        }
        case kPoly: {
            const BOOL ok = m_closed ? dc->Polygon(p, n) : dc->Polyline(p, n);
            if (!ok) {
                // If the whole run is refused, it is drawn in pieces of up to 1024 points that
                // share one point, leaving no gap. With 2000 points the pieces are 0 to 1023 and
                // 1023 to 1999.
                for (int from = 0; from < n - 1; from += 1023) {
                    const int run = std::min(1024, n - from);
                    if (m_closed)
                        dc->Polygon(p + from, run);
                    else
                        dc->Polyline(p + from, run);
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // The old objects must be selected again before devicePen and deviceBrush go out of scope,
    // since GDI does not delete an object still selected into a dc.
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    return 1;
}

void KVDrawObj::GetWrapOutline(KVPointArray& points, CArray<INT, INT>& counts, int* figures,
                               const KVDrawContext& ctx, LONG x, LONG y, LONG right,
                               LONG bottom, BOOL flag)
{
    *figures = 0;
    if (flag) {
        DeviceCopies copies;
        // Saved because PrepareDeviceCopies clears the arrows of closed kinds, and asking for an
        // outline must not change the object.
        const LONG start = m_startArrow, end = m_endArrow;
        PrepareDeviceCopies(nullptr, ctx, x, y, copies);
        copies.OwnPaths();
        m_startArrow = start;
        m_endArrow = end;
        // The fill is built again in flattened form, as Bezier control points do not lie on the
        // edge that text wraps around.
        copies.fill.m_curveForm = FALSE;
        BuildDevicePath(copies.points.data(), static_cast<int>(copies.points.size()),
                        copies.roundness, copies.fill, FALSE);
        const POINT* p = copies.fill.GetPointData();
        int at = 0;
        // Figures lie one behind another in a single array. Sizes 4 and 3 mean points 0 to 3 and
        // then 4 to 6, with the start advancing by each size.
        for (int f = 0; f < copies.fill.m_figureCount; ++f) {
            const int size = copies.fill.GetFigureSize(f);
            for (int i = 0; i < size && p; ++i)
                points.Add(p[at + i]);
            counts.Add(size);
            at += size;
        }
        *figures = copies.fill.m_figureCount;
        return;
    }
    // GetDevicePolygon maps with the scale stored in the object, so the context's values have to
    // be set first. They remain set afterwards.
    SetDeviceScale(ctx.m_dpiX, ctx.m_dpiY, ctx.m_zoom);
    int n = 0;
    PointBuffer polygon = GetDevicePolygon(&n, ctx, RECT{x, y, right, bottom});
    for (int i = 0; polygon && i < n; ++i)
        points.Add(polygon[i]);
    counts.Add(n);
    *figures = 1;
}
