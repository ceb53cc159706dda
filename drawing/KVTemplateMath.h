#pragma once
// Number conversions of the autoshape geometry.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Types.h"

// Truncation toward zero that cannot leave the 32-bit range; a NaN gives 0.
inline LONG TruncToLong(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<LONG>::min();
    constexpr double hi = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(std::clamp(std::trunc(v), lo, hi));
}
