/*
 * Reduces a picture to 1, 4 or 8 bits per pixel in the way a mode number selects. Each conversion
 * opens its source, allocates a result with the source's size, sets the palette and then writes
 * the pixels. The ordered and grey modes decide each pixel by itself through ForEachPixel, while
 * the diffusing modes keep a few rows of running sums and push each pixel's error on to pixels not
 * yet visited. The source is only read. The result is a new block for the caller to release with
 * LocalFree, or null when the source is refused or the result cannot be allocated.
 */
#include "imaging/pixels/ColorModes.h"

#include <cstring>
#include <new>
#include <vector>

#include "imaging/pixels/DibAccess.h"

// Thresholds indexed by column first, then row. They run from 4 to 252, so a value of 0 passes
// none and 255 passes all; 100 passes at [0][0] (4) and fails at [0][1] (128).
const BYTE kDispersedDither[8][8] = {
    {4, 128, 32, 160, 8, 136, 40, 168},      {192, 64, 224, 96, 200, 72, 232, 104},
    {48, 176, 16, 144, 56, 184, 24, 152},    {240, 112, 208, 80, 248, 120, 216, 88},
    {12, 140, 44, 172, 4, 132, 36, 164},     {204, 76, 236, 108, 196, 68, 228, 100},
    {60, 188, 28, 156, 52, 180, 20, 148},    {252, 124, 220, 92, 244, 116, 212, 84},
};
// Used like the table above, but low thresholds lie next to each other, so the set pixels of a
// darkish area form compact dots instead of scattered points.
const BYTE kClusteredDot[8][8] = {
    {136, 192, 160, 128, 116, 60, 92, 124},  {168, 232, 224, 212, 84, 20, 28, 40},
    {200, 248, 244, 180, 52, 4, 8, 72},      {152, 184, 216, 148, 100, 68, 36, 104},
    {112, 56, 88, 120, 140, 196, 164, 132},  {80, 16, 24, 44, 172, 236, 228, 208},
    {48, 0, 12, 76, 204, 252, 240, 176},     {96, 64, 32, 108, 156, 188, 220, 144},
};

