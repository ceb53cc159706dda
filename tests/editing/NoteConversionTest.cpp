#include <gtest/gtest.h>

#include "docmodel/KVTypesetInfo.h"
#include "layout/NoteAreas.h"
#include "layout/NoteNumbering.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// The note anchors of the body in text order: 'f' footnote or 'e' endnote with its number.
std::vector<std::pair<char, int>> Anchors(Layout& t)
{
    std::vector<std::pair<char, int>> found;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            const KVCharNode& node = *l->GetNode(i);
            if (IsFootnoteAnchor(node))
                found.emplace_back('f', node.value & 0xFFFF);
            else if (IsEndnoteAnchor(node))
                found.emplace_back('e', node.value & 0xFFFF);
        }
    return found;
}

// A paragraph with five footnotes, one after each of its first five letters.
KVLine* FiveFootnotes(Layout& t)
{
    KVLine* line = t.AddParagraph(u"abcdefgh");
    t.LayOut();
    for (int i = 0; i < 5; ++i) {
        t.doc.GetCaret()->SetPos(line, 2 * i + 1, caret_mode::kCaret);
        EXPECT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    }
    return line;
}

}  // namespace

TEST(NoteConversion, ABlockOverTheTextsOfNotesThreeToFiveConvertsThreeNotes)
{
    Layout t(9000, 12000);
    t.doc.m_typesetInfo->m_endnote->m_placement = 1;
    FiveFootnotes(t);
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(t.doc.FindNoteText(1, 5), 1, caret_mode::kBlock);
    caret->SetAnchor(t.doc.FindNoteText(1, 3), 1);
    t.doc.m_kivOp->ConvertNotesAtCaret();
    EXPECT_EQ(t.doc.GetFootnoteCount(), 2);
    EXPECT_EQ(t.doc.GetEndnoteCount(), 3);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<char, int>>{{'f', 1}, {'f', 2}, {'e', 1}, {'e', 2}, {'e', 3}}));
    for (int n = 1; n <= 3; ++n) {
        const KVLine* text = t.doc.FindNoteText(4, n);
        ASSERT_NE(text, nullptr) << n;
        EXPECT_EQ(text->GetNode(0)->flags, node_flag::kEndnoteMark);
        EXPECT_EQ(text->GetNode(0)->value, static_cast<DWORD>(n));
    }
    EXPECT_EQ(t.doc.FindNoteText(1, 3), nullptr);
    EXPECT_NE(t.doc.FindNoteText(1, 2), nullptr);
}

TEST(NoteConversion, ConvertingTheOnlyFootnoteRemovesTheAreaAndBackMakesItAgain)
{
    Layout t(9000, 12000);
    t.doc.m_typesetInfo->m_endnote->m_placement = 1;
    KVLine* line = t.AddParagraph(u"abc");
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    ASSERT_NE(GetLinkedNoteArea(t.Page(1), t.Body(1)), nullptr);
    // The caret stands in the footnote's text.
    t.doc.m_kivOp->ConvertNotesAtCaret();
    EXPECT_EQ(GetLinkedNoteArea(t.Page(1), t.Body(1)), nullptr);
    EXPECT_EQ(t.doc.GetFootnoteCount(), 0);
    EXPECT_EQ(t.doc.GetEndnoteCount(), 1);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<char, int>>{{'e', 1}}));
    // The caret is now in the endnote text: converting again gives the footnote back.
    ASSERT_EQ(t.doc.GetCaret()->m_line, t.doc.FindNoteText(4, 1));
    t.doc.m_kivOp->ConvertNotesAtCaret();
    EXPECT_EQ(t.doc.GetFootnoteCount(), 1);
    EXPECT_EQ(t.doc.GetEndnoteCount(), 0);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<char, int>>{{'f', 1}}));
    ASSERT_NE(GetLinkedNoteArea(t.Page(1), t.Body(1)), nullptr);
    const KVLine* text = t.doc.FindNoteText(1, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetNode(0)->flags, node_flag::kFootnoteMark);
    EXPECT_EQ(t.doc.FindNoteText(4, 1), nullptr);
}

TEST(NoteConversion, JumpTargetsFindAnchorsAndTexts)
{
    Layout t(9000, 12000);
    KVLine* line = FiveFootnotes(t);
    KVLine* found = nullptr;
    int offset = -1;
    ASSERT_TRUE(t.doc.m_kivOp->FindJumpTarget(1, 3, &found, &offset));
    EXPECT_EQ(found, line);
    EXPECT_TRUE(IsFootnoteAnchor(*line->GetNode(offset)));
    EXPECT_EQ(line->GetNode(offset)->value & 0xFFFF, 3u);
    ASSERT_TRUE(t.doc.m_kivOp->FindJumpTarget(2, 4, &found, &offset));
    EXPECT_EQ(found->m_noteNumber, 4);
    EXPECT_EQ(offset, 0);
    EXPECT_FALSE(t.doc.m_kivOp->FindJumpTarget(2, 6, &found, &offset));
    EXPECT_FALSE(t.doc.m_kivOp->FindJumpTarget(4, 1, &found, &offset));
    EXPECT_FALSE(t.doc.m_kivOp->FindJumpTarget(3, 1, &found, &offset));
}

