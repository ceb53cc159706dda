// Colour reduction for palette screens: the one-bit conversion, the palette mappings and the
// nearest-entry search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "imaging/pixels/ColorReduction.h"
#include "tests/imaging/PixelTestDibs.h"

// The threshold is applied after the tone curve, so the switch to white comes between 154 and 155
// and not at mid-grey: 128 is still black.
TEST(PixelColorReduction, MonochromeThresholdThroughTheToneCurve)
{
    struct Case {
        COLORREF colour;
        int bit;
    };
    for (auto [colour, bit] : std::initializer_list<Case>{
             {RGB(128, 128, 128), 0}, {RGB(200, 200, 200), 1}, {RGB(0, 0, 0), 0}, {RGB(255, 255, 255), 1},
             {RGB(154, 154, 154), 0}, {RGB(155, 155, 155), 1}}) {
        PixelDib src(10, 2, 24);
        src.Fill(colour);
        PixelDib out(ConvertDibToMonochrome(src, 0));
        ASSERT_NE(out.dib, nullptr);
        EXPECT_EQ(out.Bits(), 1);
        // 40 bytes of header and two colour entries of 4 bytes make 48. A row of 10 one-bit pixels
        // is padded to 4 bytes, so the two rows add 8.
        EXPECT_EQ(LocalSize(out), 48 + 4 * 2u);
        EXPECT_EQ(out.Entry(1), RGB(255, 255, 255));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(out.Index(x, y), bit) << std::hex << colour;
            // The padding bits stay 0.
            EXPECT_EQ(out.Row(y)[1] & 0x3F, 0);
            EXPECT_EQ(out.Row(y)[2], 0);
        }
    }
}

// A flat grey must keep its share of white when diffused. The share follows the toned value: 164 /
// 255 = 0.643 of 4096 pixels is about 2634, and 0.02 allows some 82 either way.
TEST(PixelColorReduction, BurkesKeepsTheAverageGrey)
{
    PixelDib src(64, 64, 8);
    src.SetEntry(0, 170, 170, 170);  // tone curve 164: about 64 % white
    PixelDib out(ConvertDibToMonochrome(src, kReduceDiffuse));
    ASSERT_NE(out.dib, nullptr);
    int white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            white += out.Index(x, y);
    EXPECT_NEAR(white / (64.0 * 64.0), 164 / 255.0, 0.02);
}

// Null is the answer when the 4-bit picture is asked for 256 colours, when a 1-bit one is asked
// for 2, for the count 300 and for a null source. Asking for as many colours as the source already
// has is allowed at 4 and 8 bits.
TEST(PixelColorReduction, ReductionEntryPoints)
{
    PixelDib four(4, 4, 4);
    PixelDib one(4, 4, 1);
    PixelDib eight(4, 4, 8);
    struct Case {
        const BYTE* dib;
        int colours;
        int bits;  // 0: null
    };
    for (auto [dib, colours, bits] : std::initializer_list<Case>{
             {four, 256, 0}, {four, 16, 4}, {one, 2, 0}, {four, 2, 1}, {eight, 256, 8}, {eight, 300, 0}, {nullptr, 16, 0}}) {
        PixelDib out(ReduceDibToColorCount(dib, colours, 0x12));
        if (!bits) {
            EXPECT_EQ(out.dib, nullptr) << colours;
            // The refused cases end here, as there is no picture to look into.
            continue;
        }
        ASSERT_NE(out.dib, nullptr) << colours;
        EXPECT_EQ(out.Bits(), bits);
        if (bits > 1) {
            // An entry is 4 bytes, so 4 << bits is the whole table: 64 bytes for 16 colours, 1024
            // for 256. The one-bit result is not held against a default palette.
            EXPECT_EQ(std::memcmp(DibColorTable(out.dib), GetDefaultPalette(colours), 4u << bits), 0);
        }
    }
}

