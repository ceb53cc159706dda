// A bracket pair put around a block goes before the block's first word and after its last. A
// block that starts with a paragraph end (a page break selected alone, say) had its opening
// bracket put behind that paragraph end; the layout carried it into the next paragraph's first
// line with the look of the paragraph before, and the paragraph's lines disagreed (random use).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

const std::u16string kLong(70, u'x');

struct BracketCase {
    const char* name;
    int anchorParagraph, anchorOffset, caretParagraph, caretOffset;
    std::vector<std::u16string> firstLines;  // the texts of the first lines afterwards
};

void PrintTo(const BracketCase& c, std::ostream* out) { *out << c.name; }

class BracketPairAroundABlock : public ::testing::TestWithParam<BracketCase> {};

TEST_P(BracketPairAroundABlock, GoesAroundItsWordsAndLeavesEachParagraphOneLook)
{
    const BracketCase& c = GetParam();
    Layout t(3000, 40000);
    KVParaAtt indented = t.doc.m_paraAtts->GetDefault();
    indented.leftIndent = 300;
    // The second paragraph has a look of its own and takes several lines.
    std::vector<KVLine*> paragraphs{t.AddParagraph(u"ab "), t.AddParagraph(u"cd " + kLong, t.Para(indented))};
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    caret->SetAnchor(paragraphs[c.anchorParagraph], c.anchorOffset);
    caret->SetPos(paragraphs[c.caretParagraph], c.caretOffset, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertBracketPair(0x3008, 0x3009), 1);
    t.LayOut();
    const std::vector<std::u16string> texts = t.Texts();
    ASSERT_GE(texts.size(), c.firstLines.size() + 1);
    EXPECT_EQ(std::vector<std::u16string>(texts.begin(), texts.begin() + c.firstLines.size()), c.firstLines);
    KVLine* second = GetNextLineInFlow(t.First());
    std::vector<WORD> looks;
    for (KVLine* l = second; l; l = GetNextLineInFlow(l))
        looks.push_back(l->m_paraAtt);
    EXPECT_EQ(looks, std::vector<WORD>(looks.size(), t.Para(indented))) << "the second paragraph keeps its look";
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);
}

INSTANTIATE_TEST_SUITE_P(
    , BracketPairAroundABlock,
    ::testing::Values(
        BracketCase{"ThePairGoesInsideOneParagraph", 0, 0, 0, 3, {u"\u3008ab\u3009 |"}},
        BracketCase{"ABlockOfAParagraphEndAloneGivesThePairToTheNextParagraph", 0, 3, 1, 0,
                    {u"ab |", u"\u3008\u3009cd "}},
        BracketCase{"ABlockFromAParagraphEndOpensBeforeTheNextParagraphsFirstWord", 0, 2, 1, 2,
                    {u"ab |", u"\u3008cd\u3009 "}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
