/*
 * Draws rectangles, frames, lines, text and bitmaps with GDI, and converts line widths and style
 * numbers. Most shapes end in FillPatternRect, including the bars of thick frames, the bookmark
 * brackets and the inverse text box, so its habit of painting one pixel less than the given width
 * and height shapes their coordinates. Text goes through CreateFaceFont, and an unknown face means
 * nothing is drawn or measured. GDI objects are selected through Selected inside an inner block,
 * so that they have left the device context before they are deleted.
 */
#include "layout/DrawingHelpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "docmodel/InstalledFontTables.h"
#include "drawing/DashPattern.h"
#include "drawing/KVSimpleShapes.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "resources/BitmapTable.h"

namespace {
// Ascending widths in tenths of a millimetre; the position in the table is the width index that
// both conversions below use.
constexpr LONG kStandardWidthsTenthMm[11] = {0, 1, 2, 4, 6, 8, 10, 20, 30, 40, 50};

// Restores the objects a helper selected into a device context when it goes.
class Selected {
public:
    // Two of these in one block are undone in reverse order, so the context gets back its objects
    // as they were.
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(m_dc, m_old); }
    // Copying is barred because a second destructor would select the old object again at a later,
    // wrong moment.
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A font made from the installed record of a face, given a height, style and width.
HFONT CreateFaceFont(const WCHAR* faceName, int height, WORD styleFlags, WORD widthPercent)
{
    const KVFontRecord* record = FindFontRecord(faceName);
    if (!record)
        return nullptr;
    // A copy is changed, so the installed record keeps its own height and style. The caller owns
    // the returned font and must delete it.
    LOGFONTW logFont = record->logFont;
    FillLogFont(&logFont, height, styleFlags, widthPercent, 0);
    return CreateFontIndirectW(&logFont);
}

int Length(const WCHAR* text)
{
    int n = 0;
    while (text[n])
        ++n;
    return n;
}
}  // namespace

void FillPatternRect(HDC dc, int x1, int y1, int x2, int y2, int pattern, COLORREF colour)
{
    if (!dc || pattern == -1)
        return;
    // Corners may come in any order; the sides are swapped until left and top are the smaller
    // ones.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // With the null pen Rectangle draws no outline and comes out one pixel smaller each way: x1 =
    // 10, x2 = 13 paints columns 10 and 11.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    if (pattern == 1) {
        HBRUSH brush = CreateSolidBrush(colour);
        {
            // The block ends before DeleteObject because a brush still selected into a device
            // context can't be deleted.
            Selected s(dc, brush);
            Rectangle(dc, x1, y1, x2, y2);
        }
        DeleteObject(brush);
    } else {
        PatternRows rows = GetDashPattern(pattern, FALSE);
        HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows.get());
        HBRUSH brush = bitmap ? CreatePatternBrush(bitmap) : nullptr;
        if (brush) {
            // A brush made from a monochrome bitmap has no colours of its own and takes the text
            // and background colours of the context, so both are set for the fill and put back
            // after it.
            const COLORREF oldText = SetTextColor(dc, colour);
            const COLORREF oldBk = SetBkColor(dc, 0xFFFFFF);
            {
                Selected s(dc, brush);
                Rectangle(dc, x1, y1, x2, y2);
            }
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBk);
            DeleteObject(brush);
        }
        if (bitmap)
            DeleteObject(bitmap);
    }
    SelectObject(dc, oldPen);
}

void FillSolidRectKeepBk(CDC* dc, const RECT& rect, COLORREF colour)
{
    if (!dc)
        return;
    const COLORREF old = dc->SetBkColor(colour);
    // ETO_OPAQUE fills the rectangle with the background colour even though the string is empty.
    // No brush is needed, and the last column and row before right and bottom are painted too,
    // unlike in FillPatternRect.
    dc->ExtTextOut(rect.left, rect.top, ETO_OPAQUE, &rect, u"", 0, nullptr);
    dc->SetBkColor(old);
}

BOOL FillRectEdges(HDC dc, const RECT& r, HBRUSH brush)
{
    // FillRect leaves out the right and bottom coordinates, so for a rectangle from 0 to 10 the
    // right edge is column 9. The corners are filled twice.
    const RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                           {r.right - 1, r.top, r.right, r.bottom},
                           {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.left, r.top, r.left + 1, r.bottom}};
    for (const RECT& e : edges)
        if (!FillRect(dc, &e, brush))
            return FALSE;
    return TRUE;
}

