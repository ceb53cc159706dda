/*
 * Builds and converts packed DIBs, each a single heap block whose header is the one record of its
 * layout. DibColorCount, DibStride and DibRowsOffset recompute from the header's fields where the
 * table and rows lie, so the header has to be stored before either is reached. The creating
 * functions check the size against a shared pixel limit, allocate with LocalAlloc and hand the
 * block to the caller, who releases it with LocalFree. The converters leave their input untouched
 * and return a new block, or null when the input does not suit them.
 */
#include "imaging/dib/PackedDib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/base/ByteIO.h"

namespace {
constexpr uint64_t kDefaultMaxPixels = uint64_t(1) << 26;  // 64 Mpixel, 192 MiB at 24 bits
// Consulted at allocation time, so a new limit affects later pictures and leaves existing blocks
// alone.
uint64_t g_maxPixels = kDefaultMaxPixels;
// No picture format here expands its input by more than this (LZW and deflate reach about a
// thousand; a flat JPEG less); the slack lets tiny files describe small pictures freely.
constexpr uint64_t kMaxExpansion = 4096;
constexpr uint64_t kExpansionSlack = uint64_t(1) << 20;

// The arguments run red, green, blue while the quad stores blue first.
constexpr DibRgbQuad Q(int r, int g, int b) { return {BYTE(b), BYTE(g), BYTE(r), 0}; }

// Bit 0 of the index is blue, bit 1 green, bit 2 red, and bit 3 picks 255 over 128, except that 7
// is the light grey 192 and 8 the mid grey 128. The "pcx" palette has red and blue the other way
// round, so indices cannot be carried from one to the other.
constexpr DibRgbQuad kPalette16[16] = {
    Q(0, 0, 0),     Q(0, 0, 128),   Q(0, 128, 0),   Q(0, 128, 128), Q(128, 0, 0),   Q(128, 0, 128),
    Q(128, 128, 0), Q(192, 192, 192), Q(128, 128, 128), Q(0, 0, 255), Q(0, 255, 0), Q(0, 255, 255),
    Q(255, 0, 0),   Q(255, 0, 255), Q(255, 255, 0), Q(255, 255, 255)};

// c is the spread between the strongest and the weakest channel, x the middle channel, and m lifts
// all three to the wanted lightness. Hue 15, saturation 0.75 and lightness 0.81 give c = 0.285, x
// = 0.07125 and m = 0.6675, hence red 243, green 188 and blue 170.
DibRgbQuad HslColour(double hueDegrees, double saturation, double lightness)
{
    double c = (1 - std::fabs(2 * lightness - 1)) * saturation;
    // The wrap at 360 lets the palette code pass 360 or 363 degrees; h ends up below 6 and selects
    // one of the 60-degree sectors.
    double h = std::fmod(hueDegrees, 360.0) / 60.0;
    double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) { r = c; g = x; }
    else if (h < 2) { r = x; g = c; }
    else if (h < 3) { g = c; b = x; }
    else if (h < 4) { g = x; b = c; }
    else if (h < 5) { r = x; b = c; }
    else { r = c; b = x; }
    double m = lightness - c / 2;
    auto to8 = [m](double v) { return static_cast<int>(std::lround((v + m) * 255)); };
    return Q(to8(r), to8(g), to8(b));
}

