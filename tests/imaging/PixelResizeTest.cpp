// Fast resizing: the step tables, the row workers of each depth and the band driver.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/pixels/ResizeDib.h"
#include "tests/imaging/PixelTestDibs.h"

// One-row pictures with height 0, which keeps the height, show the horizontal step alone.
TEST(PixelResize, Rows)
{
    struct Case {
        int bits;
        std::vector<int> in;  // 8/4 bits: indices; 24 bits: one grey level per pixel
        int width;
        std::vector<int> out;
    };
    // True-colour pixels can be blended, so 10 and 20 widen to 10, 15, 20, 20, the last pixel
    // having no neighbour to blend with. Palette indices can't be blended, so 7 and 9 widen to 7,
    // 9, 9, the odd column going to the last pixel.
    for (const auto& c : std::initializer_list<Case>{
             {24, {10, 20}, 4, {10, 15, 20, 20}},
             {24, {100}, 3, {100, 100, 101}},
             {24, {255}, 3, {255, 255, 255}},
             {8, {0, 1, 2, 3, 4}, 2, {0, 2}},
             {8, {7, 9}, 3, {7, 9, 9}},
             {4, {1, 2, 3, 4, 5}, 2, {1, 3}},
             {4, {7, 9}, 3, {7, 9, 9}},
             {4, {1, 2, 3}, 7, {1, 1, 2, 2, 3, 3, 3}},
             {24, {10, 20, 30, 40}, 2, {10, 30}},  // same height: the stepped pixel, no averaging
         }) {
        PixelDib src(int(c.in.size()), 1, c.bits);
        for (size_t x = 0; x < c.in.size(); ++x)
            c.bits == 24 ? src.SetRgb(int(x), 0, RGB(c.in[x], c.in[x], c.in[x])) : src.SetIndex(int(x), 0, c.in[x]);
        PixelDib out(ResizeDib(src, c.width, 0, kResizeSmooth));
        ASSERT_NE(out.dib, nullptr);
        ASSERT_EQ(out.Header().biWidth, c.width);
        EXPECT_EQ(out.Header().biSizeImage, 0u);
        for (int x = 0; x < c.width; ++x) {
            int got = c.bits == 24 ? GetGValue(out.Rgb(x, 0)) : out.Index(x, 0);
            EXPECT_EQ(got, c.out[size_t(x)]) << c.bits << " bits, " << c.in.size() << " -> " << c.width << " at " << x;
        }
    }
}

// Averaging needs both sides to shrink. Each result covers a 2 x 2 block, and the sum is
// truncated: 22 / 4 gives 5 and 110 / 4 gives 27.
TEST(PixelResize, ShrinkingBothWaysAveragesTheBlock)
{
    PixelDib src(4, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetRgb(x, y, RGB(x * 10 + y, 0, 0));
    PixelDib out(ResizeDib(src, 2, 2, kResizeSmooth));
    ASSERT_NE(out.dib, nullptr);
    EXPECT_EQ(GetRValue(out.Rgb(0, 0)), (0 + 10 + 1 + 11) / 4);
    EXPECT_EQ(GetRValue(out.Rgb(1, 1)), (22 + 32 + 23 + 33) / 4);
}

// The vertical direction follows the same rules as a row: true colour gets 15 between 10 and 20
// and repeats the last row, while indices 3 and 5 are only repeated, with the extra fifth row
// going to the last one.
TEST(PixelResize, EnlargingTheHeightInterpolatesAndRepeats)
{
    PixelDib src(1, 2, 24);
    src.SetRgb(0, 0, RGB(10, 10, 10));
    src.SetRgb(0, 1, RGB(20, 20, 20));
    PixelDib out(ResizeDib(src, 0, 4, kResizeSmooth));
    ASSERT_NE(out.dib, nullptr);
    const int want[4] = {10, 15, 20, 20};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(GetRValue(out.Rgb(0, y)), want[y]) << y;
    PixelDib pal(1, 2, 8);
    pal.SetIndex(0, 0, 3);
    pal.SetIndex(0, 1, 5);
    PixelDib tall(ResizeDib(pal, 0, 5, kResizeSmooth));
    ASSERT_NE(tall.dib, nullptr);
    const int rows[5] = {3, 3, 5, 5, 5};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(tall.Index(0, y), rows[y]) << y;
}

// A one-bit picture can be copied at its own size but not resized, even by one column.
TEST(PixelResize, CopiesAndRefusals)
{
    PixelDib one(9, 3, 1);
    one.SetIndex(4, 1, 1);
    PixelDib same(ResizeDib(one, 0, 0, kResizeSmooth));
    ASSERT_NE(same.dib, nullptr);
    EXPECT_EQ(same.Index(4, 1), 1);
    EXPECT_EQ(same.Header().biSizeImage, 0u);
    // The copy's block is 16 bytes longer than the source's, so block lengths can't be compared to
    // tell whether pictures are equal.
    EXPECT_EQ(LocalSize(same), LocalSize(one) + 16);
    EXPECT_EQ(ResizeDib(one, 10, 3, kResizeSmooth), nullptr);
    PixelDib sixteen(4, 4, 16);
    EXPECT_EQ(ResizeDib(sixteen, 2, 2, kResizeSmooth), nullptr);
    EXPECT_EQ(ResizeDib(nullptr, 2, 2, kResizeSmooth), nullptr);
}

// The single source pixel is repeated 70000 times. A 16-bit step would keep only 70000 - 65536 =
// 4464.
TEST(PixelResize, HugeEnlargementStepsFitTheirTable)
{
    ResizePlan plan = BuildResizePlan(1, 70000);
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0], 70000u);
}
