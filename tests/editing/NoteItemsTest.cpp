/*
 * Checks the search for the next or previous note item, which starts at the document's caret and
 * writes the place it finds into a KVTextPos. Each test builds a fresh paragraph with three
 * footnotes, sets the caret, then searches by kind: 1 gives a footnote's anchor, 2 a footnote's
 * text. The result is 1 when something is found and 0 when nothing is.
 */
#include "editing/NoteItems.h"

#include <gtest/gtest.h>

#include "docmodel/KVTextPos.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {
struct ThreeNotes : Layout {
    KVLine* line;
    ThreeNotes() : Layout(9000, 12000)
    {
        line = AddParagraph(u"abcdef");
        LayOut();
        // Each inserted anchor takes one position, so the offsets count the anchors already there:
        // the paragraph becomes "a1b2c3def" with anchors at 1, 3 and 5.
        for (int offset : {1, 3, 5}) {
            doc.GetCaret()->SetPos(line, offset, caret_mode::kCaret);
            doc.m_kivOp->InsertFootnote();
        }
    }
    KVKivOp* op() { return doc.m_kivOp.get(); }
};
}  // namespace

TEST(NoteItems, NextAndPreviousAnchorsAndTextsFromTheCaret)
{
    ThreeNotes t;
    KVTextPos pos;
    t.doc.GetCaret()->SetPos(t.line, 0, caret_mode::kCaret);
    ASSERT_EQ(FindNextNoteItem(t.op(), 1, &pos), 1);
    EXPECT_EQ(pos.m_line, t.line);
    EXPECT_EQ(pos.m_offset, 1);
    ASSERT_EQ(FindNextNoteItem(t.op(), 2, &pos), 1);
    EXPECT_EQ(pos.m_line, t.doc.FindNoteText(1, 1));
    EXPECT_EQ(FindNextNoteItem(t.op(), 4, &pos), 0);
    // Standing on an anchor the search goes past it.
    t.doc.GetCaret()->SetPos(t.line, 1, caret_mode::kCaret);
    ASSERT_EQ(FindNextNoteItem(t.op(), 1, &pos), 1);
    EXPECT_EQ(pos.m_offset, 3);
    // Offset 8 is just before 'f', past all three anchors, so the nearest one backwards is at 5.
    t.doc.GetCaret()->SetPos(t.line, 8, caret_mode::kCaret);
    ASSERT_EQ(FindPrevNoteItem(t.op(), 1, &pos), 1);
    EXPECT_EQ(pos.m_offset, 5);
    ASSERT_EQ(FindPrevNoteItem(t.op(), 2, &pos), 1);
    EXPECT_EQ(pos.m_line, t.doc.FindNoteText(1, 3));
}

TEST(NoteItems, FromANoteTextTheNeighbouringTextsAndNoneAfterTheLast)
{
    ThreeNotes t;
    KVTextPos pos;
    t.doc.GetCaret()->SetPos(t.doc.FindNoteText(1, 2), 1, caret_mode::kCaret);
    ASSERT_EQ(FindNextNoteItem(t.op(), 2, &pos), 1);
    EXPECT_EQ(pos.m_line, t.doc.FindNoteText(1, 3));
    // Still searched from the second text: the search before reported the third but left the caret
    // alone, otherwise this would give the second.
    ASSERT_EQ(FindPrevNoteItem(t.op(), 2, &pos), 1);
    EXPECT_EQ(pos.m_line, t.doc.FindNoteText(1, 1));
    t.doc.GetCaret()->SetPos(t.doc.FindNoteText(1, 3), 1, caret_mode::kCaret);
    EXPECT_EQ(FindNextNoteItem(t.op(), 2, &pos), 0);
    EXPECT_EQ(FindNextNoteItem(t.op(), 3, &pos), 0);
}
