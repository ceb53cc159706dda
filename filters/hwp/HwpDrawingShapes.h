#pragma once
// The drawing objects (lines, rectangles, ellipses, arcs, polygons and curves) both HWP readers
// put into frames of their kinds: finding them in a frame, scaling them with it, and keeping
// their points inside the coordinate range of imported frames.
#include "platform/base/Types.h"

class KVDrawObj;
class KVFrame;

// The drawing object a frame of a drawing kind holds, or null.
KVDrawObj* HwpFrameDrawing(KVFrame* frame);
// A point with both coordinates brought into the range of imported frames.
POINT HwpSanePoint(LONGLONG x, LONGLONG y);
// Multiplies the object's points, corners and rectangle by sx horizontally and sy vertically,
// each coordinate truncated.
void HwpScaleDrawing(KVDrawObj& drawing, double sx, double sy);
