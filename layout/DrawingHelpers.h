#pragma once
// Small stateless drawing functions the page, frame, line and run painters share: filled
// rectangles (solid or one of the 8 x 8 patterns), rectangle frames of a thickness, thick lines,
// styled lines and rectangles through a drawing object, bookmark brackets, text in a named font,
// and the standard line widths with the maps between the line-kind lists and pen styles. Each
// restores what it changes in the device context and deletes what it creates.
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

class CDC;
class KVDrawLine;
class KVDrawRectangle;

// Pattern -1 draws nothing, 1 fills solid, any other index fills with that pattern of the shared
// table in colour on white. The right column and the bottom row stay unpainted.
void FillPatternRect(HDC dc, int x1, int y1, int x2, int y2, int pattern, COLORREF colour);
// A solid fill through the background colour and an opaque empty text output.
void FillSolidRectKeepBk(CDC* dc, const RECT& rect, COLORREF colour);
// The four one-pixel edges of the rectangle; FALSE as soon as one fill fails.
BOOL FillRectEdges(HDC dc, const RECT& rect, HBRUSH brush);
void DrawRectFrame(HDC dc, const RECT& rect, COLORREF colour, int width, int penStyle);
// Four bars of width w around the rectangle's edges, in a pattern.
void DrawThickRectFrame(HDC dc, const RECT& rect, int width, int pattern, COLORREF colour);
// A one-pixel checkerboard frame drawn with XOR: drawing it twice restores the picture.
void DrawXorFrame(HDC dc, const RECT& rect);
// A horizontal or vertical line of a width is shortened by half the width at both ends; nothing
// for a line of zero length.
void DrawThickLine(HDC dc, int x1, int y1, int x2, int y2, int width, COLORREF colour);
void DrawThickLineCurrentPen(HDC dc, int x1, int y1, int x2, int y2, int width);
// Solid lines of style 1 with line pattern 2 are thick lines; every other goes through the line
// object (nothing without one). Coordinates are device pixels.
void DrawStyledLine(KVDrawLine* line, CDC* dc, int x1, int y1, int x2, int y2, int style, int width,
                    int linePattern, COLORREF colour);
void DrawStyledRect(KVDrawRectangle* rectangle, CDC* dc, const RECT& rect, int style, int width,
                    int fillPattern, COLORREF colour);
// The bracket of a bookmark mark in teal: opening with flag bit 0, closing without.
void DrawControlMark(HDC dc, int x, int y, int size, int flags, BOOL vertical);

// Text in a face by name: heights in pixels, style flags as in a character attribute.
int MeasureTextInFont(const WCHAR* text, int height, WORD styleFlags, WORD widthPercent,
                      const WCHAR* faceName);
struct KVTextInFontParams {
    UINT format = 0;
    WORD styleFlags = 0;
    WORD widthPercent = 0;
    COLORREF colour = 0;
    const WCHAR* faceName = nullptr;
    int backgroundMode = TRANSPARENT;
};
void DrawTextInFont(HDC dc, RECT* rect, const WCHAR* text, int height, const KVTextInFontParams& params);
// The page-number text with its effects (inverse box, shadow, outline), centred in the rectangle.
void DrawEffectText(HDC dc, RECT* rect, const WCHAR* text, int height, const KVTextInFontParams& params);

// The program's own bitmap resource (resources/BitmapTable.h) as a new device bitmap the caller
// deletes; null for an unknown id.
HBITMAP LoadBitmapResource(UINT id);
// The 12 x 12 sign of text that does not fit its frame (bitmap 281), copied unscaled to (x, y).
BOOL BlitMarkBitmap(HDC dc, int x, int y);
// A bitmap resource stretched from its full size into the rectangle.
BOOL DrawBitmapResource(HDC dc, UINT id, const RECT& rect);

// The eleven standard line widths (tenths of a millimetre, index 0 no line).
LONG LineWidthIndexToTwips(int index);
int TwipsToLineWidthIndex(LONG twips);
int LineStyleFromListIndex(int listIndex);
int ListIndexFromLineStyle(int style);
LONG GetMultiStrokeLineWidth(int style);
