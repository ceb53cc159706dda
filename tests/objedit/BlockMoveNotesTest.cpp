// A text block moved by dragging it takes its footnotes along: the cut of the block carries the
// note's text and the drop place, the notes are numbered again in the order of their anchors,
// each note's text stays with its anchor, a drop of an anchor into a note is refused, and one
// undo gives the numbering back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docmodel/KVClipData.h"
#include "docmodel/KVUndoManager.h"
#include "editing/DropMarker.h"
#include "objedit/KVBlockDragDrop.h"
#include "tests/editing/FootnoteAnchors.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

constexpr int kFootnotes = 1;

struct BlockMoveNotes : ::testing::Test {
    Layout l{20000, 40000};
    KVCaret* caret = nullptr;
    KVKivOp* op = nullptr;

    void SetUp() override
    {
        l.AddParagraph(u"abc def");
        l.LayOut();
        caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        op = l.doc.m_kivOp.get();
        // Footnotes after "a" and after "d": a F b c ' ' d F e f, the anchors at 1 and 6; the
        // first note's text reads "A", the second's "D".
        for (int offset : {5, 1}) {
            caret->SetPos(l.First(), offset, caret_mode::kCaret);
            ASSERT_EQ(op->InsertFootnote(), 1);
        }
        ASSERT_EQ(l.doc.GetFootnoteCount(), 2);
        for (auto [number, letter] : {std::pair{1, u'A'}, std::pair{2, u'D'}}) {
            KVLine* text = l.doc.FindNoteText(kFootnotes, number);
            ASSERT_NE(text, nullptr) << number;
            text->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kText, 0, 0, letter});
            text->MarkForLayout();
        }
        l.doc.GetUndoManager()->Clear();
    }
    void TearDown() override { DropMarker() = DropMarkerState{}; }

    // The letters of the note texts by footnote number, 1 first.
    std::u16string NoteLetters()
    {
        std::u16string letters;
        for (int n = 1; n <= l.doc.GetFootnoteCount(); ++n) {
            const KVLine* text = l.doc.FindNoteText(kFootnotes, n);
            char16_t letter = u'?';
            for (int i = 0; text && i < text->GetNodeCount(); ++i)
                if (const KVCharNode* node = text->GetNode(i); node->kind == node_kind::kText && node->Code() >= u'A' &&
                                                               node->Code() <= u'Z') {
                    letter = static_cast<char16_t>(node->Code());
                    break;
                }
            letters += letter;
        }
        return letters;
    }
    // The body text's plain letters, anchors left out.
    std::u16string BodyLetters()
    {
        std::u16string s;
        for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line)) {
            if (line->m_noteNumber)
                continue;
            for (int i = 0; i < line->GetNodeCount(); ++i)
                if (const KVCharNode* n = line->GetNode(i); n->kind == node_kind::kText && n->Code() != 10)
                    s += static_cast<char16_t>(n->Code());
        }
        return s;
    }
    // The block (from, to) of the first line moved to the marker at (line, offset).
    int Move(int from, int to, KVLine* line, int offset)
    {
        caret->SetAnchor(l.First(), from);
        caret->SetPos(l.First(), to, caret_mode::kBlock);
        DropMarkerState& marker = DropMarker();
        marker.line = line;
        marker.offset = static_cast<WORD>(offset);
        marker.shown = 1;
        UINT keys = 0;
        return DropDraggedBlock(*op, nullptr, keys);
    }
};

TEST_F(BlockMoveNotes, AMovedAnchorIsNumberedAfreshWithItsTextAndUndoNumbersItBack)
{
    ASSERT_EQ(FootnoteAnchorNumbers(l.First()), (std::vector<int>{1, 2}));
    ASSERT_EQ(NoteLetters(), u"AD");
    // "a" with its footnote dropped before "f", after the other anchor.
    ASSERT_EQ(Move(0, 2, l.First(), 8), 1);
    EXPECT_EQ(BodyLetters(), u"bc deaf");
    EXPECT_EQ(l.doc.GetFootnoteCount(), 2);
    EXPECT_EQ(FootnoteAnchorNumbers(l.First()), (std::vector<int>{1, 2})) << "numbered in text order";
    EXPECT_EQ(NoteLetters(), u"DA") << "each note's text goes with its anchor";

    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op)) << "the move is one step";
    EXPECT_EQ(BodyLetters(), u"abc def");
    EXPECT_EQ(FootnoteAnchorNumbers(l.First()), (std::vector<int>{1, 2}));
    EXPECT_EQ(NoteLetters(), u"AD");
}

TEST_F(BlockMoveNotes, CuttingTheDraggedTextTakesItsNoteAlongAndCarriesTheDropPlace)
{
    // "a" with its footnote cut for a drop before "f", two characters further on in the line.
    caret->SetAnchor(l.First(), 0);
    caret->SetPos(l.First(), 2, caret_mode::kBlock);
    DropMarkerState& marker = DropMarker();
    marker.line = l.First();
    marker.offset = 8;
    std::unique_ptr<KVClipData> clip(CutDraggedBlock(*op));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->m_kind, clip_kind::kTextBlock);
    ASSERT_NE(clip->m_footnoteLines, nullptr);
    std::u16string carried;
    for (KVLine* line = clip->m_footnoteLines->GetHead(); line; line = clip->m_footnoteLines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->kind == node_kind::kText && line->GetNode(i)->Code() == u'A')
                carried += u'A';
    EXPECT_EQ(carried, u"A") << "the note's text goes with the block";
    EXPECT_EQ(BodyLetters(), u"bc def");
    EXPECT_EQ(l.doc.GetFootnoteCount(), 1);
    EXPECT_EQ(FootnoteAnchorNumbers(l.First()), (std::vector<int>{1})) << "the note that stays is the first";
    EXPECT_EQ(NoteLetters(), u"D");
    EXPECT_EQ(marker.line, l.First());
    EXPECT_EQ(marker.offset, 6) << "the drop place moved back by the two nodes taken out";
    clip.reset();
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op));
    EXPECT_EQ(BodyLetters(), u"abc def");
    EXPECT_EQ(NoteLetters(), u"AD");

    // Without a block there is nothing to cut.
    caret->SetPos(l.First(), 1, caret_mode::kCaret);
    EXPECT_EQ(CutDraggedBlock(*op), nullptr);
}

TEST_F(BlockMoveNotes, ABlockWithAnAnchorIsNotMovedIntoANoteText)
{
    KVLine* note = l.doc.FindNoteText(kFootnotes, 2);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Move(0, 2, note, 1), 0);
    EXPECT_EQ(BodyLetters(), u"abc def");
    EXPECT_EQ(FootnoteAnchorNumbers(l.First()), (std::vector<int>{1, 2}));
    EXPECT_EQ(NoteLetters(), u"AD");
    EXPECT_EQ(caret->m_mode, caret_mode::kCaret) << "the caret goes to the drop place";
    EXPECT_EQ(caret->m_line, note);
}

}  // namespace
