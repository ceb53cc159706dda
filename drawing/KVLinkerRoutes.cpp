// The sixteen routing rules of a connector, one per pair of start and end sides. Each gives the
// route from S = (x1, y1) to E = (x2, y2) with the margin m; a kept middle segment (the
// free-form flag) lies at the start point plus the kept offsets.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "drawing/KVLinker.h"

namespace {
// Every route ends here: the corners go into a fresh array and their number, two to six, out
// through count, which must not be null.
PointBuffer Points(std::initializer_list<POINT> list, int* count)
{
    *count = static_cast<int>(list.size());
    PointBuffer out(new POINT[list.size()]);
    int i = 0;
    for (const POINT& p : list)
        out[i++] = p;
    return out;
}

LONG Abs(LONG v)
{
    return v < 0 ? -v : v;
}
}  // namespace

// ---- Same sides -------------------------------------------------------------------------------

PointBuffer KVLinker::RouteTopTop(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    // Ends less than a margin apart sideways would put the two vertical runs of the plain U almost
    // on top of each other, so the route swings out to a separate column X.
    if (Abs(x2 - x1) < m) {
        LONG X;
        // Without the free-form flag, a start higher than the end swings past the end's far side,
        // otherwise past the start's own. With m = 10, S = (100, 50) and E = (104, 200) give X =
        // 114; S = (100, 200) and E = (104, 50) give X = 90.
        if (m_freeForm)
            X = x1 + m_keptX;
        else if (y1 - m < y2 - m)
            X = x2 < x1 ? x2 - m : x2 + m;
        else
            X = x2 < x1 ? x1 + m : x1 - m;
        return Points({{x1, y1}, {x1, y1 - m}, {X, y1 - m}, {X, y2 - m}, {x2, y2 - m}, {x2, y2}}, n);
    }
    // The crossbar clears the higher of the two tops by a margin; y grows downwards here, hence
    // the minimum. Tops at 50 and 200 with m = 10 put it at 40.
    const LONG t = std::min(y1, y2) - m;
    return Points({{x1, y1}, {x1, t}, {x2, t}, {x2, y2}}, n);
}

// RouteTopTop mirrored up and down: each margin changes sign and the crossbar goes below the lower
// end, so the minimum becomes a maximum.
PointBuffer KVLinker::RouteBottomBottom(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (Abs(x2 - x1) < m) {
        LONG X;
        if (m_freeForm)
            X = x1 + m_keptX;
        else if (y2 + m < y1 + m)
            X = x2 < x1 ? x2 - m : x2 + m;
        else
            X = x2 < x1 ? x1 + m : x1 - m;
        return Points({{x1, y1}, {x1, y1 + m}, {X, y1 + m}, {X, y2 + m}, {x2, y2 + m}, {x2, y2}}, n);
    }
    const LONG t = std::max(y1, y2) + m;
    return Points({{x1, y1}, {x1, t}, {x2, t}, {x2, y2}}, n);
}

// RouteTopTop with the axes exchanged: the stubs run left, nearness is measured in y, and the
// free-form offset is m_keptY because the kept segment is now horizontal.
PointBuffer KVLinker::RouteLeftLeft(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (Abs(y2 - y1) < m) {
        LONG Y;
        if (m_freeForm)
            Y = y1 + m_keptY;
        else if (x1 - m < x2 - m)
            Y = y2 < y1 ? y2 - m : y2 + m;
        else
            Y = y2 < y1 ? y1 + m : y1 - m;
        return Points({{x1, y1}, {x1 - m, y1}, {x1 - m, Y}, {x2 - m, Y}, {x2 - m, y2}, {x2, y2}}, n);
    }
    const LONG t = std::min(x1, x2) - m;
    return Points({{x1, y1}, {t, y1}, {t, y2}, {x2, y2}}, n);
}

// RouteLeftLeft mirrored left and right: a start further right than the end now takes the detour
// past the end's row.
PointBuffer KVLinker::RouteRightRight(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (Abs(y2 - y1) < m) {
        LONG Y;
        if (m_freeForm)
            Y = y1 + m_keptY;
        else if (x2 + m < x1 + m)
            Y = y2 < y1 ? y2 - m : y2 + m;
        else
            Y = y2 < y1 ? y1 + m : y1 - m;
        return Points({{x1, y1}, {x1 + m, y1}, {x1 + m, Y}, {x2 + m, Y}, {x2 + m, y2}, {x2, y2}}, n);
    }
    const LONG t = std::max(x1, x2) + m;
    return Points({{x1, y1}, {t, y1}, {t, y2}, {x2, y2}}, n);
}

