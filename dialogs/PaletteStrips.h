#pragma once
// The pictures of the line style, line width, shadow and arrowhead pickers, drawn once into
// strip bitmaps with the drawing objects' own pens, shadows and arrowheads (black on white,
// so that a copy with AND leaves the cell's face showing through the white).
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"

// The height of one picture of a vertical strip.
inline constexpr int kStripBand = 14;

// 48 × 126: the nine line styles of the style picker, in its order (solid, dashed, dotted,
// dash-dot, dash-dot-dot, double, thick-thin, thin-thick, triple).
BOOL MakeLineStyleStrip(CBitmap* strip);
// 56 × 154: the eleven width steps, each a sample with its label (no line, 0.1 mm ... 5 mm).
BOOL MakeLineWidthStrip(CBitmap* strip);
// 80 × 80: sixteen 20 × 20 pictures of a box with its shadow, 4 to a row, the shadow offsets
// of shadow items 1-16.
BOOL MakeShadowStrip(CBitmap* strip);
// 24 × 252: the 18 arrowhead kinds, each at the right end of a short line.
BOOL MakeArrowStrip(CBitmap* strip);
// The same strip with every head pointing left.
BOOL MirrorStrip(const CBitmap& strip, CBitmap* mirrored);
// The shadow offsets, in points, of shadow items 0-16.
POINT ShadowItemOffset(int item);

// Copies band `band` of a vertical strip (its full width, kStripBand high) to x, y with AND;
// disabled, in the embossed grey look.
void DrawStripBand(CDC* dc, CBitmap& strip, int band, int x, int y, BOOL enabled);
// The same for any rectangle of a strip.
void DrawStripPart(CDC* dc, CBitmap& strip, const RECT& part, int x, int y, BOOL enabled);