namespace {
// A source the colour modes read: 4, 8 or 24 bits (24 only when palettes are refused).
bool OpenSource(const BYTE* dib, DibAccess& s, bool trueColourOnly)
{
    if (!OpenDib(dib, s))
        return false;
    // ReduceDibByPopularity steps through the rows in raw 3-byte pixels, so a source with a
    // palette cannot be let through to it.
    if (trueColourOnly)
        return s.bits == 24;
    return s.bits == 4 || s.bits == 8 || s.bits == 24;
}

// A result with the source's header, the new bit count, a full colour table and zeroed rows.
BYTE* NewResult(const DibAccess& s, int bits, bool clearImportant)
{
    DWORD entries = DWORD(1) << bits;
    // The zero fill matters: SetBit and PutNibble only add bits to what is there, and unset
    // palette entries count as black.
    BYTE* out = static_cast<BYTE*>(LocalAlloc(LPTR, size_t(DibBlockSize(s.width, s.height, bits, entries, false))));
    if (!out)
        return nullptr;
    DibInfoHeader h = s.header;
    h.biBitCount = WORD(bits);
    h.biCompression = kBiRgb;
    // With 0 here DibColorCount returns 1 << bits, the table size just allocated. A count kept
    // from the source would move the rows. Fields not reset, such as the resolution, carry over.
    h.biClrUsed = 0;
    h.biSizeImage = 0;
    if (clearImportant)
        h.biClrImportant = 0;
    h.Store(out);
    // Bytes 44 to 46 are palette entry 1, which becomes white; entry 0 stays black. A set bit
    // therefore means white.
    if (bits == 1)
        std::memset(out + 44, 0xFF, 3);
    return out;
}

inline BYTE* ResultRow(BYTE* out, const DibAccess& s, int bits, int64_t y)
{
    // The row position comes from the result's own header, so NewResult must have stored it first.
    return DibRows(out) + DibStride(s.width, bits) * uint64_t(y);
}

// Opens the source and makes its result; null when either fails.
BYTE* OpenWithResult(const BYTE* dib, DibAccess& s, int bits, bool clearImportant, bool trueColourOnly = false)
{
    if (!OpenSource(dib, s, trueColourOnly))
        return nullptr;
    return NewResult(s, bits, clearImportant);
}

// Calls pixel(dst, x, y, bgr) for every pixel, dst being the result row of y.
template <class Pixel>
void ForEachPixel(const DibAccess& s, BYTE* out, int bits, Pixel pixel)
{
    for (int64_t y = 0; y < s.height; ++y) {
        const BYTE* src = s.Row(y);
        BYTE* dst = ResultRow(out, s, bits, y);
        for (int64_t x = 0; x < s.width; ++x) {
            BYTE bgr[3];
            DibPixelBgr(s, src, x, bgr);
            pixel(dst, x, y, bgr);
        }
    }
}

// Runs fill over the result; a working buffer that cannot be had frees it and yields null.
template <class Fill>
PackedDib FillOrRelease(BYTE* out, Fill fill)
{
    // The result is a raw block with no destructor to release it, so running out of memory for the
    // row buffers has to be handled here.
    try {
        fill();
    } catch (const std::bad_alloc&) {
        LocalFree(out);
        return nullptr;
    }
    return out;
}

// Pixel 0 is the top bit; x = 10 adds 0x20 to byte 1.
inline void SetBit(BYTE* row, int64_t x) { row[x >> 3] = BYTE(row[x >> 3] | (0x80 >> (x & 7))); }
inline void PutNibble(BYTE* row, int64_t x, int v)
{
    // Even pixels take the high half. The half must still be zero, so a pixel may be written once
    // only.
    row[x >> 1] = BYTE(row[x >> 1] | ((x & 1) ? (v & 0x0F) : (v << 4)));
}

// The weights add up to 127 while the shift divides by 128, so white gives 127 * 255 >> 7 = 253.
inline int Shade(const BYTE* bgr) { return (75 * bgr[1] + 14 * bgr[0] + 38 * bgr[2]) >> 7; }

PackedDib OrderedMonochrome(const BYTE* dib, const BYTE (*matrix)[8])
{
    DibAccess s;
    BYTE* out = OpenWithResult(dib, s, 1, false);
    if (!out)
        return nullptr;
    // A pixel turns white when it is brighter than the threshold at its place, so the share of
    // white pixels in an area follows its brightness.
    ForEachPixel(s, out, 1, [&](BYTE* dst, int64_t x, int64_t y, const BYTE* bgr) {
        if (matrix[x & 7][y & 7] < DibLuma(bgr))
            SetBit(dst, x);
    });
    return out;
}

// The "pcx" 16-colour palette: bit 0 red, bit 1 green, bit 2 blue, level 128 or (bit 3) 255.
void PcxEntry(int index, int* bgr)
{
    // Must agree with SetNamedPalette's "pcx" colours: the diffusing mode measures its error
    // against these values, and a difference would drift across the picture. The result is in the
    // order blue, green, red.
    int level = index & 8 ? 255 : 128;
    bgr[0] = index & 4 ? level : 0;
    bgr[1] = index & 2 ? level : 0;
    bgr[2] = index & 1 ? level : 0;
}

// Rows of (blue, green, red) sums with two guard pixels at each end.
struct SumRows {
    // At accepts x from -2 to width + 1. The guard pixels take the error that falls off either
    // side, so SpreadBurkes needs no edge tests.
    int64_t width;
    std::vector<int> rows[2];
    explicit SumRows(int64_t w) : width(w)
    {
        rows[0].assign(size_t(w + 4) * 3, 0);
        rows[1].assign(size_t(w + 4) * 3, 0);
    }
    int* At(int which, int64_t x) { return rows[which].data() + 3 * (x + 2); }
    void Load(int which, const DibAccess& s, int64_t y)
    {
        // Loading wipes the buffer, error included, so a row has to be loaded before the row above
        // spreads into it. Past the last row the zeros remain and simply collect error that is not
        // used.
        std::fill(rows[which].begin(), rows[which].end(), 0);
        if (y >= s.height)
            return;
        const BYTE* src = s.Row(y);
        for (int64_t x = 0; x < width; ++x) {
            BYTE bgr[3];
            DibPixelBgr(s, src, x, bgr);
            int* p = At(which, x);
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
        }
    }
};

// Burkes weights, in scan direction dir: two pixels ahead in this row, five in the next.
void SpreadBurkes(SumRows& sums, int64_t x, int dir, const int* e)
{
    int* here = sums.At(0, x);
    int* below = sums.At(1, x);
    // An error of 32 leaves as 8 and 4 in this row and 2, 4, 8, 4, 2 in the next, 32 in all. The
    // factors of 3 step over whole pixels; only the shares in the current row depend on the
    // direction.
    for (int c = 0; c < 3; ++c) {
        here[3 * dir + c] += e[c] >> 2;
        here[6 * dir + c] += e[c] >> 3;
        below[-6 * dir + c] += e[c] >> 4;
        below[-3 * dir + c] += e[c] >> 3;
        below[c] += e[c] >> 2;
        below[3 * dir + c] += e[c] >> 3;
        below[6 * dir + c] += e[c] >> 4;
    }
}
}  // namespace

