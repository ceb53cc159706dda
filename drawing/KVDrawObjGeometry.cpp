// Transforming a drawing object and mapping it to the device: rotation, shear, scaling, flips,
// point editing, the device mapping and cached device outline, the attribute accessors and the
// test for the platform's plain primitives.
#include <algorithm>
#include <cmath>

#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "drawing/CurveGenerators.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplateMath.h"
#include "platform/base/MulDiv.h"

namespace {
// One full turn in radians, added in MovePoint when a pie's end angle is smaller than its start
// angle.
constexpr double kTwoPi = 6.283185307;

// Reads the first point unconditionally, so count must be at least 1. Callers pass the four
// corners or check the point count first.
RECT BoundsOf(const POINT* points, int count)
{
    RECT r = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
}

// x' = c.x + trunc((x - c.x) k - (y - c.y) s), y' = c.y + trunc((y - c.y) k + (x - c.x) s).
void TurnPoint(POINT& p, POINT c, double k, double s)
{
    // Both differences are taken as doubles before p changes: the subtraction cannot overflow, and
    // the new y still uses the old x. With k = 0 and s = 1 about the origin, (10, 0) becomes (0,
    // 10).
    const double dx = static_cast<double>(p.x) - c.x;
    const double dy = static_cast<double>(p.y) - c.y;
    p.x = TruncToLong(c.x + std::trunc(dx * k - dy * s));
    p.y = TruncToLong(c.y + std::trunc(dy * k + dx * s));
}
}  // namespace

// ---- Device mapping -------------------------------------------------------------------------

void KVDrawObj::SetDeviceScale(LONG dpiX, LONG dpiY, LONG zoom)
{
    // The mapping functions below read this scale; dpi is per axis and zoom is in percent.
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_zoom = zoom;
    m_deviceScaleSet = TRUE;
}

void KVDrawObj::GetDeviceScale(LONG* dpiX, LONG* dpiY, LONG* zoom) const
{
    *dpiX = m_dpiX;
    *dpiY = m_dpiY;
    *zoom = m_zoom;
}

void KVDrawObj::ResetDeviceScale()
{
    // At 100 dpi and 100 percent the mapping still converts units: 1440 becomes 100. Only the flag
    // tells this apart from a scale set on purpose.
    m_zoom = m_dpiX = m_dpiY = 100;
    m_deviceScaleSet = FALSE;
}

void KVDrawObj::DocToDeviceVector(POINT* p) const
{
    // Dpi times zoom is cut to a whole number first and the product is then rounded. At 96 dpi and
    // 150 percent the factor is 144, so 720 becomes 72. No origin is added, which suits distances.
    p->x = MulDiv(p->x, m_dpiX * m_zoom / 100, 1440);
    p->y = MulDiv(p->y, m_dpiY * m_zoom / 100, 1440);
}

void KVDrawObj::DocToDevicePoint(POINT* p) const
{
    // Scale first, then the origin, which is already in device units.
    DocToDeviceVector(p);
    p->x += m_deviceOrigin.x;
    p->y += m_deviceOrigin.y;
}

void KVDrawObj::DocToDevicePoints(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i)
        DocToDevicePoint(&points[i]);
}

void KVDrawObj::DocToDeviceVectors(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i)
        DocToDeviceVector(&points[i]);
}

// Rounds the combined scale where DocToDeviceVector cuts it off. At 96 dpi and 110 percent that is
// 106 here and 105 there, so a length of 1440 differs by one between the two.
void KVDrawObj::DocToDeviceExtent(LONG* width, LONG* height) const
{
    *width = MulDiv(*width, MulDiv(m_zoom, m_dpiX, 100), 1440);
    *height = MulDiv(*height, MulDiv(m_zoom, m_dpiY, 100), 1440);
}

// ---- The device outline cache ---------------------------------------------------------------

void KVDrawObj::FreeDevicePoints()
{
    m_devicePoints.reset();
    m_devicePointCount = 0;
}

// Rebuilds the outline on every call from the current points. The object keeps ownership, and the
// returned pointer holds only until the outline is next rebuilt, freed or taken.
const POINT* KVDrawObj::UpdateDevicePoints()
{
    FreeDevicePoints();
    int count = 0;
    PointBuffer built = BuildDevicePoints(&count, m_cornerPointCounts);
    m_devicePoints = std::move(built);
    // A failed build leaves the count at 0, so pointer and count agree.
    m_devicePointCount = m_devicePoints ? count : 0;
    return m_devicePoints.get();
}

