// Every pixel operation on pictures of random sizes, depths, colour counts and contents, and on
// headers that claim more than their block holds: under the sanitizers nothing may step outside a
// block, and malformed pictures are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "imaging/pixels/ColorModes.h"
#include "imaging/pixels/ColorReduction.h"
#include "imaging/pixels/ParallelogramMap.h"
#include "imaging/pixels/PictureServices.h"
#include "imaging/pixels/ResampleDib.h"
#include "imaging/pixels/ResizeDib.h"
#include "imaging/pixels/ToneEffects.h"
#include "imaging/pixels/TransparencyMask.h"
#include "platform/base/ByteIO.h"

namespace {
// A DIB block of exactly the size its header needs, filled with random bytes.
PackedDib RandomDib(std::mt19937& rng, int width, int height, int bits, DWORD clrUsed)
{
    DibInfoHeader h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    // The extra random draw happens only for 16 and 32 bits, the depths that can carry colour
    // masks; other depths are plain.
    h.biCompression = (bits == 16 || bits == 32) && rng() % 2 ? kBiBitfields : kBiRgb;
    h.biClrUsed = clrUsed;
    DWORD colours = DibColorCount(h);
    // The size adds the header, 12 bytes of masks if present, 4 bytes per colour and the padded
    // rows. A 4 x 4 picture of 24 bits needs 40 + 4 * 12 = 88 bytes.
    size_t size = 40 + (h.biCompression == kBiBitfields ? 12 : 0) + 4 * size_t(colours) +
                  size_t(DibStride(width, bits)) * size_t(height);
    BYTE* dib = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size));
    for (size_t i = 0; i < size; ++i)
        dib[i] = BYTE(rng());
    // The header goes in after the random fill, which would otherwise overwrite it.
    h.Store(dib);
    return dib;
}

// Operations answer a refusal with null, so results can be passed straight in here without a check
// at each call.
void Free(PackedDib dib)
{
    if (dib)
        LocalFree(dib);
}

// Results are freed and not compared; the run is there to exercise memory access. Width and height
// are passed apart from the header because the header may lie, and they only steer the random
// choices. The caller keeps ownership of dib.
void RunEveryOperation(std::mt19937& rng, PackedDib dib, int width, int height)
{
    // Gives 1 to 2n + 2, for example 1 to 10 for a side of 4, so sizes both shrink and grow and
    // are never 0.
    auto side = [&](int n) { return LONG(1 + rng() % (2 * n + 2)); };
    // The halved side runs from 1 to n + 2, so some requests exceed the source and take the path
    // that refuses enlargement.
    Free(ResampleDib(dib, side(width) / 2 + 1, side(height) / 2 + 1));
    Free(ResampleDib(dib, width, height));
    Free(ResizeDib(dib, side(width), side(height), kResizeSmooth));
    Free(ResizeDib(dib, side(width), side(height), 0));
    Free(ResizeDib(dib, 0, 0, kResizeSmooth));
    for (int colours : {2, 16, 256})
        for (int options : {0, 0x10, 0x12})
            Free(ReduceDibToColorCount(dib, colours, options));
    for (int mode = 1; mode <= 8; ++mode)
        Free(ApplyColorMode(dib, mode));
    Free(ConvertDibToTrueColor(dib));
    Free(ConvertDibTo24Bit(&theDibPalette, dib));
    // The coordinates run from -1 to the width or height, one step outside on either side. The
    // cast comes before the subtraction, since an unsigned 0 - 1 would wrap.
    GetDibPixel(&theDibPalette, dib, LONG(rng() % (width + 2)) - 1, LONG(rng() % (height + 2)) - 1);
    DibInfo info;
    GetDibInfo(&theDibPalette, &info, dib);
    // The operations below change pixels in place, so they get a copy and dib stays as it was. If
    // the copy is refused they are skipped.
    PackedDib copy = ResizeDib(dib, 0, 0, 0);
    if (copy) {
        POINT corners[4];
        // Each corner lies from -width to 2 * width - 1, that is -4 to 7 for a width of 4, and
        // likewise in height. The four are drawn independently, so they seldom form a true
        // parallelogram.
        for (auto& p : corners)
            p = {LONG(rng() % (3 * width)) - width, LONG(rng() % (3 * height)) - height};
        PackedDib target = ResizeDib(dib, side(width), side(height), 0);
        // A one-bit picture can be copied but not resized, so the target falls back to the source
        // size.
        if (!target)
            target = ResizeDib(dib, 0, 0, 0);
        MapDibToParallelogram(dib, target, corners, COLORREF(rng() & 0xFFFFFF));
        Free(target);
        Free(CreateTransparencyMask(copy, COLORREF(rng() & 0xFFFFFF), BOOL(rng() % 2), BYTE(rng())));
        AdjustDibBrightnessContrast(copy, int(rng() % 512) - 256, int(rng() % 256) - 128);
        WashOutDib(copy);
        SoftenDibEdges(copy, int(rng() % 250), FALSE);
        InvertDibPixels(&theDibPalette, copy);
        Free(copy);
    }
}
}  // namespace

