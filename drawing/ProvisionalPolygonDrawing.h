#pragma once
// What the fill attribute asks of the text editing engine's drawing helpers before they exist.
#include "platform/gdi/CDC.h"

// provisional: DrawPolyPolygon comes with the text editing engine; until then this draws the
// polygons one by one with the platform's Polygon call and stops at the first that fails.
inline BOOL DrawPolyPolygon(CDC* dc, const POINT* points, const INT* counts, int polygonCount)
{
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 0 || !dc->Polygon(points, counts[i]))
            return FALSE;
        points += counts[i];
    }
    return TRUE;
}
