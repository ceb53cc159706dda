#pragma once
// A packed device-independent bitmap: one local-heap block holding a 40-byte information header,
// three colour masks when the header says bit fields, the colour table and the pixel rows, bottom
// row first, each row padded to a multiple of four bytes. Every picture of the program is one.
#include <cstdint>

#include "platform/base/LocalHeap.h"
#include "platform/base/Types.h"

using PackedDib = BYTE*;

inline constexpr DWORD kBiRgb = 0;
inline constexpr DWORD kBiRle8 = 1;
inline constexpr DWORD kBiRle4 = 2;
inline constexpr DWORD kBiBitfields = 3;

// The stored information header, field by field.
struct DibInfoHeader {
    DWORD biSize = 0;           // 0
    LONG biWidth = 0;           // 4
    LONG biHeight = 0;          // 8
    WORD biPlanes = 0;          // 12
    WORD biBitCount = 0;        // 14
    DWORD biCompression = 0;    // 16
    DWORD biSizeImage = 0;      // 20
    LONG biXPelsPerMeter = 0;   // 24
    LONG biYPelsPerMeter = 0;   // 28
    DWORD biClrUsed = 0;        // 32
    DWORD biClrImportant = 0;   // 36

    static constexpr size_t kSize = 40;
    // p holds at least kSize bytes.
    static DibInfoHeader Load(const BYTE* p);
    void Store(BYTE* p) const;
};

// One colour-table entry as stored: blue, green, red, reserved.
struct DibRgbQuad {
    BYTE blue = 0, green = 0, red = 0, reserved = 0;
};

// The shared rules of the layout. All of them read the header of a well-formed DIB made by this
// program; sizes are 64-bit so that no product can wrap.
DibInfoHeader DibHeader(const BYTE* dib);
DWORD DibColorCount(const DibInfoHeader& h);
DWORD DibColorCount(const BYTE* dib);
uint64_t DibStride(int64_t width, int bits);
size_t DibRowsOffset(const BYTE* dib);
inline BYTE* DibRows(BYTE* dib) { return dib + DibRowsOffset(dib); }
inline const BYTE* DibRows(const BYTE* dib) { return dib + DibRowsOffset(dib); }
inline BYTE* DibColorTable(BYTE* dib)
{
    return dib + DibInfoHeader::kSize + (DibHeader(dib).biCompression == kBiBitfields ? 12 : 0);
}
inline const BYTE* DibColorTable(const BYTE* dib) { return DibColorTable(const_cast<BYTE*>(dib)); }

// Largest picture any reader allocates, in pixels; a test hook may lower it (0 restores the
// default).
uint64_t GetMaxDibPixels();
void SetMaxDibPixels(uint64_t pixels);

// True when a reader may allocate a width x height picture of the bit count from a file that
// holds inputBytes bytes: both sides positive, the pixel count within the limit, and the pixel
// bytes within what any of the formats can expand that much input to.
bool DibSizeAcceptable(int64_t width, int64_t height, int bits, uint64_t inputBytes);

// A zero-filled DIB with the header given (biSize, planes and biSizeImage are set here), room for
// paletteEntries colour-table entries and, with bit fields, the three masks. Null when the size
// is not acceptable to the pixel limit or the heap is exhausted.
PackedDib AllocateDib(DibInfoHeader header, DWORD paletteEntries);

// New DIB for a colour count: up to 16 colours 4 bits, up to 256 8 bits, else 24 bits. Header
// zeroed then set; colour table and rows left for the caller.
PackedDib CreateDib(int colours, LONG width, LONG height);
// Zero-filled 24-bit DIB.
PackedDib Create24BitDib(LONG width, LONG height);
// Zero-filled DIB of a bit count (0 means 24); 16 bits carry 5-6-5 bit fields; a black colour
// table for up to 8 bits.
PackedDib CreateDirectDib(LONG width, LONG height, int bits);

// The built-in palettes, 16 or 256 RGBQUAD entries.
const DibRgbQuad* GetDefaultPalette(int colours);
// Fills the colour table with "tiff" (grey ramp) or "pcx" (16-colour) palette.
void SetNamedPalette(PackedDib dib, const char* name);

// 66,560-byte palette map (malloc): 32,768 u16 indices by 15-bit colour, then the palette.
inline constexpr size_t kPaletteMapSize = 66560;
BYTE* LoadPaletteMap(int colours);

PackedDib PromoteDibDepth(const BYTE* dib, int bits);
PackedDib ConvertDirectColorDibTo24Bit(const BYTE* dib);
COLORREF FindNearestPaletteIndex(const BYTE* dib, COLORREF colour);
