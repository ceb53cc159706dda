#pragma once
// Underlines in their styles (underline_style of the character attribute). Dashes and dots keep
// their rhythm from one run of a line to the next, because the pattern is counted from the
// device origin, not from the run; the lines of a double or triple underline stack downwards
// from the row of a single underline (rightwards in vertical writing), clear of the glyphs.
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// The pattern step of an underline under characters of a size in device pixels.
int UnderlineUnit(int sizePixels);
// A horizontal underline from x1 up to, not including, x2, its first row at y.
void DrawUnderline(HDC dc, int x1, int x2, int y, BYTE style, int unit, COLORREF colour);
// The vertical-writing twin: from y1 up to, not including, y2, its first column at x.
void DrawUnderlineVertical(HDC dc, int x, int y1, int y2, BYTE style, int unit, COLORREF colour);
