// The caret measured where it stands: measuring lays its line out first, and that layout can
// remove the empty page after it, with the frame the caret still names there (a layout that drew
// the caret's line back onto the page before leaves the caret naming the frame it left). The
// caret is then shown in the frame it was moved to.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

TEST(CaretOnARemovedPage, ItIsShownInTheFrameOfThePageBefore)
{
    Layout l(6000, 3000);
    l.AddParagraph(u"first");
    KVLine* last = l.AddParagraph(u"last");
    l.LayOut();
    ASSERT_NE(l.doc.InsertPage(l.doc.GetPageCount(), FALSE), nullptr);
    ASSERT_EQ(l.Pages(), 2);
    KVCaret* caret = l.doc.GetCaret();
    caret->SetPos(last, 1, caret_mode::kCaret);
    caret->m_frame = l.Body(2);
    caret->m_context = l.doc.m_kivOp.get();
    last->m_flags[2] |= line_flag::kNeedsLayout;

    caret->ComputeScreenPos();
    ASSERT_EQ(l.Pages(), 1);
    EXPECT_EQ(caret->m_line, last);
    EXPECT_EQ(caret->m_frame, l.Body(1));
    EXPECT_GT(caret->m_caretHeight, 0);
}
