#pragma once
// A CDC over the pixels of a test canvas, on the screen or pretending to print.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/CDC.h"
#include "tests/platform/gdi/GdiTestCanvas.h"

class CanvasDC {
public:
    explicit CanvasDC(Canvas& canvas, BOOL printing = FALSE)
    {
        dc.Attach(canvas.dc);
        dc.m_bPrinting = printing;
    }
    ~CanvasDC() { dc.Detach(); }
    CanvasDC(const CanvasDC&) = delete;
    CanvasDC& operator=(const CanvasDC&) = delete;

    CDC dc;
};

// What the stroke and head painters must leave as they found it.
struct DCState {
    HGDIOBJ pen, brush;
    COLORREF text, back;
    static DCState Of(HDC dc)
    {
        return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetTextColor(dc),
                GetBkColor(dc)};
    }
    bool operator==(const DCState&) const = default;
};

// The pixel steps of a straight run from a to b, one along its longer axis each.
inline LONG RunSteps(POINT a, POINT b)
{
    return static_cast<LONG>(std::max(std::llabs(int64_t{b.x} - a.x), std::llabs(int64_t{b.y} - a.y)));
}