void DrawRectFrame(HDC dc, const RECT& rect, COLORREF colour, int width, int penStyle)
{
    if (!dc)
        return;
    HPEN pen = CreatePen(penStyle, width, colour);
    {
        Selected p(dc, pen);
        // The null brush leaves the inside of the rectangle untouched.
        Selected b(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    DeleteObject(pen);
}

void DrawThickRectFrame(HDC dc, const RECT& r, int w, int pattern, COLORREF colour)
{
    // FillPatternRect paints one pixel less than it is given, so a bar spans 2g + e to paint w.
    // For w = 3, g = 2 and e = 0 give 4 - 1 = 3; for w = 4, g = 2 and e = 1 give 5 - 1 = 4.
    const int g = (w + 1) / 2;
    const int e = w % 2 == 0 ? 1 : 0;
    const RECT bars[4] = {{r.left - g, r.top - g, r.right + g, r.top + g + e},
                          {r.right - g - e, r.top - g, r.right + g, r.bottom + g},
                          {r.left - g, r.bottom - g - e, r.right + g, r.bottom + g},
                          {r.left - g, r.top - g, r.left + g + e, r.bottom + g}};
    // A sparse pattern has dots on every other row and column only, so a one-pixel bar that
    // fell on an empty row or column of the device's pattern grid painted nothing but its white
    // ground, and the whole frame could vanish. Each bar starts the pattern at its own corner,
    // where the pattern's first row and column hold dots.
    POINT origin{};
    const BOOL hadOrigin = GetBrushOrgEx(dc, &origin);
    for (const RECT& bar : bars) {
        // The brush origin is in device units while the bars are in logical ones, so the corner is
        // converted first. The smaller coordinates are taken because FillPatternRect also orders
        // its corners.
        POINT corner{std::min(bar.left, bar.right), std::min(bar.top, bar.bottom)};
        LPtoDP(dc, &corner, 1);
        SetBrushOrgEx(dc, corner.x, corner.y, nullptr);
        FillPatternRect(dc, bar.left, bar.top, bar.right, bar.bottom, pattern, colour);
    }
    if (hadOrigin)
        SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
}

void DrawXorFrame(HDC dc, const RECT& rect)
{
    const int old = SetROP2(dc, R2_XORPEN);
    // Under XOR the black pattern dots leave a pixel as it is and the white ground inverts it, so
    // the frame shows on any picture.
    DrawThickRectFrame(dc, rect, 1, 4, 0);
    SetROP2(dc, old);
}

namespace {
// The shortening of a thick horizontal or vertical line; false for a line of zero length.
bool ShortenThickLine(int& x1, int& y1, int& x2, int& y2, int width)
{
    if (x1 == x2 && y1 == y2)
        return false;
    if (width > 1) {
        // A solid pen wider than one pixel has round ends that reach half its width past each end
        // point. With width 5 a line from 0 to 10 is cut to 2 to 8, and its ends reach back to
        // about 0 and 10. Slanting lines keep their end points.
        const int h = width / 2;
        if (y1 == y2) {
            const int a = std::min(x1, x2) + h, b = std::max(x1, x2) - h;
            x1 = a;
            x2 = b;
        } else if (x1 == x2) {
            const int a = std::min(y1, y2) + h, b = std::max(y1, y2) - h;
            y1 = a;
            y2 = b;
        }
    }
    return true;
}
}  // namespace

void DrawThickLine(HDC dc, int x1, int y1, int x2, int y2, int width, COLORREF colour)
{
    if (!dc || !ShortenThickLine(x1, y1, x2, y2, width))
        return;
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    {
        Selected p(dc, pen);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    }
    DeleteObject(pen);
}

void DrawThickLineCurrentPen(HDC dc, int x1, int y1, int x2, int y2, int width)
{
    // The width serves only for the shortening here; it should match the pen the caller has
    // selected, which does the drawing.
    if (!dc || !ShortenThickLine(x1, y1, x2, y2, width))
        return;
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

namespace {
// Pen of a drawing object set for one styled drawing; device pixels map one to one.
void PreparePen(KVDrawObj* object, int style, int width, int pattern, COLORREF colour)
{
    object->Init();
    // A scale of 1440 dots per inch at 100 percent makes one twip one pixel.
    object->SetDeviceScale(1440, 1440, 100);
    object->m_pen.style = style;
    // A width of zero or less is raised to 1. Style and width are both in place before the metrics
    // are updated.
    object->m_pen.width = std::max(1, width);
    object->m_pen.UpdateWidthMetrics();
    object->m_pen.foreColor = colour;
    object->m_pen.pattern = static_cast<int8_t>(pattern);
}
}  // namespace

void DrawStyledLine(KVDrawLine* line, CDC* dc, int x1, int y1, int x2, int y2, int style, int width,
                    int linePattern, COLORREF colour)
{
    if (!dc)
        return;
    // The plain case is handled before the check for a line object, so solid lines are drawn even
    // when the caller has none.
    if (style == 1 && linePattern == 2) {
        DrawThickLine(dc->GetSafeHdc(), x1, y1, x2, y2, width, colour);
        return;
    }
    if (!line)
        return;
    PreparePen(line, style, width, linePattern, colour);
    line->MakeLine(POINT{x1, y1}, POINT{x2, y2});
    line->Draw(dc);
}

void DrawStyledRect(KVDrawRectangle* rectangle, CDC* dc, const RECT& rect, int style, int width,
                    int fillPattern, COLORREF colour)
{
    if (!dc)
        return;
    if (style == 1 && fillPattern == 1) {
        DrawRectFrame(dc->GetSafeHdc(), rect, colour, width, PS_SOLID);
        return;
    }
    if (!rectangle)
        return;
    // Pen patterns are numbered one above fill patterns: solid is 1 as a fill and 2 as a line
    // pattern, hence the added one.
    PreparePen(rectangle, style, width, fillPattern + 1, colour);
    rectangle->MakeRectangle(POINT{rect.left, rect.top}, POINT{rect.right, rect.bottom});
    // Only the outline is wanted, so the fill is switched off after the shape is made and before
    // it is drawn.
    rectangle->m_brush.fillKind = KVDBrush::kNoFill;
    rectangle->Draw(dc);
}

void DrawControlMark(HDC dc, int x, int y, int size, int flags, BOOL vertical)
{
    constexpr COLORREF kTeal = 0x808000;
    const bool opening = (flags & 1) != 0;
    if (!vertical) {
        // The extra one makes up for the row FillPatternRect leaves out: with y = 0 and size = 16,
        // bottom is 17 and the stem covers rows 0 to 15. Spans of 3 likewise give strokes two
        // pixels thick.
        const int bottom = y + size + 1;
        // The stem stays at x in both cases. Opening arms run right from it, over x to x + 4;
        // closing arms run left, over x - 4 to x - 1.
        const int l = opening ? x : x - 4, r = opening ? x + 6 : x + 1;
        FillPatternRect(dc, l, y, r, y + 3, 1, kTeal);
        FillPatternRect(dc, l, bottom - 3, r, bottom, 1, kTeal);
        FillPatternRect(dc, x, y, x + 3, bottom, 1, kTeal);
    } else {
        // The same bracket turned for vertical text: the stem lies along the row at y, and the
        // arms point down when opening and up when closing.
        const int right = x + size + 1;
        const int y0 = opening ? y : y - 4, y1 = opening ? y + 6 : y + 1;
        FillPatternRect(dc, x, y0, x + 3, y1, 1, kTeal);
        FillPatternRect(dc, x + size - 2, y0, right, y1, 1, kTeal);
        FillPatternRect(dc, x, y, right, y + 3, 1, kTeal);
    }
}

int MeasureTextInFont(const WCHAR* text, int height, WORD styleFlags, WORD widthPercent,
                      const WCHAR* faceName)
{
    if (!text || !*text)
        return 0;
    HFONT font = CreateFaceFont(faceName, height, styleFlags, widthPercent);
    if (!font)
        return 0;
    // Measured on the screen's context, which is released again, so the result is in screen pixels
    // and no caller's context is needed.
    HDC screen = GetDC(nullptr);
    SIZE size{};
    TEXTMETRICW metrics{};
    {
        Selected s(screen, font);
        GetTextExtentPoint32W(screen, text, Length(text), &size);
        GetTextMetricsW(screen, &metrics);
    }
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    LONG width = size.cx;
    // With this style bit the overhang that GDI adds to the extent of synthesized fonts is taken
    // off, but the width never falls below zero.
    if (styleFlags & 0x4000)
        width = std::max<LONG>(0, width - metrics.tmOverhang);
    return width;
}

void DrawTextInFont(HDC dc, RECT* rect, const WCHAR* text, int height, const KVTextInFontParams& p)
{
    if (!dc || !rect || !text || !*text)
        return;
    HFONT font = CreateFaceFont(p.faceName, height, p.styleFlags, p.widthPercent);
    if (!font)
        return;
    // A rectangle without width or height gets them from the text and the font height. They are
    // written into the caller's rectangle, which therefore tells afterwards where the text went.
    if (rect->left >= rect->right)
        rect->right = rect->left + MeasureTextInFont(text, height, p.styleFlags, p.widthPercent, p.faceName);
    if (rect->top >= rect->bottom)
        rect->bottom = rect->top + height;
    {
        Selected s(dc, font);
        const COLORREF oldColour = SetTextColor(dc, p.colour);
        const int oldMode = SetBkMode(dc, p.backgroundMode);
        // DT_NOPREFIX prints an ampersand as itself, and DT_NOCLIP lets text run past the
        // rectangle.
        DrawTextW(dc, text, -1, rect, p.format | DT_NOCLIP | DT_NOPREFIX);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    DeleteObject(font);
}

void DrawEffectText(HDC dc, RECT* rect, const WCHAR* text, int height, const KVTextInFontParams& p)
{
    if (!dc || !rect || !text || !*text)
        return;
    HFONT font = CreateFaceFont(p.faceName, height, p.styleFlags, p.widthPercent);
    if (!font)
        return;
    const bool inverse = (p.styleFlags & 0x40) != 0;
    const int n = Length(text);
    const int u = MeasureTextInFont(text, height, p.styleFlags, p.widthPercent, p.faceName);
    if (rect->right <= rect->left)
        rect->right = rect->left + u;
    if (rect->bottom <= rect->top)
        rect->bottom = rect->top + height;
    // Centring is horizontal only: in a rectangle from 0 to 100, text 40 wide starts at 30. Text
    // wider than the rectangle sticks out on both sides.
    const int x = rect->left + (rect->right - rect->left - u) / 2;
    const int top = rect->top;
    {
        Selected s(dc, font);
        const COLORREF oldColour = SetTextColor(dc, inverse ? 0xFFFFFF : p.colour);
        const int oldMode = SetBkMode(dc, p.backgroundMode);
        // ExtTextOutW places text by the context's alignment, so it is fixed to the top left
        // corner for the offsets below and restored at the end.
        const UINT oldAlign = SetTextAlign(dc, TA_TOP | TA_LEFT);
        // The layers go from back to front: box, shadow, outline copies, then the text itself.
        // Another order would cover the text.
        if (inverse)
            FillPatternRect(dc, x, top, x + u, rect->bottom, 1, p.colour);
        auto out = [&](int at, int y) { ExtTextOutW(dc, at, y, 0, nullptr, text, static_cast<UINT>(n), nullptr); };
        if (p.styleFlags & 0x800) {
            const int depth = (p.styleFlags >> 8) & 3;
            // Two bits give a depth of 0 to 3, and each step adds two percent of the height.
            // Height 50 at depth 3 gives 50 * 8 / 100 = 4 pixels; at small heights the offset can
            // round to zero, and the text then covers its shadow.
            const int s = MulDiv(height, 2 * (depth + 1), 100);
            const COLORREF textColour = GetTextColor(dc);
            SetTextColor(dc, (p.styleFlags & 0x400) ? 0x808080 : 0xC0C0C0);
            out(x + s, top + s);
            SetTextColor(dc, textColour);
        }
        // Four copies one pixel off along the diagonals form the rim. The last copy, in white or
        // in the box colour when inverse, hollows out the middle.
        if (p.styleFlags & 0x80) {
            out(x - 1, top - 1);
            out(x + 1, top - 1);
            out(x - 1, top + 1);
            out(x + 1, top + 1);
            SetTextColor(dc, inverse ? p.colour : 0xFFFFFF);
        }
        out(x, top);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
        SetTextAlign(dc, oldAlign);
    }
    DeleteObject(font);
}

LONG LineWidthIndexToTwips(int index)
{
    if (index < 0 || index > 10)
        return 0;
    // The value is worked out in tenths of a twip and then rounded. Index 4 is 6 tenths of a
    // millimetre: 6 * 14400 / 254 gives 340, so 34 twips.
    const LONG a = MulDiv(kStandardWidthsTenthMm[index], 14400, 254);
    return a / 10 + (a % 10 > 4 ? 1 : 0);
}

int TwipsToLineWidthIndex(LONG twips)
{
    // Widths whose tenfold does not fit 32 bits are far beyond every standard width.
    constexpr LONG kLargest = 0x7FFFFFFF / 10;
    if (twips > kLargest || twips < -kLargest)
        return 12;
    // The way back from twips to tenths of a millimetre: 34 twips give 340 * 254 / 14400, rounded
    // to 6, which is index 4 again.
    LONG b = MulDiv(twips * 10, 254, 14400);
    // A width too thin to round to a tenth counts as the thinnest line, since 0 would mean no
    // line.
    if (twips != 0 && b == 0)
        b = 1;
    for (int i = 0; i <= 10; ++i)
        if (kStandardWidthsTenthMm[i] == b)
            return i;
    // 12 lies outside the table and stands for a width that matches no standard one.
    return 12;
}

int LineStyleFromListIndex(int listIndex)
{
    // The list swaps styles 2 and 3 against their numeric order. ListIndexFromLineStyle is the
    // exact inverse for entries 0 to 8, so a change here needs the same change there.
    switch (listIndex) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    case 7: return 8;
    case 8: return 9;
    default: return 1;
    }
}

int ListIndexFromLineStyle(int style)
{
    switch (style) {
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 8;
    default: return 0;
    }
}

LONG GetMultiStrokeLineWidth(int style)
{
    switch (style) {
    case 6: return 72;
    case 7:
    case 8: return 87;
    case 9: return 130;
    default: return 0;
    }
}

HBITMAP LoadBitmapResource(UINT id)
{
    const melvar::BitmapResource* resource = melvar::FindBitmapResource(id);
    if (!resource)
        return nullptr;
    // 32-bit rows, blue, green, red and an unused byte per pixel.
    std::vector<BYTE> bits(static_cast<size_t>(resource->width) * resource->height * 4);
    for (int y = 0; y < resource->height; ++y)
        for (int x = 0; x < resource->width; ++x) {
            const COLORREF colour = melvar::BitmapPaletteColour(resource->rows[y][x]);
            BYTE* pixel = &bits[(static_cast<size_t>(y) * resource->width + x) * 4];
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    return CreateBitmap(resource->width, resource->height, 1, 32, bits.data());
}

namespace {
// Copies part of a bitmap resource into dc through a memory device context.
BOOL BlitResource(HDC dc, UINT id, const RECT& target, bool stretch)
{
    const melvar::BitmapResource* resource = melvar::FindBitmapResource(id);
    HBITMAP bitmap = dc ? LoadBitmapResource(id) : nullptr;
    // A bitmap exists only if the id was found, so resource is not null beyond this point.
    if (!bitmap)
        return FALSE;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) {
        DeleteObject(bitmap);
        return FALSE;
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // Only the stretched copy uses the target's size; the other takes its top left corner and the
    // resource's own size.
    const BOOL done = stretch ? StretchBlt(dc, target.left, target.top, target.right - target.left,
                                           target.bottom - target.top, memory, 0, 0, resource->width,
                                           resource->height, SRCCOPY)
                              : BitBlt(dc, target.left, target.top, resource->width, resource->height, memory, 0, 0,
                                       SRCCOPY);
    // The bitmap must leave the memory context before it can be deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return done;
}
}  // namespace

// The rectangle has no size because the unscaled copy reads only its corner.
BOOL BlitMarkBitmap(HDC dc, int x, int y) { return BlitResource(dc, 281, RECT{x, y, x, y}, false); }

BOOL DrawBitmapResource(HDC dc, UINT id, const RECT& rect) { return BlitResource(dc, id, rect, true); }