TEST(NoteRemoval, DeletedTextTakesTheTextsOfItsNotesAndTheRestAreNumberedAgain)
{
    Layout t(9000, 12000);
    KVLine* line = FiveFootnotes(t);
    // "a1b2c3d4e5fgh": cut from after 'a' to after the third anchor.
    ASSERT_TRUE(t.doc.DeleteTextRange(line, line, 2, 6));
    EXPECT_EQ(t.doc.GetFootnoteCount(), 3);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<char, int>>{{'f', 1}, {'f', 2}, {'f', 3}}));
    int n = 0;
    for (KVLine* l = t.doc.GetFirstNoteAreaLine(); l; l = GetNextLineInFlow(l)) {
        ++n;
        EXPECT_EQ(l->m_noteNumber, n);
        EXPECT_EQ(l->GetNode(0)->value & 0xFFFF, static_cast<DWORD>(n));
    }
    EXPECT_EQ(n, 3);
    // Deleting every anchor leaves no area.
    ASSERT_TRUE(t.doc.DeleteTextRange(line, line, 0, line->GetNodeCount() - 1));
    EXPECT_EQ(t.doc.GetFootnoteCount(), 0);
    EXPECT_EQ(t.doc.GetFirstNoteAreaLine(), nullptr);
    EXPECT_EQ(GetLinkedNoteArea(t.Page(1), t.Body(1)), nullptr);
}

TEST(NoteRemoval, AnEndnoteAnchorDeletedTakesItsTextAndTheNextEndnoteBecomesTheFirst)
{
    Layout t(9000, 12000);
    t.doc.m_typesetInfo->m_endnote->m_placement = 1;
    KVLine* line = t.AddParagraph(u"abcd");
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    t.doc.GetCaret()->SetPos(line, 3, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    ASSERT_EQ(t.doc.GetEndnoteCount(), 2);
    ASSERT_TRUE(t.doc.DeleteTextRange(line, line, 1, 2));
    EXPECT_EQ(t.doc.GetEndnoteCount(), 1);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<char, int>>{{'e', 1}}));
    const KVLine* text = t.doc.FindNoteText(4, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetNode(0)->value, 1u);
    EXPECT_EQ(t.doc.FindNoteText(4, 2), nullptr);
}

namespace {
// The nodes of a note text's first line as kind and flags.
std::vector<std::pair<int, int>> KindsAndFlags(const KVLine* line)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; line && i < line->GetNodeCount(); ++i)
        out.emplace_back(line->GetNode(i)->kind, line->GetNode(i)->flags);
    return out;
}
}  // namespace

// An object anchored in a note's paragraph can have its anchor before the note's number mark
// (a copy of a document saved so held an endnote text [object, mark, end]). Converting the note
// either way changes the mark where it stands. Before, the endnote's conversion wrote the
// footnote's mark over the object's anchor, leaving the endnote's mark in the footnote's text and
// the object anchored nowhere; the footnote's left its mark as it was, a footnote mark in an
// endnote's text (random use, seed 8086).
TEST(NoteConversion, AnObjectsAnchorBeforeTheNumberMarkStaysInTheConvertedText)
{
    Layout t(9000, 12000);
    t.doc.m_typesetInfo->m_endnote->m_placement = 1;
    KVLine* line = t.AddParagraph(u"abc");
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    KVFrame* shape = t.doc.NewFrame(frame_kind::kEllipse);
    shape->m_anchorKind = anchor_kind::kParagraph;
    shape->m_rect = {1000, 1000, 2000, 2000};
    t.doc.GetAnchoredFrameList()->AddTail(shape);
    KVLine* text = t.doc.FindNoteText(1, 1);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetNode(0)->flags, node_flag::kFootnoteMark);
    text->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kAnchor, 0, 0, shape->m_frameNumber});
    text->m_flags[0] |= line_flag::kHasAnchors;
    text->MarkForLayout();
    t.LayOut();
    const std::pair<int, int> anchor{node_kind::kAnchor, 0};

    t.doc.GetCaret()->SetPos(text, 2, caret_mode::kCaret);
    t.doc.m_kivOp->ConvertNotesAtCaret();
    ASSERT_EQ(t.doc.GetEndnoteCount(), 1);
    text = t.doc.FindNoteText(4, 1);
    ASSERT_NE(text, nullptr);
    const std::pair<int, int> endnoteMark{node_kind::kNote, node_flag::kEndnoteMark};
    EXPECT_EQ(KindsAndFlags(text), (std::vector<std::pair<int, int>>{anchor, endnoteMark, {node_kind::kText, 0}}));
    EXPECT_EQ(text->GetNode(1)->value & 0xFFFF, 1u);

    t.doc.GetCaret()->SetPos(text, 2, caret_mode::kCaret);
    t.doc.m_kivOp->ConvertNotesAtCaret();
    ASSERT_EQ(t.doc.GetFootnoteCount(), 1);
    text = t.doc.FindNoteText(1, 1);
    ASSERT_NE(text, nullptr);
    const std::pair<int, int> footnoteMark{node_kind::kNote, node_flag::kFootnoteMark};
    EXPECT_EQ(KindsAndFlags(text), (std::vector<std::pair<int, int>>{anchor, footnoteMark, {node_kind::kText, 0}}));
    EXPECT_EQ(text->GetNode(0)->value, shape->m_frameNumber);
}
