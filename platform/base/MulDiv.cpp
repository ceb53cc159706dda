#include "platform/base/MulDiv.h"

#include <cstdint>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // |a * b| < 2^62 and |c| <= 2^31: every step below fits in 64 bits.
    const int64_t product = static_cast<int64_t>(a) * b;
    const int64_t divisor = c;
    const bool negative = (product < 0) != (divisor < 0);
    const uint64_t n = product < 0 ? 0u - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    const uint64_t d = divisor < 0 ? 0u - static_cast<uint64_t>(divisor) : static_cast<uint64_t>(divisor);
    uint64_t q = n / d;
    // Round half away from zero: up when the remainder is at least half the divisor.
    if ((n % d) * 2 >= d)
        ++q;
    const int64_t result = negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}
