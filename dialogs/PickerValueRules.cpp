/*
 * Turns picker items into pen styles and shadow offsets, and finds the item for a value by
 * searching the same table or function for the first match.
 */
#include "dialogs/PickerValueRules.h"

#include "dialogs/PaletteStrips.h"
#include "platform/base/MulDiv.h"

namespace {
constexpr LONG kStyles[10] = {1, 3, 2, 4, 5, 6, 7, 8, 9, 0};
}

LONG PenStyleFromPickerItem(int item) { return item >= 0 && item < 10 ? kStyles[item] : 1; }

int PickerItemFromPenStyle(LONG style)
{
    if (style == 10)
        return 9;
    for (int i = 0; i < 10; ++i)
        if (kStyles[i] == style)
            return i;
    return 0;
}

POINT ShadowOffsetsFromItem(int item)
{
    const POINT points = ShadowItemOffset(item);
    return POINT{points.x * 20, points.y * 20};
}

int ShadowItemFromOffsets(int dxTwips, int dyTwips)
{
    // MulDiv rounds to whole points, so 45 twips still match an offset of 2 points.
    const int dx = MulDiv(dxTwips, 1, 20), dy = MulDiv(dyTwips, 1, 20);
    for (int item = 0; item <= 16; ++item) {
        const POINT p = ShadowItemOffset(item);
        if (p.x == dx && p.y == dy)
            return item;
    }
    return 17;
}
