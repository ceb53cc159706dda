// Where a frame lies and what it covers: its rectangles, handles and the four corner points that
// carry rotation and shear.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVHandleTolerance.h"

namespace {
// Keeps a frame's upright rectangle and the four corner points that carry its rotation and shear,
// and answers hit tests from the rectangle. SetRect carries the corners along into the new
// rectangle, while UpdateRectFromCorners goes the other way. Flipping, rotating and shearing
// change the corners but not m_rect, so a caller that needs the rectangle to match must call
// UpdateRectFromCorners afterwards.
constexpr double kPi = 3.1415926535;

// The sum is taken in 64 bits so that large coordinates do not overflow, and the shift rounds
// down: 3 and 6 give 4, -3 and 0 give -2.
LONG Centre(LONG a, LONG b) { return static_cast<LONG>((static_cast<int64_t>(a) + b) >> 1); }

LONG MapCoordinate(LONG v, LONG oldCentre, int64_t oldSize, LONG newCentre, int64_t newSize)
{
    // A zero old size cannot be divided by. All its points lie on the old centre, so their
    // distance is 0 and they land on the new centre whatever the scale. Otherwise, 25 in a box of
    // size 100 about 50 maps to 100 in one of size 400 about 200.
    const float scale = oldSize == 0 ? static_cast<float>(newSize)
                                     : static_cast<float>(newSize) / static_cast<float>(oldSize);
    // In 64 bits and clamped: a damaged or imported rectangle of extreme size must not overflow.
    const double mapped = static_cast<double>(newCentre) +
                          static_cast<double>(static_cast<float>(static_cast<int64_t>(v) - oldCentre) * scale);
    return static_cast<LONG>(std::clamp(mapped, -2147483648.0, 2147483647.0));
}

// The reach is a square around the handle, its edges included, not a circle.
bool Within(POINT p, POINT handle, int tolerance)
{
    return std::abs(static_cast<int64_t>(p.x) - handle.x) <= tolerance &&
           std::abs(static_cast<int64_t>(p.y) - handle.y) <= tolerance;
}
}  // namespace

void KVFrame::SetRect(const RECT& rect, BOOL mapCorners)
{
    // Tables and cell texts with an outline shape keep their corners when the rectangle changes.
    const bool tableWithShape =
        (m_kind == frame_kind::kTable || m_kind == frame_kind::kCellText) && m_pOutlineShape;
    // The old box is the bounds of the corners, not m_rect, so turned or sheared corners are
    // fitted as a whole. Corners fresh from ResetCorners, spanning 0 to 1000, land exactly on the
    // corners of the new rectangle.
    if (mapCorners && !tableWithShape)
        MapCornersToRect(GetCornersBounds(), rect);
    m_rect = rect;
}

CRect KVFrame::GetOuterRect() const
{
    return CRect(m_rect.left - m_outerMargins.left, m_rect.top - m_outerMargins.top,
                 m_rect.right + m_outerMargins.right, m_rect.bottom + m_outerMargins.bottom);
}

LONG KVFrame::GetWidth(BOOL withMargins) const
{
    return m_rect.right - m_rect.left + (withMargins ? m_outerMargins.left + m_outerMargins.right : 0);
}

LONG KVFrame::GetHeight(BOOL withMargins) const
{
    return m_rect.bottom - m_rect.top + (withMargins ? m_outerMargins.top + m_outerMargins.bottom : 0);
}

// Cell texts, headers and footers never count as inside; for other kinds, touching the edges still
// does.
BOOL KVFrame::IsInsideRect(const RECT& rect) const
{
    if (m_kind == frame_kind::kCellText || m_kind == frame_kind::kHeader || m_kind == frame_kind::kFooter)
        return FALSE;
    return m_rect.left >= rect.left && m_rect.top >= rect.top && m_rect.right <= rect.right &&
           m_rect.bottom <= rect.bottom;
}

