// Painting a drawing object whose points already hold device pixels: its shadow, fill, outline
// and arrowheads, the outline cache of each kind and what the object paints.
#include <algorithm>
#include <vector>

#include "drawing/CurveGenerators.h"
#include "drawing/DrawPaintSupport.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVDrawObjStroke.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

namespace {
// Arc limits in radians, a quarter turn apart, which BuildRectOutline hands to ArcPoints for its
// four corners.
constexpr double kHalfPi = 1.57079632675;
constexpr double kPi = 3.1415926535;
constexpr double kThreeHalvesPi = 4.71238898025;
constexpr double kTwoPi = 6.283185307;

// Moves points in place. A null array or a count of zero or less leaves nothing to do, so callers
// may pass a cache that has been freed.
void Shift(POINT* points, int count, LONG dx, LONG dy)
{
    for (int i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

// Everything of a pen that painting changes for a while and puts back.
struct PenState {
    // Of fills these by position, so a new field has to go in at the same place here and in its
    // initialiser list, and also into Restore.
    LONG style, width, aux, halfWidth, oddWidth, dashStep;
    COLORREF fore, back;
    int8_t pattern;
    static PenState Of(const KVDPen& p)
    {
        return {p.style, p.width, p.auxValue, p.halfWidth, p.oddWidth, p.dashStep,
                p.foreColor, p.backColor, p.pattern};
    }
    void Restore(KVDPen& p) const
    {
        p.style = style;
        p.width = width;
        p.auxValue = aux;
        p.halfWidth = halfWidth;
        p.oddWidth = oddWidth;
        p.dashStep = dashStep;
        p.foreColor = fore;
        p.backColor = back;
        p.pattern = pattern;
    }
};
}  // namespace

// Style, width and pattern must all be non-zero. When one is zero DrawOutline returns at once, so
// the arrowheads are dropped along with the line.
BOOL KVDrawObj::PenPaints(const KVDPen& pen) const
{
    return pen.style != 0 && pen.GetEffectiveWidth(FALSE) != 0 && pen.pattern != 0;
}

// Mode 0 paints shadow and object, 2 the shadow alone, and other values the object alone. The
// shadow goes first so that the fill and outline land on top of it. The point cache is shared by
// these steps and freed at the end, so it does not outlive one paint.
void KVDrawObj::Draw(CDC* dc)
{
    const LONG paint = ClampPaintWidth(m_pen.GetEffectiveWidth(drawpaint::IsPrintingDC(dc)));
    // Set before anything is stroked. DrawShadow saves and restores the pen with this value
    // already in it.
    m_pen.dashStep = paint;
    m_shade.dashStep = paint;
    if (m_drawMode == 0 || m_drawMode == 2)
        DrawShadow(dc);
    if (m_drawMode != 2) {
        DrawFill(dc);
        DrawOutline(dc);
    }
    FreeDevicePoints();
}

// Uses the cached outline, building it if needed and leaving it in place for DrawOutline. A kLine
// object is not filled, whatever its brush says.
void KVDrawObj::DrawFill(CDC* dc)
{
    if (HasNoFill() || m_brush.fillKind == KVDBrush::kNoFill || m_kind == kLine)
        return;
    if (!m_devicePoints)
        UpdateDevicePoints();
    if (m_devicePoints)
        m_brush.FillPolygon(dc, m_devicePoints.get(), m_devicePointCount);
}

// Strokes the outline, then the arrowheads. An end that carries a head is first pulled back in
// m_points and the cache rebuilt from that, so the line stops short of the tip. Each real tip is
// put back before its head is drawn, and the cache is dropped again at the end.
void KVDrawObj::DrawOutline(CDC* dc)
{
    if (!PenPaints(m_pen) || m_pointCount <= 0)
        return;
    // An index of -1 means the shape has no open end and so gets no head. That stays so for
    // rectangles, ellipses, pies and closed polygons.
    int startIndex = -1, endIndex = -1, startNeighbour = 1, endNeighbour = 0;
    if (m_kind == kLine && m_pointCount >= 2) {
        startIndex = 0;
        endIndex = 1;
        endNeighbour = 0;
    } else if (m_kind == kArc && m_pointCount >= 3) {
        startIndex = 0;
        // The last point of an arc is its centre, so the curve ends one before it. With 5 points
        // the end is index 3, its neighbour index 2, and index 4 is the centre.
        endIndex = m_pointCount - 2;
        endNeighbour = endIndex - 1;
    } else if (m_kind == kPoly && !m_closed && m_pointCount >= 2) {
        startIndex = 0;
        endIndex = m_pointCount - 1;
        endNeighbour = endIndex - 1;
    }
    // Resolution with the zoom percentage applied: 96 dpi at a zoom of 150 gives 144.
    const int scale = MulDiv(m_dpiX, m_zoom, 100);
    const int width = m_pen.GetEffectiveWidth(FALSE);
    POINT startTip{}, endTip{};
    bool startHead = false, endHead = false;
    if (startIndex >= 0 && GetStartArrowKind() != 0) {
        // The true tip is kept because ShortenLine overwrites the point. It is needed later to
        // place the head and restore the object.
        startTip = m_points[startIndex];
        m_startHead.SizeFromLineWidth(dc, width, scale);
        m_startHead.ShortenLine(&m_points[startIndex], m_points[startNeighbour]);
        startHead = true;
    }
    if (endIndex >= 0 && GetEndArrowKind() != 0) {
        endTip = m_points[endIndex];
        m_endHead.SizeFromLineWidth(dc, width, scale);
        // The line's end shortens toward its start as it was before the start moved.
        const POINT toward =
            (endNeighbour == startIndex && startHead) ? startTip : m_points[endNeighbour];
        m_endHead.ShortenLine(&m_points[endIndex], toward);
        endHead = true;
    }
    // DrawFill or DrawShadow may have left a cache made from the full-length points. Without
    // dropping it, the shortened ends would not show in the stroke.
    if (startHead || endHead)
        FreeDevicePoints();
    if (!m_devicePoints)
        UpdateDevicePoints();
    POINT* cache = m_devicePoints.get();
    const int n = m_devicePointCount;
    if (cache) {
        switch (m_kind) {
        case kLine: StrokeLineOutline(dc, cache, n); break;
        case kRectangle:
        case kRoundRect: StrokeRectOutline(dc, cache, n); break;
        case kArc: StrokeArcOutline(dc, cache, n); break;
        case kPie: StrokePieOutline(dc, cache, n); break;
        case kEllipse: StrokeEllipseOutline(dc, cache, n); break;
        case kPoly: StrokePolyOutline(dc, cache, n); break;
        default: break;
        }
    }
    if (startHead) {
        const POINT neighbour = m_points[startNeighbour];
        m_points[startIndex] = startTip;
        m_startHead.DrawHead(dc, startTip.x, startTip.y, neighbour.x, neighbour.y, m_pen, 0);
    }
    if (endHead) {
        m_points[endIndex] = endTip;
        const POINT neighbour = m_points[endNeighbour];
        m_endHead.DrawHead(dc, endTip.x, endTip.y, neighbour.x, neighbour.y, m_pen, 0);
    }
    // The cache still describes the shortened line while m_points is whole again, so a later user
    // must rebuild it.
    if (startHead || endHead)
        FreeDevicePoints();
}

// Paints by borrowing the object itself: points, brush and pen are changed for a while, DrawFill
// and DrawOutline run, and everything is put back. A return added between the changes and their
// undoing would leave the object displaced or in shadow colours.
void KVDrawObj::DrawShadow(CDC* dc)
{
    COLORREF color;
    int8_t pattern;
    SHORT dx, dy;
    DWORD on;
    GetShadowAttributes(&color, &pattern, &dx, &dy, &on);
    if (!on)
        return;
    // The cache must exist before the shift below. Built afterwards from moved points, it would be
    // offset twice.
    if (!m_devicePoints)
        UpdateDevicePoints();
    const BOOL printing = drawpaint::IsPrintingDC(dc);
    // Without a fill only the outline casts a shadow. m_shade paints that from the unshifted
    // points, so nothing needs restoring on this path.
    if (HasNoFill()) {
        m_shade.PaintOutlineShadow(dc, m_devicePoints.get(), m_devicePointCount, m_pen.style,
                                   m_pen.GetEffectiveWidth(printing), m_closed, m_curved);
        return;
    }
    // Both arrays move because DrawFill reads the cache, while DrawOutline rebuilds it from
    // m_points when there are arrowheads.
    Shift(m_points.get(), m_pointCount, dx, dy);
    Shift(m_devicePoints.get(), m_devicePointCount, dx, dy);

    LONG kind;
    COLORREF fore, back;
    int8_t mode;
    GetFillAttributes(&kind, &fore, &back, &mode);
    // GetFillAttributes does not return the flags, so they are saved separately and written back
    // last, after the colour setters have run.
    const BYTE flags = m_brush.flags;
    // Any non-zero fill kind becomes 1 in the shadow colour, and 0 stays 0.
    SetFillAttributes(kind != 0 ? 1 : 0, color, 0xFFFFFF, pattern);
    DrawFill(dc);
    m_brush.fillKind = kind;
    SetFillForeColor(fore);
    SetFillBackColor(back);
    m_brush.fillMode = mode;
    m_brush.flags = flags;

    // With a brush opacity below 255 only the fill casts a shadow, except for lines and arcs,
    // whose outline is shadowed at any opacity. The brush has been restored by now, so this tests
    // the object's own opacity.
    if (m_brush.opacity == 255 || m_kind == kLine || m_kind == kArc) {
        const PenState saved = PenState::Of(m_pen);
        // Styles above 5 are stroked as style 1 in the shadow; 0 to 5 keep their own. Arrowheads
        // follow too, since DrawOutline draws them with this same pen.
        m_pen.style = m_pen.style > 5 ? 1 : m_pen.style;
        m_pen.foreColor = color;
        m_pen.backColor = 0xFFFFFF;
        m_pen.pattern = pattern;
        DrawOutline(dc);
        saved.Restore(m_pen);
    }
    Shift(m_points.get(), m_pointCount, -dx, -dy);
    // If DrawOutline drew arrowheads it has freed the cache. Shift then skips the null pointer,
    // and the next step rebuilds from the points just moved back.
    Shift(m_devicePoints.get(), m_devicePointCount, -dx, -dy);
}

// ---- Outline cache by kind -------------------------------------------------------------------

PointBuffer KVDrawObj::BuildRectOutline(int* count)
{
    *count = 0;
    if (m_pointCount <= 0)
        return nullptr;
    const LONG r = m_roundness;
    // Square corners need no arcs, so the object's points are the outline. Past this test r is at
    // least 1, which keeps the divisions by r below valid.
    if (r <= 0) {
        *count = m_pointCount;
        return CopyPoints(m_points.get(), m_pointCount);
    }
    const BOOL freeForm = m_freeForm;
    // The box below is only the true rectangle while the corners are upright. Rotation comes off
    // before shear, and they go back in the opposite order.
    if (freeForm) {
        RemoveRotation();
        RemoveShear();
    }
    RECT b = {m_corners[0].x, m_corners[0].y, m_corners[0].x, m_corners[0].y};
    for (const POINT& p : m_corners) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    const LONG cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    const LONG hx = (b.right - b.left) / 2, hy = (b.bottom - b.top) / 2;
    // The radius is limited to each half side, and the arc centres sit at what remains. For a 100
    // by 40 box with r = 30, hx = 50 and hy = 20 give rx = 30, ry = 20, ox = 20 and oy = 0. On
    // both axes offset plus radius equals the half side, so the corners reach the box edge
    // exactly.
    const LONG rx = std::min(r, hx), ry = std::min(r, hy);
    const LONG ox = std::max(hx - r, LONG{0}), oy = std::max(hy - r, LONG{0});
    struct Corner {
        double from, to;
        int sx, sy;
    };
    // The order is top left, bottom left, bottom right, top right, with smaller y at the top. The
    // straight sides are simply the gaps between one arc's end and the next one's start, so
    // reordering the rows would cross the outline.
    const Corner corners[4] = {{kHalfPi, kPi, -1, -1},
                               {kPi, kThreeHalvesPi, -1, 1},
                               {kThreeHalvesPi, kTwoPi, 1, 1},
                               {0, kHalfPi, 1, -1}};
    PointBuffer outline;
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        int n = 0;
        PointBuffer arc = ArcPoints(r, corners[c].from, corners[c].to, &n);
        const int arcCount = std::max(n - 1, 0);  // the centre is not part of the corner
        for (int i = 0; i < arcCount; ++i) {
            // The arc is made around the origin at full radius r, then scaled per axis and moved
            // to its corner. In the example above an arc y of 30 becomes 30 * 20 / 30 = 20.
            arc[i].x = cx + corners[c].sx * ox + MulDiv(arc[i].x, rx, r);
            arc[i].y = cy + corners[c].sy * oy + MulDiv(arc[i].y, ry, r);
        }
        int smoothCount = 0;
        PointBuffer smooth = SmoothOpenCurve(arc.get(), arcCount, &smoothCount);
        m_cornerPointCounts[c] = smoothCount;
        // The old total goes in as the length of the first part, and the new length comes back
        // through the pointer.
        outline = ConcatPoints(std::move(outline), total, std::move(smooth), smoothCount, &total);
    }
    if (freeForm) {
        // The outline takes the shear and rotation the object gets back.
        std::swap(outline, m_points);
        // The count has to travel with the buffer, since the transforms work on the object's own
        // members. Both are swapped back before the object's points take their turn.
        std::swap(total, m_pointCount);
        ApplyShear();
        ApplyRotation();
        std::swap(outline, m_points);
        std::swap(total, m_pointCount);
        // The object's own points get them back too; the corners already have.
        POINT corners[4];
        // This second pass would transform the corners again, so they are saved here and written
        // back after it. The local array hides the Corner table of the same name.
        std::copy(m_corners, m_corners + 4, corners);
        ApplyShear();
        ApplyRotation();
        std::copy(corners, corners + 4, m_corners);
    }
    // Reversal changes the direction of travel and the starting point, not the shape.
    if (m_mirrored)
        ReversePoints(outline.get(), total);
    *count = total;
    return outline;
}

// Smooths all points but the last, which is the centre, and appends the centre untouched. The
// cache therefore holds the n curve points followed by one centre point.
PointBuffer KVDrawObj::BuildArcOutline(int* count)
{
    *count = 0;
    if (m_pointCount < 2)
        return CopyPoints(m_points.get(), *count = m_pointCount);
    int n = 0;
    PointBuffer arc = SmoothOpenCurve(m_points.get(), m_pointCount - 1, &n);
    PointBuffer centre = CopyPoints(&m_points[m_pointCount - 1], 1);
    return ConcatPoints(std::move(arc), n, std::move(centre), 1, count);
}

// A pie has the same points as an arc. The two differ in stroking, where StrokePieOutline passes
// TRUE to drawstroke::Arc and StrokeArcOutline passes FALSE.
PointBuffer KVDrawObj::BuildPieOutline(int* count)
{
    return BuildArcOutline(count);
}

PointBuffer KVDrawObj::BuildEllipseOutline(int* count)
{
    return SmoothClosedCurve(m_points.get(), m_pointCount, count);
}

PointBuffer KVDrawObj::BuildPolyOutline(int* count)
{
    if (m_curved)
        return m_closed ? SmoothClosedCurve(m_points.get(), m_pointCount, count)
                        : SmoothOpenCurve(m_points.get(), m_pointCount, count);
    *count = m_pointCount;
    return CopyPoints(m_points.get(), m_pointCount);
}

// ---- Strokers by kind --------------------------------------------------------------------------

void KVDrawObj::StrokeLineOutline(CDC* dc, POINT* points, int count)
{
    drawstroke::Line(dc, m_pen, points, count);
}

void KVDrawObj::StrokeRectOutline(CDC* dc, POINT* points, int count)
{
    drawstroke::Rect(dc, m_pen, points, count, count, m_roundness, TRUE);
}

void KVDrawObj::StrokeArcOutline(CDC* dc, POINT* points, int count)
{
    drawstroke::Arc(dc, m_pen, points, count, FALSE);
}

void KVDrawObj::StrokePieOutline(CDC* dc, POINT* points, int count)
{
    drawstroke::Arc(dc, m_pen, points, count, TRUE);
}

void KVDrawObj::StrokeEllipseOutline(CDC* dc, POINT* points, int count)
{
    drawstroke::Ellipse(dc, m_pen, points, count);
}

void KVDrawObj::StrokePolyOutline(CDC* dc, POINT* points, int count)
{
    // Two points make a single segment, so it is stroked as open even if the object is closed or
    // curved. The test uses the object's own points, because count is the length of the cached
    // outline and may be larger after smoothing.
    if (m_pointCount == 2) {
        StrokeOpenPoly(dc, points, count);
        return;
    }
    if (m_closed && m_curved)
        StrokeClosedCurve(dc, points, count);
    else if (m_closed)
        StrokeClosedPoly(dc, points, count);
    else if (m_curved)
        StrokeOpenCurve(dc, points, count);
    else
        StrokeOpenPoly(dc, points, count);
}

void KVDrawObj::StrokeSimple(CDC* dc, POINT* points, int count)
{
    drawpaint::StrokeRun(dc, m_pen, points, count);
}

void KVDrawObj::StrokeOpenPoly(CDC* dc, POINT* points, int count)
{
    if (count > 0)
        drawpaint::StrokeOpen(dc, m_pen, points, count);
}

void KVDrawObj::StrokeClosedPoly(CDC* dc, POINT* points, int count)
{
    drawpaint::StrokeClosed(dc, m_pen, points, count);
}

void KVDrawObj::StrokeOpenCurve(CDC* dc, POINT* points, int count)
{
    if (count > 0)
        drawstroke::Curve(dc, m_pen, points, count, FALSE);
}

void KVDrawObj::StrokeClosedCurve(CDC* dc, POINT* points, int count)
{
    drawstroke::Curve(dc, m_pen, points, count, TRUE);
}

// ---- Bounds and outline paths -----------------------------------------------------------------

RECT KVDrawObj::GetPaintBounds() const
{
    // All four sides at -1 is the result for an object without points.
    RECT rc = {-1, -1, -1, -1};
    if (m_pointCount <= 0)
        return rc;
    // Styles above 5 take their width from the stored pen width: 9 gives 10 * 1440 / 100 = 144.
    // Other styles use the effective width.
    const LONG w = m_pen.style > 5 ? MulDiv(m_pen.width + 1, 1440, 100)
                                   : m_pen.GetEffectiveWidth(FALSE);
    GetPolylineBounds(&rc, m_points.get(), m_pointCount, w);
    auto join = [&rc](const RECT& r) {
        rc.left = std::min(rc.left, r.left);
        rc.top = std::min(rc.top, r.top);
        rc.right = std::max(rc.right, r.right);
        rc.bottom = std::max(rc.bottom, r.bottom);
    };
    if (m_pointCount >= 2) {
        KVDArrow head;
        if (m_startArrow != 0) {
            // The head is sized on a local copy, so this const method leaves the object's own
            // heads alone. The kind is then set from the object's arrow field.
            head.CopyFrom(m_startHead);
            head.m_kind = m_startArrow;
            RECT r = rc;
            head.GetHeadBounds(&r, m_points[0].x, m_points[0].y, m_points[1].x, m_points[1].y,
                               m_pen.width);
            join(r);
        }
        if (m_endArrow != 0) {
            head.CopyFrom(m_endHead);
            head.m_kind = m_endArrow;
            const POINT tip = m_points[m_pointCount - 1];
            const POINT dir = m_points[m_pointCount - 2];
            RECT r = rc;
            head.GetHeadBounds(&r, tip.x, tip.y, dir.x, dir.y, m_pen.width);
            join(r);
        }
    }
    return rc;
}

// Appends without clearing, and adds to both arrays in step so that entry i of one belongs to
// entry i of the other. The first point gets kind 6 and the rest 4. Closing repeats the first
// point with kind 1, so three closed points give the kinds 6, 4, 4, 1.
void KVDrawObj::AppendCurvePath(const POINT* points, int count, BOOL closed,
                                KVPointArray& outPoints, CByteArray& outKinds) const
{
    if (!points || count <= 0)
        return;
    outPoints.Add(points[0]);
    outKinds.Add(6);
    for (int i = 1; i < count; ++i) {
        outPoints.Add(points[i]);
        outKinds.Add(4);
    }
    if (closed) {
        outPoints.Add(points[0]);
        outKinds.Add(1);
    }
}

void KVDrawObj::GetOutlinePath(KVPointArray& points, CByteArray& kinds) const
{
    // Cleared first, so a kind with no case below, such as kLine, returns empty arrays rather than
    // the caller's old contents.
    points.RemoveAll();
    kinds.RemoveAll();
    const POINT* p = m_points.get();
    const int n = m_pointCount;
    switch (m_kind) {
    case kRectangle:
    case kRoundRect:
        AppendCurvePath(p, n, TRUE, points, kinds);
        break;
    case kArc:
    case kPie:
        // The centre is last and is joined by a straight step of kind 2. Five points give 6, 4, 4,
        // 4, 2. With fewer than two points there is no curve and the path stays empty.
        if (n >= 2) {
            AppendCurvePath(p, n - 1, FALSE, points, kinds);
            points.Add(p[n - 1]);
            kinds.Add(2);
        }
        break;
    case kEllipse:
        AppendCurvePath(p, n, TRUE, points, kinds);
        break;
    case kPoly:
        if (m_curved) {
            AppendCurvePath(p, n, m_closed, points, kinds);
        } else if (n > 0) {
            for (int i = 0; i < n; ++i) {
                points.Add(p[i]);
                // Straight sides use 2 where curves use 4. A closed triangle gives 6, 2, 2, 1, its
                // first point appearing again at the end.
                kinds.Add(i == 0 ? 6 : 2);
            }
            if (m_closed) {
                points.Add(p[0]);
                kinds.Add(1);
            }
        }
        break;
    default:
        break;
    }
}
