// Latin text at reduced zooms: glyphs are placed at the positions layout measured at the exact
// scale, so the font that draws them must not be larger than the exact scaled size, or letters
// grow into their neighbours' places (a 10-point letter at 50 % was drawn 7 pixels high for a
// place measured at 6.67).
#include <gtest/gtest.h>

#include "layout/RunPainting.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
// A line of 10-point text laid out with the document's real fonts, painted at a zoom.
struct RealText : Painted {
    KVLine* line = nullptr;
    RealText(SHORT zoom, const char16_t* text) : Painted(30000, 3000, 96, zoom)
    {
        LayoutHooks().measureChar = nullptr;  // measure through the fonts, as the program does
        line = AddParagraph(text);
        LayOut();
        Paint(2500, 800);
    }
    // The darkness of everything painted over the line's place.
    double Ink() const
    {
        const KVDrawContext context = Context(1);
        const RECT body = PaintedRect(1, Body(1)->m_rect);
        const int right = body.left + context.TwipsToDeviceX(line->m_xPositions.back()) + 2;
        const int bottom = body.top + context.TwipsToDeviceY(line->m_height) + 8;
        double sum = 0;
        for (int y = body.top + 2; y < bottom; ++y)
            for (int x = body.left + 2; x < right; ++x)
                sum += 255 - qGray(image.pixel(x, y));
        return sum;
    }
};

double ExactPixels(SHORT zoom) { return 200.0 * zoom * 96 / 144000; }
}  // namespace

TEST(ZoomGlyphSize, TheFontIsNeverLargerThanTheExactScaledSize)
{
    struct Case {
        SHORT zoom;
        int pixels;  // 10-point text at 96 dots per inch
    };
    for (auto [zoom, pixels] : std::initializer_list<Case>{{25, 3},   {35, 4},   {50, 6},   {66, 8},  {75, 10},
                                                           {80, 10},  {100, 13}, {110, 14}, {125, 16}, {150, 20},
                                                           {200, 26}, {300, 40}}) {
        Painted p(8000, 8000, 96, zoom);
        KVDrawContext context = p.Context(1);
        KVRunInfo run;
        const KVCharNode letter{node_kind::kText, 0, 0, u'H'};
        ASSERT_EQ(FillRunInfo(context, letter, p.doc.GetDefaultTextAtt(), &run, FALSE), 1);
        EXPECT_EQ(run.size, pixels) << "zoom " << zoom;
        EXPECT_LE(run.size, ExactPixels(zoom)) << "zoom " << zoom;
    }
}

TEST(ZoomGlyphSize, LettersAtReducedZoomsCarryNoMoreInkThanTheirExactSize)
{
    // At the zooms where the exact size ends in .5 or more, a font rounded to the nearest pixel
    // was larger than the places of its letters. The ink a line of letters leaves grows with the
    // square of the font's size; hinting moves it by a tenth or so either way. Measured against
    // the same line at 300 % (exactly 40 pixels), scaled down by the square of the sizes.
    for (const char16_t* text : {u"HHHHHHHHHHHHHHHHHHHH", u"The quick brown fox jumps over the lazy dog again"}) {
        const double reference = RealText(300, text).Ink() / (40.0 * 40.0);
        for (SHORT zoom : {35, 50, 80, 125}) {
            const double exact = ExactPixels(zoom);
            const double ratio = RealText(zoom, text).Ink() / (reference * exact * exact);
            EXPECT_LT(ratio, 1.15) << "zoom " << zoom;
            EXPECT_GT(ratio, 0.6) << "zoom " << zoom << ": the text is painted";
        }
    }
}
