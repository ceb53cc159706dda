// The small operations the adjust handles of a block arrow are built from: pushing a value out
// of forbidden ranges, fixing or limiting a point's coordinates, the clamps of the head, shaft
// and box handles, the dimensions a dragged point sets, and whether a point fits a form.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "autoshapes/BlockArrow.h"
#include "autoshapes/BlockArrowPath.h"
#include "drawing/KVTemplateMath.h"

using namespace blockarrow;

namespace {

// Keeps v away from c by d (64-bit, so that no sum of stored values overflows).
LONG KeepAway(LONG v, V c, V d)
{
    // The forbidden band is open at its ends, so a value exactly d away stays put. With c = 100
    // and d = 10, 95 becomes 90, while 90 and 110 are left alone.
    if (v < c && v > c - d)
        return Wrap(c - d);
    // The centre itself counts as the upper side: with the same numbers 100 becomes 110. A d of
    // zero or less matches neither test, so v comes back unchanged.
    if (v >= c && v < c + d)
        return Wrap(c + d);
    return v;
}

// Working in V keeps the negation in range even for the smallest LONG, which has no positive
// counterpart in 32 bits.
V Abs(V v)
{
    return v < 0 ? -v : v;
}

// A product of a double ratio, truncated toward zero.
V TruncTimes(V v, double ratio)
{
    return TruncToLong(D(v) * ratio);
}

// The argument types pick the overload: a LONG with a float ratio comes here, a V with a double
// ratio goes to the one above. A float cannot hold every whole number beyond 2^24, so a larger
// dimension may be rounded before it is multiplied.
LONG TruncTimes(LONG v, float ratio)
{
    return TruncToLong(static_cast<float>(v) * ratio);
}

// A / B in single precision, B standing in as 1 when it is 0.
float Ratio(LONG a, LONG b)
{
    // With a zero divisor the numerator itself becomes the factor: Ratio(40, 0) is 40 and Ratio(0,
    // 0) is 0.
    return static_cast<float>(a) / static_cast<float>(b != 0 ? b : 1);
}

}  // namespace

// Moves v to the nearer end of the range that holds it and returns it unchanged when neither range
// does. Both ends belong to a range, and a value at the midpoint goes to the upper end.
int KVBlockArrow::PushOutOfRanges(int lo1, int hi1, int lo2, int hi2, int v)
{
    // When an end of the second range lies strictly inside the first, the first grows to cover
    // both. Otherwise a value pushed out of one could land in the other: with 10..30 and 20..50, v
    // = 25 is tested against 10..50 and goes to 10, not to 30.
    if ((lo2 > lo1 && lo2 < hi1) || (hi2 > lo1 && hi2 < hi1)) {
        lo1 = std::min(lo1, lo2);
        hi1 = std::max(hi1, hi2);
    }
    // The sum is taken in 64 bits because two large ends would overflow an int. The shift rounds
    // the midpoint down, so in 10..21 the value 15 already goes to 21.
    if (lo1 <= v && v <= hi1)
        return v < Wrap((V{lo1} + hi1) >> 1) ? lo1 : hi1;
    // After a merge this test cannot match, since the widened first range already holds all of the
    // second.
    if (lo2 <= v && v <= hi2)
        return v < Wrap((V{lo2} + hi2) >> 1) ? lo2 : hi2;
    return v;
}

// The axes are treated separately, so the forbidden area is a cross of two bands and not a box: a
// point far away in y is still moved in x when it is too near x.
void KVBlockArrow::KeepAwayXY(POINT& p, int x, int y, int dx, int dy)
{
    p.x = KeepAway(p.x, x, dx);
    p.y = KeepAway(p.y, y, dy);
}

// Locks the point to the column x and lets it slide in y, except within d of y. Use it where the
// point may lie on either side of y; the limit variants below allow one side.
void KVBlockArrow::SetXKeepAwayY(POINT& p, int x, int y, int d)
{
    p.y = KeepAway(p.y, y, d);
    p.x = x;
}

