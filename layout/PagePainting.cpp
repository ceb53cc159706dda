#include "layout/PagePainting.h"

#include <algorithm>

#include "layout/KVDrawContext.h"
#include "platform/base/MulDiv.h"

std::pair<int, int> PaintedPageRange(const KVDrawContext& context, int firstVisible,
                                     int lastVisible, int pageCount)
{
    int widen = 1;
    if (context.m_options.Get(12))
        widen = context.m_options.Get(13);
    return {std::max(1, firstVisible - widen), std::min(pageCount, lastVisible + widen)};
}

LONG GridStepTwips(int spacingMm, LONG zoom)
{
    if (zoom < 50 || spacingMm <= 0)
        return 0;
    LONG step = MulDiv(spacingMm, 14400, 254);
    if (spacingMm == 1 && zoom < 300)
        step *= 2;
    return step;
}

void DrawCrossMark(HDC dc, int x, int y, int half)
{
    MoveToEx(dc, x - half, y, nullptr);
    LineTo(dc, x + half + 1, y);
    MoveToEx(dc, x, y - half, nullptr);
    LineTo(dc, x, y + half + 1);
}

int DrawPageGrid(HDC dc, const KVDrawContext& context, const RECT& P, COLORREF colour)
{
    if (!dc || !context.m_options.Get(9))
        return 0;
    const LONG step = GridStepTwips(context.m_options.Get(11), context.m_zoom);
    if (step <= 0)
        return 0;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const bool lines = context.m_options.Get(21) == 1;
    auto yAt = [&](int k) { return context.TwipsToDeviceY(k * step) + context.m_originY; };
    auto xAt = [&](int k) { return context.TwipsToDeviceX(k * step) + context.m_originX; };
    int drawn = 0;
    if (lines) {
        for (int k = 1; yAt(k) < P.bottom - 2; ++k, ++drawn) {
            MoveToEx(dc, P.left, yAt(k), nullptr);
            LineTo(dc, P.right, yAt(k));
        }
        for (int k = 1; xAt(k) < P.right - 2; ++k, ++drawn) {
            MoveToEx(dc, xAt(k), P.top, nullptr);
            LineTo(dc, xAt(k), P.bottom);
        }
    } else {
        for (int j = 1; yAt(j) < P.bottom - 2; ++j)
            for (int k = 1; xAt(k) < P.right - 2; ++k, ++drawn)
                DrawCrossMark(dc, xAt(k), yAt(j), 1);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    return drawn;
}
