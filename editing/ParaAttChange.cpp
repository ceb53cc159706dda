/*
 * Converts a line-spacing value between kinds by passing through a 200-twip base, so 50 extra
 * becomes 125 percent and 125 percent becomes 250 fixed.
 */
#include "editing/ParaAttChange.h"

int ConvertLineSpacing(int value, int from, int to)
{
    constexpr int kBase = 200;
    if (from == to)
        return value;
    switch (from) {
    case kSpacingExtra: return to == kSpacingPercent ? value * 100 / kBase + 100 : value + kBase;
    case kSpacingPercent:
        return to == kSpacingExtra ? static_cast<int>((value - 100) * 0.01 * kBase) : static_cast<int>(value * 0.01 * kBase);
    default: return to == kSpacingExtra ? value - kBase : (value - kBase) * 100 / kBase + 100;
    }
}
