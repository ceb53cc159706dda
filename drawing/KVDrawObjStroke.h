#pragma once
// The strokers of the drawing objects by kind and line style, shared by painting on the device
// road (the object's points in device pixels) and on the document road (device copies).
#include "platform/base/Types.h"

class CDC;
class KVDPen;

namespace drawstroke {
// Solid, dashed or multi-stroke open line.
void Line(CDC* dc, KVDPen& pen, POINT* points, int count);
// A rectangle's outline: dashed ones of cacheCount >= 5 points as a run plus the closing
// segment; multi-stroke ones reversed while rounded (and reversed back when asked).
void Rect(CDC* dc, KVDPen& pen, POINT* points, int count, int cacheCount, LONG roundness,
          BOOL reverseBack);
// An arc (all points but the last, the centre), and for a pie the two radii after it.
void Arc(CDC* dc, KVDPen& pen, POINT* points, int count, BOOL pie);
void Ellipse(CDC* dc, KVDPen& pen, POINT* points, int count);
// A smooth curve: runs for solid and dashed pens, the multi-stroke line open or closed.
void Curve(CDC* dc, KVDPen& pen, POINT* points, int count, BOOL closed);
}  // namespace drawstroke
