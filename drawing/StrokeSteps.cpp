#include "drawing/StrokeSteps.h"

#include <cstdlib>

#include "drawing/DrawGeometry.h"
#include "platform/base/Geometry.h"

namespace stroke {
bool IsFar(POINT p, POINT q)
{
    return std::llabs(static_cast<int64_t>(q.x) - p.x) > 1 ||
           std::llabs(static_cast<int64_t>(q.y) - p.y) > 1;
}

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

int FirstDistinctFromLast(const POINT* points, int count)
{
    for (int i = 0; i < count - 1; ++i)
        if (!(points[i] == points[count - 1]))
            return i;
    return -1;
}

void EdgePoints(POINT p, double direction, LONG h, LONG g, POINT* upper, POINT* lower)
{
    RotatePoint(p.x, p.y, p.x, p.y - h, upper, direction);
    RotatePoint(p.x, p.y, p.x, p.y + h + g, lower, direction);
}
}  // namespace stroke