// Mode 0 gives the bare rectangle, mode 2 the extent with its members and one unit more to the
// right and below, and other modes add the outer margins and room for the handles.
void KVFrame::GetBounds(RECT* out, int mode)
{
    if (!out)
        return;
    CRect bounds(m_rect);
    if (mode == 0) {
        *out = bounds;
        return;
    }
    if (m_kind == frame_kind::kGroup) {
        PrepareContent();
        if (KVFrameList* members = GetMemberList()) {
            RECT inner;
            members->GetBounds(&inner, 2);
            // The members' box is used only when there are members, so an empty group keeps its
            // own rectangle.
            if (!members->IsEmpty())
                bounds.UnionRect(&bounds, &inner);
        }
    }
    // Outline shapes, drawing objects and tables report their painted bounds themselves; until
    // their classes are there a frame covers its rectangle.
    bounds.right += 1;
    bounds.bottom += 1;
    if (mode != 2) {
        bounds.left -= m_outerMargins.left;
        bounds.top -= m_outerMargins.top;
        bounds.right += m_outerMargins.right;
        bounds.bottom += m_outerMargins.bottom;
        // Four tolerances on each side: with a tolerance of 5 the box grows by 20 all round,
        // beyond the margins.
        const LONG grow = 4 * static_cast<LONG>(g_handleTolerance);
        bounds.InflateRect(grow, grow);
    }
    *out = bounds;
}

// Handles 1 to 4 are the corners clockwise from the top left, 5 to 8 the side middles clockwise
// from the top; other numbers give the centre. They lie on m_rect, so rotation does not move them.
CPoint KVFrame::GetHandlePoint(int handle) const
{
    const RECT& r = m_rect;
    const LONG cx = (r.left + r.right) / 2;
    const LONG cy = (r.top + r.bottom) / 2;
    switch (handle) {
    case 1: return CPoint(r.left, r.top);
    case 2: return CPoint(r.right, r.top);
    case 3: return CPoint(r.right, r.bottom);
    case 4: return CPoint(r.left, r.bottom);
    case 5: return CPoint(cx, r.top);
    case 6: return CPoint(r.right, cy);
    case 7: return CPoint(cx, r.bottom);
    case 8: return CPoint(r.left, cy);
    default: return CPoint(cx, cy);
    }
}

int KVFrame::HitTestHandle(POINT point, int tolerance) const
{
    if (tolerance < 1)
        tolerance = kDefaultHandleTolerance;
    if (m_kind == frame_kind::kCellText)
        return -1;
    // Rejects points beyond the widened rectangle before trying the handles, in 64 bits so that
    // adding the tolerance cannot overflow.
    if (point.x < static_cast<int64_t>(m_rect.left) - tolerance ||
        point.x > static_cast<int64_t>(m_rect.right) + tolerance ||
        point.y < static_cast<int64_t>(m_rect.top) - tolerance ||
        point.y > static_cast<int64_t>(m_rect.bottom) + tolerance)
        return -1;
    // The first match wins, so corners go before sides on small frames. On a frame 10 wide with
    // tolerance 8, a point at the middle of the top edge gives handle 1, not 5.
    for (int handle = 1; handle <= 8; ++handle)
        if (Within(point, GetHandlePoint(handle), tolerance))
            return handle;
    return -1;
}

// Unlike HitTestHandle, the tolerance is used as given, and 0 means the exact rectangle with its
// edges.
BOOL KVFrame::HitTest(POINT point, int tolerance) const
{
    return point.x >= static_cast<int64_t>(m_rect.left) - tolerance &&
           point.x <= static_cast<int64_t>(m_rect.right) + tolerance &&
           point.y >= static_cast<int64_t>(m_rect.top) - tolerance &&
           point.y <= static_cast<int64_t>(m_rect.bottom) + tolerance;
}

void KVFrame::GetCorners(POINT out[4]) const { std::copy(m_corners, m_corners + 4, out); }

void KVFrame::SetCorners(const POINT corners[4]) { std::copy(corners, corners + 4, m_corners); }

// A 1000 by 1000 square, clockwise from the top left, that only gives the shape; SetRect with
// mapping scales it to the frame. The fourth point must stay the bottom left, which
// GetRotationGeometry uses as its reference.
void KVFrame::ResetCorners()
{
    m_corners[0] = {0, 0};
    m_corners[1] = {1000, 0};
    m_corners[2] = {1000, 1000};
    m_corners[3] = {0, 1000};
}

