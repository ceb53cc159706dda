// A block deleted across paragraph ends joins the start of its first paragraph to the end of its
// last: every line of the paragraph so made takes the first paragraph's attribute and style, as a
// deleted paragraph end gives them, and the undo gives each paragraph its own back.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

struct Look {
    WORD para;
    WORD style;
    friend bool operator==(const Look&, const Look&) = default;
};

std::vector<Look> Looks(Layout& l)
{
    std::vector<Look> looks;
    for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line))
        looks.push_back({line->m_paraAtt, line->m_styleNumber});
    return looks;
}

// Lines of one paragraph (up to a line ending with a paragraph end) that disagree.
bool ParagraphsAgree(Layout& l)
{
    for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line)) {
        KVLine* next = GetNextLineInFlow(line);
        const KVCharNode* last = line->GetNodeCount() > 0 ? line->GetLastNode() : nullptr;
        if (next && !(last && last->IsLineFeed()) &&
            (next->m_paraAtt != line->m_paraAtt || next->m_styleNumber != line->m_styleNumber))
            return false;
    }
    return true;
}

TEST(JoinedParagraphLook, ABlockDeletedAcrossParagraphsLeavesOneLookAndItsUndoGivesEachItsOwn)
{
    for (bool withUndo : {true, false}) {
        Layout l{3000, 40000};
        KVParaAtt centred = l.doc.m_paraAtts->GetDefault();
        centred.options = static_cast<BYTE>((centred.options & 0xF0) | 3);
        const auto centre = static_cast<WORD>(l.doc.m_paraAtts->FindOrAdd(centred));
        KVParaAtt indented = l.doc.m_paraAtts->GetDefault();
        indented.leftIndent = 400;
        const auto indent = static_cast<WORD>(l.doc.m_paraAtts->FindOrAdd(indented));
        KVLine* first = l.AddParagraph(u"first paragraph", centre);
        l.AddParagraph(u"second", 0);
        // The last one wraps: its tail, left after the block, takes several lines.
        KVLine* last = l.AddParagraph(u"the third paragraph goes on over lines of its own here", indent);
        last->m_styleNumber = 3;
        l.LayOut();
        ASSERT_GT(l.Texts().size(), 4u);
        const std::vector<Look> before = Looks(l);
        KVCaret* caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        caret->SetAnchor(first, 5);
        KVLine* end = first;
        while (end && end->m_paraAtt != indent)
            end = GetNextLineInFlow(end);
        ASSERT_NE(end, nullptr);
        caret->SetPos(end, 4, caret_mode::kBlock);
        ASSERT_EQ(caret->DeleteBlock(withUndo), 1) << withUndo;
        l.doc.ReflowFrom(l.First(), nullptr, TRUE);
        EXPECT_TRUE(ParagraphsAgree(l)) << withUndo;
        EXPECT_EQ(l.First()->m_paraAtt, centre) << withUndo;
        if (!withUndo)
            continue;
        ASSERT_EQ(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()), 1);
        l.doc.ReflowFrom(l.First(), nullptr, TRUE);
        EXPECT_TRUE(Looks(l) == before) << "the undo gives each paragraph its own look";
        ASSERT_EQ(l.doc.GetUndoManager()->Redo(l.doc.m_kivOp.get()), 1);
        EXPECT_TRUE(ParagraphsAgree(l)) << "redone";
    }
}

}  // namespace