PointBuffer KVDrawObj::BuildDevicePoints(int* count, LONG* /*cornerCounts*/)
{
    *count = 0;
    PointBuffer built;
    switch (m_kind) {
    case kLine: built = BuildLineDevicePoints(count); break;
    case kRectangle:
    case kRoundRect: built = BuildRectOutline(count); break;
    case kArc: built = BuildArcOutline(count); break;
    case kPie: built = BuildPieOutline(count); break;
    case kEllipse: built = BuildEllipseOutline(count); break;
    case kPoly: built = BuildPolyOutline(count); break;
    default: break;
    }
    // An empty result is reported as null with a count of 0, whichever builder ran, so callers may
    // test either one.
    if (*count <= 0) {
        *count = 0;
        return nullptr;
    }
    return built;
}

// A line is its first two points; with fewer it has no outline.
PointBuffer KVDrawObj::BuildLineDevicePoints(int* count) const
{
    *count = m_pointCount >= 2 ? 2 : 0;
    return CopyPoints(m_points.get(), *count);
}

// Rebuilds the outline and passes ownership to the caller. The count is cleared with it, so the
// object does not claim points it no longer holds.
PointBuffer KVDrawObj::TakeDevicePoints(int* count)
{
    UpdateDevicePoints();
    *count = m_devicePointCount;
    PointBuffer taken = std::move(m_devicePoints);
    m_devicePointCount = 0;
    return taken;
}

// Maps the object's own points and corners in place between BeginTracking and EndTracking, builds
// the outline from them and hands it over. Origin and scale must be in place before the mapping,
// and SetDeviceScale is the caller's job.
PointBuffer KVDrawObj::GetDevicePolygon(int* count, const KVDrawContext& context,
                                        const RECT& rect)
{
    const BOOL wasTracking = m_tracking;
    BeginTracking();
    RECT device = rect;
    context.TwipsToDeviceRect(&device, TRUE);
    m_deviceOrigin = {device.left, device.top};
    const LONG roundness = m_roundness;
    LONG rx = roundness, ry = roundness;
    DocToDeviceExtent(&rx, &ry);
    // One roundness serves both directions, so the larger mapping is taken. The twips value is put
    // back by hand further down.
    m_roundness = std::max(rx, ry);
    DocToDevicePoints(m_points.get(), m_pointCount);
    DocToDevicePoints(m_corners, 4);
    UpdateDevicePoints();
    *count = m_devicePointCount;
    // Tracking that was already on belongs to whoever began it and is left running.
    if (!wasTracking)
        EndTracking();
    m_roundness = roundness;
    PointBuffer out = std::move(m_devicePoints);
    m_devicePointCount = 0;
    // The whole polygon is handed out one pixel further right and down than it was built.
    for (int i = 0; out && i < *count; ++i) {
        out[i].x += 1;
        out[i].y += 1;
    }
    return out;
}

// ---- Attributes -----------------------------------------------------------------------------

void KVDrawObj::SetLineAttributes(LONG style, LONG width, COLORREF color, COLORREF second,
                                  int8_t pattern, LONG extra)
{
    m_pen.style = style;
    m_pen.width = width;
    m_pen.foreColor = color;
    m_pen.backColor = second;
    m_pen.pattern = pattern;
    m_pen.auxValue = extra;
    // The dash step is carried unchanged across UpdateWidthMetrics, and the shadow gets the same
    // value so that its strokes match.
    const LONG paintWidth = m_pen.dashStep;
    m_pen.UpdateWidthMetrics();
    m_pen.dashStep = paintWidth;
    m_shade.dashStep = paintWidth;
}

// The width returned is the effective one cut to a SHORT, not the stored field, so it need not
// equal what SetLineAttributes was given.
void KVDrawObj::GetLineAttributes(LONG* style, SHORT* width, COLORREF* color, COLORREF* second,
                                  int8_t* pattern, LONG* extra) const
{
    *style = m_pen.style;
    *width = static_cast<SHORT>(m_pen.GetEffectiveWidth(FALSE));
    *color = m_pen.foreColor;
    *second = m_pen.backColor;
    *pattern = m_pen.pattern;
    *extra = m_pen.auxValue;
}

void KVDrawObj::SetFillAttributes(LONG kind, COLORREF fore, COLORREF back, int8_t mode)
{
    m_brush.fillKind = kind;
    // Explicit no-fill is tested first so that it cannot fall into the gradient range. From 17 up,
    // the kind is stored as a plain gradient plus the colour-list flag; the number passed in is
    // not kept, and GetFillAttributes returns the gradient kind.
    if (kind == KVDBrush::kExplicitNoFill) {
        m_brush.flags &= static_cast<BYTE>(~KVDBrush::kColorListFlag);
    } else if (kind >= 17) {
        m_brush.fillKind = KVDBrush::kPlainGradient;
        m_brush.flags |= KVDBrush::kColorListFlag;
    } else {
        m_brush.flags &= static_cast<BYTE>(~KVDBrush::kColorListFlag);
    }
    SetFillForeColor(fore);
    SetFillBackColor(back);
    m_brush.fillMode = mode;
    // A solid fill with mode 0 has nothing to paint and is stored as no fill. Other kinds keep
    // their kind with that mode.
    if (mode == 0 && m_brush.fillKind == KVDBrush::kSolidOrPattern)
        m_brush.fillKind = KVDBrush::kNoFill;
}

