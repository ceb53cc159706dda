#pragma once
// Point steps shared by the line's and the shadow's stroke routines: halving a run down to
// single pixels, skipping repeated vertices, and the edge points of a thick stroke end.
#include <cstdint>

#include "platform/base/Types.h"

class CDC;

namespace stroke {
// More than one pixel apart on either axis: the run is halved again.
bool IsFar(POINT p, POINT q);

POINT Midpoint(POINT p, POINT q);

// The first point after i that differs from point i; -1 when there is none.
int NextDistinct(const POINT* points, int count, int i);

// The first point that differs from the last one; -1 when all are equal. A ring's last vertex
// joins towards it, so that a ring whose last point repeats its first still gets that corner.
int FirstDistinctFromLast(const POINT* points, int count);

// Calls join(prev, vertex, next) at each corner of a polyline, or of a polygon (closed: the
// corners at its first and last points too), passing over repeated points.
template <class Join>
void ForEachCorner(const POINT* points, int count, bool closed, Join&& join)
{
    const int first = closed ? FirstDistinctFromLast(points, count) : NextDistinct(points, count, 0);
    POINT prev = closed ? points[count - 1] : points[0];
    for (int i = first; i != -1;) {
        const int next = NextDistinct(points, count, i);
        if (next == -1 && !closed)
            break;
        join(prev, points[i], next == -1 ? points[first] : points[next]);
        prev = points[i];
        i = next;
    }
}

// The pieces of a solid stroke in the order they are painted, by the stroker's DrawThickSegment
// and DrawStrokeJoin: a polyline's first segment, its corners, then its other segments; a
// polygon's corners, then its sides, the last one back to the first point. Only a stroke wider
// than two pixels gets corners.
template <class Stroker>
void DrawSolidPieces(Stroker& stroker, CDC* dc, const POINT* points, int count, bool closed)
{
    const bool joins = stroker.GetEffectiveWidth(FALSE) > 2;
    if (!closed)
        stroker.DrawThickSegment(dc, points[0], points[1]);
    if (joins)
        ForEachCorner(points, count, closed, [&](POINT a, POINT v, POINT b) {
            stroker.DrawStrokeJoin(dc, a, v, b);
        });
    if (closed) {
        for (int i = 0; i < count; ++i)
            stroker.DrawThickSegment(dc, points[i], points[(i + 1) % count]);
    } else {
        for (int i = 1; i + 1 < count; ++i)
            stroker.DrawThickSegment(dc, points[i], points[i + 1]);
    }
}

// side(p, q) for every side of a polyline or (closed) a polygon, a polygon's side from its last
// point back to the first one first.
template <class Side>
void ForEachSide(const POINT* points, int count, bool closed, Side&& side)
{
    if (closed)
        side(points[count - 1], points[0]);
    for (int i = 0; i + 1 < count; ++i)
        side(points[i], points[i + 1]);
}

// A disc at every pixel step from p towards q (not at q), added to the chain: a run too far
// apart for one step is halved until its steps are single pixels.
template <class Discs>
void AddDotRun(Discs& discs, POINT p, POINT q)
{
    if (!discs.Reaches(p, q))
        return;  // every disc of the run would be dropped
    while (discs.IsFar(p, q)) {
        const POINT m = Midpoint(p, q);
        AddDotRun(discs, p, m);
        p = m;
    }
    discs.Add(p);
}

// The edge points about a corner of a thick stroke, h above and h + g below its centre line:
// at prev (a, a2) and at vertex (c, c2) along the side coming in, at vertex (d, d2) and at next
// (e, e2) along the side going out, with the two sides' directions.
struct JoinEdges {
    JoinEdges(POINT prev, POINT vertex, POINT next, LONG h, LONG g);
    // Where the upper (x) and the lower (x2) edges of the two sides meet.
    void MitrePoints(POINT* x, POINT* x2) const;

    double in = 0, out = 0;
    POINT a{}, a2{}, c{}, c2{}, d{}, d2{}, e{}, e2{};
};

// Walks a dashed polyline or polygon side by side. side(prev, cur) steps the dash runs along one
// side into state; a dash still open at its end is painted to that corner (piece(start, corner)),
// joined round it when joins is set and the line goes on, and started again there; the dash open
// at the very end is painted to the last point.
template <class State, class Side, class Piece, class Join>
void WalkDashedSides(const POINT* points, int count, bool closed, bool joins, State& state,
                     Side&& side, Piece&& piece, Join&& join)
{
    const int first = closed ? FirstDistinctFromLast(points, count) : NextDistinct(points, count, 0);
    POINT prev = closed ? points[count - 1] : points[0];
    for (int i = first; i != -1;) {
        const POINT cur = points[i];
        const int next = NextDistinct(points, count, i);
        side(prev, cur);
        if (state.open) {
            piece(state.start, cur);
            state.start = cur;
            if (joins && (closed || next != -1))
                join(prev, cur, next == -1 ? points[first] : points[next]);
        }
        prev = cur;
        i = next;
    }
    if (state.open)
        piece(state.start, points[count - 1]);
}

// The two edge points of a stroke end at p, h above and h + g below, turned with the segment's
// direction about p.
void EdgePoints(POINT p, double direction, LONG h, LONG g, POINT* upper, POINT* lower);

// A dashed stroke of more pixel steps than this is drawn solid. No device shows one that long,
// only damaged geometry makes them, and counting its steps one by one would take minutes.
inline constexpr int64_t kMaxDashedSteps = int64_t{1} << 24;
// Whether the path (closed: with the segment from the last point back to the first) has more
// pixel steps than a dashed stroke takes.
bool TooLongToDash(const POINT* points, int count, bool closed);

// The part of the device a stroke can still paint: the DC's clip box grown by the stroke's reach
// past its centre line and the DC pen's width. Everything reaches until Bound found a clip box.
// A stroke far larger than the device skips the pieces that lie wholly outside.
class Reach {
public:
    void Bound(CDC* dc, int64_t margin);
    bool IsBounded() const { return m_bounded; }
    // Whether the box of the segment from p to q meets the reach.
    bool Meets(POINT p, POINT q) const
    {
        return !m_bounded || ((p.x > q.x ? p.x : q.x) >= m_left && (p.x < q.x ? p.x : q.x) <= m_right &&
                              (p.y > q.y ? p.y : q.y) >= m_top && (p.y < q.y ? p.y : q.y) <= m_bottom);
    }
    // Whether the convex polygon itself (the corners of one thick piece of the stroke) meets the
    // clip box grown by the DC pen's width. A piece far wider than the device passes Meets
    // wherever it lies; only those that cross the device pass this.
    bool MeetsConvex(const POINT* corners, int count) const;
    // Whether the circle about (cx, cy) holds the clip box grown by the DC pen's width, a pixel
    // inside its edge: a disc drawn there paints all the box shows with its brush. Never before
    // Bound found a clip box.
    bool InsideCircle(double cx, double cy, double radius) const;

private:
    bool m_bounded = false;
    int64_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int64_t m_boxLeft = 0, m_boxTop = 0, m_boxRight = 0, m_boxBottom = 0;
};
}  // namespace stroke