void KVBlockArrow::KeepAwayXSetY(POINT& p, int x, int y, int d)
{
    p.x = KeepAway(p.x, x, d);
    p.y = y;
}

// One-sided limit: p.y may be anything up to y - d. With y = 100 and d = 20, 95 becomes 80 and 70
// stays. The comparison is done in 64 bits, so y - d cannot overflow before it is tested.
void KVBlockArrow::SetXLimitYMax(POINT& p, int x, int y, int d)
{
    p.x = x;
    if (p.y > V{y} - d)
        p.y = Wrap(V{y} - d);
}

void KVBlockArrow::SetYLimitXMax(POINT& p, int x, int y, int d)
{
    p.y = y;
    if (p.x > V{x} - d)
        p.x = Wrap(V{x} - d);
}

// The mirror of SetXLimitYMax: p.y is held at y + d or beyond, so with y = 100 and d = 20, 105
// becomes 120.
void KVBlockArrow::SetXLimitYMin(POINT& p, int x, int y, int d)
{
    p.x = x;
    if (p.y < V{y} + d)
        p.y = Wrap(V{y} + d);
}

void KVBlockArrow::SetYLimitXMin(POINT& p, int x, int y, int d)
{
    p.y = y;
    if (p.x < V{x} + d)
        p.x = Wrap(V{x} + d);
}

// Combines a two-sided gap in x with a one-sided limit in y. The two steps touch different
// coordinates, so their order does not matter.
void KVBlockArrow::KeepAwayXLimitYMax(POINT& p, int x, int y, int dx, int dy)
{
    p.x = KeepAway(p.x, x, dx);
    if (p.y > V{y} - dy)
        p.y = Wrap(V{y} - dy);
}

void KVBlockArrow::KeepAwayYLimitXMax(POINT& p, int x, int y, int dx, int dy)
{
    p.y = KeepAway(p.y, y, dy);
    if (p.x > V{x} - dx)
        p.x = Wrap(V{x} - dx);
}

void KVBlockArrow::KeepAwayXLimitYMin(POINT& p, int x, int y, int dx, int dy)
{
    p.x = KeepAway(p.x, x, dx);
    if (p.y < V{y} + dy)
        p.y = Wrap(V{y} + dy);
}

void KVBlockArrow::KeepAwayYLimitXMin(POINT& p, int x, int y, int dx, int dy)
{
    p.y = KeepAway(p.y, y, dy);
    if (p.x < V{x} + dx)
        p.x = Wrap(V{x} + dx);
}

void KVBlockArrow::LimitMax(LONG& v, int a, int d)
{
    if (v > V{a} - d)
        v = Wrap(V{a} - d);
}

void KVBlockArrow::LimitMin(LONG& v, int a, int d)
{
    if (v < V{a} + d)
        v = Wrap(V{a} + d);
}

// Keeps v at least d inside both ends: with a = 0, b = 100 and d = 10, 3 becomes 10 and 97 becomes
// 90. It expects a to be the smaller end and b - a to be at least 2 * d.
void KVBlockArrow::LimitRange(LONG& v, int a, int b, int d)
{
    if (v < V{a} + d)
        v = Wrap(V{a} + d);
    else if (v > V{b} - d)
        v = Wrap(V{b} - d);
}