// ---- Opposite sides ---------------------------------------------------------------------------

PointBuffer KVLinker::RouteTopBottom(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    // A margin out of the start, over to column X, along it to a margin below the end, then in
    // from below, so the line meets both sides at right angles.
    auto around = [&](LONG X) {
        return Points({{x1, y1}, {x1, y1 - m}, {X, y1 - m}, {X, y2 + m}, {x2, y2 + m}, {x2, y2}}, n);
    };
    // The end is not a full margin above and the columns nearly meet, so a column halfway between
    // would crowd the stubs; the detour goes a margin beyond the end instead.
    if (Abs(x2 - x1) < m && y1 - m < y2)
        return around(m_freeForm ? x1 + m_keptX : (x2 < x1 ? x2 - m : x2 + m));
    if (y1 - m >= y2 && x1 == x2)
        return Points({{x1, y1}, {x2, y2}}, n);
    if (y1 - m >= y2) {
        const LONG Y = m_freeForm ? y1 - m : (y1 + y2) / 2;
        return Points({{x1, y1}, {x1, Y}, {x2, Y}, {x2, y2}}, n);
    }
    // The end is too low but at least a margin to the side, which leaves room for a column between
    // both: x1 = 100 and x2 = 200 give X = 150.
    return around(m_freeForm ? x1 + m_keptX : (x1 + x2) / 2);
}

PointBuffer KVLinker::RouteBottomTop(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    auto around = [&](LONG X) {
        return Points({{x1, y1}, {x1, y1 + m}, {X, y1 + m}, {X, y2 - m}, {x2, y2 - m}, {x2, y2}}, n);
    };
    if (Abs(x2 - x1) < m && y2 - m < y1)
        return around(m_freeForm ? x1 + m_keptX : (x2 < x1 ? x2 - m : x2 + m));
    if (y2 - m >= y1 && x1 == x2)
        return Points({{x1, y1}, {x2, y2}}, n);
    if (y2 - m >= y1) {
        const LONG Y = m_freeForm ? y1 + m : (y1 + y2) / 2;
        return Points({{x1, y1}, {x1, Y}, {x2, Y}, {x2, y2}}, n);
    }
    return around(m_freeForm ? x1 + m_keptX : (x1 + x2) / 2);
}

// RouteTopBottom with the axes exchanged, so the detour is placed by a row Y and the direct forms
// need x2 at least a margin left of x1.
PointBuffer KVLinker::RouteLeftRight(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    auto around = [&](LONG Y) {
        return Points({{x1, y1}, {x1 - m, y1}, {x1 - m, Y}, {x2 + m, Y}, {x2 + m, y2}, {x2, y2}}, n);
    };
    if (Abs(y2 - y1) < m && x1 - m < x2)
        return around(m_freeForm ? y1 + m_keptY : (y2 < y1 ? y2 - m : y2 + m));
    if (x1 - m >= x2 && y1 == y2)
        return Points({{x1, y1}, {x2, y2}}, n);
    if (x1 - m >= x2) {
        const LONG X = m_freeForm ? x1 - m : (x1 + x2) / 2;
        return Points({{x1, y1}, {X, y1}, {X, y2}, {x2, y2}}, n);
    }
    return around(m_freeForm ? y1 + m_keptY : (y1 + y2) / 2);
}

PointBuffer KVLinker::RouteRightLeft(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    auto around = [&](LONG Y) {
        return Points({{x1, y1}, {x1 + m, y1}, {x1 + m, Y}, {x2 - m, Y}, {x2 - m, y2}, {x2, y2}}, n);
    };
    // A gap of exactly one margin still goes around here, while the other three opposite pairs
    // route it directly: with m = 10 and x1 = 100, x2 = 110 detours and x2 = 111 does not. Equal
    // rows detour upwards, to y2 - m.
    if (Abs(y2 - y1) < m && x1 + m >= x2)
        return around(m_freeForm ? y1 + m_keptY : (y1 < y2 ? y2 + m : y2 - m));
    if (x1 + m < x2 && y1 == y2)
        return Points({{x1, y1}, {x2, y2}}, n);
    if (x1 + m < x2) {
        const LONG X = m_freeForm ? x1 + m : (x1 + x2) / 2;
        return Points({{x1, y1}, {X, y1}, {X, y2}, {x2, y2}}, n);
    }
    return around(m_freeForm ? y1 + m_keptY : (y1 + y2) / 2);
}

// ---- Perpendicular sides ------------------------------------------------------------------------

