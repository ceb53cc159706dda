#pragma once
// Dialog templates give positions and sizes in dialog units: a horizontal unit is a quarter of
// the dialog font's average character width, a vertical unit an eighth of its height.
#include <QFont>
#include <QRect>

struct DialogBaseUnits {
    int x = 0;  // average character width in pixels
    int y = 0;  // character height in pixels
};

// The base units of the desktop's "System" font, whose metrics are fixed: 8 by 16 pixels.
inline constexpr DialogBaseUnits kSystemFontBaseUnits{8, 16};

// The average width is that of the 52 Latin letters, rounded to the nearest pixel.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle given as (x, y, width, height) in dialog units, in pixels; its edges are converted
// and rounded each on its own, so that controls placed edge to edge stay so.
QRect DialogUnitsToPixels(int x, int y, int width, int height, DialogBaseUnits base);
