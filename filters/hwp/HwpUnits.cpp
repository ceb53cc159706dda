/*
 * Converts lengths and colours between HWP and the program. Lengths use the ratio of 1800 HWP
 * units to 1440 twips, one inch. An HWP colour is an index into eight base colours with a shade
 * percentage, where 100 is the full colour and lower values are nearer to white.
 */
#include "filters/hwp/HwpUnits.h"

#include "platform/base/MulDiv.h"

namespace {
struct Rgb {
    int r, g, b;
};
constexpr Rgb kIndexColors[8] = {{0, 0, 0},     {0, 0, 255},   {0, 128, 0},   {0, 255, 255},
                                 {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
}  // namespace

// For example, 1000 units give 800 twips.
int HwpUnitToTwips(int hwpUnits) { return MulDiv(hwpUnits, 1440, 1800); }

int TwipsToHwpUnit(int twips) { return MulDiv(twips, 1800, 1440); }

COLORREF HwpColorToRgb(int shadePercent, int colorIndex)
{
    // Shade 0 means no colour at all; the blend below would turn it into white.
    if (shadePercent == 0)
        return static_cast<COLORREF>(-1);
    // An index outside 0 to 7 falls back to black.
    const Rgb c = colorIndex >= 0 && colorIndex <= 7 ? kIndexColors[colorIndex] : kIndexColors[0];
    // Each channel moves towards 255 by the part the shade leaves open: black at shade 20 gives 0
    // + 255 * 80 / 100 = 204 in all three.
    auto blend = [&](int v) { return (v + MulDiv(255 - v, 100 - shadePercent, 100)) & 0xFF; };
    return RGB(blend(c.r), blend(c.g), blend(c.b));
}

int RgbToHwpColor(COLORREF color, WORD& colorIndex, BYTE& shade)
{
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    int level = 0;
    if (r == g && g == b) {
        // Greys come first, so white is taken here and not by the later tests for channels at 255.
        colorIndex = 0;
        level = r;
    } else if (r == 255 && g == b) {
        // In this and the next branches the channels at 255 name the base colour, and the level of
        // the others tells how far it is blended to white.
        colorIndex = 4;
        level = g;
    } else if (g == 255 && r == b) {
        colorIndex = 2;
        level = r;
    } else if (b == 255 && r == g) {
        colorIndex = 1;
        level = r;
    } else if (r == 255 && g == 255) {
        colorIndex = 6;
        level = b;
    } else if (r == 255 && b == 255) {
        colorIndex = 5;
        level = g;
    } else if (r != 255 && g == 255 && b == 255) {
        colorIndex = 3;
        level = r;
    } else if (r > g && r > b) {
        colorIndex = 4;
        // With one strongest channel, the mean of the other two stands for the whiteness: (200,
        // 100, 50) gives index 4, level 75, brightness 29 and shade 71.
        level = (g + b) / 2;
    } else if (g > r && g > b) {
        colorIndex = 2;
        level = (r + b) / 2;
    } else if (b > r && b > g) {
        colorIndex = 1;
        level = (r + g) / 2;
    }
    const int brightness = MulDiv(level, 100, 255);
    // Shade and brightness add up to 100; grey 204 gives brightness 80 and shade 20, which
    // HwpColorToRgb turns back into 204.
    shade = static_cast<BYTE>(100 - brightness);
    return brightness;
}
