/*
 * Builds a 1-bit mask for a 24-bit picture, in which 1 marks a pixel to show and 0 one to leave
 * out. The mask starts fully set, may be thinned to a checkerboard, and then loses the pixels that
 * match the key colour. Those pixels are also painted white in the caller's picture.
 * ResolveKeyColour turns a palette-index key into a colour, for which it needs the palette
 * picture, not a 24-bit copy.
 */
#include "imaging/pixels/TransparencyMask.h"

#include <cstring>
#include <new>
#include <vector>

#include "imaging/pixels/DibAccess.h"

COLORREF ResolveKeyColour(const BYTE* picture, DWORD key)
{
    if (key == kNoKeyColour || !(key & kPaletteIndexKey))
        return key;
    DibAccess p;
    const DWORD index = key & ~kPaletteIndexKey;
    if (!OpenDib(const_cast<BYTE*>(picture), p) || p.bits > 8 || index >= p.colours)
        return kNoKeyColour;
    const BYTE* entry = p.table + 4 * size_t(index);
    return RGB(entry[2], entry[1], entry[0]);
}

PackedDib CreateTransparencyMask(BYTE* picture, COLORREF keyColour, BOOL stipple, BYTE tolerance)
{
    DibAccess p;
    if (!OpenDib(picture, p) || p.bits != 24)
        return nullptr;
    uint64_t stride = DibStride(p.width, 1);
    BYTE* mask = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size_t(40 + 8 + stride * uint64_t(p.height))));
    if (!mask)
        return nullptr;
    DibInfoHeader h = p.header;
    h.biBitCount = 1;
    h.biCompression = kBiRgb;
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    h.biSizeImage = DWORD(stride * uint64_t(p.height));
    h.Store(mask);
    const BYTE table[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(mask + 40, table, 8);
    BYTE* rows = mask + 48;
    std::memset(rows, 0xFF, size_t(stride * uint64_t(p.height)));
    if (stipple)
        for (int64_t y = 0; y < p.height; ++y) {
            BYTE* row = rows + uint64_t(y) * stride;
            // The alternating bits swap from row to row, which gives a checkerboard. The key step
            // below ANDs into it, so both effects combine.
            BYTE keep = (y & 1) ? 0xAA : 0x55;
            for (uint64_t i = 0; i < stride; ++i)
                row[i] &= keep;
        }
    if (keyColour == kNoKeyColour)
        return mask;
    std::vector<BYTE> opaque;
    try {
        opaque.resize(size_t(p.width));
    } catch (const std::bad_alloc&) {
        LocalFree(mask);
        return nullptr;
    }
    // Tolerance is a bit mask, not a distance: with 0xF0 the values 0x12 and 0x1F match, but 0x1F
    // and 0x20 do not. A tolerance of 0 matches every pixel.
    int kr = GetRValue(keyColour) & tolerance, kg = GetGValue(keyColour) & tolerance,
        kb = GetBValue(keyColour) & tolerance;
    for (int64_t y = p.height - 1; y >= 0; --y) {
        BYTE* px = p.Row(y);
        for (int64_t x = 0; x < p.width; ++x, px += 3) {
            bool match = (px[2] & tolerance) == kr && (px[1] & tolerance) == kg && (px[0] & tolerance) == kb;
            opaque[size_t(x)] = match ? 0 : 0xFF;
            if (match)
                px[0] = px[1] = px[2] = 255;
        }
        BYTE* row = rows + uint64_t(y) * stride;
        for (uint64_t i = 0; i < uint64_t(p.width + 7) / 8; ++i) {
            BYTE bits = 0;
            for (int k = 0; k < 8; ++k) {
                int64_t x = int64_t(i) * 8 + k;
                // The leftmost pixel is the highest bit. With a width of 10 the second byte uses
                // its top two bits, and the six beyond the width are cleared.
                if (x < p.width && opaque[size_t(x)])
                    bits = BYTE(bits | (0x80 >> k));
            }
            row[i] &= bits;
        }
    }
    return mask;
}
