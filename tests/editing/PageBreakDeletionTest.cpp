// A page break deleted lets the text after it come back onto the page before, where it fits; its
// undo sends that text on again, and the undos back to the start lay the text out as it was.
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "editing/KVCaret.h"
#include "tests/layout/LayoutFixture.h"
#include "undo/KVUndoManager.h"

namespace {

using layout_test::Layout;

// The page each line of the text stands on, in flow order.
std::vector<int> PagesOfLines(Layout& t)
{
    std::vector<int> pages;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        for (int p = 1; p <= t.Pages(); ++p)
            if (l->GetPage() == t.Page(p))
                pages.push_back(p);
    return pages;
}

}  // namespace

// The random-use run's steps: Enter at the start of an empty paragraph that ends in a page break,
// the break's paragraph end taken into a block and typed over, then undone step by step. Before,
// the paragraph after the break stayed on page 2 with page 1 nearly empty, the undone break went
// to the start of that page-2 line, and the last undo left page 1 without a line.
TEST(PageBreakDeletion, TheTextAfterADeletedBreakComesBackAndTheUndosLayItOutAsItWas)
{
    Layout t(9000, 12000);
    KVLine* first = t.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    t.AddParagraph(u"ab");
    t.AddParagraph(u"cd");
    t.LayOut();
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    const std::vector<std::u16string> texts = t.Texts();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    t.doc.GetUndoManager()->Clear();

    caret->SetPos(first, 0, caret_mode::kCaret);
    ASSERT_EQ(caret->InsertChar(10, node_kind::kText, 0, TRUE, 4), 1);
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 1, 2, 2}));
    KVLine* breakLine = caret->m_line;
    ASSERT_NE(breakLine, first);
    caret->SetAnchor(breakLine, 0);
    caret->SetPos(breakLine, 1, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    EXPECT_EQ(t.Texts(), (std::vector<std::u16string>{u"|", u"xab|", u"cd|"}));
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 1, 1})) << "no break is left before the text";

    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(t.Texts(), texts);
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(t.Pages(), 2);
}

// The same with the break in the first line of the text: the block from the text's start over
// the break's paragraph end is typed over, so the text after the break is the first line left.
// Before, that line stayed on page 2 with page 1 left without a line, and undone, the break came
// back at the start of page 2, laying the text out over one page more than it had. The page the
// layout removes (the text drawn back onto page 1) is made again by the undos with its frame
// numbers, though a frame numbered after it keeps the counter from stepping back.
TEST(PageBreakDeletion, ABreakInTheFirstLineTypedOverBringsTheTextToTheFirstPage)
{
    Layout t(9000, 12000);
    KVLine* first = t.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    KVLine* second = t.AddParagraph(u"ab");
    t.AddParagraph(u"cd");
    t.LayOut();
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    std::unique_ptr<KVFrame> later(t.doc.NewFrame(frame_kind::kRectangle));
    const DWORD pageTwoNumber = t.Body(2)->m_frameNumber;
    const DWORD counter = t.doc.m_frameCounter;
    ASSERT_LT(pageTwoNumber, counter);
    const std::vector<std::u16string> texts = t.Texts();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    t.doc.GetUndoManager()->Clear();

    caret->SetAnchor(first, 0);
    caret->SetPos(second, 0, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    EXPECT_EQ(t.Texts(), (std::vector<std::u16string>{u"xab|", u"cd|"}));
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 1})) << "no break is left before the text";
    EXPECT_EQ(t.Pages(), 1);

    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(t.Texts(), texts);
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    ASSERT_EQ(t.Pages(), 2);
    EXPECT_EQ(t.Body(2)->m_frameNumber, pageTwoNumber);
    EXPECT_EQ(t.doc.m_frameCounter, counter);
}

// A frame anchored to the page itself (a drawn shape, a floating table) stands on a page the
// layout removes when the text after a deleted break comes back onto the page before: it lets
// the frame go. The undos lay the text over that place again and make the page anew; the frame
// stands on it again, as it did before the break was deleted. Before, it stayed without a page:
// not shown, and saved on page 1.
TEST(PageBreakDeletion, AFrameAnchoredToTheRemovedPageStandsOnThePageMadeAgain)
{
    Layout t(9000, 12000);
    KVLine* first = t.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    KVLine* second = t.AddParagraph(u"ab");
    t.AddParagraph(u"cd");
    t.LayOut();
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    KVFrame* shape = t.doc.NewFrame(frame_kind::kRectangle);
    shape->m_anchorKind = anchor_kind::kPage;
    shape->m_rect = {1000, 2000, 3000, 4000};
    t.doc.GetAnchoredFrameList()->AddTail(shape);
    shape->SetPage(t.Page(2), 5);
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    t.doc.GetUndoManager()->Clear();

    caret->SetAnchor(first, 0);
    caret->SetPos(second, 0, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    ASSERT_EQ(t.Pages(), 1);
    EXPECT_EQ(shape->m_pPage, nullptr) << "the page that went let the frame go";

    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    ASSERT_EQ(t.Pages(), 2);
    EXPECT_EQ(shape->m_pPage, t.Page(2));
    EXPECT_EQ(shape->GetPageReference(), 2);
}
