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

// A drawing floating on the last page, whose text has gone: the page stays with it, as the page's
// own emptiness test says. Removed, it left the drawing on no page, where neither the user nor a
// search by page (its undo, the frame-number check of an undo) finds it.
TEST(EmptyPageRemoval, AFloatingObjectKeepsItsPage)
{
    for (const bool placedInText : {false, true}) {
        Layout l(6000, 3000);
        l.AddParagraph(u"a");
        l.LayOut();
        ASSERT_NE(l.doc.InsertPage(l.doc.GetPageCount(), FALSE), nullptr);
        KVPage* second = l.Page(2);
        KVFrame* drawing = l.doc.NewFrame(frame_kind::kArc);
        drawing->SetRect(RECT{100, 100, 900, 900}, TRUE);
        drawing->SetPage(second, 0);
        if (placedInText) {
            drawing->m_pAnchorLine = l.Body(1)->GetFirstLine();
            drawing->m_flags[1] |= 1;
        }
        l.doc.GetAnchoredFrameList()->AddTail(drawing);

        // An object placed in the text stands where its line is: the page goes without it.
        EXPECT_EQ(l.doc.RemoveEmptyPagesFrom(2), placedInText ? TRUE : FALSE);
        EXPECT_EQ(l.Pages(), placedInText ? 1 : 2);
        EXPECT_EQ(drawing->m_pPage, placedInText ? nullptr : second);
    }
}
