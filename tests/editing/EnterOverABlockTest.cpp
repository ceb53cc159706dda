// Enter typed over a block deletes the block and splits the paragraph where it was: both halves
// keep the split paragraph's look, the paragraphs after it keep their own, and the undo gives
// back the text and looks the document had.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

struct Case {
    const char* name;
    int from;  // the block's offsets in the first paragraph's line (equal: no block, the caret)
    int to;
    std::vector<std::pair<std::u16string, WORD>> afterEnter;  // each line's text and attribute
};

class EnterOverABlock : public ::testing::TestWithParam<Case> {};

std::vector<std::pair<std::u16string, WORD>> LinesWithAttrs(Layout& t)
{
    std::vector<std::pair<std::u16string, WORD>> lines;
    const std::vector<std::u16string> texts = t.Texts();
    size_t i = 0;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        lines.emplace_back(texts[i++], l->m_paraAtt);
    return lines;
}

TEST_P(EnterOverABlock, TheSplitParagraphsHalvesKeepItsLookAndTheNextOnesTheirOwn)
{
    const Case c = GetParam();
    Layout t(9000, 12000);
    KVParaAtt att;
    std::vector<WORD> atts;
    for (int i = 1; i <= 3; ++i) {
        att.spaceBefore = static_cast<WORD>(100 * i);
        atts.push_back(t.Para(att));
    }
    KVLine* first = t.AddParagraph(u"<>ab", atts[0]);
    t.AddParagraph(u"cd", atts[1]);
    t.AddParagraph(u"ef", atts[2]);
    t.LayOut();
    const auto before = LinesWithAttrs(t);

    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    if (c.from == c.to) {
        caret->SetPos(first, c.from, caret_mode::kCaret);
    } else {
        caret->SetAnchor(first, c.from);
        caret->SetPos(first, c.to, caret_mode::kBlock);
    }
    ASSERT_EQ(caret->InsertChar(10, node_kind::kText, 0, TRUE, 4), 1);
    t.LayOut();
    std::vector<std::pair<std::u16string, WORD>> expected;
    for (const auto& [text, n] : c.afterEnter)
        expected.emplace_back(text, atts[n - 1]);
    EXPECT_EQ(LinesWithAttrs(t), expected);

    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->Undo(t.doc.m_kivOp.get()) == 1)
        t.LayOut();
    t.LayOut();
    EXPECT_EQ(LinesWithAttrs(t), before);
}

INSTANTIATE_TEST_SUITE_P(
    Splits, EnterOverABlock,
    ::testing::Values(Case{"AtTheCaret", 1, 1, {{u"<|", 1}, {u">ab|", 1}, {u"cd|", 2}, {u"ef|", 3}}},
                      Case{"OverTheFirstCharacter", 0, 1, {{u"|", 1}, {u">ab|", 1}, {u"cd|", 2}, {u"ef|", 3}}},
                      Case{"OverAMiddleCharacter", 1, 2, {{u"<|", 1}, {u"ab|", 1}, {u"cd|", 2}, {u"ef|", 3}}},
                      Case{"OverTheWholeTextBeforeTheEnd", 0, 4, {{u"|", 1}, {u"|", 1}, {u"cd|", 2}, {u"ef|", 3}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
