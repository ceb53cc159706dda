// Table frames painted into an image: borders on every cell edge, invisible lines and their
// guides, diagonals as lines or bands, title rows of a later part.
#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/KVAppEnv.h"
#include "docmodel/KVDrawContext.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "tables/TablePainting.h"
#include "tests/tables/TableTestSupport.h"

namespace {

using tables_test::MakeTable;
using tables_test::TableOf;

// An image and a 1:1 context: at 1440 dots per inch and 100 % a twip is a pixel.
struct Canvas {
    explicit Canvas(LONG dpi = 1440, LONG zoom = 100) : image(400, 400, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        dc.Attach(CreateImageDC(&image));
        context.m_dpiX = context.m_dpiY = dpi;
        context.m_zoom = zoom;
    }
    ~Canvas() { DeleteDC(dc.Detach()); }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
    bool Dark(int x, int y) const { return qGray(At(x, y)) < 100; }
    // Marked pixels across a horizontal cut at y between x0 and x1.
    int RunAcross(int y, int x0, int x1) const
    {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            if (At(x, y) != qRgb(255, 255, 255))
                ++n;
        return n;
    }
    QImage image;
    CDC dc;
    KVDrawContext context;
};

TEST(DrawTableFrame, EveryCellEdgeIsPainted)
{
    Canvas canvas;
    auto frame = MakeTable({50, 50, 350, 250}, {{{50, 50, 200, 150}, {200, 50, 350, 150}},
                                                {{50, 150, 200, 250}, {200, 150, 350, 250}}});
    ASSERT_EQ(DrawTableFrame(&canvas.dc, &canvas.context, frame.get(), 0), 1);
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {50, 100}, {200, 100}, {349, 100}, {125, 50}, {125, 150}, {125, 249}, {200, 200}, {300, 150}})
        EXPECT_TRUE(canvas.Dark(x, y)) << x << "," << y;
    EXPECT_EQ(canvas.At(125, 100), qRgb(255, 255, 255));
    // Nothing for another kind of frame or a table without rows.
    KVFrame text;
    EXPECT_EQ(DrawTableFrame(&canvas.dc, &canvas.context, &text, 0), 0);
    auto empty = MakeTable({0, 0, 10, 10}, {});
    EXPECT_EQ(DrawTableFrame(&canvas.dc, &canvas.context, empty.get(), 0), 0);
}

TEST(DrawTableFrame, AnInvisibleLineShowsAGreyGuideOnlyWithTheOption)
{
    // Without settings there is no option, so no guide; the settings' option starts on.
    KVAppEnv* installed = GetAppEnv();
    SetAppEnv(nullptr);
    EXPECT_FALSE(TableGuideOption());
    {
        KVAppEnv settings;
        SetAppEnv(&settings);
        EXPECT_TRUE(TableGuideOption());
        SetAppEnv(nullptr);
    }
    for (const BOOL guide : {FALSE, TRUE}) {
        for (auto invisible : {0, 1, 2}) {
            Canvas canvas;
            auto frame = MakeTable({50, 50, 350, 250}, {{{50, 50, 350, 250}}});
            CTableCell* cell = TableOf(frame)->GetFirstCell();
            for (int side = 0; side < 4; ++side) {
                KVBorderLineInfo& line = cell->m_borders.Line(static_cast<KVCellBorders::Side>(side));
                if (invisible == 0)
                    line.width = 0;
                else if (invisible == 1)
                    line.lineColor = KVBorderLineInfo::kNoColor;
                else
                    line.pattern = 0;
            }
            KVAppEnv settings;
            settings.newTableOptionB = guide ? 1 : 0;
            SetAppEnv(&settings);
            DrawTableFrame(&canvas.dc, &canvas.context, frame.get(), 0);
            SetAppEnv(nullptr);
            int grey = 0;
            int other = 0;
            for (int x = 40; x < 360; ++x)
                for (int y : {50, 250}) {
                    const QRgb c = canvas.At(x, y);
                    if (c == qRgb(0xC0, 0xC0, 0xC0))
                        ++grey;
                    else if (c != qRgb(255, 255, 255))
                        ++other;
                }
            EXPECT_EQ(other, 0) << guide << invisible;
            if (guide) {
                EXPECT_GT(grey, 100) << invisible;
                EXPECT_LT(grey, 600) << invisible;  // dotted, not solid
            } else {
                EXPECT_EQ(grey, 0) << invisible;
            }
        }
    }
    SetAppEnv(installed);
}

TEST(DrawCellDiagonals, ASixTwipDiagonalIsABandAndAFiveTwipOneALine)
{
    // At 400 % and 96 dots per inch a 6-twip line is two pixels wide.
    int widths[2] = {};
    for (int i = 0; i < 2; ++i) {
        Canvas canvas(96, 400);
        KVCellDiagonalInfo diagonals;
        InitCellDiagonals(&diagonals);
        diagonals.kind = diagonal_kind::kForward;
        diagonals.forward.width = i == 0 ? 6 : 5;
        const RECT cell = {0, 0, 1000, 1000};  // 267 pixels square
        DrawCellDiagonals(&canvas.dc, &canvas.context, &diagonals, cell);
        widths[i] = canvas.RunAcross(130, 0, 267);
    }
    EXPECT_GE(widths[0], 3);
    EXPECT_LE(widths[1], 2);
    EXPECT_GT(widths[0], widths[1]);
}

TEST(DrawBorderPreview, OutlineAndInnerLinesOfTheGrid)
{
    Canvas canvas;
    DrawBorderPreview(&canvas.dc, 2, 3, 10, 10, 310, 210);
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{10, 100}, {310, 100}, {100, 10}, {100, 110},
                                                                  {110, 50}, {210, 50}})
        EXPECT_TRUE(canvas.Dark(x, y)) << x << "," << y;
    EXPECT_EQ(canvas.At(60, 60), qRgb(255, 255, 255));
}

}  // namespace
