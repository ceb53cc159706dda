// The empty pages at the end of the text go, and nothing left behind names them: a table's cell
// frames keep a page of their own, which must not outlive the page.
#include <gtest/gtest.h>

#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

using layout_test::Layout;
using table_layout_test::AddTableParagraph;

namespace {

std::vector<KVFrame*> CellFrames(KVFrame* table)
{
    std::vector<KVFrame*> frames;
    for (CTableRow* row = GetFrameTable(table)->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            frames.push_back(cell->m_pFrame);
    return frames;
}

}  // namespace

// A table part that had moved on to the next page, its text drawn back onto the first page since:
// the part, or its cells alone, still name the next page when the layout finds it empty.
TEST(EmptyPageRemoval, ATablesCellsLetGoOfTheRemovedPage)
{
    for (const bool partOnPage : {true, false}) {
        Layout l(6000, 3000);
        KVFrame* table = AddTableParagraph(l, 2, 2, 500);
        l.LayOut();
        ASSERT_NE(l.doc.InsertPage(l.doc.GetPageCount(), FALSE), nullptr);
        ASSERT_EQ(l.Pages(), 2);
        KVPage* first = l.Page(1);
        KVPage* second = l.Page(2);
        ASSERT_EQ(table->m_pPage, first);
        if (partOnPage)
            table->SetPage(second, 0);
        for (KVFrame* cell : CellFrames(table))
            cell->SetPage(second, 0);

        ASSERT_TRUE(l.doc.RemoveEmptyPagesFrom(2)) << partOnPage;
        ASSERT_EQ(l.Pages(), 1);
        EXPECT_EQ(table->m_pPage, partOnPage ? nullptr : first);
        for (KVFrame* cell : CellFrames(table)) {
            EXPECT_EQ(cell->m_pPage, nullptr) << partOnPage;
            // A cell's lines find their page through the table again.
            EXPECT_EQ(GetHolderPage(cell), table->m_pPage) << partOnPage;
        }
    }
}
