/*
 * Draws the sample pictures for pickers into bitmaps and copies single samples from them to a
 * target DC. Each Make function lets StripCanvas create the caller's bitmap and paint it white,
 * then places every sample by its index, so the order of the tables and loops is the order of the
 * items. MirrorStrip makes a left-to-right copy of a finished strip. DrawStripBand finds one band
 * and hands it to DrawStripPart, which treats white as empty whether the item is enabled or not.
 */
#include "dialogs/PaletteStrips.h"

#include <vector>

#include "dialogs/CKivPalette.h"
#include "docmodel/KVDBrush.h"
#include "docmodel/KVDPen.h"
#include "docmodel/KVDShade.h"
#include "drawing/DrawPaintSupport.h"
#include "drawing/KVDArrow.h"

namespace {
// White is both the background of the strips and the mark for "nothing here" in DrawStripPart, so
// a strip with another background would show as a filled block.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The pen styles of the style picker's items, in its order.
constexpr LONG kStripStyles[9] = {KVDPen::kSolid,      KVDPen::kLongDash, KVDPen::kDash,
                                  KVDPen::kDashDot,    KVDPen::kDashDotDot, KVDPen::kDouble,
                                  KVDPen::kThickThin,  KVDPen::kThinThick, KVDPen::kTriple};

// Pixel widths of the width steps' samples (0.1 mm ... 5 mm), as far as a 14-pixel band holds.
constexpr int kWidthPixels[11] = {0, 1, 1, 2, 2, 3, 4, 6, 8, 10, 12};
// Labels and pixel widths pair by index: index 5 is "0.8" with a sample 3 pixels wide, index 10 is
// "5" with 12 pixels.
constexpr const char16_t* kWidthLabels[11] = {u"투명", u"0.1", u"0.2", u"0.4", u"0.6", u"0.8",
                                              u"1",   u"2",   u"3",   u"4",   u"5"};

// Negative values point left and up. ShadowItemOffset and MakeShadowStrip both read this table, so
// the picture of an item and its offset agree.
constexpr POINT kShadowOffsets[17] = {{0, 0},   {-1, -1}, {1, -1}, {-2, -2}, {2, -2}, {-1, 1},
                                      {1, 1},   {-2, 2},  {2, 2},  {-4, -4}, {4, -4}, {-6, -6},
                                      {6, -6},  {-4, 4},  {4, 4},  {-6, 6},  {6, 6}};

// A white strip selected into a memory DC for the drawing; the bitmap stays with `strip`.
class StripCanvas {
public:
    StripCanvas(CBitmap* strip, int width, int height)
    {
        // On failure nothing is selected and m_ok stays false; callers must test ok() before
        // drawing.
        if (!m_dc.CreateCompatibleDC(nullptr) || !strip->CreateCompatibleBitmap(nullptr, width, height))
            return;
        m_old = m_dc.SelectObject(strip);
        m_dc.FillSolidRect(0, 0, width, height, kWhite);
        m_ok = true;
    }
    ~StripCanvas()
    {
        // GDI lets a bitmap be selected into only one memory DC at a time, so the strip has to be
        // released here before MirrorStrip or DrawStripPart can select it.
        if (m_ok)
            m_dc.SelectObject(m_old);
    }
    bool ok() const { return m_ok; }
    CDC* dc() { return &m_dc; }

private:
    CDC m_dc;
    CBitmap* m_old = nullptr;
    bool m_ok = false;
};

void PreparePen(KVDPen& pen, LONG style, LONG width)
{
    pen.style = style;
    pen.width = width;
    pen.foreColor = kBlack;
    pen.backColor = kWhite;
    pen.pattern = 2;
    // Takes no arguments, so the style and width have to be set before it.
    pen.UpdateWidthMetrics();
}

void StrokeLine(CDC* dc, KVDPen& pen, POINT a, POINT b)
{
    const POINT points[2] = {a, b};
    drawpaint::StrokeOpen(dc, pen, points, 2);
}

void SmallText(CDC* dc, const RECT& rect, LPCTSTR text)
{
    palette_draw::CenteredText(dc, rect, text, TRUE, 10);
}
}  // namespace

