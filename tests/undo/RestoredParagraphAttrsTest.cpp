// Undoing a deletion that took whole paragraphs gives each paragraph its own attribute and
// outline level back, however far the layout got before it stopped: a waiting key stops a paragraph reflow after its
// first line, and the lines it would have split off at the restored paragraph ends are not
// there yet then.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

struct Case {
    const char* name;
    int paragraphs;  // how many whole paragraphs, from the first, the deletion takes
    bool keyWaits;   // whether a key waits in the queue while the undo lays the text out
    bool endnote;    // whether the first paragraph holds an endnote, whose text follows the body's
    bool endAtLineEnd = false;  // the block ends behind the last paragraph end, on its line, as
                                // a line deleted whole ends, not at the next line's start
};

class RestoredParagraphAttrs : public ::testing::TestWithParam<Case> {};

// Each line's text (paragraph ends as '|') with its paragraph attribute, outline level, number
// and bullet.
std::vector<std::tuple<std::u16string, WORD, int, WORD, WORD>> LinesWithAttrs(Layout& t)
{
    std::vector<std::tuple<std::u16string, WORD, int, WORD, WORD>> lines;
    const std::vector<std::u16string> texts = t.Texts();
    size_t i = 0;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        lines.emplace_back(texts[i++], l->m_paraAtt, (l->m_flags[2] & line_flag::kOutlineLevel) >> 4, l->m_numbering,
                           l->m_bulletIndex);
    return lines;
}

// Four paragraphs, each with an attribute of its own; the last with an outline level, the first
// with a number and a bullet of its own (the others with none).
std::vector<KVLine*> FourParagraphs(Layout& t)
{
    KVParaAtt att;
    std::vector<WORD> atts;
    for (int i = 1; i <= 4; ++i) {
        att.spaceBefore = static_cast<WORD>(100 * i);
        atts.push_back(t.Para(att));
    }
    std::vector<KVLine*> lines{t.AddParagraph(u"ab", atts[0]), t.AddParagraph(u"cd", atts[1]),
                               t.AddParagraph(u"ef", atts[2]), t.AddParagraph(u"gh", atts[3])};
    // The paragraph the deleted ones are put back in front of has an outline level of its own.
    lines[3]->m_flags[2] |= 1 << 4;
    lines[0]->m_numbering = 3;
    lines[0]->m_bulletIndex = 1;
    return lines;
}

TEST_P(RestoredParagraphAttrs, EachRestoredParagraphTakesItsOwnAttributeBack)
{
    const Case c = GetParam();
    Layout t(9000, 12000);
    KVLine* first = FourParagraphs(t).front();
    t.LayOut();
    if (c.endnote) {
        t.doc.GetCaret()->SetPos(first, 1, caret_mode::kCaret);
        ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
        t.LayOut();
    }
    const auto before = LinesWithAttrs(t);
    ASSERT_EQ(before.size(), c.endnote ? 5u : 4u);

    // The first paragraphs go whole, with their paragraph ends: the last one stays.
    KVLine* lastTaken = first;
    for (int i = 1; i < c.paragraphs; ++i)
        lastTaken = GetNextLineInFlow(lastTaken);
    KVCaret* caret = t.doc.GetCaret();
    caret->SetAnchor(first, 0);
    if (c.endAtLineEnd)
        caret->SetPos(lastTaken, lastTaken->GetNodeCount(), caret_mode::kBlock);
    else
        caret->SetPos(GetNextLineInFlow(lastTaken), 0, caret_mode::kBlock);
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    t.LayOut();
    // The endnote's text goes with its anchor.
    ASSERT_EQ(LinesWithAttrs(t).size(), before.size() - c.paragraphs - (c.endnote ? 1 : 0));

    // The undo puts the paragraphs back in front of the next one's text, on its line.
    if (c.keyWaits)
        LayoutHooks().isKeyInputPending = [] { return TRUE; };
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    LayoutHooks().isKeyInputPending = [] { return FALSE; };
    t.LayOut();
    EXPECT_EQ(LinesWithAttrs(t), before);
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, RestoredParagraphAttrs,
    ::testing::Values(Case{"OneParagraphLaidOutWhole", 1, false, false},
                      Case{"OneParagraphWhileAKeyWaits", 1, true, false},
                      Case{"TwoParagraphsWhileAKeyWaits", 2, true, false},
                      Case{"ThreeParagraphsLaidOutWhole", 3, false, false},
                      Case{"ThreeParagraphsWhileAKeyWaits", 3, true, false},
                      Case{"OneParagraphWithAnEndnoteWhileAKeyWaits", 1, true, true},
                      Case{"ThreeParagraphsWithAnEndnoteWhileAKeyWaits", 3, true, true},
                      Case{"OneParagraphEndingAtItsLinesEnd", 1, false, false, true},
                      Case{"ThreeParagraphsEndingAtTheLastLinesEnd", 3, true, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A paragraph end typed over joins the next paragraph to the one it ended, which gives it its
// look; undone, the next paragraph takes its own attribute, number and bullet back.
TEST(RestoredParagraphAttrsOfTheNext, AParagraphEndTypedOverGivesTheNextParagraphItsOwnLookBack)
{
    Layout t(9000, 12000);
    KVLine* first = FourParagraphs(t).front();
    t.LayOut();
    const auto before = LinesWithAttrs(t);
    KVCaret* caret = t.doc.GetCaret();
    caret->SetAnchor(first, first->GetNodeCount() - 1);
    caret->SetPos(GetNextLineInFlow(first), 0, caret_mode::kBlock);
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    t.LayOut();
    ASSERT_EQ(LinesWithAttrs(t).size(), before.size() - 1);
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(LinesWithAttrs(t), before);
}

}  // namespace

// The same with Delete at the end of the last paragraph of a page: the next paragraph begins on
// the next page, in another frame. Before, the deletion took the look of the line after it in
// the same frame, none, so the undo gave the next paragraph the look of the one it had joined.
TEST(RestoredParagraphAttrsOfTheNext, ADeletedParagraphEndBeforeTheNextPageGivesItsParagraphItsOwnLookBack)
{
    Layout t(9000, 12000);
    std::vector<KVLine*> lines = FourParagraphs(t);
    KVLine* first = lines.front();
    first->EnsureNodes().GetAt(first->GetNodeCount() - 1).flags = node_flag::kPageBreak;
    t.LayOut();
    ASSERT_EQ(t.Pages(), 2);
    ASSERT_EQ(lines[1]->GetPage(), t.Page(2));
    const auto before = LinesWithAttrs(t);
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    caret->SetPos(first, first->GetNodeCount() - 1, caret_mode::kCaret);
    ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
    t.LayOut();
    ASSERT_EQ(LinesWithAttrs(t).size(), before.size() - 1);
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(LinesWithAttrs(t), before);
}
