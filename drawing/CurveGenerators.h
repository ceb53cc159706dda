#pragma once
// The curve generators of the drawing layer: polygons around ellipses, elliptic arcs, and
// quadratic Bezier spans evaluated at a step count that follows the size of the curve. The
// ellipse and arc polygons are centred on the origin, y pointing up (a positive angle lies above
// the centre on the screen); the caller moves them.
#include "drawing/DrawGeometry.h"
#include "drawing/KVPointArray.h"
#include "platform/base/Types.h"

// The work record of one Bezier evaluation: degree, number of control points, step count and
// the points made.
struct KVCurveFlattener {
    KVCurveFlattener(int degreeIn = 2, int countIn = 3) : degree(degreeIn), count(countIn)
    {
        points.SetSize(0, 10);
    }
    int degree;
    int count;
    int steps = 0;
    KVPointArray points;
};

// A polygon of n vertices (12 for 0) circumscribing the ellipse of radii rx and ry.
void EllipsePoints(KVPointArray& out, int rx, int ry, int steps);
// The points of an elliptic arc from start to end (radians): the start on the ellipse, vertices
// on the circumscribing polygon, the end on the ellipse, then the centre (0, 0).
void EllipseArcPoints(KVPointArray& out, int rx, int ry, double start, double end, int steps);
// New buffers of the full circle (12 steps) and of a circular arc followed by the centre.
PointBuffer CirclePoints(int radius, int* count);
PointBuffer ArcPoints(int radius, double start, double end, int* count);

// Evaluates `count` control points (degree * k + 1 of them, for k spans sharing their ends) at
// the flattener's step count; 0 with nothing made for any other count.
int BezierPointsWithSteps(KVCurveFlattener& gen, const POINT* points, int count, int degree);
// One de Casteljau evaluation in single precision of the d + 1 points in x, y (in place).
void BezierBlendStep(const KVCurveFlattener& gen, float wa, float wb, int d, float* x, float* y);
// Sets the step count (32 when fixed, else from the spans between the control points) and
// evaluates the flattener's count of points.
int BezierPoints(KVCurveFlattener& gen, const POINT* points, BOOL fixed);
// The same under the name the path builders use.
inline int FlattenCurve(KVCurveFlattener& gen, const POINT* points, BOOL fixed)
{
    return BezierPoints(gen, points, fixed);
}

// New buffer with the flattened quadratic span p0, p1, p2.
PointBuffer QuadBezierPoints(POINT p0, POINT p1, POINT p2, int* count);
// Smooth curves through the midpoints of the control polygon; a null buffer gives none.
PointBuffer SmoothOpenCurve(const POINT* points, int count, int* countOut);
PointBuffer SmoothClosedCurve(const POINT* points, int count, int* countOut);
// A new plain copy of the array's points.
PointBuffer DupPointArray(const KVPointArray& points, int* count = nullptr);
// Sizes the array to n and copies the points in.
void DupPointArrayData(KVPointArray& out, const POINT* points, int n);
