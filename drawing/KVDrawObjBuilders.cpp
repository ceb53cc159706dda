// The shape builders: the points of each simple shape from the points the user dragged.
#include <algorithm>
#include <cmath>

#include "drawing/CurveGenerators.h"
#include "drawing/KVDrawObj.h"
#include "platform/base/MulDiv.h"

namespace {
// All four are multiples of the same shortened pi, so quarter turns that share an end use the same
// value there.
constexpr double kHalfPi = 1.57079632675;
constexpr double kPi = 3.1415926535;
constexpr double kThreeHalvesPi = 4.71238898025;
constexpr double kTwoPi = 6.283185307;

// Orders the edges whichever way the user dragged: (30, 10) and (5, 40) give left 5, top 10, right
// 30, bottom 40.
RECT BoxOf(POINT a, POINT b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
}  // namespace

void LineAngleRadians(int x1, int y1, int x2, int y2, double* angle)
{
    LineAngle(x1, y1, x2, y2, angle);
    *angle *= kDegreesToRadians;
}

// Reads m_rect, so each builder assigns the rect first. The result is an upright box, and any
// turned corners held before are lost.
void KVDrawObj::SetCornersFromRect()
{
    m_corners[0] = {m_rect.left, m_rect.top};
    m_corners[1] = {m_rect.right, m_rect.top};
    m_corners[2] = {m_rect.right, m_rect.bottom};
    m_corners[3] = {m_rect.left, m_rect.bottom};
}

// The points keep the order of the drag while the rect is sorted, so the line's direction survives
// only in m_points.
void KVDrawObj::MakeLine(POINT first, POINT second)
{
    m_kind = kLine;
    const POINT points[2] = {first, second};
    SetPoints(points, 2);
    m_rect = BoxOf(first, second);
    SetCornersFromRect();
    SetClosed(FALSE);
    SetCurved(FALSE);
}

void KVDrawObj::MakeRoundRect(POINT first, POINT second, LONG roundness)
{
    // The kind comes before SetCornerRoundness, which tests it. The four stored points are the
    // bare corners; the rounding itself is held only as m_roundness.
    m_kind = kRoundRect;
    m_rect = BoxOf(first, second);
    SetCornersFromRect();
    SetPoints(m_corners, 4);
    SetCornerRoundness(roundness);
    SetClosed(TRUE);
    SetCurved(GetCornerRoundness() != 0);
}

void KVDrawObj::MakeRectangle(POINT first, POINT second)
{
    // This is a virtual call, so an override may run; the flags are set again afterwards to make
    // sure of straight edges.
    MakeRoundRect(first, second, 0);
    SetClosed(TRUE);
    SetCurved(FALSE);
}

// Builds a quarter of an ellipse in the box of the drag. The drag's angle selects which corner
// serves as centre and which quarter turn is generated, so each centre belongs with its own range.
void KVDrawObj::MakeArc(POINT first, POINT second)
{
    m_kind = kArc;
    m_rect = BoxOf(first, second);
    SetCornersFromRect();
    const LONG w = m_rect.right - m_rect.left;
    const LONG h = m_rect.bottom - m_rect.top;
    // The arc is generated on a circle with the longer side as radius and then only shrunk per
    // axis. With w 300 and h 100, x is kept and a y offset of 300 becomes 100.
    const LONG m = std::max(w, h);
    double a = 0;
    LineAngle(first.x, first.y, second.x, second.y, &a);
    POINT centre;
    double from, to;
    bool reverse = false;
    if (a < 90) {
        centre = {m_rect.left, m_rect.top};
        from = kThreeHalvesPi;
        to = kTwoPi;
    } else if (a < 180) {
        centre = {m_rect.right, m_rect.top};
        from = kPi;
        to = kThreeHalvesPi;
        reverse = true;
    } else if (a < 270) {
        centre = {m_rect.right, m_rect.bottom};
        from = kHalfPi;
        to = kPi;
    } else {
        centre = {m_rect.left, m_rect.bottom};
        from = 0;
        to = kHalfPi;
        reverse = true;
    }
    int n = 0;
    PointBuffer points = ArcPoints(m, from, to, &n);
    if (reverse)
        ReversePoints(points.get(), n - 1);
    for (int i = 0; i < n; ++i) {
        // A zero radius leaves every point at the centre.
        points[i].x = centre.x + (m ? MulDiv(points[i].x, w, m) : 0);
        points[i].y = centre.y + (m ? MulDiv(points[i].y, h, m) : 0);
    }
    m_points = std::move(points);
    m_pointCount = m_points ? n : 0;
    SetClosed(TRUE);
    SetCurved(TRUE);
}

// The point s sets both the radius and the starting angle, while e gives only the end angle, so
// its distance from c does not matter. The rect is the box of the full circle, not of the slice,
// which keeps c at its middle.
void KVDrawObj::MakePie(POINT s, POINT e, POINT c)
{
    m_kind = kPie;
    const double dx = static_cast<double>(c.x) - s.x;
    const double dy = static_cast<double>(c.y) - s.y;
    // The limit of 1e9 keeps the conversion within LONG. The fraction is cut off: offsets of 3 and
    // 4 give exactly 5.
    const LONG r = static_cast<LONG>(std::min(std::sqrt(dx * dx + dy * dy), 1e9));
    double a = 0, b = 0;
    LineAngleRadians(c.x, c.y, s.x, s.y, &a);
    LineAngleRadians(c.x, c.y, e.x, e.y, &b);
    m_rect = {c.x - r, c.y - r, c.x + r, c.y + r};
    SetCornersFromRect();
    // The end angle must not lie below the start: 270 to 90 degrees becomes 270 to 450, a sweep of
    // 180. Equal angles give an empty sweep, not a full circle.
    if (a > b)
        b += kTwoPi;
    int n = 0;
    PointBuffer points = ArcPoints(r, a, b, &n);
    for (int i = 0; i < n; ++i) {
        points[i].x += c.x;
        points[i].y += c.y;
    }
    m_points = std::move(points);
    m_pointCount = m_points ? n : 0;
    SetClosed(TRUE);
    SetCurved(TRUE);
}

void KVDrawObj::MakeEllipse(const RECT& given)
{
    m_kind = kEllipse;
    m_rect = BoxOf({given.left, given.top}, {given.right, given.bottom});
    SetCornersFromRect();
    // Halving drops an odd twip: a width of 101 gives hw 50, so the ellipse spans 100 from the
    // left edge.
    const LONG hw = (m_rect.right - m_rect.left) / 2;
    const LONG hh = (m_rect.bottom - m_rect.top) / 2;
    const LONG m = std::max(hw, hh);
    // With both sides at most 1 twip the radius is 0 and could not serve as the divisor below, so
    // a single point stands for the shape.
    if (m <= 0) {
        const POINT single = {m_rect.left, m_rect.top};
        SetPoints(&single, 1);
        return;
    }
    int n = 0;
    PointBuffer points = CirclePoints(m, &n);
    for (int i = 0; i < n; ++i) {
        points[i].x = m_rect.left + hw + MulDiv(points[i].x, hw, m);
        points[i].y = m_rect.top + hh + MulDiv(points[i].y, hh, m);
    }
    m_points = std::move(points);
    m_pointCount = m_points ? n : 0;
    SetClosed(TRUE);
    SetCurved(TRUE);
}

// The box is measured on the stored copy, so an empty list gives a rect of zeros. The closed and
// curved flags are not touched and remain the caller's choice.
void KVDrawObj::MakePoly(const POINT* points, int count)
{
    m_kind = kPoly;
    SetPoints(points, count);
    m_rect = {GetMinX(m_points.get(), m_pointCount), GetMinY(m_points.get(), m_pointCount),
              GetMaxX(m_points.get(), m_pointCount), GetMaxY(m_points.get(), m_pointCount)};
    SetCornersFromRect();
    SetFreeForm(TRUE);
}