void KVDrawObj::GetFillAttributes(LONG* kind, COLORREF* fore, COLORREF* back,
                                  int8_t* mode) const
{
    *kind = m_brush.fillKind;
    *fore = GetFillPatternColor();
    *back = GetFillBackColor();
    *mode = m_brush.fillMode;
}

void KVDrawObj::SetShadowAttributes(COLORREF color, int8_t pattern, SHORT dx, SHORT dy, DWORD on)
{
    m_shade.SetValues(color, pattern, dx, dy, on);
}

void KVDrawObj::GetShadowAttributes(COLORREF* color, int8_t* pattern, SHORT* dx, SHORT* dy,
                                    DWORD* on) const
{
    m_shade.GetValues(color, pattern, dx, dy, on);
}

BOOL KVDrawObj::HasArrowEnds() const
{
    // Looks at the heads' own kinds, while PrepareDeviceCopies goes by m_startArrow and
    // m_endArrow. Code that changes one pair has to change the other, as AfterFlip does.
    return m_startHead.m_kind != 0 || m_endHead.m_kind != 0;
}

// Tells whether one plain platform call can draw the outline. Rectangles, ellipses and the like
// are drawn from an upright box, so a rotated or sheared one is refused; a polygon carries its
// real points and is not.
BOOL KVDrawObj::CanDrawDirect() const
{
    if (m_pen.style != KVDPen::kSolid || (m_pen.pattern != 1 && m_pen.pattern != 2))
        return FALSE;
    switch (m_kind) {
    case kLine:
        return !HasArrowEnds();
    case kRectangle:
    case kRoundRect: {
        if (m_freeForm)
            return FALSE;
        const SHORT w = static_cast<SHORT>(m_pen.GetEffectiveWidth(FALSE));
        // A square-cornered rectangle qualifies up to width 40, or 4 while tracking; with rounded
        // corners the width does not matter. A width of 60 is refused when square and accepted
        // when rounded.
        return w <= (m_tracking ? 4 : 40) || m_roundness != 0;
    }
    case kArc:
        return !m_freeForm && !HasArrowEnds();
    case kPie:
    case kEllipse:
        return !m_freeForm;
    case kPoly:
        return m_closed || !HasArrowEnds();
    default:
        return TRUE;
    }
}

// ---- Geometry -------------------------------------------------------------------------------

void KVDrawObj::GetStartPoint(POINT* point) const
{
    if (m_pointCount <= 0) {
        *point = {};
        return;
    }
    *point = m_points[0];
    // An arc's last point is its centre, so its far end is the point before it.
    if (m_kind == kArc && m_pointCount >= 2) {
        const POINT p = m_points[0];
        const POINT q = m_points[m_pointCount - 2];
        // The ends trade places when one lies both lower and further right than the other. From
        // (0, 0) to (10, 10) the start is (10, 10); from (0, 10) to (10, 0) it stays (0, 10).
        // GetEndPoint makes the same test and gives the other end.
        if ((p.x < q.x && p.y < q.y) || (q.x < p.x && q.y < p.y))
            *point = q;
    }
}

void KVDrawObj::GetEndPoint(POINT* point) const
{
    if (m_pointCount <= 0) {
        *point = {};
        return;
    }
    *point = m_points[m_pointCount - 1];
    if (m_kind == kArc && m_pointCount >= 2) {
        const POINT p = m_points[0];
        const POINT q = m_points[m_pointCount - 2];
        *point = ((p.x < q.x && p.y < q.y) || (q.x < p.x && q.y < p.y)) ? p : q;
    }
}

