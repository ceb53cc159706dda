/*
 * Checks the 8 by 8 pattern rows for screen and printing, then paints with one of them to tie bits
 * to colours. Patterns are numbered from 1 here while GetDashPattern takes an index from 0, hence
 * the pattern - 1 in the calls. A zero bit takes the text colour and a set bit the background
 * colour.
 */
#include "drawing/DashPattern.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/drawing/DrawingTestSupport.h"

namespace {
// Copies the eight rows out, since the buffer from GetDashPattern is released on return.
std::vector<WORD> Rows(int index, BOOL printing)
{
    PatternRows rows = GetDashPattern(index, printing);
    return std::vector<WORD>(rows.get(), rows.get() + 8);
}
}  // namespace

TEST(DashPattern, SolidAndCheckerRows)
{
    struct Case {
        int pattern;
        BOOL printing;
        std::vector<WORD> rows;
    };
    // Pattern 5 has 32 zero bits of 64 on screen but only 8 when printing, so less text colour is
    // laid down. Pattern 7 printed equals pattern 5 on screen.
    for (const auto& [pattern, printing, rows] : std::initializer_list<Case>{
             {1, FALSE, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
             {2, TRUE, {0, 0, 0, 0, 0, 0, 0, 0}},
             {5, FALSE, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
             {5, TRUE, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}},
             {7, TRUE, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
             {63, FALSE, {0xD7, 0xF7, 0xE6, 0x1B, 0xD8, 0x67, 0xEF, 0xEB}}}) {
        EXPECT_EQ(Rows(pattern - 1, printing), rows) << pattern << " " << printing;
    }
}

TEST(DashPattern, OnlyPatternsThreeToSevenAreLighterWhenPrinting)
{
    for (int pattern = 1; pattern <= kScreenPatternCount; ++pattern) {
        const bool lighter = pattern >= 3 && pattern <= 7;
        EXPECT_EQ(Rows(pattern - 1, TRUE) != Rows(pattern - 1, FALSE), lighter) << pattern;
    }
}

TEST(DashPattern, IndexOutsideTheTableIsForeSolid)
{
    const std::vector<WORD> fore(8, 0);
    // Index 62 is still pattern 63, checked above, so 63 is the first index past the end.
    for (int index : {-1, -128, 63, 127, 100000})
        EXPECT_EQ(Rows(index, FALSE), fore) << index;
}

TEST(DashPattern, BrushPaintsTextColourOnZeroBits)
{
    // A pattern brush of pattern 6 in red on blue: each pixel follows its bit.
    Canvas canvas(16, 16);
    CanvasDC cdc(canvas);
    PatternRows rows = GetDashPattern(5, FALSE);
    CBitmap bitmap;
    ASSERT_TRUE(CreatePatternBitmap(&bitmap, rows.get()));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&bitmap));
    // A monochrome pattern brush takes its two colours from the DC when it paints, so they are set
    // before FillRect.
    cdc.dc.SetTextColor(RGB(255, 0, 0));
    cdc.dc.SetBkColor(RGB(0, 0, 255));
    // Two tiles each way, so the repeat is checked as well.
    const RECT all{0, 0, 16, 16};
    cdc.dc.FillRect(&all, &brush);
    const BYTE expected[8] = {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The top bit is the leftmost pixel. Row 1 is 0x44, so x = 1, 5, 9 and 13 are blue and
            // the rest red.
            const bool set = expected[y % 8] & (0x80 >> (x % 8));
            EXPECT_EQ(canvas.At(x, y), set ? RGB(0, 0, 255) : RGB(255, 0, 0)) << x << " " << y;
        }
}