PackedDib DitherDibToMonochromeOrdered(const BYTE* dib) { return OrderedMonochrome(dib, kDispersedDither); }
PackedDib HalftoneDibToMonochrome(const BYTE* dib) { return OrderedMonochrome(dib, kClusteredDot); }

PackedDib DitherDibToMonochromeDiffused(const BYTE* dib)
{
    DibAccess s;
    BYTE* out = OpenWithResult(dib, s, 1, true);
    if (!out)
        return nullptr;
    return FillOrRelease(out, [&] {
        // Three rows are live because the error reaches two rows down. Each has two guard pixels
        // per side, hence width + 4 and the offset of 2.
        std::vector<int> rows[3];
        auto load = [&](std::vector<int>& row, int64_t y) {
            row.assign(size_t(s.width + 4), 0);
            if (y >= s.height)
                return;
            const BYTE* src = s.Row(y);
            for (int64_t x = 0; x < s.width; ++x) {
                BYTE bgr[3];
                DibPixelBgr(s, src, x, bgr);
                row[size_t(x + 2)] = DibLuma(bgr);
            }
        };
        for (int k = 0; k < 3; ++k)
            load(rows[k], k);
        for (int64_t y = 0; y < s.height; ++y) {
            BYTE* dst = ResultRow(out, s, 1, y);
            // Odd rows run right to left, so the error is not always pushed the same way.
            int dir = (y & 1) ? -1 : 1;
            int* r0 = rows[0].data() + 2;
            int* r1 = rows[1].data() + 2;
            int* r2 = rows[2].data() + 2;
            for (int64_t i = 0; i < s.width; ++i) {
                int64_t x = dir > 0 ? i : s.width - 1 - i;
                int v = r0[x];
                int e = v;
                // White counts as 255 and black as 0: a sum of 200 sets the bit and passes on -55,
                // while 100 stays black and passes on 100.
                if (v > 127) {
                    SetBit(dst, x);
                    e = v - 255;
                }
                // The shares are 8 and 4 in this row, 2, 4, 8, 4, 2 in the next and 1, 2, 4, 2, 1
                // in the one after, in 42nds. Division drops fractions: an error of 100 gives 19
                // and 9 here and 94 in all.
                r0[x + dir] += e * 8 / 42;
                r0[x + 2 * dir] += e * 4 / 42;
                r1[x - 2] += e / 21;
                r1[x - 1] += e * 4 / 42;
                r1[x] += e * 8 / 42;
                r1[x + 1] += e * 4 / 42;
                r1[x + 2] += e / 21;
                r2[x - 2] += e / 42;
                r2[x - 1] += e / 21;
                r2[x] += e * 4 / 42;
                r2[x + 1] += e / 21;
                r2[x + 2] += e / 42;
            }
            // The two swaps move each row up one place and bring the finished one to the end,
            // where row y + 3 overwrites it. Row y + 3 is loaded before row y + 1 spreads error
            // into it.
            std::swap(rows[0], rows[1]);
            std::swap(rows[1], rows[2]);
            load(rows[2], y + 3);
        }
    });
}

