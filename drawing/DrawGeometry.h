#pragma once
// Integer geometry of the drawing layer: the direction of a line, turning a point, where two
// lines cross, bounding rectangles of thick polylines, and joining and reversing point buffers.
// Coordinates are 32-bit (twips or device pixels, whichever the caller works in); angles are
// degrees counter-clockwise with the y axis pointing up, so a point above on the screen lies
// at 90 degrees.
#include <memory>

#include "platform/base/Types.h"

inline constexpr double kDrawPi = 3.1415926535;
inline constexpr double kDegreesToRadians = 0.017453292519444445;
inline constexpr double kRadiansToDegrees = 57.29577951308;

// A point buffer handed from one helper to the next; the count travels beside it.
using PointBuffer = std::unique_ptr<POINT[]>;

// Widens rc to hold (x, y).
void UnionRectPoint(int x, int y, RECT* rc);

// Direction from (x1, y1) to (x2, y2), 0 <= angle < 360; 0 for a point to itself.
void LineAngle(int x1, int y1, int x2, int y2, double* angle);

// (px, py) turned about (cx, cy) counter-clockwise on the screen by angle degrees, rounded half
// away from zero. Angles whose 360 - angle truncates to a multiple of 360 (0, and those just
// above 359) leave the point as it is.
void RotatePoint(int cx, int cy, int px, int py, POINT* out, double angle);

// Where the line through p1 and p2 crosses the line through p3 and p4. A line given by two
// equal points, or two parallel lines, give the average of the four points.
void LineIntersection(POINT p1, POINT p2, POINT p3, POINT p4, POINT* out);
// LineIntersection of a[0], a[1] and b[0], b[1].
void SegmentIntersection(const POINT a[2], const POINT b[2], POINT* out);

// Widens rc by the four corners of the segment drawn w wide (by its ends when w <= 1).
void UnionRectThickSegment(int x1, int y1, int x2, int y2, int w, RECT* rc);
// Widens rc by the edge points and, at a turn of 31 to 329 degrees, the mitre points of a w
// wide line at the vertex cur. Nothing when cur repeats prev or next.
void UnionRectThickJoin(POINT prev, POINT cur, POINT next, int w, RECT* rc);

// (min x, min y, max x, max y) of the points; (0, 0, 0, 0) for no buffer or fewer than two.
void PointsBoundingRect(const POINT* points, int count, RECT* rc);
// The bounds of the closed ring through the points drawn w wide, joins included;
// (-1, -1, -1, -1) for no points.
void ThickPolylineBounds(const POINT* points, int count, int w, RECT* rc);
// The bounds of a polyline drawn w wide, as the arrowheads and outlines ask for them.
inline void GetPolylineBounds(RECT* rc, const POINT* points, int count, int w)
{
    ThickPolylineBounds(points, count, w, rc);
}

// a then b. An absent buffer gives the other one as it is; otherwise both are consumed into a
// new buffer. Negative counts count as 0.
PointBuffer ConcatPoints(PointBuffer a, int countA, PointBuffer b, int countB, int* countOut);
// A new buffer holding the first count points; none for no points or a count <= 0.
PointBuffer CopyPoints(const POINT* points, int count);
// Reverses the first count points in place.
void ReversePoints(POINT* points, int count);

// sqrt(|a^2 (b^2 - t^2) / b^2|): on an ellipse of semi-axes a and b, the distance along the a
// axis of the point that lies t from the centre along the b axis.
double ScaledHypotA(double a, double b, double t);
// The same with a and b exchanged: sqrt(|b^2 (a^2 - t^2) / a^2|).
double ScaledHypotB(double a, double b, double t);
