// Underlines in their styles, on the pixels of an image: the rows each style paints, the gaps of
// dashes and dots, and the rhythm that carries on from one run of a line to the next.
#include "layout/UnderlinePainting.h"

#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/UnderlineStyle.h"
#include "platform/gdi/GdiQt.h"

namespace {

struct Canvas {
    QImage image{120, 30, QImage::Format_RGB32};
    HDC dc;
    Canvas()
    {
        image.fill(Qt::white);
        dc = CreateImageDC(&image);
    }
    ~Canvas() { DeleteDC(dc); }
    bool Ink(int x, int y) const { return image.pixel(x, y) != qRgb(255, 255, 255); }
    // The rows holding ink, as a string of '#' and '.' from the top.
    std::string Rows() const
    {
        std::string rows;
        for (int y = 0; y < image.height(); ++y) {
            bool any = false;
            for (int x = 0; x < image.width(); ++x)
                any |= Ink(x, y);
            rows += any ? '#' : '.';
        }
        return rows;
    }
    // The ink of one row between x1 and x2, as '#' and '.'.
    std::string Row(int y, int x1, int x2) const
    {
        std::string row;
        for (int x = x1; x < x2; ++x)
            row += Ink(x, y) ? '#' : '.';
        return row;
    }
};

}  // namespace

TEST(UnderlinePainting, EachStyleKeepsItsRowsAndItsGaps)
{
    using namespace underline_style;
    // Unit 1, the first row at y = 20: rows counted from the top of a 30-row image.
    struct Case {
        BYTE style;
        const char* name;
        std::string rows;   // rows 18..25
        std::string row20;  // row 20 from x = 0 to 12
    };
    const Case cases[] = {
        {kSolid, "solid", "..#.....", "############"},
        {kDashed, "dashed", "..#.....", "###..###..##"},
        {kDotted, "dotted", "..#.....", "#.#.#.#.#.#."},
        {kDashDot, "dash-dot", "..#.....", "####..#..###"},
        {kDashDotDot, "dash-dot-dot", "..#.....", "####..#..#.."},
        {kLongDashed, "long dash", "..#.....", "########...#"},
        {kLargeDots, "large dots", "..##....", "##..##..##.."},
        {kDouble, "double", "..#.#...", "############"},
        {kThinThick, "thin over thick", "..#.##..", "############"},
        {kThickThin, "thick over thin", "..##.#..", "############"},
        {kTriple, "triple", "..#.#.#.", "############"},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        DrawUnderline(canvas.dc, 0, 100, 20, c.style, 1, 0x000000);
        EXPECT_EQ(canvas.Rows().substr(18, 8), c.rows) << c.name;
        EXPECT_EQ(canvas.Row(20, 0, 12), c.row20) << c.name;
        // Nothing past the end.
        EXPECT_EQ(canvas.Row(20, 100, 110), "..........") << c.name;
    }
}

TEST(UnderlinePainting, DashesRunOnAcrossRunsAndGrowWithTheUnit)
{
    using namespace underline_style;
    // The dashes of two runs that meet at x = 7 are those of one run over both.
    Canvas whole, parts;
    DrawUnderline(whole.dc, 0, 40, 10, kDashed, 1, 0);
    DrawUnderline(parts.dc, 0, 7, 10, kDashed, 1, 0);
    DrawUnderline(parts.dc, 7, 40, 10, kDashed, 1, 0);
    EXPECT_EQ(parts.Row(10, 0, 40), whole.Row(10, 0, 40));
    // Twice the unit: dashes of 6 and gaps of 4, two rows thick.
    Canvas big;
    DrawUnderline(big.dc, 0, 40, 10, kDashed, 2, 0);
    EXPECT_EQ(big.Row(10, 0, 20), "######....######....");
    EXPECT_EQ(big.Row(11, 0, 20), "######....######....");
    EXPECT_EQ(big.Row(12, 0, 20), "....................");
    // A run that starts inside a gap paints nothing until the next dash.
    Canvas late;
    DrawUnderline(late.dc, 3, 20, 10, kDashed, 1, 0);
    EXPECT_EQ(late.Row(10, 0, 12), ".....###..##");
}

TEST(UnderlinePainting, VerticalUnderlinesStackRightwardsOfTheColumnEdge)
{
    using namespace underline_style;
    Canvas c;
    DrawUnderlineVertical(c.dc, 50, 0, 20, kDouble, 1, 0);
    for (int x = 46; x < 56; ++x)
        EXPECT_EQ(c.Ink(x, 5), x == 50 || x == 52) << x;
    Canvas dotted;
    DrawUnderlineVertical(dotted.dc, 50, 0, 6, kDotted, 1, 0);
    std::string column;
    for (int y = 0; y < 8; ++y)
        column += dotted.Ink(50, y) ? '#' : '.';
    EXPECT_EQ(column, "#.#.#...");
}

TEST(UnderlinePainting, ASolidUnderlineIsOnePixelAtEverySize)
{
    using namespace underline_style;
    // The units of characters of 13, 24, 48 and 96 pixels and more.
    for (int unit : {1, 2, 4, 8}) {
        Canvas c;
        DrawUnderline(c.dc, 0, 40, 10, kSolid, unit, 0);
        EXPECT_EQ(c.Rows().substr(8, 6), "..#...") << unit;
        Canvas vertical;
        DrawUnderlineVertical(vertical.dc, 50, 0, 20, kSolid, unit, 0);
        for (int x = 48; x < 54; ++x)
            EXPECT_EQ(vertical.Ink(x, 5), x == 50) << unit << " " << x;
    }
}

TEST(UnderlinePainting, TheUnitFollowsTheCharacterSize)
{
    EXPECT_EQ(UnderlineUnit(0), 1);
    EXPECT_EQ(UnderlineUnit(13), 1);
    EXPECT_EQ(UnderlineUnit(24), 2);
    EXPECT_EQ(UnderlineUnit(1000), 8);
}