// Holds the corner where shaft and head meet between the tip (handle 0) and a margin before the
// other end (handle 1), and across the arrow between the spine and the head half-width. Head up
// with the tip at (50, 0), the end at (50, 100), my = 10 and a half-width of 20 turns (80, 95)
// into (70, 90).
void KVBlockArrow::ClampShaftCorner(POINT& p, int mx, int my, short direction) const
{
    // Other values must leave here, since the switch below treats whatever is not named as head
    // right.
    if (direction < 0 || direction > 3)
        return;
    const POINT A = Handle(0), B = Handle(1);
    // On a vertical arrow the corner belongs to the right of the spine, the side on which
    // UpdateDerivedHandles places it. The upper bound keeps the shaft from growing wider than the
    // head.
    const auto clampX = [&] {
        if (p.x < A.x)
            p.x = A.x;
        else if (p.x > V{A.x} + m_nHeadHalfWidthX)
            p.x = Wrap(V{A.x} + m_nHeadHalfWidthX);
    };
    // On a horizontal arrow the corner lies above the spine, which means a smaller y, so the
    // bounds run from A.y down to A.y minus the half-width.
    const auto clampY = [&] {
        if (p.y > A.y)
            p.y = A.y;
        else if (p.y < V{A.y} - m_nHeadHalfWidthY)
            p.y = Wrap(V{A.y} - m_nHeadHalfWidthY);
    };
    switch (direction) {
    case kHeadUp:
        if (p.y < A.y)
            p.y = A.y;
        else if (p.y > V{B.y} - my)
            p.y = Wrap(V{B.y} - my);
        clampX();
        break;
    case kHeadLeft:
        if (p.x < A.x)
            p.x = A.x;
        else if (p.x > V{B.x} - mx)
            p.x = Wrap(V{B.x} - mx);
        clampY();
        break;
    case kHeadDown:
        if (p.y > A.y)
            p.y = A.y;
        else if (p.y < V{B.y} + my)
            p.y = Wrap(V{B.y} + my);
        clampX();
        break;
    default:  // head right
        if (p.x > A.x)
            p.x = A.x;
        else if (p.x < V{B.x} + mx)
            p.x = Wrap(V{B.x} + mx);
        clampY();
        break;
    }
}

// Holds the text box corner between the base of the head and a margin from the far end, and at
// least a shaft half-width off the spine. Across the arrow there is no outer limit, so the box may
// be wider than the head. Head right with the tip at (200, 50), the end at (0, 50), head length
// 40, shaft half-width 10 and mx = 5 turns (180, 45) into (160, 40).
void KVBlockArrow::ClampCalloutBoxCorner(POINT& p, int mx, int my, short direction) const
{
    if (direction < 0 || direction > 3)
        return;
    const POINT A = Handle(0), B = Handle(1);
    const V hlx = m_nHeadLengthX, hly = m_nHeadLengthY, sx = m_nShaftHalfWidthX,
            sy = m_nShaftHalfWidthY;
    switch (direction) {
    case kHeadRight:
        if (p.x > A.x - hlx)
            p.x = Wrap(A.x - hlx);
        else if (p.x < V{B.x} + mx)
            p.x = Wrap(V{B.x} + mx);
        if (p.y > A.y - sy)
            p.y = Wrap(A.y - sy);
        break;
    case kHeadLeft:
        if (p.x < A.x + hlx)
            p.x = Wrap(A.x + hlx);
        else if (p.x > V{B.x} - mx)
            p.x = Wrap(V{B.x} - mx);
        if (p.y > A.y - sy)
            p.y = Wrap(A.y - sy);
        break;
    case kHeadDown:
        if (p.y > A.y - hly)
            p.y = Wrap(A.y - hly);
        else if (p.y < V{B.y} + my)
            p.y = Wrap(V{B.y} + my);
        if (p.x < A.x + sx)
            p.x = Wrap(A.x + sx);
        break;
    default:  // head up
        if (p.y < A.y + hly)
            p.y = Wrap(A.y + hly);
        else if (p.y > V{B.y} - my)
            p.y = Wrap(V{B.y} - my);
        if (p.x < A.x + sx)
            p.x = Wrap(A.x + sx);
        break;
    }
}

