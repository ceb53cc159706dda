#pragma once
// Small helpers the drawing objects' painters share.
#include "platform/base/Types.h"

class CDC;
class KVDPen;

namespace drawpaint {
// MulDiv(v, zoom x dpi, 144000): twips to device pixels on one axis.
LONG MapLength(LONG v, LONG zoom, LONG dpi);
// A device width limited to 0.2 mm .. 3 mm at the scale MulDiv(zoom, min(dpi), 100).
LONG ClampWidthAt(LONG w, LONG zoom, LONG dpiX, LONG dpiY);
// Whether the device context is an enhanced-metafile one.
BOOL IsMetafileDC(CDC* dc);
BOOL IsPrintingDC(CDC* dc);
// Strokes an open or closed run of device points with the pen's own routines, by style
// (1 solid, 2-5 dashed, 6-9 multi-stroke); other styles draw nothing. `run` strokes a flattened
// curve (chains of short segments) for the solid and dashed styles.
void StrokeOpen(CDC* dc, KVDPen& pen, const POINT* points, int count);
void StrokeClosed(CDC* dc, KVDPen& pen, const POINT* points, int count);
void StrokeRun(CDC* dc, KVDPen& pen, const POINT* points, int count);
// The multi-stroke routines, with their printing variants on a printing context.
void StrokeMultiOpen(CDC* dc, KVDPen& pen, const POINT* points, int count, BOOL printingVariant);
void StrokeMultiClosed(CDC* dc, KVDPen& pen, const POINT* points, int count,
                       BOOL printingVariant);
}  // namespace drawpaint
