/*
 * Reports on packed DIBs and the screen, and makes copies suited to other depths or sizes.
 * GetPalette stores the palette it picks in the picture object and returns the same handle on
 * later calls, until ReleasePalette clears it. Inversion, pixel probing and device bitmap creation
 * first pass the block through OpenDib, whose DibAccess gives them the rows, stride and colour
 * table. Colour reduction, promotion to 24 bits and resampling are handed on to their own
 * functions.
 */
#include "imaging/pixels/PictureServices.h"

#include <vector>

#include "imaging/pixels/ColorReduction.h"
#include "imaging/pixels/DibAccess.h"
#include "imaging/pixels/ResampleDib.h"
#include "platform/base/ByteIO.h"
#include "platform/base/MulDiv.h"

namespace {
HPALETTE BuildPalette(int entries)
{
    // LOGPALETTE already contains one PALETTEENTRY, so the block has room for one more than
    // entries. CreatePalette copies what it needs, so the block may go when the vector does.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(entries));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = WORD(entries);
    const DibRgbQuad* colours = GetDefaultPalette(entries);
    for (int i = 0; i < entries; ++i) {
        PALETTEENTRY& e = log->palPalEntry[i];
        e.peRed = colours[i].red;
        e.peGreen = colours[i].green;
        e.peBlue = colours[i].blue;
        e.peFlags = 0;
    }
    return CreatePalette(log);
}

constexpr DWORD kPlaceableMetafileKey = 0x9AC6CDD7u;
}  // namespace

int GetScreenBitsPerPixel()
{
    HDC dc = GetDC(nullptr);
    if (!dc)
        return 0;
    // A planar screen can report 1 bit per pixel in 4 planes; the product gives its real depth of
    // 4.
    int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
    return bits;
}

HPALETTE GetPalette(KVDibPalette* self, int bits)
{
    if (!self)
        return static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    if (self->PaletteHandle())
        return static_cast<HPALETTE>(self->PaletteHandle());
    if (bits == 0)
        bits = GetScreenBitsPerPixel();
    int entries = bits == 4 ? 16 : bits == 8 ? 256 : 0;
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // The stock handle is stored too, so a later call asking for 4 or 8 bits still gets it until
    // ReleasePalette clears the field.
    if (!entries) {
        self->PaletteHandle() = stock;
        return stock;
    }
    // Without memory for the palette the object stays without one and the next call tries again.
    HPALETTE palette = BuildPalette(entries);
    if (!palette)
        return stock;
    self->PaletteHandle() = palette;
    return palette;
}

void ReleasePalette(KVDibPalette* self)
{
    if (!self || !self->PaletteHandle())
        return;
    if (self->PaletteHandle() != GetStockObject(DEFAULT_PALETTE))
        DeleteObject(static_cast<HPALETTE>(self->PaletteHandle()));
    // With the handle cleared, a second call returns early and GetPalette can build a new palette.
    self->PaletteHandle() = nullptr;
}

PackedDib ReduceToScreenColors(KVDibPalette*, const BYTE* dib)
{
    int screen = GetScreenBitsPerPixel();
    // The block size is tested before biBitCount is read, so a block too short for a header is
    // refused. LocalSize needs dib to be the start of a LocalAlloc block.
    if (!dib || screen > 8 || screen <= 0 || LocalSize(const_cast<BYTE*>(dib)) < DibInfoHeader::kSize)
        return nullptr;
    if (DibHeader(dib).biBitCount < screen)
        return nullptr;
    return ReduceDibToColorCount(dib, 1 << screen, kReduceDefaultPalette | kReduceDiffuse);
}

BOOL InvertDibPixels(KVDibPalette*, BYTE* dib)
{
    DibAccess d;
    if (!OpenDib(dib, d))
        return 0;
    // Row padding is inverted along with the pixels. In a palette picture the indices change and
    // the table does not: in an 8-bit row index 3 becomes 252.
    uint64_t bytes = d.stride * uint64_t(d.height);
    for (uint64_t i = 0; i < bytes; ++i)
        d.rows[i] = BYTE(~d.rows[i]);
    return 1;
}

HBITMAP CreateDeviceBitmapFromDib(KVDibPalette*, const BYTE* dib)
{
    DibAccess d;
    if (!OpenDib(dib, d))
        return nullptr;
    HDC screen = GetDC(nullptr);
    // CBM_INIT makes GDI fill the bitmap from the rows, and DIB_RGB_COLORS says that the table
    // holds colours, not palette indices.
    HBITMAP bitmap = CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(dib), CBM_INIT, d.rows,
                                    reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
    if (screen)
        ReleaseDC(nullptr, screen);
    return bitmap;
}

HBITMAP CreateDeviceBitmap(KVDibPalette*) { return nullptr; }

void RestoreDcPalette(KVDibPalette*, HDC dc, HPALETTE saved)
{
    if (saved)
        SelectPalette(dc, saved, FALSE);
}

PackedDib ConvertDibTo24Bit(KVDibPalette*, const BYTE* dib)
{
    DibAccess d;
    if (!OpenDib(dib, d))
        return nullptr;
    return PromoteDibDepth(dib, 24);
}

PackedDib ScaleDib(KVDibPalette*, const BYTE* dib, LONG width, LONG height)
{
    return ResampleDib(dib, width, height);
}

LONG GetDibPixel(KVDibPalette*, const BYTE* dib, LONG x, LONG y)
{
    DibAccess d;
    if (!OpenDib(dib, d) || x < 0 || y < 0 || x >= d.width || y >= d.height || d.bits == 16 || d.bits == 32)
        return -1;
    // Rows are stored bottom up: in a picture 10 rows high, y = 0 reads stored row 9.
    const BYTE* row = d.Row(d.height - 1 - y);
    BYTE bgr[3];
    if (d.bits <= 8) {
        DWORD index = DibPixelIndex(row, x, d.bits);
        if (index >= d.colours)
            return -1;
        d.Entry(index, bgr);
    } else {
        DibPixelBgr(d, row, x, bgr);
    }
    // The DIB stores blue first while COLORREF has red in its low byte. The top byte stays 0, so
    // no colour can equal the -1 of a failure.
    return LONG(RGB(bgr[2], bgr[1], bgr[0]));
}

BOOL GetDibInfo(KVDibPalette*, DibInfo* out, const BYTE* header)
{
    if (!out || !header)
        return 0;
    DWORD key = LoadU32(header);
    // When the first dword matches neither header, width and height keep the caller's values and
    // the result is still 1.
    out->bitCount = 0;
    if (key == 40) {
        DibInfoHeader h = DibInfoHeader::Load(header);
        out->width = h.biWidth;
        out->height = h.biHeight;
        out->bitCount = h.biBitCount;
    } else if (key == kPlaceableMetafileKey) {
        int left = int16_t(LoadU16(header + 6)), top = int16_t(LoadU16(header + 8));
        int right = int16_t(LoadU16(header + 10)), bottom = int16_t(LoadU16(header + 12));
        int inch = LoadU16(header + 14);
        // Keeps the divisor below nonzero. Box units become points at 72 to the inch: 2880 units
        // at 1440 per inch give 144.
        if (inch == 0)
            inch = 1440;
        out->width = MulDiv(right - left, 72, inch);
        out->height = MulDiv(bottom - top, 72, inch);
    }
    return 1;
}
