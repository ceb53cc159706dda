// A table of three columns and forty rows laid out over three pages and painted with its pages:
// every part shows its outline and the edges of all its cells on its own page.
#include <filesystem>

#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVPageArray.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

// Lays a table out over several pages, paints the document into one image and looks in its pixels
// for the edges of each cell. Layout has to come first, since the parts are there to collect only
// after it. The page positions must then be computed before anything is drawn or mapped, because
// each cell's rectangle is turned into device pixels through that same view context.
bool Dark(const QImage& image, LONG x, LONG y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

TEST(TableAcrossPagesPaint, EveryPartShowsTheEdgesOfItsCells)
{
    // Forty rows of 200 make 8000, more than two pages of 3000 can hold (15 rows each), so a third
    // part is needed.
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 3, 40, 200);
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 3u);
    ASSERT_EQ(l.Pages(), 3);
    KVKivOp& op = *l.doc.m_kivOp;
    op.m_dpiX = op.m_dpiY = 96;
    op.m_zoom = 100;
    op.ComputePagePositions(l.doc.m_bodyPages.get(), 1);
    op.m_firstVisiblePage = 1;
    op.m_lastVisiblePage = 3;
    RECT last = {0, 0, l.Page(3)->m_paper->m_width, l.Page(3)->m_paper->m_height};
    PageRectToDevice(op, l.Page(3), last);
    QImage image(last.right + 20, last.bottom + 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels, which could pass for dark edges.
    image.fill(Qt::white);
    {
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        l.doc.DrawPages(&dc);
        DeleteDC(dc.Detach());
    }
    const std::filesystem::path out = std::filesystem::current_path() / "painting-output";
    std::filesystem::create_directories(out);
    // Saved before the checks, so the picture is there to look at when one of them fails.
    image.save(QString::fromStdString((out / "table-3x40-three-pages.png").string()));

    int rows = 0;
    for (size_t n = 0; n < parts.size(); ++n) {
        KVFrame* part = parts[n];
        ASSERT_EQ(part->m_pPage, l.Page(static_cast<int>(n) + 1)) << n;
        for (CTableRow* row = GetFrameTable(part)->m_pFirstRow; row; row = row->m_pNext, ++rows)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                RECT r = cell->GetRect();
                PageRectToDevice(op, part->m_pPage, r);
                // The middle of a side keeps clear of the corners, where a crossing edge would be
                // dark too.
                const LONG midX = (r.left + r.right) / 2;
                const LONG midY = (r.top + r.bottom) / 2;
                // The four edges are drawn: a dark pixel within one of the edge line.
                auto near = [&](LONG x, LONG y, bool vertical) {
                    for (LONG d = -1; d <= 1; ++d)
                        if (Dark(image, vertical ? x + d : x, vertical ? y : y + d))
                            return true;
                    return false;
                };
                EXPECT_TRUE(near(r.left, midY, true)) << "left of row " << rows;
                // The right edge is exclusive, so the search centres one pixel inside: for right =
                // 100 it tries 98, 99 and 100.
                EXPECT_TRUE(near(r.right - 1, midY, true)) << "right of row " << rows;
                EXPECT_TRUE(near(midX, r.top, false)) << "top of row " << rows;
                EXPECT_TRUE(near(midX, r.bottom - 1, false)) << "bottom of row " << rows;
            }
    }
    // Counted over all parts, so a row lost or repeated at a page end shows here.
    EXPECT_EQ(rows, 40);
}

}  // namespace
