/*
 * Paints a shared point buffer as successive polygons, moving the pointer past each one only after
 * its Polygon call succeeds.
 */
#include "drawing/PolygonDrawing.h"

BOOL DrawPolyPolygon(CDC* dc, const POINT* points, const INT* counts, int polygonCount)
{
    if (!dc || (polygonCount > 0 && (!points || !counts)))
        return FALSE;
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 0 || !dc->Polygon(points, counts[i]))
            return FALSE;
        points += counts[i];
    }
    return TRUE;
}
