/*
 * Fills rectangles with palette colours on devices of up to 8 bits, and turns device bitmaps into
 * DIBs of a chosen depth. A fill finds the nearest palette entry, builds an 8 x 8 pattern bitmap
 * from it and tiles the rectangle through a memory device context. In the other direction a bitmap
 * is first read as 24 bits and then reduced or promoted. Palette selection and pattern creation
 * share theDibPalette.
 */
#include "imaging/pixels/DeviceBitmapServices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/codecs/KVDibPalette.h"
#include "imaging/pixels/ColorModes.h"
#include "imaging/pixels/ColorReduction.h"
#include "imaging/pixels/PictureServices.h"
#include "platform/base/MulDiv.h"

namespace {
// The depth is spread over planes on some devices: 1 bit on 4 planes counts as 4.
int DeviceBits(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES); }

// The nearest entry by the sum of the channel differences, or -1 when it is more than 30 away.
int NearEntry(const DibRgbQuad* palette, int count, COLORREF colour)
{
    // An empty palette leaves the huge starting distance and so gives -1. The first of equally
    // near entries wins. Differences of 10 in all three channels total 30 and still pass; 31 does
    // not.
    int best = -1, bestDistance = 1 << 30;
    for (int i = 0; i < count; ++i) {
        int d = std::abs(GetRValue(colour) - palette[i].red) + std::abs(GetGValue(colour) - palette[i].green) +
                std::abs(GetBValue(colour) - palette[i].blue);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return bestDistance > 30 ? -1 : best;
}

void SetResolution(BYTE* dib, int dotsPerInch)
{
    if (!dib || dotsPerInch == 0)
        return;
    DibInfoHeader h = DibHeader(dib);
    // Converts inches to metres, as 10000 / 254 is 39.37 inches per metre: 96 dots per inch become
    // about 3780.
    h.biXPelsPerMeter = h.biYPelsPerMeter = MulDiv(dotsPerInch, 10000, 254);
    h.Store(dib);
}
}  // namespace

HPALETTE SelectPicturePalette(HDC dc)
{
    HPALETTE palette = GetPalette(&theDibPalette, GetDeviceCaps(dc, BITSPIXEL));
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    // Selecting alone does not map the colours to the device; realising does.
    RealizePalette(dc);
    return previous;
}

HBITMAP CreateSolidPatternBitmap(HDC dc, COLORREF colour)
{
    int bits = DeviceBits(dc);
    if (bits <= 0 || bits > 8)
        return nullptr;
    int colours = 1 << bits;
    int entries = colours <= 16 ? 16 : 256;
    const DibRgbQuad* palette = GetDefaultPalette(colours);
    // The nearest-index service answers with the colour itself when nothing is near, which
    // cannot be told from an index for dark reds; the distance is checked here instead.
    int index = NearEntry(palette, entries, colour);
    if (index < 0)
        return nullptr;
    PackedDib dib = CreateDib(colours, 8, 8);
    if (!dib)
        return nullptr;
    std::memcpy(DibColorTable(dib), palette, size_t(4 * entries));
    // A 4-bit byte holds two pixels, so index 5 must be doubled to 0x55.
    BYTE fill = entries == 16 ? BYTE(index | index << 4) : BYTE(index);
    std::memset(DibRows(dib), fill, size_t(DibStride(8, entries == 16 ? 4 : 8) * 8));
    HBITMAP bitmap = CreateDeviceBitmapFromDib(&theDibPalette, dib);
    LocalFree(dib);
    return bitmap;
}

// Steps by 8 and clips the last tile, so a width of 20 is drawn as 8, 8 and 4. An empty rectangle
// draws nothing but still returns 1.
BOOL FillRectWithPaletteColor(HDC dc, const RECT* rect, COLORREF colour)
{
    if (!dc || !rect)
        return 0;
    HBITMAP pattern = CreateSolidPatternBitmap(dc, colour);
    if (!pattern)
        return 0;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) {
        DeleteObject(pattern);
        return 0;
    }
    HGDIOBJ old = SelectObject(memory, pattern);
    // The whole rectangle is tiled with the pattern, not only its first 8 x 8 pixels.
    for (int y = rect->top; y < rect->bottom; y += 8)
        for (int x = rect->left; x < rect->right; x += 8)
            BitBlt(dc, x, y, std::min(8, rect->right - x), std::min(8, rect->bottom - y), memory, 0, 0, SRCCOPY);
    // The pattern must leave the memory context before it is deleted, since GDI does not delete a
    // selected bitmap.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(pattern);
    return 1;
}

PackedDib DibFromBitmapHandle(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof(info), &info) == 0)
        return nullptr;
    switch (info.bmBitsPixel * std::max<int>(1, info.bmPlanes)) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: break;
    default: return nullptr;
    }
    PackedDib dib = Create24BitDib(info.bmWidth, info.bmHeight);
    if (!dib)
        return nullptr;
    BITMAPINFO header{};
    header.bmiHeader.biSize = 40;
    header.bmiHeader.biWidth = info.bmWidth;
    // A positive height asks for bottom-up rows, the order in which a DIB stores them here.
    header.bmiHeader.biHeight = info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), DibRows(dib), &header, DIB_RGB_COLORS);
    if (screen)
        ReleaseDC(nullptr, screen);
    // Fewer rows than asked for would leave part of the picture unfilled, so this counts as
    // failure.
    if (rows != info.bmHeight) {
        LocalFree(dib);
        return nullptr;
    }
    return dib;
}

PackedDib DibFromBitmap(HBITMAP bitmap, int bitsPerPixel, BOOL grey, int dotsPerInch)
{
    PackedDib dib = DibFromBitmapHandle(bitmap);
    if (!dib)
        return nullptr;
    // Set before the depth test, so the early return below already carries the resolution.
    SetResolution(dib, dotsPerInch);
    if (bitsPerPixel == 15 || bitsPerPixel == 16 || bitsPerPixel == 32)
        bitsPerPixel = 24;
    int bits = DibHeader(dib).biBitCount;
    if (bits == bitsPerPixel)
        return dib;
    // Stays null for a lower depth without a branch below, such as 2.
    PackedDib result = nullptr;
    if (bits < bitsPerPixel)
        result = PromoteDibDepth(dib, bitsPerPixel);
    else if (bitsPerPixel == 1)
        result = bits >= 2 ? DitherDibToMonochromeDiffused(dib) : nullptr;
    else if (bitsPerPixel == 4)
        result = ReduceDibColors(dib, 16, kReduceDefaultPalette | kReduceDiffuse);
    else if (bitsPerPixel == 8)
        result = grey && bits >= 4 ? ConvertDibToGrayscale(dib)
                                   : ReduceDibColors(dib, 256, kReduceDefaultPalette | kReduceDiffuse);
    // The 24-bit copy is freed whether or not the conversion worked; SetResolution ignores a null
    // result.
    LocalFree(dib);
    SetResolution(result, dotsPerInch);
    return result;
}
