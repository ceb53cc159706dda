/*
 * Checks the arithmetic behind page painting, namely page range, grid step and leader positions,
 * mostly as plain calls without a document. Only the grid test draws, into a small image whose
 * pixels are then read.
 */
#include "layout/PagePainting.h"

#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/KVDrawContext.h"
#include "layout/LinePainting.h"
#include "platform/gdi/GdiQt.h"

// The extra page is cut off at the first and last page, so a single page gives 1 to 1.
TEST(PagePainting, OnePageMoreIsPaintedOnEachSideOfTheVisibleOnes)
{
    KVDrawContext ctx;
    EXPECT_EQ(PaintedPageRange(ctx, 3, 5, 10), std::make_pair(2, 6));
    EXPECT_EQ(PaintedPageRange(ctx, 1, 1, 1), std::make_pair(1, 1));
    EXPECT_EQ(PaintedPageRange(ctx, 9, 10, 10), std::make_pair(8, 10));
}

// One millimetre rounds to 57 twips and is doubled to 114 at zoom 100, but not at 300. Below zoom
// 50, or with no spacing, the step is 0, meaning no grid.
TEST(PagePainting, GridStepByZoom)
{
    struct Case {
        int mm;
        LONG zoom, step;
    };
    for (auto [mm, zoom, step] : std::initializer_list<Case>{
             {1, 100, 114}, {1, 300, 57}, {1, 49, 0}, {1, 50, 114}, {5, 100, 283}, {0, 100, 0}})
        EXPECT_EQ(GridStepTwips(mm, zoom), step) << mm << " " << zoom;
}

TEST(PagePainting, GridLinesAreDrawnInTheGridColourInsideThePage)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_options.Set(9, 1);
    ctx.m_options.Set(11, 1);
    ctx.m_options.Set(21, 1);
    const RECT page = {0, 0, 100, 100};
    // Every 114 twips (2 mm) at 96 dpi: 7.6 px; lines stop 2 pixels short of the edge.
    EXPECT_GT(DrawPageGrid(dc, ctx, page, kDefaultGridColour), 0);
    EXPECT_EQ(image.pixel(50, 8), ColorRefToRgb(kDefaultGridColour));
    EXPECT_EQ(image.pixel(150, 150), qRgb(255, 255, 255));
    ctx.m_zoom = 49;
    image.fill(Qt::white);
    EXPECT_EQ(DrawPageGrid(dc, ctx, page, kDefaultGridColour), 0);
    // A 114-twip step at this zoom would put a line near row 4.
    EXPECT_EQ(image.pixel(50, 4), qRgb(255, 255, 255));
    DeleteDC(dc);
}

// A dot needs its full step before the end: 1400 fits up to 1500 but not up to 1499. A step of 0
// yields just the start.
TEST(LinePainting, DotLeaderPositionsStopBeforeTheNextNode)
{
    EXPECT_EQ(LeaderPositions(1000, 1500, 100), (std::vector<LONG>{1000, 1100, 1200, 1300, 1400}));
    EXPECT_EQ(LeaderPositions(1000, 1499, 100), (std::vector<LONG>{1000, 1100, 1200, 1300}));
    EXPECT_TRUE(LeaderPositions(1000, 1000, 100).empty());
    EXPECT_EQ(LeaderPositions(1000, 1500, 0), (std::vector<LONG>{1000}));
}
