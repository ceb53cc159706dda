#pragma once
// HWP 3.0 units (1/1800 inch) and colours (an index into eight colours with a shade percent).
#include "platform/base/Types.h"

int HwpUnitToTwips(int hwpUnits);
int TwipsToHwpUnit(int twips);

// The colour of an index (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow,
// 7 white; above 7 black) at a shade percent: 100 the pure colour, lower shades towards white.
// A shade of 0 is no colour: -1.
COLORREF HwpColorToRgb(int shadePercent, int colorIndex);

// The index and shade that stand for an RGB colour; returns the brightness percent. When no
// rule fits, the index is left as the caller set it. The HWP 3.0 writer's colour conversion.
int RgbToHwpColor(COLORREF color, WORD& colorIndex, BYTE& shade);