// Filled from the front: 16 fixed colours, 181 ring colours, 9 greys, 30 pale hues and 20 fixed
// colours, 256 in all.
struct Palette256 {
    DibRgbQuad entries[256];
    Palette256()
    {
        const DibRgbQuad head[16] = {Q(0, 0, 0),       Q(192, 0, 0),     Q(0, 192, 0),     Q(192, 192, 0),
                                     Q(0, 0, 192),     Q(192, 0, 192),   Q(0, 192, 192),   Q(192, 192, 192),
                                     Q(192, 220, 192), Q(164, 200, 240), Q(128, 0, 0),     Q(0, 128, 0),
                                     Q(128, 128, 0),   Q(0, 0, 128),     Q(128, 0, 128),   Q(0, 128, 128)};
        for (int i = 0; i < 16; ++i)
            entries[i] = head[i];
        // Rings of 24 hues, each ring darker and more saturated than the one before.
        for (int i = 16; i <= 196; ++i) {
            // The range holds seven full rings and 13 hues of an eighth: i = 196 gives ring 7 and
            // hue 12, with saturation 0.96 and lightness 0.215.
            int ring = (i - 16) / 24, hue = (i - 16) % 24;
            entries[i] = HslColour(hue * 15.0 + 15.0, 0.75 + ring * 0.03, 0.81 - ring * 0.085);
        }
        // These constants replace computed colours, so they must stay after the loop. Slot 16, for
        // one, held 243, 188, 170 until here.
        entries[16] = Q(244, 189, 170);
        entries[40] = Q(239, 159, 133);
        entries[64] = Q(234, 131, 96);
        entries[88] = Q(228, 101, 58);
        entries[112] = Q(215, 77, 30);
        entries[135] = Q(176, 64, 26);
        entries[159] = Q(140, 80, 19);
        entries[180] = Q(102, 37, 15);
        const int greys[9] = {48, 71, 95, 119, 143, 167, 190, 214, 238};
        for (int i = 0; i < 9; ++i)
            entries[197 + i] = Q(greys[i], greys[i], greys[i]);
        for (int i = 206; i <= 235; ++i)
            entries[i] = HslColour(15.0 + (i - 206) * 12.0, 0.8, 0.9);
        // Both ends of the pale run are replaced as well, again after the loop that computed them.
        entries[206] = Q(249, 219, 208);
        entries[235] = Q(239, 252, 226);
        // Several colours occur twice, red for instance at 239 and 249. A search that keeps the
        // first match finds the lower index, while the last loop of LoadPaletteMap's constructor
        // leaves the higher one in the map.
        const DibRgbQuad tail[20] = {Q(255, 251, 240), Q(160, 160, 164), Q(128, 128, 128), Q(255, 0, 0),
                                     Q(0, 255, 0),     Q(255, 255, 0),   Q(0, 0, 255),     Q(255, 0, 255),
                                     Q(0, 255, 255),   Q(254, 254, 254), Q(255, 251, 240), Q(160, 160, 164),
                                     Q(128, 128, 128), Q(255, 0, 0),     Q(0, 255, 0),     Q(255, 255, 0),
                                     Q(0, 0, 255),     Q(255, 0, 255),   Q(0, 255, 255),   Q(255, 255, 255)};
        for (int i = 0; i < 20; ++i)
            entries[236 + i] = tail[i];
    }
};

const Palette256& DefaultPalette256()
{
    // Built on the first call and kept until the program ends, so pointers handed out by
    // GetDefaultPalette stay valid and must not be freed.
    static const Palette256 palette;
    return palette;
}

// LPTR gives zeroed memory and LMEM_FIXED leaves the contents undefined. Both are fixed blocks
// whose handle is the address itself, which is what makes the cast valid.
BYTE* AllocDibBlock(size_t bytes, UINT flags) { return static_cast<BYTE*>(LocalAlloc(flags, bytes)); }

void StoreQuad(BYTE* p, const DibRgbQuad& q)
{
    p[0] = q.blue;
    p[1] = q.green;
    p[2] = q.red;
    p[3] = q.reserved;
}

int LowestBit(DWORD mask)
{
    // The result is the shift that brings a channel down to bit 0: 0x07E0 gives 5.
    for (int i = 0; i < 32; ++i)
        if (mask & (DWORD(1) << i))
            return i;
    // A zero mask also selects no bits of a pixel, so a shift of 0 yields channel value 0.
    return 0;
}
int BitWidth(DWORD mask)
{
    // Each pass clears the lowest set bit, so 0x07E0 takes six. The count equals the channel's
    // width as long as the mask's bits are adjacent.
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}
}  // namespace

DibInfoHeader DibInfoHeader::Load(const BYTE* p)
{
    // The reads follow the stored order, each starting where the last one ended; moving a line
    // would shift the fields after it.
    ByteReader r(p, kSize);
    DibInfoHeader h;
    h.biSize = r.U32();
    h.biWidth = r.I32();
    h.biHeight = r.I32();
    h.biPlanes = r.U16();
    h.biBitCount = r.U16();
    h.biCompression = r.U32();
    h.biSizeImage = r.U32();
    h.biXPelsPerMeter = r.I32();
    h.biYPelsPerMeter = r.I32();
    h.biClrUsed = r.U32();
    h.biClrImportant = r.U32();
    return h;
}