// The point arrives in the frame's parent coordinates, while the object's points are relative to
// the frame. A pie keeps its frame and gets a new arc; other kinds move one point and refit the
// frame around the result.
void KVDrawObj::MovePoint(KVKivOp* /*view*/, KVFrame* frame, POINT point, int index)
{
    if (!frame)
        return;
    const POINT origin = {frame->m_rect.left, frame->m_rect.top};
    if (m_kind == kPie) {
        if (m_pointCount < 2)
            return;
        const BOOL freeForm = m_freeForm;
        if (freeForm) {
            // Rotation comes off before shear and goes back on after it. RemoveRotation also sets
            // the centre that the shear steps work around.
            RemoveRotation();
            RemoveShear();
        }
        RECT b = BoundsOf(m_corners, 4);
        const LONG hw = (b.right - b.left) >> 1;
        const LONG hh = (b.bottom - b.top) >> 1;
        // A pie whose box is empty in either direction cannot be mapped onto its circle.
        if (hw <= 0 || hh <= 0) {
            // Leaving early must still restore the shear and rotation taken off above.
            if (freeForm) {
                ApplyShear();
                ApplyRotation();
            }
            return;
        }
        // The ellipse is stretched to a circle of its larger half-axis, where angles can be
        // measured directly. With half-axes 100 and 50, a y offset of 25 becomes 50 and is halved
        // again at the end.
        const LONG m = std::max(hw, hh);
        const POINT c = {(b.left + b.right) >> 1, (b.top + b.bottom) >> 1};
        POINT p = m_points[0];
        // The last arc point; the one after it is the centre.
        POINT q = m_points[m_pointCount - 2];
        POINT n = {point.x - origin.x, point.y - origin.y};
        RotatePoint(m_rotationCentre.x, m_rotationCentre.y, n.x, n.y, &n, -m_rotation);
        auto onCircle = [&](POINT& v) {
            // The product is formed in 64 bits, as two large 32-bit values could overflow before
            // the division.
            v.x = c.x + static_cast<LONG>(static_cast<int64_t>(v.x - c.x) * m / hw);
            v.y = c.y + static_cast<LONG>(static_cast<int64_t>(v.y - c.y) * m / hh);
        };
        onCircle(p);
        onCircle(q);
        onCircle(n);
        double a = 0, bAngle = 0;
        // Index 0 drags the start of the arc and any other index drags its end; the other side
        // keeps its angle.
        if (index == 0) {
            LineAngleRadians(c.x, c.y, p.x, p.y, &a);
            LineAngleRadians(c.x, c.y, n.x, n.y, &bAngle);
        } else {
            LineAngleRadians(c.x, c.y, n.x, n.y, &a);
            LineAngleRadians(c.x, c.y, q.x, q.y, &bAngle);
        }
        // Keeps the sweep running forwards past the zero direction: from 5.5 to 1.0 becomes 5.5 to
        // about 7.28.
        if (a > bAngle)
            bAngle += kTwoPi;
        int count = 0;
        PointBuffer arc = ArcPoints(m, a, bAngle, &count);
        for (int i = 0; i < count; ++i) {
            arc[i].x = c.x + static_cast<LONG>(static_cast<int64_t>(hw) * arc[i].x / m);
            arc[i].y = c.y + static_cast<LONG>(static_cast<int64_t>(hh) * arc[i].y / m);
        }
        m_points = std::move(arc);
        m_pointCount = m_points ? count : 0;
        if (freeForm) {
            ApplyShear();
            ApplyRotation();
        }
        m_freeForm = TRUE;
        return;
    }
    if (index < 0 || index >= m_pointCount)
        return;
    // The points go to the parent's coordinates so the new position can simply replace one of
    // them. With the frame at (100, 100) and points (0, 0) and (50, 50), moving the first to (80,
    // 120) gives a frame from (80, 120) to (150, 150) and points (0, 0) and (70, 30).
    for (LONG i = 0; i < m_pointCount; ++i) {
        m_points[i].x += origin.x;
        m_points[i].y += origin.y;
    }
    m_points[index] = point;
    const RECT b = BoundsOf(m_points.get(), m_pointCount);
    frame->SetRect(b, TRUE);
    frame->ResetCorners();
    for (LONG i = 0; i < m_pointCount; ++i) {
        m_points[i].x -= b.left;
        m_points[i].y -= b.top;
    }
    const LONG w = b.right - b.left, h = b.bottom - b.top;
    // Corners and rectangle start afresh as an upright box at the frame's origin, matching the
    // shifted points.
    m_corners[0] = {0, 0};
    m_corners[1] = {w, 0};
    m_corners[2] = {w, h};
    m_corners[3] = {0, h};
    m_rect = {0, 0, w, h};
    m_freeForm = TRUE;
}

void KVDrawObj::UpdateRectFromCorners()
{
    m_rect = BoundsOf(m_corners, 4);
}