// An item out of range gives the same zero offset as item 0.
POINT ShadowItemOffset(int item) { return item >= 0 && item <= 16 ? kShadowOffsets[item] : POINT{0, 0}; }

BOOL MakeLineStyleStrip(CBitmap* strip)
{
    StripCanvas canvas(strip, 48, 9 * kStripBand);
    if (!canvas.ok())
        return FALSE;
    // Each style gets a band kStripBand high with the line at its middle, the layout by which
    // DrawStripBand cuts the strip.
    for (int i = 0; i < 9; ++i) {
        KVDPen pen;
        PreparePen(pen, kStripStyles[i], 1);
        const int y = i * kStripBand + kStripBand / 2;
        StrokeLine(canvas.dc(), pen, POINT{2, y}, POINT{46, y});
    }
    return TRUE;
}

BOOL MakeLineWidthStrip(CBitmap* strip)
{
    StripCanvas canvas(strip, 56, 11 * kStripBand);
    if (!canvas.ok())
        return FALSE;
    for (int i = 0; i < 11; ++i) {
        const int top = i * kStripBand;
        // Item 0 has no line to show, so its label takes the full width; the others have the label
        // in the first 20 columns and the sample from 22 to 54.
        if (i == 0) {
            SmallText(canvas.dc(), RECT{0, top, 56, top + kStripBand}, kWidthLabels[0]);
            continue;
        }
        SmallText(canvas.dc(), RECT{0, top, 20, top + kStripBand}, kWidthLabels[i]);
        KVDPen pen;
        PreparePen(pen, KVDPen::kSolid, kWidthPixels[i]);
        const int y = top + kStripBand / 2;
        StrokeLine(canvas.dc(), pen, POINT{22, y}, POINT{54, y});
    }
    return TRUE;
}

BOOL MakeShadowStrip(CBitmap* strip)
{
    StripCanvas canvas(strip, 80, 80);
    if (!canvas.ok())
        return FALSE;
    for (int item = 1; item <= 16; ++item) {
        // Items 1 to 16 fill a grid of four by four cells of 20 pixels, and item 0 has no cell.
        // Item 6 lands at left 20, top 20. This is not a strip of bands, so a cell has to be cut
        // out by its rectangle with DrawStripPart.
        const int left = ((item - 1) % 4) * 20, top = ((item - 1) / 4) * 20;
        const POINT offset = kShadowOffsets[item];
        // A 10 × 10 box, moved against its shadow so that box and shadow stay in the picture.
        const int bx = left + 5 - offset.x / 2, by = top + 5 - offset.y / 2;
        // Item 16 has its cell at 60, 60 and the offset 6, 6: the box runs from 62 to 72 and its
        // shadow to 78, inside the 80-pixel picture.
        const POINT box[4] = {{bx, by}, {bx + 10, by}, {bx + 10, by + 10}, {bx, by + 10}};
        KVDShade shade;
        shade.foreColor = RGB(128, 128, 128);
        shade.pattern = 2;
        shade.offsetX = static_cast<SHORT>(offset.x);
        shade.offsetY = static_cast<SHORT>(offset.y);
        shade.shadowOn = 1;
        shade.PaintOutlineShadow(canvas.dc(), box, 4, KVDPen::kSolid, 1, TRUE, FALSE);
        // The white fill follows the shadow to cover the part under the box, and the outline comes
        // last so that the fill does not eat into it.
        KVDBrush fill;
        fill.fillKind = KVDBrush::kSolidOrPattern;
        fill.fillMode = 1;
        fill.backColor = kWhite;
        fill.FillRect(canvas.dc(), bx, by, bx + 10, by + 10);
        KVDPen pen;
        PreparePen(pen, KVDPen::kSolid, 1);
        drawpaint::StrokeClosed(canvas.dc(), pen, box, 4);
    }
    return TRUE;
}

