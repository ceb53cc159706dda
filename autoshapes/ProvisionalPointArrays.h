#pragma once
// What the shadow painting asks of the autoshape families' point-array helpers before they
// exist.
#include <cstdint>

#include "platform/base/Collections.h"
#include "platform/base/Types.h"

// provisional: OffsetPointArray comes with the block-arrow shapes, beside ScalePointArray and
// NormalizeRect; until then only the move the shadow needs. Coordinates wrap round as 32-bit
// values instead of overflowing.
inline void OffsetPointArray(CArray<POINT, POINT>& points, int dx, int dy)
{
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        POINT& p = points[i];
        p.x = static_cast<LONG>(static_cast<uint32_t>(p.x) + static_cast<uint32_t>(dx));
        p.y = static_cast<LONG>(static_cast<uint32_t>(p.y) + static_cast<uint32_t>(dy));
    }
}