void KVDrawObj::Rotate(double a, const POINT* centre)
{
    // The angle is negated because y grows downwards: 90 degrees carries a point right of the
    // centre to above it.
    const double theta = (360 - a) * kDegreesToRadians;
    const double s = std::sin(theta), k = std::cos(theta);
    POINT c;
    if (centre) {
        c = *centre;
    } else {
        UpdateRectFromCorners();
        c = {(m_rect.left + m_rect.right) >> 1, (m_rect.top + m_rect.bottom) >> 1};
    }
    m_rotationCentre = c;
    // The angle is rounded only for this test, so 89.7 counts as a quarter turn while the corners
    // still turn by the exact angle.
    const int64_t whole = static_cast<int64_t>(std::trunc(a + 0.5));
    // A plain rectangle turned by quarters is still upright. It becomes a new box at the origin
    // with four corner points and is not marked free-form, so the direct drawing routes stay open
    // to it.
    if (whole % 90 == 0 && !m_freeForm && (m_kind == kRectangle || m_kind == kRoundRect)) {
        for (POINT& p : m_corners)
            TurnPoint(p, c, k, s);
        UpdateRectFromCorners();
        // The four corners are copied in below, so there must be room for them.
        if (!m_points || m_pointCount < 4) {
            m_points.reset(new POINT[4]{});
            m_pointCount = 4;
        }
        const LONG w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
        m_rect = {0, 0, w, h};
        SetCornersFromRect();
        std::copy(m_corners, m_corners + 4, m_points.get());
        return;
    }
    ForPointsAndCorners([&](POINT& p) { TurnPoint(p, c, k, s); });
    // The shift comes from the corners alone, putting their top left at (0, 0). Points outside the
    // corners may still be negative.
    LONG mx = m_corners[0].x, my = m_corners[0].y;
    for (const POINT& p : m_corners) {
        mx = std::min(mx, p.x);
        my = std::min(my, p.y);
    }
    ForPointsAndCorners([&](POINT& p) {
        p.x -= mx;
        p.y -= my;
    });
    UpdateRectFromCorners();
    m_freeForm = TRUE;
}

// Turns the object by the angle between the two drag directions and returns that change in
// degrees. The stored rotation and its centre are left alone.
double KVDrawObj::RotateByDrag(POINT c, POINT from, POINT to)
{
    double a1 = 0, a2 = 0;
    LineAngle(c.x, c.y, from.x, from.y, &a1);
    LineAngle(c.x, c.y, to.x, to.y, &a2);
    const double theta = (a1 - a2) * kDegreesToRadians;
    const double s = std::sin(theta), k = std::cos(theta);
    ForPointsAndCorners([&](POINT& p) { TurnPoint(p, c, k, s); });
    UpdateRectFromCorners();
    const POINT topLeft = {m_rect.left, m_rect.top};
    ForPointsAndCorners([&](POINT& p) {
        p.x -= topLeft.x;
        p.y -= topLeft.y;
    });
    UpdateRectFromCorners();
    m_freeForm = TRUE;
    return a2 - a1;
}

// Uses the angle as given, so a positive value turns the opposite way to Rotate. Only the array
// passed in changes.
void KVDrawObj::RotatePoints(POINT c, POINT* points, int count, double a)
{
    const double theta = a * kDegreesToRadians;
    const double s = std::sin(theta), k = std::cos(theta);
    for (int i = 0; i < count; ++i)
        TurnPoint(points[i], c, k, s);
}

// Measures the angle of the edge from corner 3 to corner 2 and turns everything back by it about
// corner 3. Angle and centre stay in the object, where RemoveShear, ApplyShear and ApplyRotation
// read them.
void KVDrawObj::RemoveRotation()
{
    UpdateRectFromCorners();
    m_rotationCentre = m_corners[3];
    LineAngle(m_corners[3].x, m_corners[3].y, m_corners[2].x, m_corners[2].y, &m_rotation);
    const POINT c = m_rotationCentre;
    ForPointsAndCorners([&](POINT& p) { RotatePoint(c.x, c.y, p.x, p.y, &p, -m_rotation); });
}

void KVDrawObj::ApplyRotation()
{
    // Needs the angle and centre left by RemoveRotation; changing either in between would put the
    // shape somewhere else.
    const POINT c = m_rotationCentre;
    ForPointsAndCorners([&](POINT& p) { RotatePoint(c.x, c.y, p.x, p.y, &p, m_rotation); });
}

void KVDrawObj::ComputeShear(int type, LONG distance)
{
    const RECT b = BoundsOf(m_corners, 4);
    // An empty box counts as 1 wide or high, which avoids dividing by zero.
    auto extent = [](LONG e) { return e == 0 ? 1.0 : static_cast<double>(e); };
    switch (type) {
    case 0:
        // Types 0 and 1 shear vertically, 2 and 3 horizontally. In types 1 and 2 the moving side
        // lies left of or above the fixed one, so the divisor is negative and the side still
        // follows the drag: 20 over 100 gives 0.2 for type 0 and -0.2 for type 1.
        m_shearY = distance / extent(b.right - b.left);
        m_shearX = 0;
        break;
    case 1:
        m_shearY = distance / extent(b.left - b.right);
        m_shearX = 0;
        break;
    case 2:
        m_shearX = distance / extent(b.top - b.bottom);
        m_shearY = 0;
        break;
    case 3:
        m_shearX = distance / extent(b.bottom - b.top);
        m_shearY = 0;
        break;
    default:
        break;
    }
}