void DibInfoHeader::Store(BYTE* p) const
{
    // The offsets mirror the order in Load, and together the fields cover all 40 bytes.
    StoreU32(p + 0, biSize);
    StoreU32(p + 4, static_cast<DWORD>(biWidth));
    StoreU32(p + 8, static_cast<DWORD>(biHeight));
    StoreU16(p + 12, biPlanes);
    StoreU16(p + 14, biBitCount);
    StoreU32(p + 16, biCompression);
    StoreU32(p + 20, biSizeImage);
    StoreU32(p + 24, static_cast<DWORD>(biXPelsPerMeter));
    StoreU32(p + 28, static_cast<DWORD>(biYPelsPerMeter));
    StoreU32(p + 32, biClrUsed);
    StoreU32(p + 36, biClrImportant);
}

DibInfoHeader DibHeader(const BYTE* dib) { return DibInfoHeader::Load(dib); }

DWORD DibColorCount(const DibInfoHeader& h)
{
    // A non-zero count wins at every depth, so a 24-bit DIB can carry a table too, and its rows
    // then start behind it.
    if (h.biClrUsed != 0)
        return h.biClrUsed;
    // At 8 bits this is 256, which is 0x100 and passes the mask.
    if (h.biBitCount <= 8)
        return (DWORD(1) << h.biBitCount) & 0x1FF;
    return 0;
}
DWORD DibColorCount(const BYTE* dib) { return DibColorCount(DibHeader(dib)); }

uint64_t DibStride(int64_t width, int bits)
{
    if (width <= 0 || bits <= 0)
        return 0;
    // Rounds the row's bits up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 units, so 16 bytes of which 15 hold pixels.
    return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32) * 4;
}

size_t DibRowsOffset(const BYTE* dib)
{
    DibInfoHeader h = DibHeader(dib);
    // An 8-bit DIB with biClrUsed 0 has its rows at 40 + 1024 = 1064, a 16-bit one with masks and
    // no table at 40 + 12 = 52.
    return DibInfoHeader::kSize + (h.biCompression == kBiBitfields ? 12 : 0) + 4 * size_t(DibColorCount(h));
}

uint64_t GetMaxDibPixels() { return g_maxPixels; }
void SetMaxDibPixels(uint64_t pixels) { g_maxPixels = pixels ? pixels : kDefaultMaxPixels; }

bool DibSizeAcceptable(int64_t width, int64_t height, int bits, uint64_t inputBytes)
{
    // With both sides held to 31 bits the pixel product below stays under 2^62.
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > g_maxPixels)
        return false;
    uint64_t bytes = DibStride(width, bits) * static_cast<uint64_t>(height);
    // A 100-byte file may claim 100 * 4096 + 1048576 = 1458176 bytes. A 700 x 700 picture at 24
    // bits needs 2100 * 700 = 1470000 and is refused.
    return bytes <= inputBytes * kMaxExpansion + kExpansionSlack;
}

PackedDib AllocateDib(DibInfoHeader header, DWORD paletteEntries)
{
    // Zero and negative heights are refused, so a DIB made here has its rows bottom up.
    if (header.biWidth <= 0 || header.biHeight <= 0 || paletteEntries > 256)
        return nullptr;
    uint64_t pixels = uint64_t(header.biWidth) * uint64_t(header.biHeight);
    if (pixels > g_maxPixels)
        return nullptr;
    // biSizeImage is a 32-bit field, so a larger image could not be recorded in it.
    uint64_t image = DibStride(header.biWidth, header.biBitCount) * uint64_t(header.biHeight);
    if (image > 0xFFFFFFFFu)
        return nullptr;
    header.biSize = 40;
    header.biPlanes = 1;
    header.biSizeImage = static_cast<DWORD>(image);
    // paletteEntries must equal what DibColorCount derives from the header. The rows are later
    // located from the header alone, and a mismatch would put them at a place this total did not
    // allow for.
    uint64_t total = DibInfoHeader::kSize + (header.biCompression == kBiBitfields ? 12 : 0) +
                     4 * uint64_t(paletteEntries) + image;
    BYTE* dib = AllocDibBlock(static_cast<size_t>(total), LPTR);
    if (!dib)
        return nullptr;
    header.Store(dib);
    return dib;
}

