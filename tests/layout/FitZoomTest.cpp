/*
 * Checks that the zoom fitted to a window is the largest whole percent whose scaled length stays
 * within the given pixels. The divisor 144000 is 1440 twips an inch times 100 percent. At 479
 * pixels and 96 dpi, 7200 twips take 475 pixels at 99 % but 480 at 100 %, so 99 is expected.
 */
#include "layout/FitZoom.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "platform/base/MulDiv.h"

TEST(FitZoom, TheFittedLengthNeverPassesTheWindowAndOnePercentMoreWould)
{
    struct Case {
        LONG pixels;
        int dpi;
        LONG length;  // body width and 2 mm, twips
    };
    for (auto [pixels, dpi, length] : std::initializer_list<Case>{
             {480, 96, 9752},   // A4 with 20 mm margins
             {480, 96, 8618},   // A4 with 30 mm margins
             {480, 96, 9796},   // 73.5 %: rounding would give 74 % and 483 pixels
             {480, 96, 14545},  // 49.5 %: rounding would give 50 % and 505 pixels
             {479, 96, 7200},
             {320, 120, 11000},
             {1080, 160, 9752}}) {
        const LONG zoom = FitZoomPercent(pixels, dpi, length, 10, 1440, 100);
        EXPECT_LE(MulDiv(length, zoom * dpi, 144000), pixels) << length;
        // Exact products, because MulDiv rounds to the nearest pixel and could hide an overrun of
        // less than half a pixel.
        EXPECT_GT(int64_t(length) * (zoom + 1) * dpi, int64_t(pixels) * 144000) << length;
    }
}

TEST(FitZoom, LimitsAndMissingSizes)
{
    EXPECT_EQ(FitZoomPercent(480, 96, 1000000, 10, 1440, 100), 10);
    EXPECT_EQ(FitZoomPercent(480, 96, 10, 10, 1440, 100), 1440);
    // A zero or negative size gives back the last argument; 85 differs from both limits, so a
    // clamped result cannot pass for it.
    EXPECT_EQ(FitZoomPercent(0, 96, 9752, 10, 1440, 85), 85);
    EXPECT_EQ(FitZoomPercent(480, 0, 9752, 10, 1440, 85), 85);
    EXPECT_EQ(FitZoomPercent(480, 96, 0, 10, 1440, 85), 85);
    EXPECT_EQ(FitZoomPercent(480, 96, -5, 10, 1440, 85), 85);
}
