#pragma once
// How the line, fill and shadow pickers' items stand for attribute values, shared by every
// dialog that holds such pickers.
#include "platform/base/Types.h"

// Line style picker items 0-9 are the pen styles 1, 3, 2, 4, 5, 6, 7, 8, 9, 0 (any other item
// gives the solid style 1); back, styles 0 and 10 give item 9 and an unknown style item 0.
LONG PenStyleFromPickerItem(int item);
int PickerItemFromPenStyle(LONG style);

// Shadow items 0-16 as offsets in twips (20 twips a point); 17 for offsets no item has, which
// the picker shows as its "확장 속성" item.
POINT ShadowOffsetsFromItem(int item);
int ShadowItemFromOffsets(int dxTwips, int dyTwips);
