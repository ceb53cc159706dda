/*
 * Reads one character's width through GDI and takes the font's overhang off it.
 */
#include "docmodel/CharWidthLessOverhang.h"

int GetCharWidthLessOverhang(HDC dc, WORD c)
{
    INT width = 0;
    if (!dc || !GetCharWidth32W(dc, c, c, &width))
        return 0;
    TEXTMETRICW metrics{};
    // Without metrics the full width stands.
    if (GetTextMetricsW(dc, &metrics))
        width -= metrics.tmOverhang;
    return width;
}
