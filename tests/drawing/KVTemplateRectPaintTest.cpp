// The autoshape base's two rectangle painters: a fill in one colour under a raster operation,
// and a frame of four patterned bars around a rectangle. Both leave the context as they found it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "drawing/KVTemplate.h"
#include "tests/drawing/DrawingTestSupport.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(KVTemplateFillRectRop, FillsTheRectangleInTheColourUnderTheOperation)
{
    Canvas canvas(60, 40);
    CanvasDC c(canvas);
    const DCState before = DCState::Of(canvas.dc);
    const int rop = GetROP2(canvas.dc);
    KVTemplate::FillRectRop(&c.dc, RECT{10, 5, 30, 25}, R2_COPYPEN, kRed);
    EXPECT_EQ(canvas.Ink(), QRect(10, 5, 20, 20));
    EXPECT_EQ(canvas.At(10, 5), kRed) << "the outline in the fill's colour";
    EXPECT_EQ(canvas.At(20, 15), kRed);
    EXPECT_EQ(canvas.CountNot(kRed) + 400, 60 * 40);
    EXPECT_TRUE(DCState::Of(canvas.dc) == before);
    EXPECT_EQ(GetROP2(canvas.dc), rop);
    // In XOR a second fill takes the first away.
    KVTemplate::FillRectRop(&c.dc, RECT{40, 5, 50, 15}, R2_XORPEN, kRed);
    EXPECT_EQ(canvas.At(45, 10), RGB(0, 255, 255));
    KVTemplate::FillRectRop(&c.dc, RECT{40, 5, 50, 15}, R2_XORPEN, kRed);
    EXPECT_EQ(canvas.At(45, 10), kWhite);
    KVTemplate::FillRectRop(nullptr, RECT{0, 0, 5, 5}, R2_COPYPEN, kRed);
}

TEST(KVTemplateDrawHatchedFrame, FourPatternedBarsSurroundTheRectangleAndLeaveItsInside)
{
    std::set<std::vector<COLORREF>> patterns;
    for (int kind : {0, 1, 7}) {
        Canvas canvas(60, 50);
        CanvasDC c(canvas);
        SetTextColor(canvas.dc, RGB(0, 0, 0));
        SetBkColor(canvas.dc, kWhite);
        const DCState before = DCState::Of(canvas.dc);
        const RECT r{10, 10, 40, 30};
        KVTemplate::DrawHatchedFrame(&c.dc, r, kind);
        const QRect ink = canvas.Ink();
        EXPECT_FALSE(ink.isEmpty()) << kind;
        // Nothing outside the bars, nothing inside the rectangle off the bars.
        EXPECT_GE(ink.left(), r.left - 1) << kind;
        EXPECT_GE(ink.top(), r.top - 1) << kind;
        EXPECT_LE(ink.right(), r.right + 2) << kind;
        EXPECT_LE(ink.bottom(), r.bottom + 2) << kind;
        for (int y = r.top + 1; y < r.bottom; ++y)
            for (int x = r.left + 1; x < r.right; ++x)
                ASSERT_EQ(canvas.At(x, y), kWhite) << kind << " at " << x << ", " << y;
        // Each bar shows the pattern, not a solid colour.
        int inked = 0;
        std::vector<COLORREF> row;
        for (int y : {r.top - 1, static_cast<int>(r.top)})
            for (int x = r.left; x < r.right; ++x) {
                inked += canvas.At(x, y) != kWhite;
                row.push_back(canvas.At(x, y));
            }
        EXPECT_GT(inked, 0) << kind;
        EXPECT_LT(inked, static_cast<int>(row.size())) << kind;
        patterns.insert(row);
        EXPECT_TRUE(DCState::Of(canvas.dc) == before) << kind;
        EXPECT_EQ(GetROP2(canvas.dc), R2_COPYPEN) << kind;
    }
    EXPECT_EQ(patterns.size(), 3u) << "each kind has its own pattern";
}

}  // namespace
