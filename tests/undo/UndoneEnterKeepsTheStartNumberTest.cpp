// Undoing Enter gives the paragraph it split its start-number mark back. Enter at a paragraph's
// start leaves the paragraph's first line with the typed end alone and the text on a line split
// off after it; the undo empties the first line, the layout removes it, and the split-off line
// begins the paragraph again.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVUndoManager.h"
#include "editing/OutlineNumbering.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

TEST(UndoneEnter, TheParagraphKeepsItsStartNumberMark)
{
    for (int offset : {0, 1, 2}) {
        Layout t(9000, 12000);
        t.AddParagraph(u"ab");
        KVLine* numbered = t.AddParagraph(u"cd");
        numbered->m_numbering = 1;
        numbered->m_flags[3] |= outline_line::kRestart;
        t.AddParagraph(u"ef");
        t.LayOut();
        const std::vector<std::u16string> texts = t.Texts();
        KVCaret* caret = t.doc.GetCaret();
        caret->m_context = t.doc.m_kivOp.get();
        t.doc.GetUndoManager()->Clear();

        caret->SetPos(numbered, offset, caret_mode::kCaret);
        ASSERT_EQ(caret->InsertChar(10, node_kind::kText, 0, TRUE, 4), 1) << offset;
        KVUndoManager* undo = t.doc.GetUndoManager();
        while (undo->CanUndo())
            ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1) << offset;
        t.LayOut();

        ASSERT_EQ(t.Texts(), texts) << offset;
        std::vector<bool> marked;
        for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
            marked.push_back((l->m_flags[3] & outline_line::kRestart) != 0);
        EXPECT_EQ(marked, (std::vector<bool>{false, true, false})) << "Enter at " << offset;
    }
}