PackedDib CreateDib(int colours, LONG width, LONG height)
{
    // There is no 1-bit result: 2 colours also give 4 bits. PromoteDibDepth passes 1 << bits,
    // which lands on 4, 8 or 24 again.
    int bits = colours <= 16 ? 4 : colours <= 256 ? 8 : 24;
    DWORD entries = bits == 4 ? 16 : bits == 8 ? 256 : 0;
    if (width <= 0 || height <= 0)
        return nullptr;
    uint64_t image = DibStride(width, bits) * uint64_t(height);
    if (uint64_t(width) * uint64_t(height) > g_maxPixels || image > 0xFFFFFFFFu)
        return nullptr;
    // The memory is not cleared, so the caller has to write the table and the rows, padding
    // included. The 72 is the 40-byte header plus 32 spare bytes at the end; the rows still follow
    // the table directly.
    BYTE* dib = AllocDibBlock(static_cast<size_t>(72 + 4 * entries + image), LMEM_FIXED);
    if (!dib)
        return nullptr;
    // biClrUsed stays 0, which makes DibColorCount return the same 16, 256 or 0 entries that were
    // allocated.
    DibInfoHeader h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biSizeImage = static_cast<DWORD>(image);
    h.Store(dib);
    return dib;
}

PackedDib Create24BitDib(LONG width, LONG height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    uint64_t image = DibStride(width, 24) * uint64_t(height);
    if (uint64_t(width) * uint64_t(height) > g_maxPixels || image > 0xFFFFFFFFu)
        return nullptr;
    BYTE* dib = AllocDibBlock(static_cast<size_t>(40 + image), LPTR);
    if (!dib)
        return nullptr;
    DibInfoHeader h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.Store(dib);
    return dib;
}

PackedDib CreateDirectDib(LONG width, LONG height, int bits)
{
    if (bits == 0)
        bits = 24;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return nullptr;
    DibInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = bits == 16 ? kBiBitfields : kBiRgb;
    // Size checks are left to AllocateDib. The table has the full 1 << bits entries, matching what
    // DibColorCount returns for biClrUsed 0.
    BYTE* dib = AllocateDib(h, bits <= 8 ? (DWORD(1) << bits) : 0);
    if (dib && bits == 16) {
        // The masks follow the header in the order red, green, blue, the order in which
        // ConvertDirectColorDibTo24Bit reads them. Left at zero, they would turn each 16-bit pixel
        // black there.
        StoreU32(dib + 40, 0xF800);
        StoreU32(dib + 44, 0x07E0);
        StoreU32(dib + 48, 0x001F);
    }
    return dib;
}

const DibRgbQuad* GetDefaultPalette(int colours)
{
    return colours <= 16 ? kPalette16 : DefaultPalette256().entries;
}

void SetNamedPalette(PackedDib dib, const char* name)
{
    if (!dib || !name)
        return;
    BYTE* table = DibColorTable(dib);
    DWORD count = DibColorCount(dib);
    if (std::strcmp(name, "tiff") == 0) {
        // With 16 entries the step of 17 takes index 15 to 255; with 256 entries the index is the
        // level itself.
        int step = count <= 16 ? 17 : 1;
        for (DWORD i = 0; i < count && i < 256; ++i) {
            int level = std::min<int>(255, int(i) * step);
            StoreQuad(table + 4 * i, Q(level, level, level));
        }
    } else if (std::strcmp(name, "pcx") == 0) {
        for (DWORD i = 0; i < 16 && i < count; ++i) {
            // Index 1 is red 128 and index 9 red 255. Index 8 has no colour bit and is black like
            // index 0. An unknown name leaves the table as it was.
            int level = i < 8 ? 128 : 255;
            StoreQuad(table + 4 * i, Q((i & 1) ? level : 0, (i & 2) ? level : 0, (i & 4) ? level : 0));
        }
    }
}

