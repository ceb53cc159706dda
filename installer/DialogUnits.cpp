/*
 * Turns template measures into pixels: a font yields its base units, and these scale the edges of
 * a rectangle.
 */
#include "installer/DialogUnits.h"

#include <QFontMetrics>

namespace {

// value * numerator / denominator, rounded half away from zero.
int Scale(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing 52 letters' width by 26 gives twice the average, and (n + 1) / 2 halves it with
    // rounding: 338 / 26 = 13, then 14 / 2 = 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(int x, int y, int width, int height, DialogBaseUnits base)
{
    const int left = Scale(x, base.x, 4);
    const int top = Scale(y, base.y, 8);
    // With base.x 6, x 7 and width 305 the edges are 11 and 468, so the width is 457, where
    // scaling 305 alone would give 458.
    const int right = Scale(x + width, base.x, 4);
    const int bottom = Scale(y + height, base.y, 8);
    return QRect(left, top, right - left, bottom - top);
}
