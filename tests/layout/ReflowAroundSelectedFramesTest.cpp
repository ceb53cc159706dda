// The text around the selected frames is laid out again after they moved: the range may begin
// with an emptied line, which the reflow removes.
#include <gtest/gtest.h>

#include "docmodel/KVSelectionSet.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

// A shape anchored to a line its text has left (emptied, not yet removed): the reflow removes
// the line, and the redraw starts at the line after it. It started at the removed line, read
// after it was freed (random use, seed 7401).
TEST(ReflowAroundSelectedFrames, AnchorLineTheReflowRemovesIsNotReadAfter)
{
    Layout l(6000, 3000);
    KVLine* emptied = l.AddParagraph(u"a");
    KVLine* next = l.AddParagraph(u"b");
    l.LayOut();
    emptied->m_pNodes->RemoveAll();
    emptied->MarkForLayout();
    KVFrame* shape = l.doc.NewFrame(frame_kind::kRectangle);
    shape->SetRect(RECT{100, 100, 900, 900}, TRUE);
    shape->SetPage(l.Page(1), 0);
    shape->m_pAnchorLine = emptied;
    l.doc.GetAnchoredFrameList()->AddTail(shape);
    l.doc.GetCaret()->SetPos(next, 0, caret_mode::kCaret);
    KVSelectionSet selection;
    selection.AddTail(shape);

    l.doc.ReflowAroundSelectedFrames(&selection);
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"b|"}));
    EXPECT_EQ(l.Body(1)->GetFirstLine(), next);
    selection.RemoveAll(FALSE);
}

}  // namespace