BYTE* LoadPaletteMap(int colours)
{
    // The maps are computed once instead of being stored as resources: each 15-bit cell takes
    // the entry nearest to its centre by squared distance, and every palette colour then claims
    // its own cell, so that the palette's colours map to themselves (where two entries share a
    // cell the later one wins: pure white is the last entry of both palettes).
    struct Maps {
        WORD map16[32768];
        WORD map256[32768];
        Maps()
        {
            for (int which = 0; which < 2; ++which) {
                const DibRgbQuad* pal = GetDefaultPalette(which ? 256 : 16);
                int n = which ? 256 : 16;
                WORD* map = which ? map256 : map16;
                for (int c = 0; c < 32768; ++c) {
                    // Each 5-bit part becomes the middle of its 8-wide cell: 0 gives 4 and 31
                    // gives 252.
                    int r = ((c >> 10) & 31) << 3 | 4, g = ((c >> 5) & 31) << 3 | 4, b = (c & 31) << 3 | 4;
                    int best = 0, bestDist = 1 << 30;
                    for (int i = 0; i < n; ++i) {
                        int dr = r - pal[i].red, dg = g - pal[i].green, db = b - pal[i].blue;
                        int d = dr * dr + dg * dg + db * db;
                        if (d < bestDist) {
                            bestDist = d;
                            best = i;
                        }
                    }
                    map[c] = static_cast<WORD>(best);
                }
                for (int i = 0; i < n; ++i)
                    map[(pal[i].red >> 3) << 10 | (pal[i].green >> 3) << 5 | (pal[i].blue >> 3)] = static_cast<WORD>(i);
            }
        }
    };
    // The first call does all the distance work for both palettes; later calls just copy. The
    // object is kept for good.
    static const Maps* maps = new Maps;
    BYTE* block = static_cast<BYTE*>(std::malloc(kPaletteMapSize));
    if (!block)
        return nullptr;
    // The palette area has room for 256 entries. With 16 colours only its first 64 bytes are
    // filled, and this clears the rest.
    std::memset(block, 0, kPaletteMapSize);
    const WORD* map = colours <= 16 ? maps->map16 : maps->map256;
    for (int c = 0; c < 32768; ++c)
        StoreU16(block + 2 * c, map[c]);
    const DibRgbQuad* pal = GetDefaultPalette(colours);
    int n = colours <= 16 ? 16 : 256;
    for (int i = 0; i < n; ++i)
        StoreQuad(block + 65536 + 4 * i, pal[i]);
    // The block comes from malloc and is the caller's to release with free, unlike the DIBs, which
    // need LocalFree.
    return block;
}

PackedDib PromoteDibDepth(const BYTE* dib, int bits)
{
    if (!dib || (bits != 4 && bits != 8 && bits != 24))
        return nullptr;
    DibInfoHeader h = DibHeader(dib);
    int srcBits = h.biBitCount;
    // Leaves 1 bit to 4, 8 or 24, 4 bits to 8 or 24, and 8 bits to 24.
    if (srcBits > 8 || bits <= srcBits || (srcBits != 1 && srcBits != 4 && srcBits != 8))
        return nullptr;
    LONG width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    BYTE* out = CreateDib(1 << bits, width, height);
    if (!out)
        return nullptr;
    DWORD srcColours = std::min<DWORD>(DibColorCount(h), 256);
    const BYTE* srcTable = DibColorTable(dib);
    if (bits <= 8) {
        DWORD entries = DWORD(1) << bits;
        BYTE* table = DibColorTable(out);
        // CreateDib leaves the table undefined, so entries beyond the source's colours are set to
        // black here.
        std::memset(table, 0, 4 * entries);
        std::memcpy(table, srcTable, 4 * std::min(srcColours, entries));
    }
    const BYTE* src = DibRows(dib);
    BYTE* dst = DibRows(out);
    uint64_t srcStride = DibStride(width, srcBits), dstStride = DibStride(width, bits);
    for (LONG y = 0; y < height; ++y, src += srcStride, dst += dstStride) {
        // Clears the row's padding, which the pixel loop does not reach.
        if (bits == 4)
            std::memset(dst, 0, dstStride);
        for (LONG x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is byte 1 shifted
            // right by 5; at 4 bits, an even x is the high half.
            int index = srcBits == 1   ? (src[x >> 3] >> (7 - (x & 7))) & 1
                        : srcBits == 4 ? (x & 1 ? src[x >> 1] & 15 : src[x >> 1] >> 4)
                                       : src[x];
            // The even pixel assigns the whole byte and the odd one adds its low half, so x has to
            // run upwards.
            if (bits == 4) {
                if (x & 1)
                    dst[x >> 1] |= BYTE(index);
                else
                    dst[x >> 1] = BYTE(index << 4);
            } else if (bits == 8) {
                dst[x] = BYTE(index);
            } else {
                // An index past the source's colours is written as black; falling back to entry 0
                // keeps the pointer inside the table.
                const BYTE* e = srcTable + 4 * (DWORD(index) < srcColours ? index : 0);
                BYTE* p = dst + 3 * size_t(x);
                if (DWORD(index) < srcColours) {
                    p[0] = e[0];
                    p[1] = e[1];
                    p[2] = e[2];
                } else {
                    p[0] = p[1] = p[2] = 0;
                }
            }
        }
    }
    return out;
}

