#pragma once
// Maps a picture into a parallelogram (a turned or skewed copy): every destination pixel is
// traced back through the inverse of the parallelogram's affine map and takes the nearest source
// pixel, or the background outside the source.
#include "imaging/dib/PackedDib.h"

// corners: P0 to P3 in destination pixels; P1 - P0 spans one side, the y of P2 and the x of P3
// give the other. Source and destination are both 24-bit or both 1-bit. Returns 1 when mapped;
// 0 for a degenerate parallelogram (the destination then holds only the background) and, with
// nothing written, for other bit counts, differing bit counts or malformed DIBs.
BOOL MapDibToParallelogram(const BYTE* source, BYTE* destination, const POINT* corners, COLORREF background);