// Limits the corner relative to its current place in handle 4: outward by at most m, inward as far
// as the box centre. Past the centre the doubled distance in SetMiddleBoxFromPoint would change
// sign. With the corner at x = 40, a box width of 120 and m = 30, x may run from 10 to 100.
void KVBlockArrow::ClampMiddleBoxCorner(POINT& p, int m, int orientation) const
{
    if (orientation != 0 && orientation != 1)
        return;
    const POINT A = Handle(0), E = Handle(4);
    if (orientation == 1) {
        if (p.x < V{E.x} - m)
            p.x = Wrap(V{E.x} - m);
        else if (p.x > V{E.x} + (m_nHorzBoxWidth >> 1))
            p.x = Wrap(V{E.x} + (m_nHorzBoxWidth >> 1));
        if (p.y > V{A.y} - m_nShaftHalfWidthY)
            p.y = Wrap(V{A.y} - m_nShaftHalfWidthY);
    } else {
        if (p.y < V{E.y} - m)
            p.y = Wrap(V{E.y} - m);
        else if (p.y > V{E.y} + (m_nVertBoxHeight >> 1))
            p.y = Wrap(V{E.y} + (m_nVertBoxHeight >> 1));
        if (p.x < V{A.x} + m_nShaftHalfWidthX)
            p.x = Wrap(V{A.x} + m_nShaftHalfWidthX);
    }
}

// Lets the head-width handle slide along one axis. The near limit is the shaft half-width, so the
// head never gets narrower than the shaft; the far limit, where there is one, is the room the legs
// leave for the head.
void KVBlockArrow::ClampHeadWidthHandle(POINT& p, int index) const
{
    const V hlx = m_nHeadLengthX, hly = m_nHeadLengthY, sx = m_nShaftHalfWidthX,
            sy = m_nShaftHalfWidthY;
    // A zero shaft half-width makes a ratio infinite or undefined; the truncation bounds it.
    const double rYX = D(sy) / D(sx), rXY = D(sx) / D(sy);
    const auto x = [this](int i) { return V{Handle(i).x}; };
    const auto y = [this](int i) { return V{Handle(i).y}; };
    const auto dX = [&](int i, int j) { return Abs(x(i) - x(j)); };
    const auto dY = [&](int i, int j) { return Abs(y(i) - y(j)); };
    const auto T = [](V v, double r) { return TruncTimes(v, r); };
    const auto min = [](std::initializer_list<V> values) { return std::min(values); };
    enum Axis { kNone, kAxisX, kAxisY } axis = kNone;
    bool hasLo = true, hasHi = true;
    V lo = 0, hi = 0;
    switch (m_shapeType) {
    case 500: case 507: case 520: case 527: case 532: case 534: case 539: case 541: case 549:
    case 552: case 555: case 558: case 600: case 601:
        // A straight arrow has no neighbouring leg to run into, so just the near limit applies.
        axis = kAxisY, lo = y(0) + sy, hasHi = false;
        break;
    case 501: case 508: case 533: case 540: case 548: case 550: case 551: case 553: case 554:
    case 556: case 557: case 559: case 604: case 605:
        axis = kAxisX, hi = x(0) - sx, hasLo = false;
        break;
    case 502: case 503: case 504: case 505: case 509: case 510: case 511: case 512: case 537:
    case 538: case 564: case 565: case 566: case 567: case 570: case 571:
        axis = kAxisY, lo = y(0) + sy;
        hi = y(0) + min({T(dX(0, 1) - hlx, rYX), T(dX(1, 2), rYX), dY(0, 1)});
        break;
    case 506: case 514: case 515: case 521: case 522: case 542: case 543: case 544:
        axis = kAxisY, lo = y(0) + sy;
        // The first leg less the head length is scaled to y, and the drop to the corner is taken
        // as it is. Tip (200, 40), corner (20, 200), head length 20 and equal shaft half-widths of
        // 10 give min(160, 160), so y may run from 50 to 200.
        hi = y(0) + min({T(dX(0, 1) - hlx, rYX), dY(0, 1)});
        break;
    case 513: case 516: case 517: case 518: case 519: case 523: case 524: case 525: case 526:
    case 530: case 531: case 545: case 546: case 547: case 568: case 569:
        axis = kAxisX, hi = x(0) - sx;
        lo = x(0) - min({dX(0, 1), T(dY(0, 1) - hly, rXY), T(dY(1, 2), rXY)});
        break;
    case 528: case 529: case 535: case 536: case 560: case 561: case 562: case 563:
        axis = kAxisX, hi = x(0) - sx;
        lo = x(0) - min({dX(0, 1), T(dY(0, 1) - hly, rXY)});
        break;
    case 602: case 606: case 616: case 620:
        axis = kAxisY, lo = y(0) + sy;
        // These codes carry a head at both ends, so the second leg loses a head length too before
        // it is scaled.
        hi = y(0) + min({T(dX(0, 1) - hlx, rYX), T(dX(1, 2) - hlx, rYX), dY(0, 1)});
        break;
    case 603: case 607: case 617: case 621:
        axis = kAxisX, hi = x(0) - sx;
        lo = x(0) - min({dX(0, 1), T(dY(0, 1) - hly, rXY), T(dY(1, 2) - hly, rXY)});
        break;
    case 608: case 609: case 612: case 613:
        axis = kAxisY, lo = y(0) + sy;
        hi = y(0) + min({T(dX(0, 1) - hlx, rYX), dY(0, 1) - hly});
        break;
    case 610: case 614:
        axis = kAxisX, hi = x(0) - sx;
        lo = x(0) - min({dX(0, 1) - hlx, T(dY(0, 1) - hly, rXY), T(dY(1, 2) - hly, rXY)});
        break;
    case 611: case 615:
        axis = kAxisY, lo = y(0) + sy;
        hi = y(0) + min({T(dX(0, 1) - hlx, rYX), T(dX(1, 2) - hlx, rYX), dY(0, 1) - hly});
        break;
    case 618: case 619:
        axis = kAxisX, hi = x(0) - sx;
        // With four tips the head must stay clear of the heads on both sides, so the distances to
        // handles 1 and 3 each lose a head length.
        lo = x(0) - min({dX(0, 1) - hlx, dX(0, 3) - hlx, T(dY(0, 1) - hly, rXY),
                         T(dY(1, 2) - hly, rXY)});
        break;
    default:
        // An unknown code leaves p as it came, without even locking it to the handle's own
        // coordinate.
        return;
    }
    const POINT own = Handle(index);
    if (axis == kAxisY) {
        p.x = own.x;
        if (p.y < lo)
            p.y = Wrap(lo);
        else if (hasHi && p.y > hi)
            p.y = Wrap(hi);
    } else {
        p.y = own.y;
        if (hasLo && p.x < lo)
            p.x = Wrap(lo);
        else if (p.x > hi)
            p.x = Wrap(hi);
    }
}

