/*
 * Reduces a picture to one bit per pixel, or to indexes into a 16- or 256-entry palette.
 * ReduceDibToColorCount sends a count of 2 to the one-bit conversion and other counts up to 256 to
 * ReduceDibColors, which fills the target's colour table before a mapping function reads it back
 * to build the red-sorted search table. Both mappings share a map of 32768 two-byte cells that
 * remembers the palette index found for a colour, so the nearest-entry search runs only for
 * undecided cells. The caller owns the returned DIB and frees it with LocalFree.
 */
#include "imaging/pixels/ColorReduction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/pixels/DibAccess.h"
#include "platform/base/ByteIO.h"

// Indexed by DibLuma, whose weights add up to 100, so the subscript stays within 0 to 255.
const BYTE kMonochromeToneCurve[256] = {
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    1,   1,   1,   1,   1,   1,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,
    11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,
    27,  28,  29,  30,  31,  32,  32,  33,  34,  35,  35,  36,  37,  39,  39,  40,
    41,  42,  43,  44,  45,  46,  47,  47,  48,  49,  50,  51,  52,  53,  54,  55,
    56,  57,  58,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,
    71,  72,  73,  74,  75,  76,  77,  78,  80,  81,  82,  83,  85,  86,  87,  88,
    89,  90,  91,  93,  94,  95,  96,  97,  99,  100, 101, 102, 103, 105, 106, 107,
    108, 110, 112, 114, 115, 116, 118, 120, 122, 124, 126, 128, 130, 132, 134, 136,
    138, 140, 143, 145, 147, 149, 152, 154, 156, 159, 161, 164, 166, 169, 171, 174,
    176, 178, 179, 181, 183, 185, 186, 188, 189, 190, 192, 194, 196, 198, 200, 202,
    204, 206, 208, 210, 212, 214, 217, 219, 221, 224, 227, 230, 232, 235, 237, 239,
    242, 245, 248, 251, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
};

namespace {
using Entry = PaletteSearchTable::Entry;

// Quicksort by red over [lo, hi]: an ascending run from lo is skipped, its end is the pivot.
void SortByRed(Entry* e, int lo, int hi)
{
    // Recurses into the part left of the pivot and loops on the right part. The sort is not
    // stable: two entries of equal red can change places, so palette order does not decide ties
    // later.
    while (lo < hi) {
        int k = lo;
        // The comparison is strict, so everything before k is below the pivot and partitioning can
        // start at k instead of lo.
        while (k < hi && e[k + 1].red > e[k].red)
            ++k;
        if (k == hi)
            return;
        // Copying the pivot out leaves a hole that the moves below fill from alternate ends. Reds
        // 10, 20, 15, 5 give k = 1 and pivot 20: 5 moves to position 1, 15 stays, and 20 lands at
        // position 3, leaving 10, 5, 15 for the recursion.
        Entry pivot = e[k];
        int i = k, j = hi;
        while (i < j) {
            while (i < j && e[j].red > pivot.red)
                --j;
            if (i < j)
                e[i++] = e[j];
            while (i < j && e[i].red < pivot.red)
                ++i;
            if (i < j)
                e[j--] = e[i];
        }
        e[i] = pivot;
        SortByRed(e, lo, i - 1);
        lo = i + 1;
    }
}

int Square(int v) { return v * v; }

int Distance(const Entry& e, int r, int g, int b)
{
    return Square(e.red - r) + Square(e.green - g) + Square(e.blue - b);
}

// Keeps the top five bits of each channel, so an 8 x 8 x 8 block of colours shares one cell. Red
// 200, green 100, blue 50 give 25, 12 and 6, hence 25 * 1024 + 12 * 32 + 6 = 25990; the largest
// key is 32767.
inline size_t MapKey(int r, int g, int b) { return size_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); }

// The map entry of a colour, deciding it on first use.
int MapColour(BYTE* map, const PaletteSearchTable& table, int r, int g, int b)
{
    BYTE* slot = map + 2 * MapKey(r, g, b);
    WORD index = LoadU16(slot);
    // 0xFFFF marks an undecided cell. An index beyond the table is searched again too, so the
    // result can be used as a subscript. The first colour met in a block decides for the whole
    // block, which makes the outcome depend on pixel order.
    if (index == 0xFFFF || index >= table.count) {
        index = WORD(FindNearestPaletteEntry(r, g, b, table));
        StoreU16(slot, index);
    }
    return index;
}