LONG KVDrawObj::GetShearExtent(int type, POINT p, POINT q) const
{
    if (type == 0 || type == 1)
        return q.y - p.y;
    if (type == 2 || type == 3)
        return q.x - p.x;
    return 0;
}

void KVDrawObj::RemoveShear()
{
    // Works out how far the left edge leans, then straightens it about corner 3. With corner 0 at
    // x = 30, corner 3 at x = 0 and a height of 100, the factor is -0.3; corner 0 lies 100 above
    // the centre, so 30 is taken off and it stands over corner 3.
    ComputeShear(2, m_corners[0].x - m_corners[3].x);
    // In an upside-down shape corner 3 lies above corner 0, so the lean counts the other way.
    if (m_corners[3].y - m_corners[0].y < 0)
        m_shearX = -m_shearX;
    if (m_corners[1].x - m_corners[0].x < 0)
        m_shearY = -m_shearY;
    const POINT c = m_rotationCentre;
    ForPointsAndCorners([&](POINT& p) {
        // The old x is kept because the y step below needs it after p.x has changed.
        const LONG x = p.x;
        p.x = TruncToLong(x - std::trunc((static_cast<double>(p.y) - c.y) * m_shearX));
        p.y = TruncToLong(c.y + std::trunc((static_cast<double>(x) - c.x) * m_shearY) +
                          (static_cast<double>(p.y) - c.y));
    });
}

void KVDrawObj::ApplyShear()
{
    // Adds back what RemoveShear took off, using the same centre and factors, so both must be
    // unchanged since then.
    const POINT c = m_rotationCentre;
    ForPointsAndCorners([&](POINT& p) {
        const LONG x = p.x;
        p.x = TruncToLong(x + std::trunc((static_cast<double>(p.y) - c.y) * m_shearX));
        p.y = TruncToLong(c.y + std::trunc((static_cast<double>(x) - c.x) * m_shearY) +
                          (static_cast<double>(p.y) - c.y));
    });
}

void KVDrawObj::Shear(int type, LONG a, LONG b, const POINT* centre)
{
    // A zero distance or extent counts as 1, so the divisions below are defined.
    const double da = a == 0 ? 1 : a;
    const double db = b == 0 ? 1 : b;
    double h = 0, v = 0;
    if (type == 0 || type == 1)
        h = da / db;
    else if (type == 2 || type == 3)
        v = db / da;
    POINT c = m_rotationCentre;
    if (centre) {
        c = *centre;
    } else {
        UpdateRectFromCorners();
        if (type == 0)
            c = {m_rect.left, m_rect.bottom};
        else if (type == 1 || type == 3)
            c = {m_rect.left, m_rect.top};
        else if (type == 2)
            c = {m_rect.right, m_rect.top};
    }
    // Whatever lies level with this centre stays put in a horizontal shear, and whatever lies
    // straight above or below it in a vertical one.
    m_rotationCentre = c;
    ForPointsAndCorners([&](POINT& p) {
        const LONG x = p.x;
        p.x = TruncToLong(x + std::trunc((static_cast<double>(p.y) - c.y) * h));
        p.y = TruncToLong(c.y + std::trunc((static_cast<double>(x) - c.x) * v) +
                          (static_cast<double>(p.y) - c.y));
    });
    LONG mx = m_corners[0].x, my = m_corners[0].y;
    for (const POINT& p : m_corners) {
        mx = std::min(mx, p.x);
        my = std::min(my, p.y);
    }
    ForPointsAndCorners([&](POINT& p) {
        p.x -= mx;
        p.y -= my;
    });
    UpdateRectFromCorners();
    m_freeForm = TRUE;
}