// Reads the shaft half-width across the arrow and the head length along it, then scales the other
// axis's pair by the head proportions. With the head up, the tip at (50, 0), half-widths 20 and 10
// and the point (60, 30), the shaft is 10 and the length 30; the counterparts become 5 and 60.
void KVBlockArrow::SetHeadLengthAndShaftFromPoint(int x, int y, int direction)
{
    const POINT T = Handle(0);
    const float rX = Ratio(m_nHeadHalfWidthX, m_nHeadHalfWidthY);
    const float rY = Ratio(m_nHeadHalfWidthY, m_nHeadHalfWidthX);
    if (direction == kHeadUp || direction == kHeadDown) {
        m_nShaftHalfWidthX = Wrap(Abs(V{x} - T.x));
        m_nHeadLengthY = Wrap(Abs(V{y} - T.y));
        m_nHeadLengthX = TruncTimes(m_nHeadLengthY, rX);
        m_nShaftHalfWidthY = TruncTimes(m_nShaftHalfWidthX, rY);
    } else if (direction == kHeadLeft || direction == kHeadRight) {
        m_nShaftHalfWidthY = Wrap(Abs(V{y} - T.y));
        m_nHeadLengthX = Wrap(Abs(V{x} - T.x));
        m_nHeadLengthY = TruncTimes(m_nHeadLengthX, rY);
        m_nShaftHalfWidthX = TruncTimes(m_nShaftHalfWidthY, rX);
    }
}

