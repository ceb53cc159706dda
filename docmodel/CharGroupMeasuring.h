#pragma once
// What measuring a character group (ruby base characters and their ruby text) gives the line
// composer and the painters. Advances run along the line, cross sizes across it.
#include "platform/base/Types.h"

struct KVCharGroupMetrics {
    int advance = 0;         // the larger of the base and ruby sums
    int crossSize = 0;       // across the line: base, ruby and gap when the ruby stands over it
    int secondCrossSize = 0; // the ruby and gap when the ruby sits beside the line instead
    int baseCrossMax = 0;
    int rubyCrossMax = 0;
    int count = 0;           // nodes the group covers
    int baseAdvanceSum = 0;
    int rubyAdvanceSum = 0;
};
