/*
 * Checks the byte, length and colour conversions of the HWP filters against fixed numbers. The
 * tests share no state and can run in any order. Lengths and colours are tested both ways, but a
 * colour need not survive the round trip: RGB(0, 255, 0) becomes index 2 at shade 100, which
 * converts back to RGB(0, 128, 0).
 */
#include "filters/hwp/HwpUnits.h"

#include <gtest/gtest.h>

#include "filters/hwp/HwpBytes.h"

TEST(HwpBytes, ReadsLittleEndianAtAnyOffset)
{
    const BYTE ff[] = {0xFF, 0xFF};
    EXPECT_EQ(ReadLEShort(ff, 0), -1);
    EXPECT_EQ(ReadLEWord(ff, 0), 65535);
    const BYTE b[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x00};
    EXPECT_EQ(ReadLEDWord(b, 1), 0x04030201u);
    EXPECT_EQ(ReadLELong(b, 1), 0x04030201);
    EXPECT_EQ(ReadLEWord(b, 3), 0x0403);
    const BYTE m[] = {0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(ReadLELong(m, 0), INT32_MIN);
}

TEST(HwpBytes, WritesLittleEndian)
{
    BYTE b[8] = {};
    // Only the low 16 bits are stored: 0x5678 goes out as 78 56, and b[3] must stay 0 because the
    // next field would start there.
    WriteLEWord(b, 1, 0x12345678);
    EXPECT_EQ(b[1], 0x78);
    EXPECT_EQ(b[2], 0x56);
    EXPECT_EQ(b[3], 0);
    WriteLEDWord(b, 3, 0xA1B2C3D4);
    EXPECT_EQ(ReadLEDWord(b, 3), 0xA1B2C3D4u);
}

TEST(HwpBytes, MinusOneIsWrittenAsTheNoneValue)
{
    BYTE b[4];
    WriteLEDWordOrMinus(b, 0, -1);
    // -1 does not go out as FF FF FF FF but as 0x10000000; -2 shows that other negatives keep
    // their two's complement bytes.
    EXPECT_EQ((std::vector<BYTE>(b, b + 4)), (std::vector<BYTE>{0x00, 0x00, 0x00, 0x10}));
    WriteLEDWordOrMinus(b, 0, -2);
    EXPECT_EQ((std::vector<BYTE>(b, b + 4)), (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(HwpUnits, ConvertWithRounding)
{
    struct Case { int hwp, twips; };
    // The factor is 4/5, rounded to the nearest: 2 gives 1.6 and so 2, 3 gives 2.4 and so 2.
    for (auto [hwp, twips] : std::initializer_list<Case>{
             {1800, 1440}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1800, -1440}, {900, 720}}) {
        EXPECT_EQ(HwpUnitToTwips(hwp), twips) << hwp;
    }
    EXPECT_EQ(TwipsToHwpUnit(1440), 1800);
    EXPECT_EQ(TwipsToHwpUnit(1), 1);
    // The way back is 5/4: 567 gives 708.75, rounded to 709.
    EXPECT_EQ(TwipsToHwpUnit(567), 709);
}

TEST(HwpColor, IndexAndShadeToRgb)
{
    EXPECT_EQ(HwpColorToRgb(100, 4), RGB(255, 0, 0));
    EXPECT_EQ(HwpColorToRgb(50, 0), RGB(128, 128, 128));
    EXPECT_EQ(HwpColorToRgb(100, 2), RGB(0, 128, 0));
    EXPECT_EQ(HwpColorToRgb(100, 9), RGB(0, 0, 0));
    // The shade mixes the colour with white: half of RGB(0, 128, 0) gives 127.5 and 191.5, rounded
    // up to 128 and 192.
    EXPECT_EQ(HwpColorToRgb(50, 2), RGB(128, 192, 128));
    for (int index = 0; index < 10; ++index)
        EXPECT_EQ(HwpColorToRgb(0, index), static_cast<COLORREF>(-1)) << index;
}

TEST(HwpColor, RgbToIndexAndShade)
{
    struct Case { COLORREF rgb; WORD index; BYTE shade; int brightness; };
    for (auto c : std::initializer_list<Case>{
             {RGB(255, 255, 255), 0, 0, 100},
             {RGB(255, 0, 0), 4, 100, 0},
             {RGB(0, 0, 0), 0, 100, 0},
             {RGB(0, 255, 0), 2, 100, 0},
             {RGB(0, 0, 255), 1, 100, 0},
             {RGB(255, 255, 0), 6, 100, 0},
             {RGB(255, 0, 255), 5, 100, 0},
             {RGB(0, 255, 255), 3, 100, 0},
             {RGB(255, 128, 128), 4, 50, 50},
             {RGB(200, 100, 50), 4, 71, 29},
         }) {
        // No row expects 99, so an output left unwritten fails the test.
        WORD index = 99;
        BYTE shade = 99;
        EXPECT_EQ(RgbToHwpColor(c.rgb, index, shade), c.brightness) << std::hex << c.rgb;
        EXPECT_EQ(index, c.index) << std::hex << c.rgb;
        EXPECT_EQ(shade, c.shade) << std::hex << c.rgb;
    }
    WORD index = 7;
    BYTE shade = 0;
    EXPECT_EQ(RgbToHwpColor(RGB(200, 200, 100), index, shade), 0);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(shade, 100);
}
