// Moving between a note's anchor and its text, deleting the notes at the caret, and placing the
// texts of pasted notes.
#include <gtest/gtest.h>

#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "layout/NoteAreas.h"
#include "layout/NoteNumbering.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// Walks the body line by line and collects the footnote numbers in text order, so a test can
// compare the whole numbering at once. The number is the low 16 bits of the anchor's value.
std::vector<int> FootnoteAnchors(Layout& t)
{
    std::vector<int> found;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (IsFootnoteAnchor(*l->GetNode(i)))
                found.push_back(static_cast<int>(l->GetNode(i)->value & 0xFFFF));
    return found;
}

// Gives the offset of the anchor with this number within one line, or -1 when the line has none.
// Tests look offsets up again after a change, since deleting a note shifts and renumbers the
// anchors behind it.
int AnchorOffset(const KVLine* line, int number)
{
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (IsFootnoteAnchor(*line->GetNode(i)) && static_cast<int>(line->GetNode(i)->value & 0xFFFF) == number)
            return i;
    return -1;
}

// A paragraph with five footnotes, one after each of its first five letters.
struct FiveFootnotes : Layout {
    KVLine* line = nullptr;
    FiveFootnotes() : Layout(9000, 12000)
    {
        doc.m_typesetInfo->m_endnote->m_placement = 1;
        line = AddParagraph(u"abcdefgh");
        LayOut();
        for (int i = 0; i < 5; ++i) {
            // The offset allows for the anchors already inserted: 1, 3, 5, 7 and 9 give
            // "a1b2c3d4e5fgh". The caret has to be set anew each time because inserting a footnote
            // leaves it in the note's text.
            doc.GetCaret()->SetPos(line, 2 * i + 1, caret_mode::kCaret);
            EXPECT_EQ(doc.m_kivOp->InsertFootnote(), 1);
        }
    }
    KVCaret* Caret() { return doc.GetCaret(); }
};

// A note text line as a paste brings it: [mark][paragraph end], numbered in the pasted order.
KVLine* PastedText(KVLineList& list, WORD number, BYTE mark)
{
    // The caller keeps this pointer after the paste: the same line object is moved from the list
    // into the document, which lets the tests compare lines by address.
    auto* line = new KVLine;
    line->EnsureNodes().Add(KVCharNode{node_kind::kNote, mark, 0, number});
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    // The number is held twice, in the mark's value and on the line, and both start out the same.
    line->m_noteNumber = number;
    line->m_position = KVLine::kUnplaced;
    list.AddTail(line);
    return line;
}

}  // namespace

TEST(NoteJumps, FromAnAnchorToItsTextAndFromTheNumberMarkBack)
{
    FiveFootnotes t;
    const int anchor = AnchorOffset(t.line, 2);
    // Without this stop a missing anchor would pass -1 on as an offset.
    ASSERT_GE(anchor, 0);
    t.doc.m_kivOp->JumpBetweenNoteAndAnchor(t.line, anchor);
    KVLine* text = t.doc.FindNoteText(1, 2);
    EXPECT_EQ(t.Caret()->m_line, text);
    EXPECT_EQ(t.Caret()->m_offset, 0);
    t.doc.m_kivOp->JumpBetweenNoteAndAnchor(text, 0);
    EXPECT_EQ(t.Caret()->m_line, t.line);
    EXPECT_EQ(t.Caret()->m_offset, anchor);
    // A plain character is no jump.
    t.doc.m_kivOp->JumpBetweenNoteAndAnchor(t.line, 0);
    EXPECT_EQ(t.Caret()->m_offset, anchor);
}

TEST(NoteJumps, ADoubleTapBesideANoteMarkJumpsInsteadOfSelectingAWord)
{
    FiveFootnotes t;
    const int anchor = AnchorOffset(t.line, 2);
    ASSERT_GE(anchor, 0);
    t.Caret()->SetPos(t.line, anchor + 1, caret_mode::kCaret);
    // Both calls in this test pass the same point and no view, so it is the caret's place that
    // decides: first just behind the anchor in the body, then at the start of the note's text.
    t.doc.m_kivOp->SelectUnitAtPointer(nullptr, POINT{0, 0}, FALSE);
    KVLine* text = t.doc.FindNoteText(1, 2);
    EXPECT_EQ(t.Caret()->m_mode, caret_mode::kCaret) << "no word is selected";
    EXPECT_EQ(t.Caret()->m_line, text);
    // Beside the number mark at the start of the note's text: back to the anchor.
    t.doc.m_kivOp->SelectUnitAtPointer(nullptr, POINT{0, 0}, FALSE);
    EXPECT_EQ(t.Caret()->m_line, t.line);
    EXPECT_EQ(t.Caret()->m_offset, anchor);
}

