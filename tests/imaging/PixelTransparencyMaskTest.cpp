// The transparency mask: stipple rows, key colours under a tolerance, and the padding bits.
#include <gtest/gtest.h>

#include "imaging/pixels/TransparencyMask.h"
#include "tests/imaging/PixelTestDibs.h"

TEST(PixelTransparencyMask, KeyColourMatchesUnderTheTolerance)
{
    struct Case {
        COLORREF key, pixel;
        BYTE tolerance;
        bool transparent;
    };
    // The tolerance is a bit mask applied to each channel. Under 0xE0, 200 and 223 both become 192
    // and match, while 224 stays 224 and does not; 0xFF asks for equality.
    for (auto [key, pixel, tolerance, transparent] : std::initializer_list<Case>{
             {RGB(200, 100, 50), RGB(223, 127, 63), 0xE0, true},
             {RGB(200, 100, 50), RGB(224, 100, 50), 0xE0, false},
             {RGB(200, 100, 50), RGB(200, 100, 50), 0xFF, true},
             {RGB(200, 100, 50), RGB(200, 100, 51), 0xFF, false}}) {
        PixelDib pic(10, 2, 24);
        pic.Fill(RGB(0, 0, 255));
        pic.SetRgb(3, 1, pixel);
        PixelDib mask(CreateTransparencyMask(pic, key, FALSE, tolerance));
        ASSERT_NE(mask.dib, nullptr);
        EXPECT_EQ(mask.Bits(), 1);
        // The 48 bytes are the header and two colour entries; ten one-bit pixels are padded to 4
        // bytes per row.
        EXPECT_EQ(LocalSize(mask), 48 + 4 * 2u);
        EXPECT_EQ(mask.Index(3, 1), transparent ? 0 : 1);
        EXPECT_EQ(mask.Index(2, 1), 1);
        // Making the mask also changes the source: matched pixels are turned white.
        EXPECT_EQ(pic.Rgb(3, 1), transparent ? RGB(255, 255, 255) : pixel);
        // Ten bits per row: the rest of the second byte is cleared.
        EXPECT_EQ(mask.Row(0)[1], 0xC0);
    }
}

TEST(PixelTransparencyMask, StippleAndKeyTogether)
{
    PixelDib pic(8, 3, 24);
    PixelDib plain(CreateTransparencyMask(pic, kNoKeyColour, FALSE, 0xE0));
    ASSERT_NE(plain.dib, nullptr);
    // Without key or stipple all four bytes of a row are set, the three of padding included.
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(plain.Row(y)[i], 0xFF);
    pic.SetRgb(1, 0, RGB(9, 9, 9));
    PixelDib both(CreateTransparencyMask(pic, RGB(9, 9, 9), TRUE, 0xFF));
    ASSERT_NE(both.dib, nullptr);
    // Even rows start from 0x55 and odd ones from 0xAA. Pixel 1 is bit 0x40, which 0x55 has set,
    // so the key visibly clears it and leaves 0x15.
    EXPECT_EQ(both.Row(0)[0], 0x55 & ~0x40);
    EXPECT_EQ(both.Row(1)[0], 0xAA);
    EXPECT_EQ(both.Row(2)[0], 0x55);
    EXPECT_EQ(pic.Rgb(1, 0), RGB(255, 255, 255));
}