// With 4 bits the even pixel overwrites the whole byte and the odd one merges into its low half,
// so a row must be written from left to right. Index 5 at x = 0 and 9 at x = 1 give 0x50, then
// 0x59.
inline void PutIndex(BYTE* row, int64_t x, int bits, int index)
{
    if (bits == 8)
        row[x] = BYTE(index);
    else if (x & 1)
        row[x >> 1] = BYTE(row[x >> 1] | (index & 0x0F));
    else
        row[x >> 1] = BYTE(index << 4);
}

// Checks shared by both mappings: a readable source, and a 4- or 8-bit target of its size.
bool OpenMapping(const BYTE* source, const BYTE* target, BYTE* targetRows, DibAccess& s, DibAccess& t)
{
    // 16-bit sources are refused because DibPixelBgr would read their bytes as palette indexes.
    if (!OpenDib(source, s) || !OpenDib(target, t) || s.bits == 16)
        return false;
    if ((t.bits != 4 && t.bits != 8) || t.width != s.width || t.height != s.height || t.colours == 0)
        return false;
    // Writing goes through t.Row, so targetRows serves only as a check that the caller and OpenDib
    // agree on where the rows start.
    return targetRows == t.rows;
}
}  // namespace

void BuildPaletteSearchTable(int count, const BYTE* palette, PaletteSearchTable& table)
{
    count = count < 1 ? 1 : count > 256 ? 256 : count;
    table.count = DWORD(count);
    for (int i = 0; i < count; ++i) {
        const BYTE* q = palette + 4 * i;
        // Colour-table entries are stored blue, green, red, hence q[2] for red. The original index
        // travels with the colour because sorting moves the entry.
        table.entries[i] = Entry{DWORD(i), q[2], q[1], q[0], 0};
    }
    SortByRed(table.entries, 0, count - 1);
    int pos = 0;
    for (int r = 0; r < 256; ++r) {
        while (pos < count && table.entries[pos].red < r)
            ++pos;
        // The position of the first entry whose red is at least r, or the last entry when there is
        // none. Reds 0 and 128 give start[0] = 0 and 1 for all higher values. pos only moves
        // forward, so one pass over the entries serves all 256 reds.
        table.start[r] = DWORD(pos < count ? pos : count - 1);
    }
}

int FindNearestPaletteEntry(int red, int green, int blue, const PaletteSearchTable& table)
{
    // Only red is clamped, since it is the subscript into start.
    red = ClampByte(red);
    int count = int(table.count);
    int at = int(table.start[red]);
    int best = at, bestDistance = Distance(table.entries[at], red, green, blue);
    int down = at - 1, up = at + 1;
    bool downOpen = true, upOpen = true;
    // Walks outwards from the starting entry in both directions. As entries are sorted by red, a
    // side can close once its red difference alone exceeds the best distance: with a best of 25, a
    // red 6 away costs 36, and entries further out cost no less.
    while (downOpen || upOpen) {
        if (downOpen) {
            if (down < 0 || Square(table.entries[down].red - red) > bestDistance) {
                downOpen = false;
            } else {
                int d = Distance(table.entries[down], red, green, blue);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = down;
                }
                --down;
            }
        }
        if (upOpen) {
            if (up >= count || Square(table.entries[up].red - red) > bestDistance) {
                upOpen = false;
            } else {
                int d = Distance(table.entries[up], red, green, blue);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = up;
                }
                ++up;
            }
        }
    }
    return int(table.entries[best].index);
}

bool MapDibToPalette(const BYTE* source, const BYTE* target, BYTE* targetRows, BYTE* map)
{
    DibAccess s, t;
    if (!map || !OpenMapping(source, target, targetRows, s, t))
        return false;
    PaletteSearchTable table;
    // A 4-bit pixel can hold only indexes 0 to 15, so a larger colour table is cut to 16 entries
    // for the search.
    BuildPaletteSearchTable(int(t.bits == 4 ? std::min<DWORD>(16, t.colours) : t.colours), t.table, table);
    for (int64_t y = 0; y < s.height; ++y) {
        const BYTE* src = s.Row(y);
        BYTE* dst = t.Row(y);
        for (int64_t x = 0; x < s.width; ++x) {
            BYTE bgr[3];
            DibPixelBgr(s, src, x, bgr);
            PutIndex(dst, x, t.bits, MapColour(map, table, bgr[2], bgr[1], bgr[0]));
        }
    }
    return true;
}

