/*
 * Runs MulDiv() over a table of a * b / c, with halves rounded away from zero. The product may
 * need 64 bits; only the rounded quotient has to fit in 32. A zero divisor or a quotient that does
 * not fit gives -1, which is also a proper result, as in -1 * 1 / 2, so the value alone does not
 * prove a failure.
 */
#include "platform/base/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

struct MulDivCase {
    int32_t a, b, c, expected;
};

TEST(MulDiv, RoundsHalfAwayFromZero)
{
    // Some rows worked out: 25 * 14400 / 254 is 1417.32 and gives 1417, while 20 * 14400 / 254 is
    // 1133.86 and gives 1134. INT_MIN * -1 / 1 is 2^31, one more than fits, hence -1. INT_MIN
    // squared is 2^62, yet dividing by INT_MIN brings it back into range.
    for (auto [a, b, c, expected] : std::initializer_list<MulDivCase>{
             // Exact and ordinary cases.
             {1440, 300, 1440, 300},
             {-1440, 300, 1440, -300},
             {0, 5, 7, 0},
             {0, 5, -7, 0},
             // The Parts' own figures: millimetres to twips and back.
             {25, 14400, 254, 1417},
             {20, 14400, 254, 1134},
             {210, 14400, 254, 11906},
             {297, 14400, 254, 16838},
             {216, 14400, 254, 12246},
             {279, 14400, 254, 15817},
             {1, 14400, 254, 57},
             {650, 144, 254, 369},
             {550, 144, 254, 312},
             {20, 144, 254, 11},
             {10, 144, 254, 6},
             {2, 14400, 254, 113},
             // Halves go away from zero, whatever the signs.
             {3, 1, 2, 2},
             {-3, 1, 2, -2},
             {3, -1, 2, -2},
             {3, 1, -2, -2},
             {-3, -1, 2, 2},
             {-3, 1, -2, 2},
             {5, 1, 10, 1},
             {-5, 1, 10, -1},
             {1, 1, 2, 1},
             {-1, 1, 2, -1},
             // Below and above a half.
             {4, 1, 10, 0},
             {-4, 1, 10, 0},
             {6, 1, 10, 1},
             {-6, 1, 10, -1},
             {2, 1, 3, 1},
             {1, 1, 3, 0},
             {-2, 1, 3, -1},
             // The intermediate needs 64 bits.
             {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
             {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
             {100000, 100000, 1000, 10000000},
             {INT_MAX, 2, 4, 1073741824},  // 1073741823.5
             {INT_MIN, 1, 1, INT_MIN},
             {INT_MIN, -1, -1, INT_MIN},
             // Zero divisor.
             {1, 1, 0, -1},
             {0, 0, 0, -1},
             {INT_MAX, INT_MAX, 0, -1},
             // Results outside 32 bits.
             {INT_MAX, 2, 1, -1},
             {INT_MIN, -1, 1, -1},
             {INT_MIN, 1, -1, -1},
             {INT_MAX, INT_MAX, 1, -1},
             {INT_MAX, INT_MAX, -2, -1},
             {65536, 65536, 2, -1},                        // 2^31
             {65536, 65536, -2, INT_MIN},                  // -2^31 fits
         }) {
        EXPECT_EQ(MulDiv(a, b, c), expected) << a << " " << b << " " << c;
    }
}
