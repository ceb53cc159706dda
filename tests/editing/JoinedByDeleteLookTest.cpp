// Delete on a paragraph end joins the next paragraph to the caret's: every line of the joined
// one takes the caret line's attribute and style, also where it goes on on the next page. Only
// the lines in the caret's own frame took it, so a paragraph that began on the next page kept
// its own look there and the joined paragraph's lines disagreed (random use). The undo gives the
// paragraph split off again its own.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

const std::u16string kThreeLines(75, u'x');

struct JoinCase {
    const char* name;
    bool nextOnTheNextPage;
};

void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

// The height of a frame that holds the first paragraph's lines and no more.
LONG HeightOfFirstParagraph()
{
    Layout measure(3000, 40000);
    KVLine* line = measure.AddParagraph(kThreeLines);
    measure.LayOut();
    while (GetNextLineInFlow(line))
        line = GetNextLineInFlow(line);
    return line->m_position + 1;
}

class JoinedByDelete : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinedByDelete, EveryLineOfTheJoinedParagraphTakesTheCaretLinesLook)
{
    const JoinCase& c = GetParam();
    Layout t(3000, c.nextOnTheNextPage ? HeightOfFirstParagraph() : 40000);
    KVParaAtt indented = t.doc.m_paraAtts->GetDefault();
    indented.leftIndent = 300;
    KVLine* first = t.AddParagraph(kThreeLines);
    KVLine* second = t.AddParagraph(std::u16string(50, u'y'), t.Para(indented));
    second->m_styleNumber = 3;
    t.LayOut();
    ASSERT_EQ(second->m_pOwner != first->m_pOwner, c.nextOnTheNextPage);
    KVLine* end = GetPrevLineInFlow(second);
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    caret->SetPos(end, end->GetNodeCount() - 1, caret_mode::kCaret);
    ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
    t.LayOut();
    int lines = 0;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l), ++lines) {
        EXPECT_EQ(l->m_paraAtt, first->m_paraAtt) << "line " << lines;
        EXPECT_EQ(l->m_styleNumber, first->m_styleNumber) << "line " << lines;
    }
    EXPECT_GT(lines, 4);

    // The undo gives the paragraph split off again its own look on every line.
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    bool inSecond = false;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l)) {
        EXPECT_EQ(l->m_paraAtt, inSecond ? t.Para(indented) : first->m_paraAtt);
        EXPECT_EQ(l->m_styleNumber, inSecond ? 3 : first->m_styleNumber);
        inSecond = inSecond || (l->GetNodeCount() > 0 && l->GetLastNode()->IsLineFeed());
    }
    EXPECT_TRUE(inSecond);
}

INSTANTIATE_TEST_SUITE_P(, JoinedByDelete,
                         ::testing::Values(JoinCase{"InTheSameFrame", false}, JoinCase{"OnTheNextPage", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