PackedDib DitherDibTo16ColorsOrdered(const BYTE* dib)
{
    DibAccess s;
    BYTE* out = OpenWithResult(dib, s, 4, true);
    if (!out)
        return nullptr;
    SetNamedPalette(out, "pcx");
    ForEachPixel(s, out, 4, [](BYTE* dst, int64_t x, int64_t y, const BYTE* bgr) {
        int brightness = std::max(0, Shade(bgr) - 40);
        int t = kDispersedDither[x & 7][y & 7];
        // The bright bit needs a shade above t + 80, as 40 is taken off on both sides. Grey 128
        // has shade 127: threshold 4 gives index 15, threshold 48 gives 7, and threshold 128 gives
        // 0.
        int index = (bgr[0] > t ? 4 : 0) | (bgr[1] > t ? 2 : 0) | (bgr[2] > t ? 1 : 0) | (brightness > t + 40 ? 8 : 0);
        PutNibble(dst, x, index);
    });
    return out;
}

PackedDib DitherDibTo16ColorsDiffused(const BYTE* dib)
{
    DibAccess s;
    BYTE* out = OpenWithResult(dib, s, 4, false);
    if (!out)
        return nullptr;
    SetNamedPalette(out, "pcx");
    return FillOrRelease(out, [&] {
        SumRows sums(s.width);
        sums.Load(0, s, 0);
        sums.Load(1, s, 1);
        for (int64_t y = 0; y < s.height; ++y) {
            BYTE* dst = ResultRow(out, s, 4, y);
            for (int64_t x = 0; x < s.width; ++x) {
                int* p = sums.At(0, x);
                // Grey 200 becomes index 7, whose colour is 128, and passes on 72. Grey 230
                // becomes 15 at 255 and passes on -25. One channel above 220 is enough to brighten
                // all the channels that are set.
                int index = (p[0] > 180 ? 4 : 0) + (p[1] > 180 ? 2 : 0) + (p[2] > 180 ? 1 : 0);
                if (p[0] > 220 || p[1] > 220 || p[2] > 220)
                    index += 8;
                PutNibble(dst, x, index);
                int entry[3], e[3];
                PcxEntry(index, entry);
                for (int c = 0; c < 3; ++c)
                    e[c] = p[c] - entry[c];
                SpreadBurkes(sums, x, 1, e);
            }
            // The next row, already holding its share of the error, becomes the current one, and
            // the row after it is loaded fresh.
            sums.rows[0].swap(sums.rows[1]);
            sums.Load(1, s, y + 2);
        }
    });
}

PackedDib ConvertDibToGrayscale(const BYTE* dib)
{
    DibAccess s;
    BYTE* out = OpenWithResult(dib, s, 8, false);
    if (!out)
        return nullptr;
    // With 256 entries the ramp maps each index to the same grey level, so the shade can be stored
    // directly as the index.
    SetNamedPalette(out, "tiff");
    ForEachPixel(s, out, 8, [](BYTE* dst, int64_t x, int64_t, const BYTE* bgr) { dst[x] = BYTE(Shade(bgr)); });
    return out;
}

PackedDib ReduceDibByPopularity(const BYTE* dib)
{
    DibAccess s;
    BYTE* out = OpenWithResult(dib, s, 8, false, true);
    if (!out)
        return nullptr;
    // 32-bit counts: a picture may hold far more than 65,535 pixels of one colour.
    std::vector<uint32_t> counts(4096, 0);
    for (int64_t y = 0; y < s.height; ++y) {
        const BYTE* p = s.Row(y);
        // The key keeps the top four bits of each channel, red highest: red 200, green 100, blue
        // 50 give 12, 6, 3 and key 3171.
        for (int64_t x = 0; x < s.width; ++x, p += 3)
            ++counts[size_t((p[2] >> 4) << 8 | (p[1] >> 4) << 4 | (p[0] >> 4))];
    }
    int nibbles[256][3] = {};
    BYTE* table = DibColorTable(out);
    // Entry 0 is left black, so 255 colours are picked. Among equal counts the highest key wins,
    // and zeroing a count removes it from later rounds. Once no counted colours are left, the
    // remaining entries all become key 4095, which is 240 in each channel.
    for (int entry = 1; entry < 256; ++entry) {
        int best = 4095;
        for (int i = 4095; i >= 0; --i)
            if (counts[size_t(i)] > counts[size_t(best)])
                best = i;
        counts[size_t(best)] = 0;
        nibbles[entry][0] = best & 15;
        nibbles[entry][1] = (best >> 4) & 15;
        nibbles[entry][2] = best >> 8;
        for (int c = 0; c < 3; ++c)
            table[4 * entry + c] = BYTE(nibbles[entry][c] * 16);
    }
    // The choice depends on the 12-bit colour only; each is searched once.
    std::vector<int16_t> chosen(4096, -1);
    for (int64_t y = 0; y < s.height; ++y) {
        const BYTE* p = s.Row(y);
        BYTE* dst = ResultRow(out, s, 8, y);
        for (int64_t x = 0; x < s.width; ++x, p += 3) {
            size_t key = size_t((p[2] >> 4) << 8 | (p[1] >> 4) << 4 | (p[0] >> 4));
            if (chosen[key] < 0) {
                int n[3] = {p[0] >> 4, p[1] >> 4, p[2] >> 4};
                int best = 0, bestDistance = 1 << 30;
                // Entry 0 is tried first and an exact match ends the search. Doubling the
                // difference scales all distances alike and does not change the order.
                for (int entry = 0; entry < 256 && bestDistance > 0; ++entry) {
                    int d = 0;
                    for (int c = 0; c < 3; ++c) {
                        int diff = 2 * (nibbles[entry][c] - n[c]);
                        d += diff * diff;
                    }
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = entry;
                    }
                }
                chosen[key] = int16_t(best);
            }
            dst[x] = BYTE(chosen[key]);
        }
    }
    return out;
}

