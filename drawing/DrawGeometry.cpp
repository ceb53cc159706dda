/*
 * Computes directions, rotations, crossings and bounds on integer points, working in double and
 * saturating on the way back to 32 bits. ThickPolylineBounds starts from the bare points, then
 * adds the joins and the segments; both get their edge points by moving a vertex half the width up
 * or down and turning it by the line's angle. The UnionRect functions only widen, so the rectangle
 * must already hold valid bounds when they are called.
 */
#include "drawing/DrawGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "platform/base/Geometry.h"

namespace {
// A double as a 32-bit coordinate: out-of-range values saturate and NaN becomes 0, so hostile
// coordinates give a wrong point rather than undefined behaviour.
LONG ClampToLong(double v)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    if (v <= static_cast<double>(std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(v);
}

LONG TruncToLong(double v) { return ClampToLong(std::trunc(v)); }

LONG RoundHalfAway(double v) { return ClampToLong(v < 0 ? v - 0.5 : v + 0.5); }

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

POINT Turned(POINT centre, int px, int py, double angle)
{
    POINT out;
    RotatePoint(centre.x, centre.y, px, py, &out, angle);
    return out;
}

void Take(POINT p, RECT* rc) { UnionRectPoint(p.x, p.y, rc); }

// How one line of LineIntersection is given.
struct LineForm {
    bool horizontal = false;
    bool vertical = false;
    double slope = 0;
    double intercept = 0;
};

// Gives the line as y = slope * x + intercept unless it runs along an axis, where one coordinate
// is fixed instead. For (1, 1) and (3, 5) the slope is -4 / -2 = 2 and the intercept 1 - 2 = -1.
// Equal points would count as horizontal, so LineIntersection turns them away first.
LineForm Classify(POINT a, POINT b)
{
    LineForm f;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dx = static_cast<double>(a.x) - b.x;
    if (dy == 0) {
        f.horizontal = true;
    } else if (dx == 0) {
        f.vertical = true;
    } else {
        f.slope = dy / dx;
        f.intercept = a.y - f.slope * a.x;
    }
    return f;
}

bool Slanted(const LineForm& f) { return !f.horizontal && !f.vertical; }
}  // namespace

void UnionRectPoint(int x, int y, RECT* rc)
{
    if (!rc)
        return;
    rc->right = std::max<LONG>(rc->right, x);
    rc->bottom = std::max<LONG>(rc->bottom, y);
    rc->left = std::min<LONG>(rc->left, x);
    rc->top = std::min<LONG>(rc->top, y);
}

void LineAngle(int x1, int y1, int x2, int y2, double* angle)
{
    double a;
    if (x1 == x2) {
        a = y1 == y2 ? 0 : (y1 > y2 ? 90 : 270);
    } else if (y1 == y2) {
        a = x2 > x1 ? 0 : 180;
    } else {
        const double dy = static_cast<double>(y1) - y2;
        const double dx = static_cast<double>(x2) - x1;
        // The y difference is taken backwards because screen y grows downwards. The arctangent
        // covers only -90 to 90 degrees, so lines going left get 180 added and lines going down to
        // the right get 360. From (0, 0) to (-10, -10) it gives -45, corrected to 135.
        a = std::atan(dy / dx) * kRadiansToDegrees;
        if (x2 < x1)
            a += 180;
        else if (y1 < y2)
            a += 360;
    }
    *angle = a;
}

void RotatePoint(int cx, int cy, int px, int py, POINT* out, double angle)
{
    // With y growing downwards, the usual rotation matrix turns clockwise on the screen, so the
    // complement of the angle is used. For 90 degrees theta is 270, and (10, 0) about the origin
    // goes to (0, -10), straight above.
    const double theta = 360 - angle;
    if (std::fmod(std::trunc(theta), 360.0) == 0) {
        out->x = px;
        out->y = py;
        return;
    }
    const double r = theta * kDegreesToRadians;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double dx = static_cast<double>(px) - cx;
    const double dy = static_cast<double>(py) - cy;
    // The offset is rounded before the centre is added, so opposite offsets stay mirrored about
    // the centre: 2.5 becomes 3 and -2.5 becomes -3.
    out->x = melvar::geom::Add(cx, RoundHalfAway(c * dx - s * dy));
    out->y = melvar::geom::Add(cy, RoundHalfAway(c * dy + s * dx));
}

void LineIntersection(POINT p1, POINT p2, POINT p3, POINT p4, POINT* out)
{
    // The average is stored first so that each early return below leaves a defined point. Four
    // 32-bit values can overflow 32 bits, hence the 64-bit sums; the shift rounds down, so a sum
    // of -5 gives -2.
    const int64_t sumX = int64_t{p1.x} + p2.x + p3.x + p4.x;
    const int64_t sumY = int64_t{p1.y} + p2.y + p3.y + p4.y;
    out->x = static_cast<LONG>(sumX >> 2);
    out->y = static_cast<LONG>(sumY >> 2);
    if (SamePoint(p1, p2) || SamePoint(p3, p4))
        return;

    const LineForm l1 = Classify(p1, p2);
    const LineForm l2 = Classify(p3, p4);
    bool xFixed = false, yFixed = false;
    LONG x = 0, y = 0;
    if (l1.vertical || l2.vertical) {
        x = l1.vertical ? p1.x : p3.x;
        xFixed = true;
    }
    if (l1.horizontal || l2.horizontal) {
        y = l1.horizontal ? p1.y : p3.y;
        yFixed = true;
    }
    if (xFixed && yFixed) {
        out->x = x;
        out->y = y;
        return;
    }
    // Parallel lines have no crossing; the average stands for it (only bounding rectangles and
    // mitres of straight runs ask, where any nearby point does).
    if (xFixed) {
        const LineForm& other = l1.vertical ? l2 : l1;
        if (Slanted(other)) {
            out->x = x;
            out->y = TruncToLong(x * other.slope + other.intercept);
        }
        return;
    }
    if (yFixed) {
        const LineForm& other = l1.horizontal ? l2 : l1;
        if (Slanted(other)) {
            // A slanted line has a nonzero y difference, so its slope is not 0 and the division
            // holds.
            out->x = TruncToLong((y - other.intercept) / other.slope);
            out->y = y;
        }
        return;
    }
    const double d = l2.slope - l1.slope;
    // Only exactly equal slopes stop here. Nearly parallel lines go on and can cross very far
    // away, where TruncToLong saturates the result.
    if (d == 0)
        return;
    // Setting the two line equations equal gives x = (i1 - i2) / (s2 - s1). For y = x and y = -x +
    // 5, d is -2 and both coordinates come to 2.5, which the added half turns into 3.
    out->x = TruncToLong((l1.intercept - l2.intercept) / d + 0.5);
    out->y = TruncToLong((l2.slope * l1.intercept - l1.slope * l2.intercept) / d + 0.5);
}

void SegmentIntersection(const POINT a[2], const POINT b[2], POINT* out)
{
    LineIntersection(a[0], a[1], b[0], b[1], out);
}

void UnionRectThickSegment(int x1, int y1, int x2, int y2, int w, RECT* rc)
{
    if (w <= 1) {
        UnionRectPoint(x1, y1, rc);
        UnionRectPoint(x2, y2, rc);
        return;
    }
    const int h = w >> 1;
    double a;
    LineAngle(x1, y1, x2, y2, &a);
    const POINT p1{x1, y1}, p2{x2, y2};
    // The corner offsets start out vertical, which is right for a horizontal line, and the turn
    // makes them perpendicular to the segment. With w = 4, a line straight down from (0, 0) has
    // angle 270, so (0, -2) turns to (2, 0).
    Take(Turned(p1, x1, melvar::geom::Sub(y1, h), a), rc);
    Take(Turned(p1, x1, melvar::geom::Add(y1, h), a), rc);
    Take(Turned(p2, x2, melvar::geom::Sub(y2, h), a), rc);
    Take(Turned(p2, x2, melvar::geom::Add(y2, h), a), rc);
}

void UnionRectThickJoin(POINT prev, POINT cur, POINT next, int w, RECT* rc)
{
    // A repeated point gives a segment without a direction, so no join can be worked out.
    if (SamePoint(prev, cur) || SamePoint(cur, next))
        return;
    const int h = w >> 1;
    using melvar::geom::Add;
    using melvar::geom::Sub;
    double a1, a2;
    LineAngle(prev.x, prev.y, cur.x, cur.y, &a1);
    LineAngle(cur.x, cur.y, next.x, next.y, &a2);
    // A-C and B-D are the two edges of the incoming segment, C2-E and D2-F those of the outgoing
    // one. C and D use the incoming angle at cur, C2 and D2 the outgoing angle.
    const POINT A = Turned(prev, prev.x, Sub(prev.y, h), a1);
    const POINT B = Turned(prev, prev.x, Add(prev.y, h), a1);
    const POINT C = Turned(cur, cur.x, Sub(cur.y, h), a1);
    const POINT D = Turned(cur, cur.x, Add(cur.y, h), a1);
    const POINT C2 = Turned(cur, cur.x, Sub(cur.y, h), a2);
    const POINT D2 = Turned(cur, cur.x, Add(cur.y, h), a2);
    const POINT E = Turned(next, next.x, Sub(next.y, h), a2);
    const POINT F = Turned(next, next.x, Add(next.y, h), a2);

    double back, ahead;
    LineAngle(cur.x, cur.y, prev.x, prev.y, &back);
    LineAngle(cur.x, cur.y, next.x, next.y, &ahead);
    // This is the angle between the two arms as seen from cur: 180 for a straight run, near 0 or
    // 360 when the line folds back. Arms at 350 and 10 degrees give 340, though only 20 degrees
    // apart, hence the second limit. At such sharp folds the mitre would reach far out, so only
    // the edge points count.
    const int turn = std::abs(static_cast<int>(back) - static_cast<int>(ahead)) % 360;
    if (turn < 31 || turn > 329) {
        for (POINT p : {C, C2, D, D2})
            Take(p, rc);
        return;
    }
    POINT X, Y;
    // Which side is the outer one depends on the direction of the turn, so the crossings on both
    // sides are taken.
    LineIntersection(C, A, C2, E, &X);
    LineIntersection(D, B, D2, F, &Y);
    for (POINT p : {C, X, C2, D2, Y, D})
        Take(p, rc);
}

void PointsBoundingRect(const POINT* points, int count, RECT* rc)
{
    if (!points || count <= 1) {
        *rc = RECT{0, 0, 0, 0};
        return;
    }
    rc->left = std::min(points[0].x, points[1].x);
    rc->right = std::max(points[0].x, points[1].x);
    rc->top = std::min(points[0].y, points[1].y);
    rc->bottom = std::max(points[0].y, points[1].y);
    for (int i = 2; i < count; ++i)
        UnionRectPoint(points[i].x, points[i].y, rc);
}

void ThickPolylineBounds(const POINT* points, int count, int w, RECT* rc)
{
    if (!points || count <= 0) {
        *rc = RECT{-1, -1, -1, -1};
        return;
    }
    PointsBoundingRect(points, count, rc);
    if (w > 1) {
        // The ring from the first point that differs from the last one, repeats skipped.
        const POINT last = points[count - 1];
        int first = 0;
        // If all points coincide, first reaches count and no join is added. For a ring stored as
        // A, B, C, A the search skips the leading A and starts at B, giving the joins at B and C
        // in the loop and the one at A after it.
        while (first < count && SamePoint(points[first], last))
            ++first;
        if (first < count) {
            POINT prev = last, cur = points[first];
            for (int j = first + 1; j < count; ++j) {
                if (SamePoint(points[j], cur))
                    continue;
                UnionRectThickJoin(prev, cur, points[j], w, rc);
                prev = cur;
                cur = points[j];
            }
            UnionRectThickJoin(prev, cur, points[first], w, rc);
        }
    }
    for (int i = 0; i < count; ++i) {
        const POINT& p = points[i];
        // The index wraps round, so the last point is joined to the first and the ring is closed.
        const POINT& q = points[(i + 1) % count];
        UnionRectThickSegment(p.x, p.y, q.x, q.y, w, rc);
    }
}

PointBuffer CopyPoints(const POINT* points, int count)
{
    if (!points || count <= 0)
        return nullptr;
    PointBuffer copy(new POINT[static_cast<size_t>(count)]);
    std::copy(points, points + count, copy.get());
    return copy;
}

PointBuffer ConcatPoints(PointBuffer a, int countA, PointBuffer b, int countB, int* countOut)
{
    countA = std::max(countA, 0);
    countB = std::max(countB, 0);
    if (!a) {
        *countOut = countB;
        return b;
    }
    if (!b) {
        *countOut = countA;
        return a;
    }
    // Added in 64 bits so that an oversized total is caught before it is narrowed to int; the
    // throw leaves countOut unwritten, and both inputs are freed with the parameters.
    const int64_t total = int64_t{countA} + countB;
    if (total > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    PointBuffer joined(new POINT[static_cast<size_t>(total)]);
    std::copy(a.get(), a.get() + countA, joined.get());
    std::copy(b.get(), b.get() + countB, joined.get() + countA);
    *countOut = static_cast<int>(total);
    return joined;
}

void ReversePoints(POINT* points, int count)
{
    if (!points || count <= 1)
        return;
    std::reverse(points, points + count);
}

// With a = 5, b = 10 and t = 6 this is sqrt(64 * 25 / 100) = 4. The absolute value keeps the root
// real when t lies beyond b. b must not be 0, as its square is the divisor.
double ScaledHypotA(double a, double b, double t)
{
    const double bb = b * b;
    return std::sqrt(std::fabs((bb - t * t) * (a * a) / bb));
}

double ScaledHypotB(double a, double b, double t)
{
    const double aa = a * a;
    return std::sqrt(std::fabs((aa - t * t) * (b * b) / aa));
}