PointBuffer KVLinker::RouteTopLeft(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    // One corner at (x1, y2) is enough when the end lies at least a margin to the right and a
    // margin above. With m = 10, S = (0, 100) and E = (50, 0) bend at (0, 0).
    if (x1 <= x2 - m && y2 <= y1 - m)
        return Points({{x1, y1}, {x1, y2}, {x2, y2}}, n);
    return Points({{x1, y1}, {x1, y1 - m}, {x2 - m, y1 - m}, {x2 - m, y2}, {x2, y2}}, n);
}

PointBuffer KVLinker::RouteTopRight(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (x1 >= x2 + m && y2 <= y1 - m)
        return Points({{x1, y1}, {x1, y2}, {x2, y2}}, n);
    return Points({{x1, y1}, {x1, y1 - m}, {x2 + m, y1 - m}, {x2 + m, y2}, {x2, y2}}, n);
}

PointBuffer KVLinker::RouteBottomLeft(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (x1 <= x2 - m && y2 >= y1 + m)
        return Points({{x1, y1}, {x1, y2}, {x2, y2}}, n);
    return Points({{x1, y1}, {x1, y1 + m}, {x2 - m, y1 + m}, {x2 - m, y2}, {x2, y2}}, n);
}

PointBuffer KVLinker::RouteBottomRight(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (x1 >= x2 + m && y2 >= y1 + m)
        return Points({{x1, y1}, {x1, y2}, {x2, y2}}, n);
    return Points({{x1, y1}, {x1, y1 + m}, {x2 + m, y1 + m}, {x2 + m, y2}, {x2, y2}}, n);
}

// RouteTopLeft walked from the other end, with the same corners in reverse; the three rules below
// pair with their swapped names likewise. Altering one alone would make a connector change shape
// when its ends are swapped.
PointBuffer KVLinker::RouteLeftTop(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (y1 <= y2 - m && x2 <= x1 - m)
        return Points({{x1, y1}, {x2, y1}, {x2, y2}}, n);
    return Points({{x1, y1}, {x1 - m, y1}, {x1 - m, y2 - m}, {x2, y2 - m}, {x2, y2}}, n);
}

PointBuffer KVLinker::RouteLeftBottom(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (y1 >= y2 + m && x2 <= x1 - m)
        return Points({{x1, y1}, {x2, y1}, {x2, y2}}, n);
    return Points({{x1, y1}, {x1 - m, y1}, {x1 - m, y2 + m}, {x2, y2 + m}, {x2, y2}}, n);
}

PointBuffer KVLinker::RouteRightTop(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (y1 <= y2 - m && x2 >= x1 + m)
        return Points({{x1, y1}, {x2, y1}, {x2, y2}}, n);
    return Points({{x1, y1}, {x1 + m, y1}, {x1 + m, y2 - m}, {x2, y2 - m}, {x2, y2}}, n);
}

PointBuffer KVLinker::RouteRightBottom(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    const LONG m = m_margin;
    if (y1 >= y2 + m && x2 >= x1 + m)
        return Points({{x1, y1}, {x2, y1}, {x2, y2}}, n);
    return Points({{x1, y1}, {x1 + m, y1}, {x1 + m, y2 + m}, {x2, y2 + m}, {x2, y2}}, n);
}

PointBuffer KVLinker::Route(LONG x1, LONG y1, LONG x2, LONG y2, int* n) const
{
    using Rule = PointBuffer (KVLinker::*)(LONG, LONG, LONG, LONG, int*) const;
    // Rows: start side 1 top, 2 right, 3 bottom, 4 left; columns the end side alike.
    static constexpr Rule kRules[4][4] = {
        {&KVLinker::RouteTopTop, &KVLinker::RouteTopRight, &KVLinker::RouteTopBottom,
         &KVLinker::RouteTopLeft},
        {&KVLinker::RouteRightTop, &KVLinker::RouteRightRight, &KVLinker::RouteRightBottom,
         &KVLinker::RouteRightLeft},
        {&KVLinker::RouteBottomTop, &KVLinker::RouteBottomRight, &KVLinker::RouteBottomBottom,
         &KVLinker::RouteBottomLeft},
        {&KVLinker::RouteLeftTop, &KVLinker::RouteLeftRight, &KVLinker::RouteLeftBottom,
         &KVLinker::RouteLeftLeft},
    };
    // A side stored out of range (a damaged file) routes as the bottom side.
    auto row = [](LONG side) { return side >= 1 && side <= 4 ? side - 1 : 2; };
    // The table order must follow the side numbers: start side 4 and end side 1 pick kRules[3][0],
    // RouteLeftTop.
    return (this->*kRules[row(m_startSide)][row(m_endSide)])(x1, y1, x2, y2, n);
}
