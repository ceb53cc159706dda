#include <gtest/gtest.h>

#include "docmodel/KVSelectionSet.h"
#include "docmodel/LineNodes.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;

KVFrame* InlinePicture(Layout& l, KVLine* line, int index, LONG height)
{
    KVFrame* picture = l.doc.NewFrame(frame_kind::kRectangle);
    picture->m_flags[1] |= 1;  // placed in the text
    picture->SetRect(RECT{0, 0, 300, height}, TRUE);
    picture->SetPage(l.Page(1), 0);
    l.doc.m_bodyFrames->AddTail(picture);
    line->EnsureNodes().InsertAt(index, KVCharNode{node_kind::kAnchor, 0, 0, picture->m_frameNumber});
    return picture;
}

TEST(RelayoutObjectAnchor, AnObjectGrownInTheTextRaisesItsLineAndMovesTheRestDown)
{
    Layout l(4000, 20000);
    KVLine* line = l.AddParagraph(u"ab");
    KVFrame* picture = InlinePicture(l, line, 1, 100);
    KVLine* next = l.AddParagraph(u"cd");
    l.LayOut();
    ASSERT_EQ(line->m_height, 200);
    const LONG nextBefore = next->m_position;
    picture->SetRect(RECT{0, 0, 300, 900}, TRUE);
    l.doc.RelayoutObjectAnchor(picture);
    EXPECT_EQ(line->m_height, 900);
    EXPECT_EQ(next->m_position, nextBefore + 700);
    // A floating frame has no anchor in the text to lay out.
    KVFrame floating;
    l.doc.RelayoutObjectAnchor(&floating);
    l.doc.RelayoutObjectAnchor(nullptr);
}

// A later part of a table cut across pages is laid out again at its anchor; the line before it,
// laid out with it, takes the part's rows back into the first part when they fit there now, and
// the part goes. The caret's table is then looked up without the part (the random-use run found
// the part read after it was freed).
TEST(RelayoutObjectAnchor, ALaterTablePartTakenBackByTheFirstGoesUnread)
{
    Layout l(6000, 3000);
    KVFrame* table = table_layout_test::AddTableParagraph(l, 3, 20, 200);
    l.LayOut();
    const std::vector<KVFrame*> parts = table_layout_test::PartsOf(l, table);
    ASSERT_GE(parts.size(), 2u);
    KVFrame* body = l.Body(1);
    RECT r = body->m_rect;
    r.bottom = r.top + 20 * 200 + 1000;
    body->SetRect(r, TRUE);
    l.doc.RelayoutObjectAnchor(parts[1]);
    EXPECT_EQ(table_layout_test::PartsOf(l, table).size(), 1u) << "every row fits in the first part";
}

TEST(PageReflowText, LaysTheBodyOutAgain)
{
    Layout l(2000, 20000);
    KVLine* line = l.AddParagraph(u"abcdefghijklmnopqrstuvwxyz");
    l.LayOut();
    ASSERT_EQ(l.Texts().size(), 2u);
    line->EnsureNodes().RemoveAt(0, 10);
    MarkLineForLayout(line);
    l.Page(1)->ReflowText();
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"klmnopqrstuvwxyz|"}));
    Layout empty(2000, 2000);
    EXPECT_EQ(empty.Page(1)->ReflowText(), nullptr);
}

// A first line left empty goes in the reflow; the redraw after it starts from the line that is
// first now, not from the one removed.
TEST(PageReflowText, AnEmptiedFirstLineGoesAndTheRedrawStartsAfterIt)
{
    Layout l(2000, 20000);
    KVLine* first = l.AddParagraph(u"ab");
    l.AddParagraph(u"cd");
    l.LayOut();
    first->EnsureNodes().RemoveAt(0, first->GetNodeCount());
    MarkLineForLayout(first);
    l.Page(1)->ReflowText();
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"cd|"}));
}

