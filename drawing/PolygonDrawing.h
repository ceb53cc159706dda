#pragma once
// Drawing several polygons from one point buffer, the way shapes with holes and fill patterns
// are handed to the device.
#include "platform/gdi/CDC.h"

// Draws polygonCount polygons with the device context's Polygon call, the points of each
// following those of the one before and counts[i] giving the number of points of the i-th.
// Stops at the first polygon that fails (a negative count fails); 1 when all were drawn, else 0.
BOOL DrawPolyPolygon(CDC* dc, const POINT* points, const INT* counts, int polygonCount);
