// The colour modes: thresholds, diffusion, the 16-colour and 3-3-2 palettes, grey and popularity.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "imaging/pixels/ColorModes.h"
#include "tests/imaging/PixelTestDibs.h"

namespace {
// The set of palette indices in use. A picture of one flat index gives a set of one element, so a
// single comparison covers all its pixels.
std::set<int> Indices(const PixelDib& d)
{
    std::set<int> seen;
    for (int y = 0; y < d.Header().biHeight; ++y)
        for (int x = 0; x < d.Header().biWidth; ++x)
            seen.insert(d.Index(x, y));
    return seen;
}
}  // namespace

// The cases come in pairs one grey level apart: in mode 1 at (0, 0) luma 4 gives black and 5 gives
// white. Each pair so pins one threshold of the matrix exactly.
TEST(PixelColorMode, OrderedMonochromeComparesLumaWithTheMatrix)
{
    struct Case {
        int mode, luma, x, y, bit;
    };
    for (auto [mode, luma, x, y, bit] : std::initializer_list<Case>{
             {1, 4, 0, 0, 0}, {1, 5, 0, 0, 1}, {1, 128, 0, 1, 0}, {1, 129, 0, 1, 1},
             {3, 0, 6, 1, 0}, {3, 1, 6, 1, 1}, {3, 252, 6, 5, 0}, {3, 253, 6, 5, 1}}) {
        PixelDib src(8, 8, 8);
        // Only entry 0 is set, so the picture is one flat grey as long as a new PixelDib starts
        // with all its indices at 0.
        src.SetEntry(0, BYTE(luma), BYTE(luma), BYTE(luma));
        PixelDib out(ApplyColorMode(src, mode));
        ASSERT_NE(out.dib, nullptr);
        EXPECT_EQ(out.Bits(), 1);
        EXPECT_EQ(out.Index(x, y), bit) << "mode " << mode << " luma " << luma << " at " << x << "," << y;
    }
    // Mid-grey through the clustered dot: 32 white positions in each cell.
    PixelDib grey(16, 8, 24);
    grey.Fill(RGB(128, 128, 128));
    PixelDib half(HalftoneDibToMonochrome(grey));
    ASSERT_NE(half.dib, nullptr);
    // Counts the left 8 x 8 pixels of the 16 wide picture. 32 of 64 is one half, as expected of
    // 128 out of 255.
    int white = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            white += half.Index(x, y);
    EXPECT_EQ(white, 32);
}

// Pure red must give 75, although 0.299 * 255 is 76.2, and white 253 rather than 255. The figures
// hold the converter to its own integer arithmetic, so rounding it better would fail here.
TEST(PixelColorMode, GreyShade)
{
    struct Case {
        COLORREF colour;
        int shade;
    };
    for (auto [colour, shade] : std::initializer_list<Case>{
             {RGB(255, 255, 255), 253}, {RGB(255, 0, 0), 75}, {RGB(0, 0, 0), 0}, {RGB(0, 255, 0), 149}}) {
        PixelDib src(3, 2, 24);
        src.Fill(colour);
        PixelDib out(ConvertDibToGrayscale(src));
        ASSERT_NE(out.dib, nullptr);
        EXPECT_EQ(out.Bits(), 8);
        EXPECT_EQ(Indices(out), std::set<int>{shade}) << std::hex << colour;
        // Entry 200 is grey 200: the table is a plain ramp, and an index is itself the shade.
        EXPECT_EQ(out.Entry(200), RGB(200, 200, 200));
    }
}

TEST(PixelColorMode, SixteenColoursOrdered)
{
    PixelDib white(8, 8, 24);
    white.Fill(RGB(255, 255, 255));
    PixelDib out(DitherDibTo16ColorsOrdered(white));
    ASSERT_NE(out.dib, nullptr);
    EXPECT_EQ(out.Bits(), 4);
    std::map<int, int> counts;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ++counts[out.Index(x, y)];
    // White is not drawn as solid white: 44 pixels take index 15 and 20 take the mid-grey 7.
    // Together they are the 64 pixels of the cell, so no third index occurs.
    EXPECT_EQ(counts[15], 44);
    EXPECT_EQ(counts[7], 20);
    EXPECT_EQ(out.Entry(7), RGB(128, 128, 128));
    // The order of this palette is its own: index 8 is black, like index 0, and the grey stands at
    // 7.
    EXPECT_EQ(out.Entry(8), RGB(0, 0, 0));
    PixelDib red(8, 8, 24);
    red.Fill(RGB(200, 0, 0));
    PixelDib reds(DitherDibTo16ColorsOrdered(red));
    ASSERT_NE(reds.dib, nullptr);
    // A red of 200 lies between two palette colours and is mixed from black and index 1 alone.
    EXPECT_EQ(Indices(reds), (std::set<int>{0, 1}));
}