CRect KVFrame::GetCornersBounds() const
{
    // Starts from the first corner rather than from zero, which would pull the box towards the
    // origin.
    CRect box(m_corners[0].x, m_corners[0].y, m_corners[0].x, m_corners[0].y);
    for (const POINT& p : m_corners) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

void KVFrame::UpdateRectFromCorners() { m_rect = GetCornersBounds(); }

void KVFrame::MapCornersToRect(const RECT& oldBox, const RECT& newBox)
{
    const LONG ocx = Centre(oldBox.left, oldBox.right), ocy = Centre(oldBox.top, oldBox.bottom);
    const LONG ncx = Centre(newBox.left, newBox.right), ncy = Centre(newBox.top, newBox.bottom);
    const int64_t ow = int64_t{oldBox.right} - oldBox.left, oh = int64_t{oldBox.bottom} - oldBox.top;
    const int64_t nw = int64_t{newBox.right} - newBox.left, nh = int64_t{newBox.bottom} - newBox.top;
    // A point on an edge of the old box goes to that edge of the new one. Scaled about the
    // centres, which round down, an edge of a box of odd size came out units off, and a frame
    // sized there and back (a text frame whose width follows its text is widened to its room and
    // shrunk back each time its text is laid out) kept its corners off its rectangle.
    auto edge = [](LONG v, LONG oldLow, LONG oldHigh, int64_t oldSize, LONG newLow, LONG newHigh, LONG mapped) {
        // In a box of no extent both edges coincide, so the edge test would send each point to the
        // low edge; the mapped centre is used instead.
        if (oldSize == 0)
            return mapped;
        // From 0..5 to 0..10 the centres are 2 and 5, so scaling alone would send 5 to 11; the
        // edge rule gives 10.
        return v == oldLow ? newLow : v == oldHigh ? newHigh : mapped;
    };
    auto map = [&](POINT& p) {
        const LONG x = MapCoordinate(p.x, ocx, ow, ncx, nw);
        const LONG y = MapCoordinate(p.y, ocy, oh, ncy, nh);
        p.x = edge(p.x, oldBox.left, oldBox.right, ow, newBox.left, newBox.right, x);
        p.y = edge(p.y, oldBox.top, oldBox.bottom, oh, newBox.top, newBox.bottom, y);
    };
    for (POINT& p : m_corners)
        map(p);
    // The rotation centre moves with the corners, so it keeps its relative place in the resized
    // frame.
    map(m_rotationCentre);
}

void KVFrame::FlipCornersHorizontally(const RECT& about)
{
    // Twice the middle of the given rectangle, so the mirror is a single subtraction: about 10..20
    // the axis is 30 and 12 becomes 18.
    const LONG axis = 2 * (about.left + (about.right - about.left) / 2);
    for (POINT& p : m_corners)
        p.x = axis - p.x;
}

void KVFrame::FlipCornersVertically(const RECT& about)
{
    const LONG axis = 2 * (about.top + (about.bottom - about.top) / 2);
    for (POINT& p : m_corners)
        p.y = axis - p.y;
}

void KVFrame::RotateCorners(double angle, const POINT* centre)
{
    // The centre is remembered as the frame's rotation centre; with none given, it is the middle
    // of m_rect.
    m_rotationCentre = centre ? *centre
                              : POINT{Centre(m_rect.left, m_rect.right), Centre(m_rect.top, m_rect.bottom)};
    // The y axis points down, so the angle is taken from 360 to make positive angles turn
    // counter-clockwise on the screen: by 90, a point 10 to the right of the centre goes 10 above
    // it.
    const double u = (360.0 - angle) * kPi / 180.0;
    const double c = std::cos(u), s = std::sin(u);
    for (POINT& p : m_corners) {
        const double dx = static_cast<double>(p.x) - m_rotationCentre.x;
        const double dy = static_cast<double>(p.y) - m_rotationCentre.y;
        // Only the turned distance is truncated, towards the centre, before the centre is added
        // back. m_rotation is not changed here; AddRotation keeps that sum.
        p.x = m_rotationCentre.x + static_cast<LONG>(std::trunc(dx * c - dy * s));
        p.y = m_rotationCentre.y + static_cast<LONG>(std::trunc(dy * c + dx * s));
    }
}

namespace {
// The direction from one point to another, counter-clockwise on the screen, 0 <= angle < 360.
double ScreenDirection(POINT from, POINT to)
{
    // Vertical directions are settled first because the division below needs different x values;
    // two equal points give 0.
    if (from.x == to.x)
        return from.y == to.y ? 0.0 : (from.y > to.y ? 90.0 : 270.0);
    if (from.y == to.y)
        return to.x > from.x ? 0.0 : 180.0;
    double a = std::atan((static_cast<double>(from.y) - to.y) / (static_cast<double>(to.x) - from.x)) * 180.0 / kPi;
    // The arctangent covers only the right half, so leftward directions add 180 and those to the
    // lower right add 360. From (0,0) to (10,10) it gives -45, hence 315.
    if (to.x < from.x)
        a += 180.0;
    else if (from.y < to.y)
        a += 360.0;
    return a;
}
}  // namespace

void KVFrame::GetRotationGeometry(POINT* reference, double* angle, double* ratio, int* zero) const
{
    const POINT ref = m_corners[3];
    // The bottom edge, from the fourth corner to the third, gives the rotation, since a horizontal
    // shear leaves its direction unchanged.
    const double a = ScreenDirection(ref, m_corners[2]);
    // The first corner turned back about the reference (clockwise on the screen by a).
    const double u = a * kPi / 180.0;
    const double dx = static_cast<double>(m_corners[0].x) - ref.x;
    const double dy = static_cast<double>(m_corners[0].y) - ref.y;
    const double backX = dx * std::cos(u) - dy * std::sin(u);
    const double backY = dy * std::cos(u) + dx * std::sin(u);
    if (reference)
        *reference = ref;
    if (angle)
        *angle = a;
    // What remains after turning back is the shear, sideways offset per height. With the reference
    // at (0,100), the first corner at (30,0) and no rotation, it is 30 / -100 = -0.3. A height
    // under half a unit gives 0 instead of a division by almost nothing.
    if (ratio)
        *ratio = std::fabs(backY) < 0.5 ? 0.0 : backX / backY;
    if (zero)
        *zero = 0;
}

// Modes 0 and 1 slide the corners sideways in proportion to their height from the reference, modes
// 2 and 3 up or down by their sideways distance. Within each pair the modes differ only in the
// default reference.
void KVFrame::ShearCorners(int mode, LONG a, LONG b, const POINT* reference)
{
    POINT ref;
    if (reference)
        ref = *reference;
    else if (mode == 0)
        ref = {m_rect.left, m_rect.bottom};
    else if (mode == 2)
        ref = {m_rect.right, m_rect.top};
    else
        ref = {m_rect.left, m_rect.top};
    // Set before the zero checks, so a shear that moves no corner still changes the rotation
    // centre.
    m_rotationCentre = ref;
    if (mode == 0 || mode == 1) {
        if (b == 0)
            return;
        // With a = 50, b = 100 and the reference at y = 100, a corner at y = 0 moves by -100 * 0.5
        // = -50, while those level with the reference stay.
        const double ratio = static_cast<double>(a) / b;
        for (POINT& p : m_corners)
            p.x += static_cast<LONG>(std::trunc((static_cast<double>(p.y) - ref.y) * ratio));
    } else if (mode == 2 || mode == 3) {
        if (a == 0)
            return;
        const double ratio = static_cast<double>(b) / a;
        for (POINT& p : m_corners)
            p.y += static_cast<LONG>(std::trunc((static_cast<double>(p.x) - ref.x) * ratio));
    }
}

// Adds to the stored angle only and turns no corners; a sum of 360 or more wraps, so 350 plus 20
// gives 10.
void KVFrame::AddRotation(double angle)
{
    m_rotation += angle;
    while (m_rotation >= 360.0)
        m_rotation -= 360.0;
}