void KVBlockArrow::SetHeadWidthsFromPoint(int x, int y, int direction)
{
    const POINT T = Handle(0);
    // Both ratios must be taken before a half-width is overwritten. With 20 and 10 stored and the
    // point 40 from the tip, X becomes 40 and Y 20; a ratio read afterwards would use the new X
    // with the old Y.
    const float rX = Ratio(m_nHeadHalfWidthX, m_nHeadHalfWidthY);
    const float rY = Ratio(m_nHeadHalfWidthY, m_nHeadHalfWidthX);
    if (direction == kHeadUp || direction == kHeadDown) {
        m_nHeadHalfWidthX = Wrap(Abs(V{x} - T.x));
        m_nHeadHalfWidthY = TruncTimes(m_nHeadHalfWidthX, rY);
    } else if (direction == kHeadLeft || direction == kHeadRight) {
        m_nHeadHalfWidthY = Wrap(Abs(V{y} - T.y));
        m_nHeadHalfWidthX = TruncTimes(m_nHeadHalfWidthY, rX);
    }
}

// Handle 1 is the middle of the box's outer side, so the box is twice as wide as the point is far
// from the spine and as deep as its distance along it. Head up with Q = (50, 100) and the point
// (80, 60) gives width 60 and height 40. The differences are signed, so the point must be on the
// corner's side.
void KVBlockArrow::SetCalloutBoxFromPoint(int x, int y, int direction)
{
    const POINT Q = Handle(1);
    const float rA = Ratio(m_nVertBoxWidth, m_nHorzBoxHeight);
    const float rB = Ratio(m_nHorzBoxHeight, m_nVertBoxWidth);
    switch (direction) {
    case kHeadUp:
    case kHeadDown:
        m_nVertBoxWidth = Wrap(2 * (V{x} - Q.x));
        m_nVertBoxHeight = Wrap(direction == kHeadUp ? V{Q.y} - y : V{y} - Q.y);
        // The other orientation's box follows through the old proportions, read above before the
        // width changed: with an old width of 100 and height of 50, the sizes 60 by 40 give 80 by
        // 30.
        m_nHorzBoxWidth = TruncTimes(m_nVertBoxHeight, rA);
        m_nHorzBoxHeight = TruncTimes(m_nVertBoxWidth, rB);
        break;
    case kHeadLeft:
    case kHeadRight:
        m_nHorzBoxHeight = Wrap(2 * (V{Q.y} - y));
        m_nHorzBoxWidth = Wrap(direction == kHeadLeft ? V{Q.x} - x : V{x} - Q.x);
        m_nVertBoxHeight = TruncTimes(m_nHorzBoxWidth, rB);
        m_nVertBoxWidth = TruncTimes(m_nHorzBoxHeight, rA);
        break;
    default:
        break;
    }
}

// The box grows evenly around (cx, cy), so each distance is doubled. The corner is the top left
// one for orientation 1 and the top right one for 0, hence the swapped x difference. Centre (100,
// 50) and point (60, 20) give 80 by 60 for orientation 1.
void KVBlockArrow::SetMiddleBoxFromPoint(int x, int y, int cx, int cy, int orientation)
{
    const float rA = Ratio(m_nVertBoxWidth, m_nHorzBoxHeight);
    const float rB = Ratio(m_nHorzBoxHeight, m_nVertBoxWidth);
    if (orientation == 1) {
        m_nHorzBoxHeight = Wrap(2 * (V{cy} - y));
        m_nHorzBoxWidth = Wrap(2 * (V{cx} - x));
        m_nVertBoxHeight = TruncTimes(m_nHorzBoxWidth, rB);
        m_nVertBoxWidth = TruncTimes(m_nHorzBoxHeight, rA);
    } else if (orientation == 0) {
        m_nVertBoxHeight = Wrap(2 * (V{cy} - y));
        m_nVertBoxWidth = Wrap(2 * (V{x} - cx));
        m_nHorzBoxWidth = TruncTimes(m_nVertBoxHeight, rA);
        m_nHorzBoxHeight = TruncTimes(m_nVertBoxWidth, rB);
    }
}
