#pragma once
// Point steps shared by the line's and the shadow's stroke routines: halving a run down to
// single pixels, skipping repeated vertices, and the edge points of a thick stroke end.
#include "platform/base/Types.h"

namespace stroke {
// More than one pixel apart on either axis: the run is halved again.
bool IsFar(POINT p, POINT q);

POINT Midpoint(POINT p, POINT q);

// The first point after i that differs from point i; -1 when there is none.
int NextDistinct(const POINT* points, int count, int i);

// The first point that differs from the last one; -1 when all are equal. A ring's last vertex
// joins towards it, so that a ring whose last point repeats its first still gets that corner.
int FirstDistinctFromLast(const POINT* points, int count);

// The two edge points of a stroke end at p, h above and h + g below, turned with the segment's
// direction about p.
void EdgePoints(POINT p, double direction, LONG h, LONG g, POINT* upper, POINT* lower);
}  // namespace stroke
