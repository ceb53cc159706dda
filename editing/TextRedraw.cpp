#include "editing/TextRedraw.h"

int InvertLineSegments(HDC dc, const std::vector<RECT>& segments, int brushMode)
{
    if (!dc)
        return 0;
    int inverted = 0;
    for (const RECT& r : segments) {
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        if (brushMode == 1) {
            // Created, used and deleted per segment: nothing outlives the call.
            HBRUSH brush = CreateSolidBrush(kBlockInvertColour);
            HGDIOBJ old = SelectObject(dc, brush);
            PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
            SelectObject(dc, old);
            DeleteObject(brush);
        } else {
            InvertRect(dc, &r);
        }
        ++inverted;
    }
    return inverted;
}