TEST(CurrentPage, FromTheSelectionTheCaretTheRememberedPageOrThePoint)
{
    Layout l(2000, 1000);
    for (int i = 0; i < 20; ++i)
        l.AddParagraph(u"ab");
    l.LayOut();
    ASSERT_GE(l.Pages(), 5);
    KVKivOp& op = *l.doc.m_kivOp;
    KVSelectionSet selection;
    op.m_selection = &selection;
    op.m_firstVisiblePage = 3;
    op.m_lastVisiblePage = 5;
    // The caret on page 4.
    l.doc.GetCaret()->SetPos(l.Body(4)->GetFirstLine(), 0, caret_mode::kCaret);
    EXPECT_EQ(op.GetCurPageNumber(TRUE), 4);
    EXPECT_EQ(op.GetCurPage(TRUE), l.Page(4));
    // Visible only: a caret page outside the visible range gives the first visible page; without
    // visibleOnly the caret's page is remembered and returned.
    l.doc.GetCaret()->SetPos(l.Body(1)->GetFirstLine(), 0, caret_mode::kCaret);
    EXPECT_EQ(op.GetCurPageNumber(TRUE), 3);
    EXPECT_EQ(op.GetCurPageNumber(FALSE), 1);
    EXPECT_EQ(op.m_currentPage, 1);
    // Without a caret the remembered page, lowered to the page count.
    l.doc.GetCaret()->m_mode = caret_mode::kNone;
    op.m_currentPage = 99;
    EXPECT_EQ(op.GetCurPageNumber(FALSE), l.Pages());
    op.m_currentPage = 0;
    EXPECT_EQ(op.GetCurPageNumber(TRUE), 3);
    op.m_selection = nullptr;
}

}  // namespace

// A text box in the text moves with its line, and what stands in its own text goes with it: a
// frame anchored to the box's paragraph is placed from the box's lines. Before, the box moved up
// when the text above it lost a line, and the frame anchored in it stayed where the box had stood
// (random use, seed 7554: a line shape in a text box, after an undone typing in the box).
TEST(RelayoutObjectAnchor, AFrameAnchoredInATextBoxMovesWithTheBox)
{
    Layout l(4000, 20000);
    KVLine* above = l.AddParagraph(u"ab");
    KVLine* line = l.AddParagraph(u"cd");
    KVFrame* box = l.doc.NewFrame(frame_kind::kTextFrame);
    box->m_flags[1] |= 1;  // placed in the text
    box->SetRect(RECT{0, 0, 300, 600}, TRUE);
    box->SetPage(l.Page(1), 0);
    l.doc.m_bodyFrames->AddTail(box);
    line->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, box->m_frameNumber});
    box->PrepareContent();
    KVLineList* boxLines = box->GetLineList();
    ASSERT_NE(boxLines, nullptr);
    KVLine* boxLine = boxLines->GetHead();
    if (!boxLine) {
        boxLine = new KVLine;
        boxLines->AddTail(boxLine);
    }
    boxLine->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kText, 0, 0, u'x'});
    if (!boxLine->GetLastNode()->IsLineFeed())
        boxLine->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    boxLine->m_position = KVLine::kUnplaced;
    boxLine->m_flags[2] = line_flag::kNeedsLayout;
    KVFrame* shape = l.doc.NewFrame(frame_kind::kLine);
    shape->SetRect(RECT{0, 0, 200, 400}, TRUE);
    shape->SetPage(l.Page(1), 0);
    shape->m_anchorKind = anchor_kind::kParagraph;
    shape->m_anchorOffset = POINT{50, 60};
    l.doc.m_bodyFrames->AddTail(shape);
    boxLine->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kAnchor, 0, 0, shape->m_frameNumber});
    boxLine->m_flags[0] |= line_flag::kHasAnchors;
    line->m_flags[0] |= line_flag::kHasAnchors;
    // The line above takes a line break and a second line, then loses them again.
    above->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kText, 0, 0, 11});
    l.LayOut();
    l.doc.ReflowFrom(box->GetFirstLine(), nullptr, TRUE);
    const LONG offset = shape->m_rect.top - box->m_rect.top;
    const LONG boxTop = box->m_rect.top;
    above->m_pNodes->RemoveAt(1);
    above->MarkForLayout();
    l.LayOut();
    ASSERT_LT(box->m_rect.top, boxTop) << "the box rose with its line";
    EXPECT_EQ(shape->m_rect.top - box->m_rect.top, offset);
}
