// Tone effects: the brightness and contrast table, washing out, soft edges and the true-colour copy.
#include <gtest/gtest.h>

#include "imaging/pixels/ToneEffects.h"
#include "tests/imaging/PixelTestDibs.h"

TEST(PixelToneEffect, BrightnessContrastTable)
{
    struct Case {
        int brightness, contrast, in, out;
    };
    // Contrast -128 flattens everything to 128. Contrast 127 stretches 63..192 over 0..255, so 100
    // becomes 37 * 255 / 129 = 73. Brightness is added and then clamped: 255 - 300 gives 0.
    for (auto [brightness, contrast, in, out] : std::initializer_list<Case>{
             {0, 0, 0, 0}, {0, 0, 100, 100}, {0, 0, 254, 254}, {0, 0, 255, 255}, {0, -128, 0, 128},
             {0, -128, 255, 128}, {0, 127, 63, 0}, {0, 127, 192, 255}, {0, 127, 100, 73}, {50, 0, 100, 150},
             {-300, 0, 255, 0}}) {
        BYTE table[256];
        BuildBrightnessContrastTable(brightness, contrast, table);
        EXPECT_EQ(table[in], out) << brightness << " " << contrast << " " << in;
    }
}

// Washing out fits 224 + v / 8, so 8 gives 225, 16 gives 226 and 255 stays 255. A palette picture
// changes in its table, a direct one in its pixels.
TEST(PixelToneEffect, PaletteAndDirectPictures)
{
    PixelDib pal(3, 3, 8);
    pal.SetEntry(0, 0, 0, 0);
    pal.SetEntry(1, 255, 255, 255);
    EXPECT_EQ(WashOutDib(pal), 1);
    EXPECT_EQ(pal.Entry(0), RGB(224, 224, 224));
    EXPECT_EQ(pal.Entry(1), RGB(255, 255, 255));
    PixelDib direct(3, 3, 24);
    direct.SetRgb(2, 2, RGB(8, 16, 255));
    EXPECT_EQ(WashOutDib(direct), 1);
    EXPECT_EQ(direct.Rgb(2, 2), RGB(225, 226, 255));
    EXPECT_EQ(direct.Rgb(0, 0), RGB(224, 224, 224));
    AdjustDibBrightnessContrast(direct, 0, -128);
    EXPECT_EQ(direct.Rgb(1, 1), RGB(128, 128, 128));
}

TEST(PixelToneEffect, SoftEdges)
{
    PixelDib pic(100, 50, 24);
    pic.Fill(RGB(55, 55, 55));
    // The fade takes up the outer 10 pixels here: white at the border, a tenth of the way to white
    // at x = 9, and unchanged in the middle.
    EXPECT_EQ(SoftenDibEdges(pic, 20, FALSE), 1);
    EXPECT_EQ(pic.Rgb(0, 25), RGB(255, 255, 255));
    EXPECT_EQ(pic.Rgb(99, 25), RGB(255, 255, 255));
    EXPECT_EQ(pic.Rgb(50, 0), RGB(255, 255, 255));
    EXPECT_EQ(pic.Rgb(50, 49), RGB(255, 255, 255));
    EXPECT_EQ(pic.Rgb(9, 25), RGB(75, 75, 75));  // 55 + round(200 / 10)
    EXPECT_EQ(pic.Rgb(50, 25), RGB(55, 55, 55));
    PixelDib eight(10, 10, 8);
    EXPECT_EQ(SoftenDibEdges(eight, 20, FALSE), 0);
    PixelDib shaped(10, 10, 24);
    // With TRUE the call also succeeds, but the corner keeps its black where FALSE would have
    // whitened the border.
    EXPECT_EQ(SoftenDibEdges(shaped, 20, TRUE), 1);
    EXPECT_EQ(shaped.Rgb(0, 0), RGB(0, 0, 0));
}

// Index 1 must come out as its entry's colour and the untouched index 0 as black, at each palette
// depth.
TEST(PixelToneEffect, TrueColourCopy)
{
    for (int bits : {1, 4, 8}) {
        PixelDib src(5, 2, bits);
        src.SetEntry(1, 10, 20, 30);
        src.SetIndex(3, 1, 1);
        PixelDib out(ConvertDibToTrueColor(src));
        ASSERT_NE(out.dib, nullptr);
        EXPECT_EQ(out.Bits(), 24);
        EXPECT_EQ(out.Rgb(3, 1), RGB(10, 20, 30));
        EXPECT_EQ(out.Rgb(2, 1), RGB(0, 0, 0));
        // The copy has no colour table: 40 bytes of header and two rows of 16.
        EXPECT_EQ(LocalSize(out), 40 + DibStride(5, 24) * 2);
    }
    PixelDib full(2, 2, 24);
    // A picture that is already 24-bit gives null and not a copy, so null here does not have to
    // mean bad input.
    EXPECT_EQ(ConvertDibToTrueColor(full), nullptr);
}