// Floyd-Steinberg diffusion with errors kept in sixteenths: 7 to the right, then 3, 5 and 1 to the
// row below. One buffer serves both rows, with carry holding what the current pixel receives.
bool MapDibToPaletteDithered(const BYTE* source, const BYTE* target, BYTE* targetRows, BYTE* map)
{
    DibAccess s, t;
    if (!map || !OpenMapping(source, target, targetRows, s, t))
        return false;
    PaletteSearchTable table;
    BuildPaletteSearchTable(int(t.bits == 4 ? std::min<DWORD>(16, t.colours) : t.colours), t.table, table);
    std::vector<int32_t> errors;
    try {
        // Three sums per column, plus a spare column at either end, so that the first and last
        // pixels can spread errors sideways without a bounds test.
        errors.assign(size_t(s.width + 2) * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const BYTE* palette = t.table;
    // Rows are stored bottom first, so counting down diffuses from the top of the picture to its
    // bottom.
    for (int64_t y = s.height - 1; y >= 0; --y) {
        const BYTE* src = s.Row(y);
        BYTE* dst = t.Row(y);
        int32_t* slot = errors.data() + 3;  // pixel x has its sums at slot + 3 x
        // The sums left for pixel 0 by the row above are taken out, and the slot is cleared to
        // collect for the row below.
        int32_t carry[3] = {slot[0], slot[1], slot[2]};
        slot[0] = slot[1] = slot[2] = 0;
        for (int64_t x = 0; x < s.width; ++x, slot += 3) {
            BYTE bgr[3];
            DibPixelBgr(s, src, x, bgr);
            int r = ClampByte(bgr[2] + (carry[0] >> 4));
            int g = ClampByte(bgr[1] + (carry[1] >> 4));
            int b = ClampByte(bgr[0] + (carry[2] >> 4));
            int index = MapColour(map, table, r, g, b);
            PutIndex(dst, x, t.bits, index);
            const BYTE* e = palette + 4 * index;
            // The error is measured from the clamped colour to the entry really used, which may
            // come from a cell decided by another colour.
            int32_t err[3] = {r - e[2], g - e[1], b - e[0]};
            for (int c = 0; c < 3; ++c) {
                slot[c - 3] += 3 * err[c];
                slot[c] += 5 * err[c];
                // slot[c + 3] still holds what the row above left for the next pixel. It must be
                // read before it is overwritten with the first share for the row below. An error
                // of 16 adds 112 to the carry, which the next pixel sees as 7.
                int32_t old = slot[c + 3];
                slot[c + 3] = err[c];
                carry[c] = old + 7 * err[c];
            }
        }
    }
    return true;
}

PackedDib ReduceDibColors(const BYTE* dib, int colours, int options)
{
    DibAccess s;
    if (!OpenDib(dib, s) || s.bits == 16 || colours > 256)
        return nullptr;
    // A source of few bits cannot be raised to more colours here: a 4-bit one is accepted for 16
    // colours but refused for 256.
    if (s.bits < 8 && colours > (1 << s.bits))
        return nullptr;
    BYTE* map = LoadPaletteMap(colours);
    if (!map)
        return nullptr;
    // Every cell starts undecided, so that the colours met in this call decide their cells by the
    // exact search. A cell decided in advance for one colour of its 8 x 8 x 8 block sends the
    // other palette colours of that block to a neighbour (white to 254, 254, 254), and a picture
    // of one palette colour would no longer reduce to that colour alone.
    std::memset(map, 0xFF, 65536);
    BYTE* out = CreateDib(colours, LONG(s.width), LONG(s.height));
    if (!out) {
        std::free(map);
        return nullptr;
    }
    int entries = colours <= 16 ? 16 : 256;
    // The palette lies directly behind the 65536 bytes of the map. It must be in place before
    // mapping, which searches the target's own colour table.
    std::memcpy(DibColorTable(out), map + 65536, size_t(4 * entries));
    DibInfoHeader h = DibHeader(out);
    h.biXPelsPerMeter = s.header.biXPelsPerMeter;
    h.biYPelsPerMeter = s.header.biYPelsPerMeter;
    h.Store(out);
    bool done = (options & kReduceDiffuse) ? MapDibToPaletteDithered(dib, out, DibRows(out), map)
                                           : MapDibToPalette(dib, out, DibRows(out), map);
    // The map is released with free, but the DIB with LocalFree.
    std::free(map);
    if (!done) {
        LocalFree(out);
        return nullptr;
    }
    return out;
}

PackedDib ConvertDibToMonochrome(const BYTE* dib, int options)
{
    DibAccess s;
    if (!OpenDib(dib, s) || s.bits == 16)
        return nullptr;
    uint64_t stride = DibStride(s.width, 1);
    // 48 bytes cover the header and two colour entries. The zero fill makes entry 0 black and all
    // pixels black, so only white pixels need writing below.
    BYTE* out = static_cast<BYTE*>(LocalAlloc(LPTR, size_t(48 + stride * uint64_t(s.height))));
    if (!out)
        return nullptr;
    DibInfoHeader h;
    h.biSize = 40;
    h.biWidth = LONG(s.width);
    h.biHeight = LONG(s.height);
    h.biPlanes = 1;
    h.biBitCount = 1;
    h.biXPelsPerMeter = s.header.biXPelsPerMeter;
    h.biYPelsPerMeter = s.header.biYPelsPerMeter;
    h.Store(out);
    std::memset(out + 44, 0xFF, 4);
    BYTE* rows = out + 48;
    bool diffuse = (options & kReduceDiffuse) != 0;
    std::vector<int32_t> current, next;
    try {
        if (diffuse) {
            // Two spare columns at either end take the errors, which reach two pixels sideways.
            current.assign(size_t(s.width + 4), 0);
            next.assign(size_t(s.width + 4), 0);
        }
    } catch (const std::bad_alloc&) {
        LocalFree(out);
        return nullptr;
    }
    for (int64_t y = s.height - 1; y >= 0; --y) {
        const BYTE* src = s.Row(y);
        BYTE* dst = rows + uint64_t(y) * stride;
        for (int64_t x = 0; x < s.width; ++x) {
            BYTE bgr[3];
            DibPixelBgr(s, src, x, bgr);
            int brightness = kMonochromeToneCurve[DibLuma(bgr)];
            bool white;
            if (!diffuse) {
                white = brightness > 127;
            } else {
                int32_t* cur = current.data() + 2 + x;
                int32_t* nxt = next.data() + 2 + x;
                // The sums are in 32nds, matching the weights below, which add up to 32.
                // Brightness 100 turns black and leaves an error of 100; its right neighbour gets
                // 800 / 32 = 25, so an equal grey there counts as 125.
                int value = ClampByte(brightness + cur[0] / 32);
                white = value > 127;
                int e = white ? value - 255 : value;
                cur[1] += 8 * e;
                cur[2] += 4 * e;
                nxt[-2] += 2 * e;
                nxt[-1] += 4 * e;
                nxt[0] += 8 * e;
                nxt[1] += 4 * e;
                nxt[2] += 2 * e;
            }
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (white)
                dst[x >> 3] = BYTE(dst[x >> 3] | (0x80 >> (x & 7)));
        }
        if (diffuse) {
            // The used row is cleared before the swap, because it becomes the empty buffer for the
            // row after next.
            std::fill(current.begin(), current.end(), 0);
            current.swap(next);
        }
    }
    return out;
}

PackedDib ReduceDibToColorCount(const BYTE* dib, int colours, int options)
{
    // The block size is tested before the header is read, so a short block is not read past its
    // end.
    if (!dib || LocalSize(const_cast<BYTE*>(dib)) < DibInfoHeader::kSize || DibHeader(dib).biSize != 40)
        return nullptr;
    if (colours == 2)
        return DibHeader(dib).biBitCount == 1 ? nullptr : ConvertDibToMonochrome(dib, options);
    if (colours <= 256)
        return ReduceDibColors(dib, colours, options);
    return nullptr;
}
