// Delete on a paragraph end joins the next paragraph to the caret's: every line of the joined
// one takes the caret line's attribute and style, also where it goes on on the next page; a
// paragraph of one character goes into the next one instead, which keeps its look. Only the lines
// in the caret's own frame took the attribute, none the style, and the one-character paragraph's
// line kept its own, so the joined paragraph's lines disagreed; its redo joined them with no look
// given at all (random use). The undo gives the paragraph split off again its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

const std::u16string kThreeLines(75, u'x');

struct JoinCase {
    const char* name;
    std::u16string firstText;
    bool nextOnTheNextPage;
    bool firstLook;  // the joined paragraph takes the first one's look, else the second's
};

void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

// The height of a frame that holds the first paragraph's lines and no more.
LONG HeightOfFirstParagraph(const std::u16string& text)
{
    Layout measure(3000, 40000);
    KVLine* line = measure.AddParagraph(text);
    measure.LayOut();
    while (GetNextLineInFlow(line))
        line = GetNextLineInFlow(line);
    return line->m_position + 1;
}

struct Look {
    WORD para, style;
    friend bool operator==(const Look&, const Look&) = default;
};

std::vector<Look> Looks(Layout& t)
{
    std::vector<Look> looks;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        looks.push_back({l->m_paraAtt, l->m_styleNumber});
    return looks;
}

class JoinedByDelete : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinedByDelete, EveryLineOfTheJoinedParagraphTakesOneLook)
{
    const JoinCase& c = GetParam();
    Layout t(3000, c.nextOnTheNextPage ? HeightOfFirstParagraph(c.firstText) : 40000);
    KVParaAtt indented = t.doc.m_paraAtts->GetDefault();
    indented.leftIndent = 300;
    KVLine* first = t.AddParagraph(c.firstText);
    KVLine* second = t.AddParagraph(std::u16string(50, u'y'), t.Para(indented));
    second->m_styleNumber = 3;
    const Look firstLook{first->m_paraAtt, first->m_styleNumber};
    const Look secondLook{second->m_paraAtt, 3};
    t.LayOut();
    ASSERT_EQ(second->m_pOwner != first->m_pOwner, c.nextOnTheNextPage);
    const std::vector<Look> before = Looks(t);
    KVLine* end = GetPrevLineInFlow(second);
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    caret->SetPos(end, end->GetNodeCount() - 1, caret_mode::kCaret);
    ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
    t.LayOut();
    const std::vector<Look> joined = Looks(t);
    EXPECT_GT(joined.size(), 1u);
    EXPECT_EQ(joined, std::vector<Look>(joined.size(), c.firstLook ? firstLook : secondLook));

    KVUndoManager* undo = t.doc.GetUndoManager();
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(Looks(t), before) << "undone";
    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(Looks(t), joined) << "redone";
}

INSTANTIATE_TEST_SUITE_P(, JoinedByDelete,
                         ::testing::Values(JoinCase{"InTheSameFrame", kThreeLines, false, true},
                                           JoinCase{"OnTheNextPage", kThreeLines, true, true},
                                           JoinCase{"AParagraphOfOneCharacter", u"x", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