TEST(PixelColorReduction, PaletteColoursMapToThemselves)
{
    // A uniform picture of any entry of the default palettes, plain and diffused, comes back as
    // one index of that very colour (all errors stay 0 with diffusion). The palette repeats some
    // colours, so the index is not compared.
    for (int colours : {16, 256})
        for (int options : {0x10, 0x12}) {
            const DibRgbQuad* pal = GetDefaultPalette(colours);
            for (int i = 0; i < colours; ++i) {
                COLORREF colour = RGB(pal[i].red, pal[i].green, pal[i].blue);
                PixelDib src(5, 3, 24);
                src.Fill(colour);
                PixelDib out(ReduceDibColors(src, colours, options));
                ASSERT_NE(out.dib, nullptr);
                std::set<int> seen;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 5; ++x)
                        seen.insert(out.Index(x, y));
                // Must stop the test on failure: one single index is what makes the lookup by
                // *seen.begin() below speak for all 15 pixels.
                ASSERT_EQ(seen.size(), 1u) << colours << " " << options << " entry " << i;
                EXPECT_EQ(out.Entry(*seen.begin()), colour) << colours << " " << options << " entry " << i;
            }
        }
    // White is the one colour here whose index is fixed as well: it must be 255, the last entry,
    // at the first pixel and at the last.
    PixelDib white(6, 2, 24);
    white.Fill(RGB(255, 255, 255));
    PixelDib out(ReduceDibColors(white, 256, 0x12));
    ASSERT_NE(out.dib, nullptr);
    EXPECT_EQ(out.Index(0, 0), 255);
    EXPECT_EQ(out.Index(5, 1), 255);
}

// Entries 8 to 15 are eight greens, (64, 255, 0) to (120, 255, 0), and each pixel uses another
// one. All must land on the same index 10; were the picture's own table passed over, its indices 8
// to 15 would stand for other colours.
TEST(PixelColorReduction, FourBitSourcesUseTheirOwnTable)
{
    PixelDib src(8, 1, 4);
    for (int i = 8; i < 16; ++i)
        src.SetEntry(i, BYTE(i * 8), 255, 0);
    for (int x = 0; x < 8; ++x)
        src.SetIndex(x, 0, 8 + x);
    PixelDib out(ReduceDibColors(src, 16, 0x10));
    ASSERT_NE(out.dib, nullptr);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(out.Index(x, 0), 10) << x;  // (0, 255, 0) of the default palette
}

TEST(PixelColorReduction, SearchFindsTheNearestEntry)
{
    // Against a brute-force search over random palettes and colours; ties go to the entry the
    // walk meets first, so only distances are compared.
    std::srand(7);
    // Even rounds use 16 entries and odd ones 256. The first ten draw channels from 0 to 255; the
    // last ten only multiples of 32 up to 224, which makes equal channels and ties frequent.
    for (int round = 0; round < 20; ++round) {
        int count = round % 2 ? 256 : 16;
        BYTE palette[1024];
        for (int i = 0; i < 4 * count; ++i)
            palette[i] = BYTE(std::rand() % (round < 10 ? 256 : 8) * (round < 10 ? 1 : 32));
        PaletteSearchTable table;
        BuildPaletteSearchTable(count, palette, table);
        // The entries must come out in ascending order of red; equal reds may stand in either
        // order.
        for (int k = 1; k < count; ++k)
            ASSERT_LE(table.entries[k - 1].red, table.entries[k].red);
        // Squared distance to the entry at its place in the unsorted palette, whose bytes lie
        // blue, green, red. It is at most 3 * 255² = 195075, so the start value 1 << 30 below is
        // beyond any result.
        auto distance = [&](int i, int r, int g, int b) {
            const BYTE* q = palette + 4 * i;
            return (q[2] - r) * (q[2] - r) + (q[1] - g) * (q[1] - g) + (q[0] - b) * (q[0] - b);
        };
        for (int n = 0; n < 200; ++n) {
            int r = std::rand() % 256, g = std::rand() % 256, b = std::rand() % 256;
            int best = 1 << 30;
            for (int i = 0; i < count; ++i)
                best = std::min(best, distance(i, r, g, b));
            int got = FindNearestPaletteEntry(r, g, b, table);
            // The returned index is used on the original palette, so the search must give the
            // entry's place there and not its position in the sorted table.
            ASSERT_EQ(distance(got, r, g, b), best) << round << " " << r << " " << g << " " << b;
        }
    }
}
