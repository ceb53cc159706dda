/*
 * Strokes outlines by choosing, from the pen's style, between the pen's own drawing methods and
 * the shared drawpaint strokers. The functions keep no state of their own. Several of them reverse
 * the caller's point array in place around a multi-stroke call, so the array must be writable and
 * must not be read by others meanwhile.
 */
#include "drawing/KVDrawObjStroke.h"

#include "docmodel/KVDPen.h"
#include "drawing/DashPattern.h"
#include "drawing/DrawGeometry.h"
#include "drawing/DrawPaintSupport.h"
#include "platform/gdi/CDC.h"

namespace drawstroke {
namespace {
bool IsMulti(const KVDPen& pen)
{
    // The test is a range, so it holds only while the multi-stroke styles stay next to each other
    // in the enumeration.
    return pen.style >= KVDPen::kDouble && pen.style <= KVDPen::kTriple;
}
bool IsDashed(const KVDPen& pen)
{
    return pen.style >= KVDPen::kDash && pen.style <= KVDPen::kDashDotDot;
}
}  // namespace

void Line(CDC* dc, KVDPen& pen, POINT* points, int count)
{
    drawpaint::StrokeOpen(dc, pen, points, count);
}

void Rect(CDC* dc, KVDPen& pen, POINT* points, int count, int cacheCount, LONG roundness,
          BOOL reverseBack)
{
    if (count <= 0)
        return;
    if (pen.style == KVDPen::kSolid) {
        pen.DrawSolidPolygon(dc, points, count);
    } else if (IsDashed(pen)) {
        if (cacheCount < 5) {
            pen.DrawDashedPolygon(dc, points, count);
        } else {
            pen.DrawDashedCurve(dc, points, count);
            // The curve call leaves the outline open, so its last point is joined to the first
            // here.
            const POINT closing[2] = {points[count - 1], points[0]};
            pen.DrawDashedCurve(dc, closing, 2);
        }
    } else if (IsMulti(pen)) {
        if (roundness != 0)
            ReversePoints(points, count);
        pen.DrawMultiStrokePolygon(dc, points, count);
        // Without reverseBack, a rounded outline goes back to the caller in reversed order.
        if (roundness != 0 && reverseBack)
            ReversePoints(points, count);
    }
}

void Arc(CDC* dc, KVDPen& pen, POINT* points, int count, BOOL pie)
{
    // With count 10, points 0 to 8 are the arc and point 9 is the centre.
    const int arc = count - 1;  // the centre is last
    if (arc < 1)
        return;
    if (IsMulti(pen)) {
        ReversePoints(points, arc);
        drawpaint::StrokeMultiOpen(dc, pen, points, arc, drawpaint::IsPrintingDC(dc));
        // Restores the caller's order, so the radii below run from the arc's first point through
        // the centre to its last.
        ReversePoints(points, arc);
    } else {
        drawpaint::StrokeRun(dc, pen, points, arc);
    }
    if (pie && (pen.style >= KVDPen::kSolid && pen.style <= KVDPen::kTriple)) {
        const POINT radii[3] = {points[0], points[count - 1], points[arc - 1]};
        pen.BeginDraw(dc);
        pen.DrawDotPolyline(dc, radii, 3);
        pen.EndDraw(dc);
    }
}

void Ellipse(CDC* dc, KVDPen& pen, POINT* points, int count)
{
    if (count <= 0)
        return;
    if (IsMulti(pen)) {
        ReversePoints(points, count);
        drawpaint::StrokeMultiClosed(dc, pen, points, count, drawpaint::IsPrintingDC(dc));
        ReversePoints(points, count);
    } else {
        drawpaint::StrokeRun(dc, pen, points, count);
    }
}

void Curve(CDC* dc, KVDPen& pen, POINT* points, int count, BOOL closed)
{
    if (IsMulti(pen)) {
        if (closed)
            pen.DrawMultiStrokePolygon(dc, points, count);
        else
            pen.DrawMultiStrokePolyline(dc, points, count);
        return;
    }
    drawpaint::StrokeRun(dc, pen, points, count);
}
}  // namespace drawstroke
