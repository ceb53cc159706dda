/*
 * Reduces stroke paths to pixel steps, corners and edge points, and works out which part of the
 * device a stroke can touch. Coordinate sums and differences are widened to 64 bits first, because
 * two 32-bit coordinates can lie further apart than 32 bits hold. JoinEdges rests on EdgePoints,
 * which in turn needs the direction of a side. A Reach refuses nothing until Bound has found a
 * clip box: before that its meeting tests accept every piece and InsideCircle denies, so the
 * stroke is drawn in full.
 */
#include "drawing/StrokeSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing/DrawGeometry.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

namespace stroke {
bool IsFar(POINT p, POINT q)
{
    return std::llabs(static_cast<int64_t>(q.x) - p.x) > 1 ||
           std::llabs(static_cast<int64_t>(q.y) - p.y) > 1;
}

JoinEdges::JoinEdges(POINT prev, POINT vertex, POINT next, LONG h, LONG g)
{
    // Both directions must be known before the edge points are set. The vertex gets two pairs, one
    // turned with each side, and the gap between them is what a join fills.
    LineAngle(prev.x, prev.y, vertex.x, vertex.y, &in);
    LineAngle(vertex.x, vertex.y, next.x, next.y, &out);
    EdgePoints(prev, in, h, g, &a, &a2);
    EdgePoints(vertex, in, h, g, &c, &c2);
    EdgePoints(vertex, out, h, g, &d, &d2);
    EdgePoints(next, out, h, g, &e, &e2);
}

void JoinEdges::MitrePoints(POINT* x, POINT* x2) const
{
    const POINT ca[2] = {c, a}, de[2] = {d, e};
    const POINT ca2[2] = {c2, a2}, de2[2] = {d2, e2};
    SegmentIntersection(ca, de, x);
    SegmentIntersection(ca2, de2, x2);
}

// Halves truncate toward zero, so the midpoint of 0 and 1 is 0, the starting point again. Callers
// that halve a run must therefore stop once IsFar is false, or they would make no progress.
POINT Midpoint(POINT p, POINT q)
{
    return {static_cast<LONG>((static_cast<int64_t>(p.x) + q.x) / 2),
            static_cast<LONG>((static_cast<int64_t>(p.y) + q.y) / 2)};
}

int NextDistinct(const POINT* points, int count, int i)
{
    for (int j = i + 1; j < count; ++j)
        if (!(points[j] == points[i]))
            return j;
    return -1;
}

// For a ring A, B, C, A the last point is A, so index 0 is passed over and 1 is returned. A count
// of 0 or 1 gives -1.
int FirstDistinctFromLast(const POINT* points, int count)
{
    for (int i = 0; i < count - 1; ++i)
        if (!(points[i] == points[count - 1]))
            return i;
    return -1;
}

void EdgePoints(POINT p, double direction, LONG h, LONG g, POINT* upper, POINT* lower)
{
    // The offsets are laid out as for a horizontal stroke and then turned about p. Only the lower
    // edge takes g, so h = 2 and g = 1 put the edges 5 apart.
    RotatePoint(p.x, p.y, p.x, p.y - h, upper, direction);
    RotatePoint(p.x, p.y, p.x, p.y + h + g, lower, direction);
}

bool TooLongToDash(const POINT* points, int count, bool closed)
{
    int64_t steps = 0;
    // The closing side is the extra turn at i = count - 1, where the modulus leads back to point
    // 0. A closed (0,0), (10,4), (10,0) counts 10 + 4 + 10 = 24 steps.
    for (int i = 0; i + 1 < count || (closed && i + 1 == count && count > 1); ++i) {
        const POINT p = points[i], q = points[(i + 1) % count];
        steps += std::max(std::llabs(int64_t{q.x} - p.x), std::llabs(int64_t{q.y} - p.y));
        if (steps > kMaxDashedSteps)
            return true;
    }
    return false;
}

void Reach::Bound(CDC* dc, int64_t margin)
{
    const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    RECT clip;
    // Without a clip box the bounds keep their earlier state.
    if (!hdc || GetClipBox(hdc, &clip) == ERROR)
        return;
    LOGPEN pen{};
    HGDIOBJ penObject = GetCurrentObject(hdc, OBJ_PEN);
    const LONG penWidth = penObject && GetObject(penObject, sizeof pen, &pen) ? pen.lopnWidth.x : 0;
    const int64_t reachOfPen = int64_t{std::abs(penWidth)} + 2;
    // Clip edges may come in either order, hence the min and max. A clip from 0 to 100 with a pen
    // 3 wide gives a box from -5 to 105; a margin of 10 widens the outer bounds to -15 and 115.
    m_boxLeft = int64_t{std::min(clip.left, clip.right)} - reachOfPen;
    m_boxRight = int64_t{std::max(clip.left, clip.right)} + reachOfPen;
    m_boxTop = int64_t{std::min(clip.top, clip.bottom)} - reachOfPen;
    m_boxBottom = int64_t{std::max(clip.top, clip.bottom)} + reachOfPen;
    margin = std::llabs(margin);
    m_left = m_boxLeft - margin;
    m_right = m_boxRight + margin;
    m_top = m_boxTop - margin;
    m_bottom = m_boxBottom + margin;
    m_bounded = true;
}

bool Reach::InsideCircle(double cx, double cy, double radius) const
{
    if (!m_bounded || radius <= 1)
        return false;
    const double r = radius - 1;
    // The larger distance on each axis gives the box corner farthest from the centre; if that one
    // is inside, the whole box is. With distances 3 and 4, radius 7 passes (25 < 36) but radius 6
    // does not (25 < 25).
    const double dx = std::max(std::abs(double(m_boxLeft) - cx), std::abs(double(m_boxRight) - cx));
    const double dy = std::max(std::abs(double(m_boxTop) - cy), std::abs(double(m_boxBottom) - cy));
    return dx * dx + dy * dy < r * r;
}

bool Reach::MeetsConvex(const POINT* corners, int count) const
{
    if (!m_bounded || count <= 0)
        return true;
    // Separating axes: the box's own, then the one across each edge of the polygon.
    int64_t left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min<int64_t>(left, corners[i].x);
        right = std::max<int64_t>(right, corners[i].x);
        top = std::min<int64_t>(top, corners[i].y);
        bottom = std::max<int64_t>(bottom, corners[i].y);
    }
    if (right < m_boxLeft || left > m_boxRight || bottom < m_boxTop || top > m_boxBottom)
        return false;
    const double box[4][2] = {{double(m_boxLeft), double(m_boxTop)},
                              {double(m_boxRight), double(m_boxTop)},
                              {double(m_boxRight), double(m_boxBottom)},
                              {double(m_boxLeft), double(m_boxBottom)}};
    for (int i = 0; i < count; ++i) {
        const POINT a = corners[i], b = corners[(i + 1) % count];
        const double nx = double(a.y) - b.y, ny = double(b.x) - a.x;
        // Repeated corners form an edge without a direction, which cannot separate anything.
        if (nx == 0 && ny == 0)
            continue;
        double low = nx * a.x + ny * a.y, high = low;
        for (int j = 0; j < count; ++j) {
            const double v = nx * corners[j].x + ny * corners[j].y;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        double boxLow = nx * box[0][0] + ny * box[0][1], boxHigh = boxLow;
        for (const auto& c : box) {
            const double v = nx * c[0] + ny * c[1];
            boxLow = std::min(boxLow, v);
            boxHigh = std::max(boxHigh, v);
        }
        // A pixel of slack along the axis for the rounding of the corners and the fill's edges.
        const double slack = std::hypot(nx, ny);
        // The normal is not of unit length, so projections are scaled by its length, and the slack
        // must be too: for a normal of (3, 4) one pixel counts as 5.
        if (boxHigh < low - slack || boxLow > high + slack)
            return false;
    }
    return true;
}
}  // namespace stroke