void KVDrawObj::ShearByDrag(int type, POINT p, POINT q)
{
    const LONG e = GetShearExtent(type, p, q);
    UpdateRectFromCorners();
    // The fixed corner lies on the side opposite the dragged one. In type 3 the top stays: a drag
    // of 20 on a height of 100 moves the bottom edge 20 sideways.
    POINT r = {0, 0};
    switch (type) {
    case 0: r = {m_rect.left, m_rect.top}; break;
    case 1: r = {m_rect.right, m_rect.top}; break;
    case 2: r = {m_rect.left, m_rect.bottom}; break;
    case 3: r = {m_rect.left, m_rect.top}; break;
    default: break;
    }
    // The factors depend on the box before it is sheared, so they are computed before any point
    // moves.
    ComputeShear(type, e);
    ForPointsAndCorners([&](POINT& pt) {
        const LONG x = pt.x;
        pt.x = TruncToLong(x + std::trunc((static_cast<double>(pt.y) - r.y) * m_shearX));
        pt.y = TruncToLong(pt.y + std::trunc((static_cast<double>(x) - r.x) * m_shearY));
    });
    UpdateRectFromCorners();
    // The factors have served their purpose, and left in place they could be applied again by
    // ApplyShear.
    m_shearX = m_shearY = 0;
    const POINT topLeft = {m_rect.left, m_rect.top};
    ForPointsAndCorners([&](POINT& pt) {
        pt.x -= topLeft.x;
        pt.y -= topLeft.y;
    });
    UpdateRectFromCorners();
    m_freeForm = TRUE;
}

// Scales points and corners to the size of R. With place they also move to its position; without
// it they stay relative to (0, 0) and are nudged back inside the new box.
void KVDrawObj::FitToRect(const RECT& R, BOOL place)
{
    if (m_pointCount <= 0)
        return;
    RECT b = BoundsOf(m_points.get(), m_pointCount);
    const RECT c = BoundsOf(m_corners, 4);
    // The box covers points and corners together, since curve points may lie outside the corners.
    b = {std::min(b.left, c.left), std::min(b.top, c.top), std::max(b.right, c.right),
         std::max(b.bottom, c.bottom)};
    const double W = b.right - b.left == 0 ? 1.0 : static_cast<double>(b.right - b.left);
    const double H = b.bottom - b.top == 0 ? 1.0 : static_cast<double>(b.bottom - b.top);
    // Scaling is about (0, 0). A box 200 wide fitted to 100 gives 0.5, so x = 150 becomes 75.
    const double sx = (static_cast<double>(R.right) - R.left) / W;
    const double sy = (static_cast<double>(R.bottom) - R.top) / H;
    m_rect = {0, 0, TruncToLong(W * sx), TruncToLong(H * sy)};
    auto scale = [&](POINT& p) {
        p.x = TruncToLong(std::trunc(p.x * sx));
        p.y = TruncToLong(std::trunc(p.y * sy));
    };
    if (place) {
        ForPointsAndCorners([&](POINT& p) {
            scale(p);
            p.x += R.left;
            p.y += R.top;
        });
        m_rect.left += R.left;
        m_rect.right += R.left;
        m_rect.top += R.top;
        m_rect.bottom += R.top;
        return;
    }
    // Finds the largest overshoot beyond the box in each direction and shifts all points by it. If
    // the box ends at 100 and a point reaches 103, every point moves 3 to the left. The corners
    // are only scaled.
    LONG u = 0, v = 0;
    for (LONG i = 0; i < m_pointCount; ++i) {
        POINT& p = m_points[i];
        scale(p);
        LONG ox = 0, oy = 0;
        if (p.x < m_rect.left)
            ox = p.x - m_rect.left;
        else if (p.x > m_rect.right)
            ox = p.x - m_rect.right;
        if (p.y < m_rect.top)
            oy = p.y - m_rect.top;
        else if (p.y > m_rect.bottom)
            oy = p.y - m_rect.bottom;
        // Compared in 64 bits, where even the lowest 32-bit value has an absolute value.
        if (std::abs(static_cast<int64_t>(ox)) > std::abs(static_cast<int64_t>(u)))
            u = ox;
        if (std::abs(static_cast<int64_t>(oy)) > std::abs(static_cast<int64_t>(v)))
            v = oy;
    }
    for (LONG i = 0; i < m_pointCount; ++i) {
        m_points[i].x -= u;
        m_points[i].y -= v;
    }
    for (POINT& p : m_corners)
        scale(p);
}

void KVDrawObj::FlipVertical()
{
    UpdateRectFromCorners();
    LONG h = m_rect.bottom - m_rect.top;
    // The mirror sum is made odd. A height of 100 uses 101, so 0 goes to 101 and 100 goes to 1.
    // The height stays the same, so a second flip uses the same sum and restores every point
    // exactly.
    if (h % 2 == 0)
        h += 1;
    FlipVerticalAt(h);
}

void KVDrawObj::FlipHorizontal()
{
    UpdateRectFromCorners();
    LONG w = m_rect.right - m_rect.left;
    // Same rule as for the vertical flip, applied to the width.
    if (w % 2 == 0)
        w += 1;
    FlipHorizontalAt(w);
}

