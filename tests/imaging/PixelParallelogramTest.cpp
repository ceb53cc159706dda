// Mapping a picture into a parallelogram.
#include <gtest/gtest.h>

#include "imaging/pixels/ParallelogramMap.h"
#include "tests/imaging/PixelTestDibs.h"

// Corner 0 takes the picture's first stored corner, corner 1 ends its width and corner 3 its
// height, so corners equal to the picture's own size must give a plain copy.
TEST(PixelParallelogram, IdentityCopiesThePicture)
{
    PixelDib src(5, 4, 24);
    // The steps of 40 and 60 give each of the 20 pixels its own colour below 256, so a shifted or
    // swapped pixel can't match by chance.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            src.SetRgb(x, y, RGB(x * 40, y * 60, 7));
    PixelDib dst(5, 4, 24);
    const POINT corners[4] = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
    ASSERT_EQ(MapDibToParallelogram(src, dst, corners, RGB(255, 255, 255)), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(dst.Rgb(x, y), src.Rgb(x, y)) << x << "," << y;
}

TEST(PixelParallelogram, MirroredSideAndBackground)
{
    // P1 left of P0 turns the picture over left to right; the larger destination shows the
    // background around it.
    PixelDib src(4, 1, 24);
    for (int x = 0; x < 4; ++x)
        src.SetRgb(x, 0, RGB(x, 0, 0));
    PixelDib dst(6, 1, 24);
    const POINT corners[4] = {{0, 0}, {-4, 0}, {-4, 1}, {0, 1}};
    ASSERT_EQ(MapDibToParallelogram(src, dst, corners, RGB(9, 9, 9)), 1);
    // The wanted row fits source x = 4 - destination x: column 1 reads source 3 and column 4 reads
    // source 0, while columns 0 and 5 give 4 and -1, outside the picture.
    const COLORREF want[6] = {RGB(9, 9, 9), RGB(3, 0, 0), RGB(2, 0, 0), RGB(1, 0, 0), RGB(0, 0, 0), RGB(9, 9, 9)};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(dst.Rgb(x, 0), want[x]) << x;
}

TEST(PixelParallelogram, DegenerateAndRefused)
{
    PixelDib src(4, 4, 24);
    src.Fill(RGB(1, 2, 3));
    PixelDib dst(4, 4, 24);
    // Corners 0, 2 and 3 coincide, so the shape has no area. The call returns 0, yet the
    // destination has already been filled with the background.
    const POINT line[4] = {{0, 0}, {4, 0}, {0, 0}, {0, 0}};
    EXPECT_EQ(MapDibToParallelogram(src, dst, line, RGB(255, 255, 255)), 0);
    EXPECT_EQ(dst.Rgb(2, 2), RGB(255, 255, 255));
    const POINT square[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // Unlike the shape without area, a refused pair of depths must leave the destination
    // untouched, which is why its first byte is saved before the call.
    for (auto [srcBits, dstBits] : std::initializer_list<std::pair<int, int>>{{8, 8}, {4, 4}, {24, 1}, {1, 24}}) {
        PixelDib s(4, 4, srcBits);
        PixelDib d(4, 4, dstBits);
        BYTE before = d.Row(0)[0];
        EXPECT_EQ(MapDibToParallelogram(s, d, square, RGB(255, 255, 255)), 0) << srcBits << "->" << dstBits;
        EXPECT_EQ(d.Row(0)[0], before);
    }
}

TEST(PixelParallelogram, OneBitBackground)
{
    struct Case {
        COLORREF background;
        BYTE fill;
    };
    // A one-bit destination can only hold a background of set or cleared bits. The dark colour
    // (60, 40, 60) is expected as 0, like black.
    for (auto [background, fill] : std::initializer_list<Case>{{RGB(255, 255, 255), 0xFF}, {RGB(0, 0, 0), 0}, {RGB(60, 40, 60), 0}}) {
        PixelDib src(2, 2, 1);
        PixelDib dst(8, 2, 1);
        const POINT corners[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
        ASSERT_EQ(MapDibToParallelogram(src, dst, corners, background), 1);
        // The mask drops the two leftmost pixels, bits 7 and 6, which come from the source.
        EXPECT_EQ(dst.Row(0)[0] & 0x3F, fill & 0x3F);  // outside the 2 x 2 picture
        EXPECT_EQ(dst.Index(0, 0), 0);
    }
}
