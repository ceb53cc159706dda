// A paragraph given a start number keeps the mark on its first line, whatever an edit does to
// the text of that line, and an undone edit leaves the paragraph with the mark it had.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

bool Restarts(const KVLine* line) { return line && (line->m_flags[3] & line_flag::kNumberRestart) != 0; }

// The first line's text is a line of its own (a line break ends it): a block taking it whole,
// line break and all, leaves the line without nodes, and the layout removes it.
TEST(NumberRestartKept, ABlockTakingTheFirstLineWholeLeavesTheMarkAndItsUndoKeepsIt)
{
    struct Case {
        const char* what;
        int end;  // where the block ends in the first line: 3 takes "12." and the line break
    };
    for (const Case c : {Case{"the line's text", 3}, Case{"the text and the line break", 4}}) {
        SCOPED_TRACE(c.what);
        Layout l{3000, 40000};
        KVLine* first = l.AddParagraph(u"12.\u000brest");
        first->m_flags[3] |= line_flag::kNumberRestart;
        l.AddParagraph(u"next");
        l.LayOut();
        ASSERT_TRUE(Restarts(l.First()));
        KVCaret* caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        caret->SetAnchor(l.First(), 0);
        caret->SetPos(l.First(), c.end, caret_mode::kBlock);
        ASSERT_EQ(caret->DeleteBlock(TRUE), 1);
        l.LayOut();
        EXPECT_TRUE(Restarts(l.First())) << "deleted";
        ASSERT_EQ(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()), 1);
        l.LayOut();
        EXPECT_TRUE(Restarts(l.First())) << "undone";
        EXPECT_FALSE(Restarts(GetNextLineInFlow(l.First()))) << "undone";
    }
}

}  // namespace