TEST(DeleteNoteAtCaret, TheNoteOfTheCaretsTextGoesAndTheRestAreNumberedAgain)
{
    FiveFootnotes t;
    t.Caret()->SetPos(t.doc.FindNoteText(1, 3), 1, caret_mode::kCaret);
    ASSERT_TRUE(t.doc.m_kivOp->DeleteNoteAtCaret());
    EXPECT_EQ(t.doc.GetFootnoteCount(), 4);
    EXPECT_EQ(FootnoteAnchors(t), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(t.doc.FindNoteText(1, 5), nullptr);
    // Deleting a note leaves no step to undo.
    EXPECT_FALSE(t.doc.GetUndoManager()->CanUndo());
    EXPECT_EQ(t.Caret()->m_line, t.line) << "the caret stands where the anchor was";
}

TEST(DeleteNoteAtCaret, ABlockOverThreeNoteTextsDeletesThoseThree)
{
    FiveFootnotes t;
    t.Caret()->SetPos(t.doc.FindNoteText(1, 4), 1, caret_mode::kBlock);
    // The block runs backwards, with the caret in the fourth text and its anchor in the second.
    // Notes 2, 3 and 4 go, and the old first and fifth remain as 1 and 2.
    t.Caret()->SetAnchor(t.doc.FindNoteText(1, 2), 1);
    ASSERT_TRUE(t.doc.m_kivOp->DeleteNoteAtCaret());
    EXPECT_EQ(t.doc.GetFootnoteCount(), 2);
    EXPECT_EQ(FootnoteAnchors(t), (std::vector<int>{1, 2}));
}

TEST(DeleteNoteAtCaret, TheAnchorBeforeTheCaretOrNothing)
{
    FiveFootnotes t;
    t.Caret()->SetPos(t.line, AnchorOffset(t.line, 1) + 1, caret_mode::kCaret);
    ASSERT_TRUE(t.doc.m_kivOp->DeleteNoteAtCaret());
    EXPECT_EQ(t.doc.GetFootnoteCount(), 4);
    // At offset 0 no anchor stands before the caret, so nothing is deleted and the result is
    // false.
    t.Caret()->SetPos(t.line, 0, caret_mode::kCaret);
    EXPECT_FALSE(t.doc.m_kivOp->DeleteNoteAtCaret());
    // In a read-only document the deletion is refused even with the caret inside a note's text,
    // where it would otherwise work, and the count stays at 4.
    t.doc.m_flags |= kivdoc_flags::kReadOnly;
    t.Caret()->SetPos(t.doc.FindNoteText(1, 1), 1, caret_mode::kCaret);
    EXPECT_FALSE(t.doc.m_kivOp->DeleteNoteAtCaret());
    EXPECT_EQ(t.doc.GetFootnoteCount(), 4);
}

TEST(NotePaste, APastedFootnoteTakesItsNumberAndTheLaterTextsMoveUp)
{
    FiveFootnotes t;
    // Fetched before the paste, so that the pointer follows this line while its number changes
    // from 3 to 4.
    KVLine* third = t.doc.FindNoteText(1, 3);
    KVLineList pasted;
    KVLine* text = PastedText(pasted, 1, node_flag::kFootnoteMark);
    // Pasted between the second and the third anchor.
    const DWORD result = PasteFootnotes(&t.doc, t.line, AnchorOffset(t.line, 2) + 1, &pasted);
    EXPECT_EQ(result & 0xFFFF, 3u);
    EXPECT_EQ(t.doc.GetFootnoteCount(), 6);
    EXPECT_TRUE(pasted.IsEmpty());
    EXPECT_EQ(text->m_noteNumber, 3);
    EXPECT_EQ(third->m_noteNumber, 4);
    EXPECT_EQ(t.doc.FindNoteText(1, 3), text);
    EXPECT_NE(t.doc.FindNoteText(1, 6), nullptr) << "the old fifth text is now the sixth";
}

TEST(NotePaste, PastedEndnotesGoAfterTheBodyText)
{
    Layout t(9000, 12000);
    KVLine* body = t.AddParagraph(u"ab");
    t.LayOut();
    KVLineList pasted;
    KVLine* one = PastedText(pasted, 1, node_flag::kEndnoteMark);
    KVLine* two = PastedText(pasted, 2, node_flag::kEndnoteMark);
    // The result is 1 although two texts are pasted, so it is not their count. Both lines follow
    // the body line in the order they had in the list.
    EXPECT_EQ(NumberPastedEndnotes(&t.doc, body, 1, &pasted), 1);
    EXPECT_EQ(t.doc.GetEndnoteCount(), 2);
    EXPECT_EQ(GetNextLineInFlow(body), one);
    EXPECT_EQ(GetNextLineInFlow(one), two);
    EXPECT_EQ(t.doc.FindNoteText(4, 2), two);
}

TEST(NotePaste, InsertedEndnoteTextsTakeTheFirstNumbersAndLeaveTheRest)
{
    Layout t(9000, 12000);
    KVLine* body = t.AddParagraph(u"ab");
    t.LayOut();
    KVLineList pasted;
    KVLine* one = PastedText(pasted, 1, node_flag::kEndnoteMark);
    KVLine* two = PastedText(pasted, 2, node_flag::kEndnoteMark);
    // One text is taken from the head of the list per call here. The one left behind is renumbered
    // from 2 to 1, so that it can head the list for the next call.
    InsertPastedEndnoteTexts(&t.doc, body, 1, 1, &pasted);
    EXPECT_EQ(t.doc.GetEndnoteCount(), 1);
    EXPECT_EQ(GetNextLineInFlow(body), one);
    ASSERT_EQ(pasted.GetHead(), two);
    EXPECT_EQ(two->m_noteNumber, 1) << "numbered for the next call";
    // The same place and number again: the second text goes in as endnote 1 and pushes the one
    // inserted before it to 2.
    InsertPastedEndnoteTexts(&t.doc, body, 1, 1, &pasted);
    EXPECT_EQ(t.doc.GetEndnoteCount(), 2);
    EXPECT_EQ(t.doc.FindNoteText(4, 1), two);
    EXPECT_EQ(one->m_noteNumber, 2);
}