BOOL MakeArrowStrip(CBitmap* strip)
{
    StripCanvas canvas(strip, 24, 18 * kStripBand);
    if (!canvas.ok())
        return FALSE;
    for (int kind = 0; kind < 18; ++kind) {
        const int y = kind * kStripBand + kStripBand / 2;
        KVDPen pen;
        PreparePen(pen, KVDPen::kSolid, 1);
        POINT start{1, y}, tip{21, y};
        KVDArrow head;
        head.m_kind = kind;
        if (kind != KVDArrow::kNone) {
            // The head needs its size before ShortenLine and DrawHead use it. Only the copy `end`
            // is shortened, because the head is still drawn at the full tip.
            head.SizeFromLineWidth(canvas.dc(), 1, 96);
            POINT end = tip;
            head.ShortenLine(&end, start);
            StrokeLine(canvas.dc(), pen, start, end);
            head.DrawHead(canvas.dc(), tip.x, tip.y, start.x, start.y, pen, 0);
        } else {
            StrokeLine(canvas.dc(), pen, start, tip);
        }
    }
    return TRUE;
}

BOOL MirrorStrip(const CBitmap& strip, CBitmap* mirrored)
{
    BITMAP info{};
    if (!strip.m_hObject || !strip.GetBitmap(&info))
        return FALSE;
    StripCanvas canvas(mirrored, info.bmWidth, info.bmHeight);
    if (!canvas.ok())
        return FALSE;
    CDC source;
    if (!source.CreateCompatibleDC(nullptr))
        return FALSE;
    CBitmap* old = source.SelectObject(const_cast<CBitmap*>(&strip));
    // The negative width copies from the right edge leftwards: in a strip 24 pixels wide, source
    // column 0 lands in column 23.
    canvas.dc()->StretchBlt(info.bmWidth - 1, 0, -info.bmWidth, info.bmHeight, &source, 0, 0, info.bmWidth,
                            info.bmHeight, SRCCOPY);
    source.SelectObject(old);
    return TRUE;
}

void DrawStripPart(CDC* dc, CBitmap& strip, const RECT& part, int x, int y, BOOL enabled)
{
    CDC source;
    if (!strip.m_hObject || !source.CreateCompatibleDC(dc))
        return;
    CBitmap* old = source.SelectObject(&strip);
    const int w = part.right - part.left, h = part.bottom - part.top;
    if (enabled) {
        // ANDing with white leaves the target as it is, so only the drawn pixels darken the
        // background.
        dc->BitBlt(x, y, w, h, &source, part.left, part.top, SRCAND);
    } else {
        // Embossed: every dark pixel as a light one a pixel down and right, under a grey one.
        std::vector<POINT> dark;
        for (int sy = 0; sy < h; ++sy)
            for (int sx = 0; sx < w; ++sx)
                if (source.GetPixel(part.left + sx, part.top + sy) != kWhite)
                    dark.push_back(POINT{x + sx, y + sy});
        // The light pass goes first so that grey wins where the two overlap. It can reach one
        // pixel beyond the part's right and bottom edges.
        for (const POINT& p : dark)
            dc->SetPixel(p.x + 1, p.y + 1, kPaletteLightColor);
        for (const POINT& p : dark)
            dc->SetPixel(p.x, p.y, kPaletteShadowColor);
    }
    source.SelectObject(old);
}

void DrawStripBand(CDC* dc, CBitmap& strip, int band, int x, int y, BOOL enabled)
{
    BITMAP info{};
    if (!strip.m_hObject || !strip.GetBitmap(&info))
        return;
    // The width comes from the bitmap, so strips of different widths work alike; the caller must
    // pass a band that the strip has.
    DrawStripPart(dc, strip, RECT{0, band * kStripBand, info.bmWidth, (band + 1) * kStripBand}, x, y, enabled);
}
