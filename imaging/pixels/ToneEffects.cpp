/*
 * Changes the colours of a DIB in place, or expands a palette picture to 24 bits. Brightness,
 * contrast and washing out are functions of a single byte, which ApplyToColours runs over the
 * colour table if there is one and over the pixels otherwise. Edge softening depends on position,
 * so it works on 24-bit pixels directly and refuses other depths.
 */
#include "imaging/pixels/ToneEffects.h"

#include <cmath>
#include <cstring>

#include "imaging/pixels/DibAccess.h"
#include "platform/base/MulDiv.h"

// The double-precision steps of the contrast table must round one operation at a time.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

PackedDib ConvertDibToTrueColor(const BYTE* dib)
{
    DibAccess s;
    if (!OpenDib(dib, s) || (s.bits != 1 && s.bits != 4 && s.bits != 8))
        return nullptr;
    BYTE* out = static_cast<BYTE*>(LocalAlloc(LPTR, size_t(DibBlockSize(s.width, s.height, 24, 0, false))));
    if (!out)
        return nullptr;
    DibInfoHeader h = s.header;
    h.biBitCount = 24;
    h.biCompression = kBiRgb;
    h.biClrUsed = 0;
    h.biSizeImage = 0;
    h.Store(out);
    uint64_t stride = DibStride(s.width, 24);
    // The rows start right after the 40-byte header, as the copy has no colour table.
    for (int64_t y = 0; y < s.height; ++y)
        ReadRowBgr(s, y, out + 40 + uint64_t(y) * stride);
    return out;
}

// Each entry is (i + brightness) * k / 255 - contrast, truncated before the subtraction and then
// clamped. With contrast 64, k is 384: input 200 gives 301 - 64 = 237 and input 50 gives 75 - 64 =
// 11, so values spread away from the middle. Contrast -128 makes k zero and every entry 128.
void BuildBrightnessContrastTable(int brightness, int contrast, BYTE* table)
{
    DWORD k = DWORD(2 * (contrast + 128)) & 0xFFFFFF;
    const double inverse = 1.0 / 255.0;
    for (int i = 0; i < 256; ++i) {
        double x = double(i) * inverse;
        x = std::pow(x, 1.0);
        x = x * 255.0;
        x = x + double(brightness);
        x = x * double(k);
        x = x * -inverse;
        int64_t r = int64_t(x);
        table[i] = BYTE(ClampByte(int(std::max<int64_t>(-1000, std::min<int64_t>(1000, -int64_t(contrast) - r)))));
    }
}

namespace {
// Applies a byte function to the colour table, or to the colour bytes of every pixel.
template <typename F>
bool ApplyToColours(BYTE* dib, int minimumDirectBits, F f)
{
    DibAccess d;
    if (!OpenDib(dib, d))
        return false;
    // Changing the table recolours every pixel that refers to it, so the rows stay untouched. The
    // fourth byte of an entry is no colour and is skipped.
    if (d.colours) {
        for (DWORD i = 0; i < d.colours; ++i)
            for (int c = 0; c < 3; ++c)
                d.table[4 * i + c] = f(d.table[4 * i + c]);
        return true;
    }
    // Below 24 bits a colour field need not fill a byte, so a byte function cannot be applied to
    // the pixels.
    if (d.bits < minimumDirectBits)
        return false;
    uint64_t bytes = d.bits == 32 ? uint64_t(d.width) * 4 : uint64_t(d.width) * 3;
    for (int64_t y = 0; y < d.height; ++y) {
        BYTE* row = d.Row(y);
        for (uint64_t i = 0; i < bytes; ++i)
            if (d.bits != 32 || i % 4 != 3)
                row[i] = f(row[i]);
    }
    return true;
}
}  // namespace

void AdjustDibBrightnessContrast(BYTE* dib, int brightness, int contrast)
{
    BYTE table[256];
    BuildBrightnessContrastTable(brightness, contrast, table);
    ApplyToColours(dib, 24, [&](BYTE v) { return table[v]; });
}

BOOL WashOutDib(BYTE* dib)
{
    // The result lies between 224 and 255: black becomes 224 and white stays 255, leaving 32 pale
    // levels.
    return ApplyToColours(dib, 24, [](BYTE v) { return BYTE((v >> 3) | 0xE0); }) ? 1 : 0;
}

namespace {
// Moves each channel towards white by amount / width of the distance left: 55 with amount 1 of 4
// becomes 55 + 50 = 105, and amount equal to width gives 255.
inline void Blend(BYTE* p, int amount, int width)
{
    for (int c = 0; c < 3; ++c) {
        int v = p[c] + MulDiv(255 - p[c], amount, width);
        p[c] = BYTE(v > 255 ? 255 : v < 0 ? 0 : v);
    }
}

// The amount of white at position i of n with an edge width w, or 0 inside.
inline int EdgeAmount(int64_t i, int64_t n, int w)
{
    if (i < w)
        return int(w - i);
    // Mirrors the near edge: for n = 10 and w = 3, positions 7, 8 and 9 give 1, 2 and 3, as
    // positions 2, 1 and 0 do.
    if (i >= n - w)
        return int(i - (n - 1 - w));
    return 0;
}
}  // namespace

BOOL SoftenDibEdges(BYTE* dib, int percent, BOOL hasShape)
{
    DibAccess d;
    if (!OpenDib(dib, d) || d.bits != 24)
        return 0;
    if (hasShape)
        return 1;
    // Dividing by 200 halves the percentage between two opposite edges: 10 percent of a width of
    // 200 gives 10 columns on either side.
    int wx = MulDiv(int(d.width), percent, 200), wy = MulDiv(int(d.height), percent, 200);
    if (wx > 0)
        for (int64_t y = 0; y < d.height; ++y) {
            BYTE* row = d.Row(y);
            for (int64_t x = 0; x < d.width; ++x)
                if (int a = EdgeAmount(x, d.width, wx))
                    Blend(row + 3 * x, a, wx);
        }
    // This pass blends what the first one left, so the corners are whitened twice.
    if (wy > 0)
        for (int64_t y = 0; y < d.height; ++y) {
            int a = EdgeAmount(y, d.height, wy);
            if (!a)
                continue;
            BYTE* row = d.Row(y);
            for (int64_t x = 0; x < d.width; ++x)
                Blend(row + 3 * x, a, wy);
        }
    return 1;
}