// A colour the palette holds leaves no error to pass on, so a flat picture must stay flat. For
// mode 8 the index is made of 3 bits red, 3 green and 2 blue: (36, 72, 170) are steps 1, 2 and 2,
// and 001 010 10 is 0x2A.
TEST(PixelColorMode, DiffusionOfAPaletteColourStaysPut)
{
    struct Case {
        int mode;
        COLORREF colour;
        int index;
    };
    for (auto [mode, colour, index] : std::initializer_list<Case>{
             {8, RGB(255, 255, 255), 255}, {8, RGB(0, 0, 0), 0}, {8, RGB(36, 72, 170), 0x2A}, {5, RGB(255, 255, 255), 15},
             {5, RGB(0, 0, 0), 0}, {2, RGB(255, 255, 255), 1}, {2, RGB(0, 0, 0), 0}}) {
        PixelDib src(7, 5, 24);
        src.Fill(colour);
        PixelDib out(ApplyColorMode(src, mode));
        ASSERT_NE(out.dib, nullptr);
        EXPECT_EQ(Indices(out), std::set<int>{index}) << "mode " << mode << " " << std::hex << colour;
    }
}

// Grey 100 must turn about 100 / 255 = 39 % of the 1600 pixels white, some 627. The tolerance of
// 0.03 allows 48 pixels more or fewer.
TEST(PixelColorMode, DiffusionKeepsTheAverage)
{
    PixelDib src(40, 40, 24);
    src.Fill(RGB(100, 100, 100));
    PixelDib out(DitherDibToMonochromeDiffused(src));
    ASSERT_NE(out.dib, nullptr);
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            white += out.Index(x, y);
    EXPECT_NEAR(white / 1600.0, 100 / 255.0, 0.03);
}

TEST(PixelColorMode, PopularityPalette)
{
    PixelDib src(10, 1, 24);
    // Three colours with 5, 3 and 2 pixels, so the order by frequency is unambiguous.
    for (int x = 0; x < 10; ++x)
        src.SetRgb(x, 0, x < 5 ? RGB(0x35, 0x10, 0xF0) : x < 8 ? RGB(0x80, 0x80, 0x80) : RGB(0x11, 0x22, 0x33));
    PixelDib out(ReduceDibByPopularity(src));
    ASSERT_NE(out.dib, nullptr);
    EXPECT_EQ(out.Entry(0), RGB(0, 0, 0));
    // Colours are counted with the low four bits of each channel dropped: 0x35 becomes 0x30. Entry
    // 0 is black though no pixel is, and the found colours follow from entry 1, the most frequent
    // first.
    EXPECT_EQ(out.Entry(1), RGB(0x30, 0x10, 0xF0));
    EXPECT_EQ(out.Entry(2), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(out.Entry(3), RGB(0x10, 0x20, 0x30));
    // Entries without a colour of their own are filled with (240, 240, 240), the lightest value
    // that keeps the low four bits clear.
    for (int i = 4; i < 256; ++i)
        ASSERT_EQ(out.Entry(i), RGB(240, 240, 240)) << i;
    EXPECT_EQ(out.Index(0, 0), 1);
    EXPECT_EQ(out.Index(6, 0), 2);
    EXPECT_EQ(out.Index(9, 0), 3);
}

// One-bit pictures are refused in all eight modes and mode 9 does not exist. The popularity
// palette takes no 8-bit source.
TEST(PixelColorMode, Refusals)
{
    PixelDib one(8, 8, 1);
    PixelDib eight(8, 8, 8);
    for (int mode = 1; mode <= 8; ++mode)
        EXPECT_EQ(ApplyColorMode(one, mode), nullptr) << mode;
    EXPECT_EQ(ReduceDibByPopularity(eight), nullptr);
    EXPECT_EQ(ApplyColorMode(eight, 9), nullptr);
}