TEST(PixelRandomInput, RandomPicturesStayInBounds)
{
    // A fixed seed repeats the same sequence of draws, so a failing round can be reached again.
    std::mt19937 rng(2024);
    const int depths[6] = {1, 4, 8, 16, 24, 32};
    for (int round = 0; round < 300; ++round) {
        int width = 1 + int(rng() % 37), height = 1 + int(rng() % 23), bits = depths[rng() % 6];
        // About one picture in three states its own colour count, from 0 to 299, which also covers
        // more entries than 8-bit pixels can address.
        DWORD clrUsed = rng() % 3 == 0 ? DWORD(rng() % 300) : 0;
        PackedDib dib = RandomDib(rng, width, height, bits, clrUsed);
        RunEveryOperation(rng, dib, width, height);
        LocalFree(dib);
    }
}

// The block is allocated for an honest 4 x 4 picture and only then is the header changed, so the
// claims no longer match the memory behind them.
TEST(PixelRandomInput, HeadersThatClaimTooMuchAreRefused)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 60; ++round) {
        int bits = round % 2 ? 24 : 8;
        PackedDib dib = RandomDib(rng, 4, 4, bits, 0);
        DibInfoHeader h = DibHeader(dib);
        // The parity of the round ties each claim to a depth: cases 0 and 2 meet 8-bit pictures,
        // cases 1 and 3 meet 24-bit ones.
        switch (round % 4) {
        case 0: h.biWidth = 0x7FFFFFFF; break;
        case 1: h.biHeight = 100000; break;
        // Four bytes for each of these entries wrap to 0xFFFFFFC0 in 32 bits, so size checks have
        // to be done in wider arithmetic.
        case 2: h.biClrUsed = 0xFFFFFFF0u; break;
        default: h.biWidth = -h.biWidth; break;
        }
        h.Store(dib);
        EXPECT_EQ(ResampleDib(dib, 1, 1), nullptr);
        EXPECT_EQ(ResizeDib(dib, 2, 2, kResizeSmooth), nullptr);
        EXPECT_EQ(ReduceDibToColorCount(dib, 16, 0x12), nullptr);
        EXPECT_EQ(ApplyColorMode(dib, 6), nullptr);
        EXPECT_EQ(CreateTransparencyMask(dib, 0, TRUE, 0xE0), nullptr);
        EXPECT_EQ(InvertDibPixels(&theDibPalette, dib), 0);
        EXPECT_EQ(GetDibPixel(&theDibPalette, dib, 0, 0), -1);
        EXPECT_EQ(SoftenDibEdges(dib, 10, FALSE), 0);
        EXPECT_EQ(WashOutDib(dib), 0);
        // The true 4 x 4 size is passed, because the claimed one would overflow the ranges of the
        // random choices.
        RunEveryOperation(rng, dib, 4, 4);
        LocalFree(dib);
    }
}

TEST(PixelRandomInput, ExtremeShapes)
{
    std::mt19937 rng(5);
    struct Case {
        int width, height, bits;
        LONG toWidth, toHeight;
    };
    // These are long single rows and columns, single pixels blown up, and a height of 70000 that
    // does not fit in 16 bits.
    for (auto [width, height, bits, toWidth, toHeight] : std::initializer_list<Case>{
             {3000, 1, 24, 1, 1}, {1, 2000, 8, 1, 1}, {2999, 3, 4, 7, 2}, {1, 1, 24, 3000, 2000}, {2, 3, 4, 2001, 1},
             {1, 1, 8, 1, 70000}}) {
        PackedDib dib = RandomDib(rng, width, height, bits, 0);
        // ResampleDib only reduces, so each side is capped at the source: 2 x 3 asked to become
        // 2001 x 1 is resampled to 2 x 1.
        Free(ResampleDib(dib, std::min<LONG>(toWidth, width), std::min<LONG>(toHeight, height)));
        PackedDib resized = ResizeDib(dib, toWidth, toHeight, kResizeSmooth);
        ASSERT_NE(resized, nullptr) << width << "x" << height << " -> " << toWidth << "x" << toHeight;
        EXPECT_EQ(DibHeader(resized).biWidth, toWidth);
        Free(resized);
        Free(ApplyColorMode(dib, 2));
        Free(ReduceDibColors(dib, 256, 0x12));
        LocalFree(dib);
    }
}
