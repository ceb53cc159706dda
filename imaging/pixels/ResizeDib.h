#pragma once
// Fast resizing with integer stepping only: nearest-pixel replication and skipping for 4- and
// 8-bit pictures, linear interpolation (enlarging) and box averaging (shrinking) for 24 bits.
#include <cstdint>
#include <vector>

#include "imaging/dib/PackedDib.h"

inline constexpr int kResizeSmooth = 4;

// How one row is stepped, by quotient and remainder accumulation. Entries are 32-bit so that no
// enlargement factor overflows them.
struct ResizePlan {
    int64_t sourceWidth = 0;
    int64_t destinationWidth = 0;
    bool enlarging = false;
    // Enlarging: destination pixels yielded by each source pixel. Otherwise: source pixels to
    // advance after each destination pixel.
    std::vector<uint32_t> steps;
};
// Throws std::bad_alloc when memory runs out.
ResizePlan BuildResizePlan(int64_t sourceWidth, int64_t destinationWidth);

// A copy at width x height (0 keeps the source's side) with the same bit count, colour table,
// masks and resolution, biSizeImage 0. Null for a null or malformed DIB, when memory runs out,
// or when the size changes and the bit count is not 4, 8 or 24.
PackedDib ResizeDib(const BYTE* dib, LONG width, LONG height, int options);
