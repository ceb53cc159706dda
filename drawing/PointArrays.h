#pragma once
// Point-array and rectangle helpers of the autoshape families' outline builders, the autoshape
// base and the shadow painting.
#include "drawing/KVPointArray.h"
#include "platform/base/Types.h"

// Adds dx and dy to every point. Coordinates wrap round as 32-bit values instead of
// overflowing.
void OffsetPointArray(KVPointArray& points, int dx, int dy);
// x times fx and y times fy, each truncated toward zero (and kept within 32 bits).
void ScalePointArray(KVPointArray& points, double fx, double fy);
// Left and right exchanged when left is the greater, then top and bottom likewise.
RECT& NormalizeRect(RECT& rc);
