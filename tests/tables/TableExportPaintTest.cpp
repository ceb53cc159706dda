// A table painted for export is painted whole, also where the device shows nothing of it: its
// cells' lines are then known to be shown where they stand and a save stores them so; on the
// screen cells outside the device are left for the paint that shows them.
#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/TablePainting.h"
#include "tests/layout/PaintFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using table_layout_test::AddTableParagraph;

// The cell lines still marked as moved since they were last painted.
int MovedCellLines(KVFrame* table)
{
    int moved = 0;
    for (CTableRow* row = GetFrameTable(table)->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            for (KVLine* l = cell->m_pFrame->GetLineList()->GetHead(); l; l = cell->m_pFrame->GetLineList()->GetNext(l))
                if (l->m_flags[2] & line_flag::kInLayout)
                    ++moved;
    return moved;
}

TEST(TableExportPaint, EveryCellIsPaintedWhateverTheDeviceShows)
{
    struct Case {
        BYTE forExport;
        int stillMoved;
    };
    for (auto [forExport, stillMoved] : std::initializer_list<Case>{{1, 0}, {0, 11}}) {
        paint_test::Painted p(6000, 6000);
        KVFrame* table = AddTableParagraph(p, 3, 4, 600);
        p.LayOut();
        p.Paint(600, 600);
        // Each cell laid out, and its line moved since it was painted (as a change of the cell's
        // vertical alignment moves it).
        for (CTableRow* row = GetFrameTable(table)->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                p.doc.ReflowFrame(cell->m_pFrame);
                ASSERT_NE(cell->m_pFrame->GetFirstLine()->m_position, KVLine::kUnplaced);
                cell->m_pFrame->GetFirstLine()->m_flags[2] |= line_flag::kInLayout;
            }
        ASSERT_EQ(MovedCellLines(table), 12);
        // The device shows the table's first cell and nothing of the others.
        const RECT first = p.PaintedRect(1, GetFrameTable(table)->GetFirstCell()->GetRect());
        QImage image(first.left + 20, first.top + 12, QImage::Format_RGB32);
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        KVDrawContext context = p.Context(1);
        p.doc.m_renderingForExport = forExport;
        EXPECT_EQ(DrawTableFrame(&dc, &context, table, 0), 1);
        p.doc.m_renderingForExport = 0;
        DeleteDC(dc.Detach());
        EXPECT_EQ(MovedCellLines(table), stillMoved) << int(forExport);
    }
}

}  // namespace