PackedDib ConvertDirectColorDibTo24Bit(const BYTE* dib)
{
    if (!dib)
        return nullptr;
    DibInfoHeader h = DibHeader(dib);
    if (h.biBitCount != 16 && h.biBitCount != 32)
        return nullptr;
    LONG width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    BYTE* out = Create24BitDib(width, height);
    if (!out)
        return nullptr;
    // The 5-5-5 layout applies when the header carries no masks of its own.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (h.biCompression == kBiBitfields)
        for (int i = 0; i < 3; ++i)
            masks[i] = LoadU32(dib + 40 + 4 * i);
    int shift[3], width8[3];
    for (int i = 0; i < 3; ++i) {
        shift[i] = LowestBit(masks[i]);
        width8[i] = BitWidth(masks[i]);
    }
    const BYTE* src = DibRows(dib);
    BYTE* dst = DibRows(out);
    uint64_t srcStride = DibStride(width, h.biBitCount), dstStride = DibStride(width, 24);
    for (LONG y = 0; y < height; ++y, src += srcStride, dst += dstStride) {
        for (LONG x = 0; x < width; ++x) {
            BYTE* p = dst + 3 * size_t(x);
            if (h.biBitCount == 32) {
                // The first three bytes are taken as blue, green and red, and the fourth is
                // dropped.
                std::memcpy(p, src + 4 * size_t(x), 3);
                continue;
            }
            DWORD v = LoadU16(src + 2 * size_t(x));
            BYTE rgb[3];
            // Each channel is moved to the top of its byte with zero bits below, so full 5-bit 31
            // becomes 248 and full 6-bit 63 becomes 252.
            for (int i = 0; i < 3; ++i)
                rgb[i] = width8[i] > 8 ? 0 : BYTE(((v & masks[i]) >> shift[i]) << (8 - width8[i]));
            p[0] = rgb[2];
            p[1] = rgb[1];
            p[2] = rgb[0];
        }
    }
    return out;
}

COLORREF FindNearestPaletteIndex(const BYTE* dib, COLORREF colour)
{
    if (!dib)
        return colour;
    DWORD count = std::min<DWORD>(DibColorCount(dib), 256);
    const BYTE* table = DibColorTable(dib);
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int best = -1, bestDist = 1 << 30;
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* e = table + 4 * i;
        // The distance is the sum of the three channel differences. On a tie the lower index
        // stays.
        int d = std::abs(r - e[2]) + std::abs(g - e[1]) + std::abs(b - e[0]);
        if (d < bestDist) {
            bestDist = d;
            best = int(i);
        }
    }
    // Without a table, or with nothing within 30, the colour goes back unchanged: from black, 10 +
    // 10 + 10 still matches and 10 + 10 + 11 does not.
    if (best < 0 || bestDist > 30)
        return colour;
    // In a 16-entry table the index is repeated in both halves of the byte, so 5 becomes 0x55.
    return count == 16 ? COLORREF(best * 17) : COLORREF(best);
}