namespace {
// After mirroring, an arc or pie runs its arc points the other way round and an arc trades its
// arrowheads end for end.
void AfterFlip(KVDrawObj& obj)
{
    // One less than the count, so the centre keeps its place at the end.
    if (obj.m_kind == KVDrawObj::kArc || obj.m_kind == KVDrawObj::kPie)
        ReversePoints(obj.m_points.get(), obj.m_pointCount - 1);
    if (obj.m_kind == KVDrawObj::kArc) {
        KVDArrow saved;
        saved.CopyFrom(obj.m_startHead);
        saved.m_sizeSet = obj.m_startHead.m_sizeSet;
        obj.m_startHead.CopyFrom(obj.m_endHead);
        obj.m_endHead.CopyFrom(saved);
        const LONG start = obj.m_startArrow;
        obj.m_startArrow = obj.m_endArrow;
        obj.m_endArrow = start;
        // The heads' kinds are set from the swapped arrow settings, keeping both records of the
        // arrowheads in step.
        obj.m_startHead.m_kind = obj.m_startArrow;
        obj.m_endHead.m_kind = obj.m_endArrow;
    }
    // Two flips cancel out. BuildKeptDevicePath includes this state when it looks up a kept path.
    obj.m_mirrored ^= 1;
}
}  // namespace

void KVDrawObj::FlipVerticalAt(LONG a)
{
    UpdateRectFromCorners();
    // Mirrors about the line at half of a, so a is the sum of a point's old and new coordinate.
    ForPointsAndCorners([&](POINT& p) { p.y = a - p.y; });
    AfterFlip(*this);
}

void KVDrawObj::FlipHorizontalAt(LONG a)
{
    UpdateRectFromCorners();
    ForPointsAndCorners([&](POINT& p) { p.x = a - p.x; });
    AfterFlip(*this);
}

namespace {
// The segment u -> v moved by d at right angles to it.
void OffsetSegment(POINT u, POINT v, LONG d, POINT out[2])
{
    double alpha = 0;
    LineAngle(u.x, u.y, v.x, v.y, &alpha);
    // Sets a point d below each end and turns it about that end by the segment's angle, which
    // leaves both moved points at right angles to the segment.
    RotatePoint(u.x, u.y, u.x, u.y + d, &out[0], alpha);
    RotatePoint(v.x, v.y, v.x, v.y + d, &out[1], alpha);
}
}  // namespace

// Returns a line parallel to p at the signed distance a - b, with as many points as p. Inner
// points are where neighbouring moved segments meet, so corners stay sharp.
PointBuffer KVDrawObj::OffsetOpenPolyline(const POINT* p, int n, LONG a, LONG b)
{
    if (!p || n < 2)
        return CopyPoints(p, n);
    const LONG d = a - b;
    PointBuffer out(new POINT[static_cast<size_t>(n)]);
    POINT seg[2];
    OffsetSegment(p[0], p[1], d, seg);
    out[0] = seg[0];
    int written = 1;
    POINT prev = p[0], cur = p[1];
    for (int i = 2; i < n; ++i) {
        // Equal neighbours have no direction to offset, so repeated points are stepped over until
        // a real segment is found.
        if (prev.x == cur.x && prev.y == cur.y) {
            cur = p[i];
        } else if (cur.x == p[i].x && cur.y == p[i].y) {
            continue;
        } else {
            POINT s1[2], s2[2];
            OffsetSegment(prev, cur, d, s1);
            OffsetSegment(cur, p[i], d, s2);
            SegmentIntersection(s1, s2, &out[written++]);
            prev = cur;
            cur = p[i];
        }
    }
    OffsetSegment(p[n - 2], p[n - 1], d, seg);
    // Skipped repeats leave slots free, and these take the moved end point. Five points with one
    // inner repeat give the start, two corners and the end twice.
    while (written < n)
        out[written++] = seg[1];
    return out;
}

PointBuffer KVDrawObj::OffsetClosedPolygon(const POINT* p, int n, LONG a, LONG b)
{
    if (!p || n < 2)
        return CopyPoints(p, n);
    const LONG d = a - b;
    PointBuffer out(new POINT[static_cast<size_t>(n)]);
    for (int i = 0; i < n; ++i) {
        POINT s1[2], s2[2];
        // The index wraps at both ends: point 0 uses the edge from the last point, and the last
        // point uses the edge back to 0. Adding n before the remainder keeps it from going
        // negative.
        OffsetSegment(p[(i + n - 1) % n], p[i], d, s1);
        OffsetSegment(p[i], p[(i + 1) % n], d, s2);
        SegmentIntersection(s1, s2, &out[i]);
    }
    return out;
}
