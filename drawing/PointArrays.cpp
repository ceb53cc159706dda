/*
 * Shifts and scales point arrays in place and puts rectangle edges in order.
 */
#include "drawing/PointArrays.h"

#include <cstdint>
#include <utility>

#include "drawing/KVTemplateMath.h"

void OffsetPointArray(KVPointArray& points, int dx, int dy)
{
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        POINT& p = points[i];
        // Adding as unsigned makes an overflow wrap around, where signed addition would be
        // undefined.
        p.x = static_cast<LONG>(static_cast<uint32_t>(p.x) + static_cast<uint32_t>(dx));
        p.y = static_cast<LONG>(static_cast<uint32_t>(p.y) + static_cast<uint32_t>(dy));
    }
}

void ScalePointArray(KVPointArray& points, double fx, double fy)
{
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        POINT& p = points[i];
        p.x = TruncToLong(p.x * fx);
        p.y = TruncToLong(p.y * fy);
    }
}

RECT& NormalizeRect(RECT& rc)
{
    // Left 30 and right 10 become 10 and 30; equal edges stay.
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    return rc;
}
