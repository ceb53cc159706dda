/*
 * Scales lengths to the device, tests the kind of device context and passes strokes on to the pen.
 * StrokeOpen, StrokeClosed and StrokeRun choose the pen routine by comparing pen.style with
 * ranges, so they rely on the numeric order of the style constants. The StrokeMulti functions do
 * not look at the style; the caller must have chosen it.
 */
#include "drawing/DrawPaintSupport.h"

#include <algorithm>

#include "docmodel/KVDPen.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

namespace drawpaint {

LONG MapLength(LONG v, LONG zoom, LONG dpi)
{
    // At zoom 100 and 96 dpi, 1440 becomes 1440 * 9600 / 144000 = 96. The product zoom * dpi is
    // formed as a LONG and must fit one.
    return MulDiv(v, zoom * dpi, 144000);
}

LONG ClampWidthAt(LONG w, LONG zoom, LONG dpiX, LONG dpiY)
{
    const int d = MulDiv(zoom, std::min(dpiX, dpiY), 100);
    // Without a positive scale the width cannot be converted, so it is returned unlimited.
    if (d <= 0)
        return w;
    // The width goes to twips, then to hundredths of a millimetre, is limited there and converted
    // back. At d = 96 a width of 20 becomes 300, then 529, is cut to 300 and returns as 11.
    const int e = std::clamp(MulDiv(MulDiv(w, 1440, d), 254, 144), 20, 300);
    return MulDiv(MulDiv(e, 144, 254), d, 1440);
}

BOOL IsMetafileDC(CDC* dc)
{
    return dc && GetObjectType(dc->GetSafeHdc()) == OBJ_ENHMETADC;
}

BOOL IsPrintingDC(CDC* dc)
{
    return dc && dc->IsPrinting();
}

void StrokeOpen(CDC* dc, KVDPen& pen, const POINT* points, int count)
{
    if (pen.style == KVDPen::kSolid)
        pen.DrawSolidPolyline(dc, points, count);
    else if (pen.style >= KVDPen::kDash && pen.style <= KVDPen::kDashDotDot)
        pen.DrawDashedPolyline(dc, points, count);
    else if (pen.style >= KVDPen::kDouble && pen.style <= KVDPen::kTriple)
        pen.DrawMultiStrokePolyline(dc, points, count);
}

void StrokeClosed(CDC* dc, KVDPen& pen, const POINT* points, int count)
{
    if (pen.style == KVDPen::kSolid)
        pen.DrawSolidPolygon(dc, points, count);
    else if (pen.style >= KVDPen::kDash && pen.style <= KVDPen::kDashDotDot)
        pen.DrawDashedPolygon(dc, points, count);
    else if (pen.style >= KVDPen::kDouble && pen.style <= KVDPen::kTriple)
        pen.DrawMultiStrokePolygon(dc, points, count);
}

// The styles from kDouble to kTriple have no branch here and draw nothing, so such pens need one
// of the other stroke functions.
void StrokeRun(CDC* dc, KVDPen& pen, const POINT* points, int count)
{
    if (pen.style == KVDPen::kSolid)
        pen.DrawSolidCurve(dc, points, count);
    else if (pen.style >= KVDPen::kDash && pen.style <= KVDPen::kDashDotDot)
        pen.DrawDashedCurve(dc, points, count);
}

void StrokeMultiOpen(CDC* dc, KVDPen& pen, const POINT* points, int count, BOOL printingVariant)
{
    if (printingVariant)
        pen.DrawMultiStrokePolylinePrint(dc, points, count);
    else
        pen.DrawMultiStrokePolyline(dc, points, count);
}

void StrokeMultiClosed(CDC* dc, KVDPen& pen, const POINT* points, int count,
                       BOOL printingVariant)
{
    if (printingVariant)
        pen.DrawMultiStrokePolygonPrint(dc, points, count);
    else
        pen.DrawMultiStrokePolygon(dc, points, count);
}

}  // namespace drawpaint
