// Turning and skewing an autoshape's built outlines, and the pointer test of its rectangle.
#include <algorithm>
#include <cmath>

#include "docmodel/KVKivOp.h"
#include "drawing/DrawGeometry.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateMath.h"
#include "platform/base/MulDiv.h"

namespace {
// Degrees to radians for the angle that removes or reapplies a turn.
double TurnRadians(double degrees)
{
    return degrees * (1.0 / 180) * kDrawPi;
}

}  // namespace

// Each offset is truncated before the centre is added back, so a turn followed by its opposite can
// leave a point a unit off. With y growing downwards a positive angle turns clockwise: a quarter
// turn takes offset (10, 0) to (0, 10).
void KVTemplate::RotateAbout(POINT c, double radians)
{
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    ForEachTransformedPoint([&](POINT& p, bool) {
        const double dx = static_cast<double>(p.x) - c.x;
        const double dy = static_cast<double>(p.y) - c.y;
        p = {c.x + TruncToLong(dx * cs - dy * sn), c.y + TruncToLong(dx * sn + dy * cs)};
    });
}

void KVTemplate::SkewAbout(POINT c, double kx, double ky)
{
    // Outline points truncate offset and shift together, the others truncate the shift alone, so
    // they can differ by one: offset 10 with shift -2.5 gives 7 for an outline point and 8
    // otherwise.
    ForEachTransformedPoint([&](POINT& p, bool outline) {
        const double dx = static_cast<double>(p.x) - c.x;
        const double dy = static_cast<double>(p.y) - c.y;
        if (outline)
            p = {c.x + TruncToLong(dx + dy * kx), c.y + TruncToLong(dy + dx * ky)};
        else
            p = {p.x + TruncToLong(dy * kx), p.y + TruncToLong(dx * ky)};
    });
}

void KVTemplate::MoveToRectOrigin()
{
    const LONG left = m_rect.left;
    const LONG top = m_rect.top;
    ForEachTransformedPoint([&](POINT& p, bool) {
        p.x -= left;
        p.y -= top;
    });
}

double KVTemplate::RotateByPoints(POINT centre, POINT p1, POINT p2)
{
    double a1 = 0;
    double a2 = 0;
    LineAngle(centre.x, centre.y, p1.x, p1.y, &a1);
    LineAngle(centre.x, centre.y, p2.x, p2.y, &a2);
    // In degrees and not brought into a range: angles of 10 and 350 give -340, which turns the
    // points just as 20 would.
    const double theta = a1 - a2;
    RotateAbout(centre, theta * kDegreesToRadians);
    MoveToRectOrigin();
    SetFreeForm(TRUE);
    return theta;
}

void KVTemplate::TurnOutlines(double degrees, POINT centre)
{
    // A shape never turned or skewed may not have its corners yet: they are its rectangle's.
    if (std::all_of(m_corners + 1, m_corners + 4, [&](const POINT& p) { return p.x == m_corners[0].x && p.y == m_corners[0].y; }))
        SetCornersFromRect();
    RotateAbout(centre, (360 - degrees) * kDegreesToRadians);
    // The shift comes from the turned corners alone, and has to be applied before the rectangle is
    // taken from them.
    LONG left = m_corners[0].x, top = m_corners[0].y;
    for (const POINT& p : m_corners) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
    }
    ForEachTransformedPoint([&](POINT& p, bool) {
        p.x -= left;
        p.y -= top;
    });
    UpdateRectFromCorners();
    SetFreeForm(TRUE);
}

void KVTemplate::RemoveCornerRotation()
{
    // ReapplyRotation turns about this same centre by 360 less the angle, so neither may change
    // between the two calls.
    SetRotationCentre((m_rect.left + m_rect.right) >> 1, (m_rect.top + m_rect.bottom) >> 1);
    double angle = 0;
    LineAngle(m_corners[0].x, m_corners[0].y, m_corners[1].x, m_corners[1].y, &angle);
    SetRotation(angle);
    RotateAbout(m_rotationCentre, TurnRadians(angle));
}

void KVTemplate::ReapplyRotation()
{
    RotateAbout(m_rotationCentre, TurnRadians(360 - m_rotation));
}

void KVTemplate::RemoveCornerSkew()
{
    // The x distance from corner 3 to corner 0 measures the skew only once the edge from corner 0
    // to 1 is level, so RemoveCornerRotation goes first; it also sets the centre used here.
    ComputeShear(2, m_corners[0].x - m_corners[3].x);
    SkewAbout(m_rotationCentre, -m_shearX, m_shearY);
    // With the sign turned, ReapplySkew's identical call works the other way: a factor of 0.25 is
    // applied as -0.25 here and as 0.25 there.
    m_shearX = -m_shearX;
}

void KVTemplate::ReapplySkew()
{
    SkewAbout(m_rotationCentre, -m_shearX, m_shearY);
}

void KVTemplate::SkewSide(int side, POINT from, POINT to)
{
    const LONG d = GetShearExtent(side, from, to);
    const LONG grow = d < 0 ? -d : d;
    if (side == 0 || side == 1)
        m_rect.bottom += grow;
    else if (side == 2 || side == 3)
        m_rect.right += grow;
    // The growth above moves none of the edges a pivot uses: side 1 grows the bottom but pivots on
    // right and top, side 2 grows the right but pivots on left and bottom.
    POINT centre = {m_rect.left, m_rect.top};
    if (side == 1)
        centre = {m_rect.right, m_rect.top};
    else if (side == 2)
        centre = {m_rect.left, m_rect.bottom};
    ComputeShear(side, d);
    SkewAbout(centre, m_shearX, m_shearY);
    m_shearX = 0;
    m_shearY = 0;
    MoveToRectOrigin();
    SetFreeForm(TRUE);
}

BOOL KVTemplate::HitTestBounds(const KVKivOp* view, POINT pt) const
{
    if (!view)
        return FALSE;
    // Everything is compared in device pixels of the view.
    const int sx = view->m_dpiX * view->m_zoom / 100;
    const int sy = view->m_dpiY * view->m_zoom / 100;
    // One millimetre in pixels whatever the zoom, while the pen's half width follows it: at 96
    // dpi, 57 twips give 4 pixels.
    const int tolerance = MulDiv(MulDiv(1, 14400, 254), view->m_dpiX, 1440);
    const int halfPen = MulDiv(m_pen.GetEffectiveWidth(FALSE), sx, 1440) / 2;
    const int grow = tolerance + halfPen;
    const int x = MulDiv(pt.x, sx, 1440);
    const int y = MulDiv(pt.y, sy, 1440);
    return x >= MulDiv(m_rect.left, sx, 1440) - grow && x <= MulDiv(m_rect.right, sx, 1440) + grow &&
           y >= MulDiv(m_rect.top, sy, 1440) - grow && y <= MulDiv(m_rect.bottom, sy, 1440) + grow;
}