PackedDib DitherDibTo332(const BYTE* dib)
{
    DibAccess s;
    BYTE* out = OpenWithResult(dib, s, 8, false);
    if (!out)
        return nullptr;
    BYTE* table = DibColorTable(out);
    for (int i = 0; i < 256; ++i) {
        // The index holds red in bits 5 to 7, green in bits 2 to 4 and blue in bits 0 and 1. Each
        // field is stretched to end at 255, so red level 6 is 218 and blue level 2 is 170.
        table[4 * i + 2] = BYTE(((i >> 5) & 7) * 255 / 7);
        table[4 * i + 1] = BYTE(((i >> 2) & 7) * 255 / 7);
        table[4 * i + 0] = BYTE((i & 3) * 85);
    }
    return FillOrRelease(out, [&] {
        SumRows sums(s.width);
        sums.Load(0, s, 0);
        sums.Load(1, s, 1);
        for (int64_t y = 0; y < s.height; ++y) {
            BYTE* dst = ResultRow(out, s, 8, y);
            int dir = (y & 1) ? -1 : 1;
            for (int64_t i = 0; i < s.width; ++i) {
                int64_t x = dir > 0 ? i : s.width - 1 - i;
                int* p = sums.At(0, x);
                // Added error can take a sum outside 0 to 255, which would spoil the bit fields of
                // the index. The error below uses the unclamped sums, so the excess is passed on.
                int b = ClampByte(p[0]), g = ClampByte(p[1]), r = ClampByte(p[2]);
                int index = (r & 0xE0) | (g & 0xE0) >> 3 | b >> 6;
                dst[x] = BYTE(index);
                const BYTE* entry = table + 4 * index;
                // Red 200, green 100, blue 50 give index 0xCC, whose colour is 218, 109, 0, so
                // -18, -9 and 50 are passed on.
                int e[3] = {p[0] - entry[0], p[1] - entry[1], p[2] - entry[2]};
                SpreadBurkes(sums, x, dir, e);
            }
            sums.rows[0].swap(sums.rows[1]);
            sums.Load(1, s, y + 2);
        }
    });
}

PackedDib ApplyColorMode(const BYTE* dib, int mode)
{
    // Mode 7 accepts 24-bit sources only; the others also take 4 and 8 bits. Null stands for an
    // unknown mode as well as for a conversion that returned nothing.
    switch (mode) {
    case 1: return DitherDibToMonochromeOrdered(dib);
    case 2: return DitherDibToMonochromeDiffused(dib);
    case 3: return HalftoneDibToMonochrome(dib);
    case 4: return DitherDibTo16ColorsOrdered(dib);
    case 5: return DitherDibTo16ColorsDiffused(dib);
    case 6: return ConvertDibToGrayscale(dib);
    case 7: return ReduceDibByPopularity(dib);
    case 8: return DitherDibTo332(dib);
    default: return nullptr;
    }
}
