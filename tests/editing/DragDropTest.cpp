// Dragging a text block: the drag's copy carries no bookmark marks, the drop puts the text at
// the drop marker's place as the new block and is undone in one step; the marker's segment.
#include <gtest/gtest.h>

#include "docmodel/ActiveDocument.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "editing/DropMarker.h"
#include "tests/editing/FootnoteAnchors.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

// Each test gets a fresh document with the one paragraph "abc def". Its line feed is node 7 and
// reads as "|" in the expected texts.
struct Drag : ::testing::Test {
    Layout l{20000, 40000};
    KVCaret* caret = nullptr;
    void SetUp() override
    {
        l.AddParagraph(u"abc def");
        l.LayOut();
        caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
    }
    // The drop marker is shared state that outlives a test. Without this reset, a place left by
    // one test would let the test without a marker place drop its text.
    void TearDown() override { DropMarker() = DropMarkerState{}; }
    std::u16string All() const
    {
        std::u16string all;
        for (const std::u16string& t : l.Texts())
            all += t;
        return all;
    }
    // Selects the characters from `from` up to but not including `to`, with the caret at the end
    // and the anchor at the start.
    void Select(int from, int to)
    {
        caret->SetPos(l.First(), to, caret_mode::kBlock);
        caret->SetAnchor(l.First(), from);
    }
};

TEST_F(Drag, ACopiedBlockDropsAtTheMarkerAsTheNewBlockAndUndoesInOneStep)
{
    Select(0, 3);
    std::unique_ptr<KVClipData> clip(l.doc.m_kivOp->CopySelectionForDrag());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->m_kind, clip_kind::kTextBlock);
    EXPECT_EQ(clip->m_mode, KVClipData::kPasteMode);
    DropMarker().line = l.First();
    // Offset 7 is just before the line feed, so the copied "abc" is added to the end of the text
    // and the new block runs from 7 to 10.
    DropMarker().offset = 7;
    ASSERT_EQ(l.doc.m_kivOp->DropClipData(clip.get(), TRUE, TRUE, nullptr), 1);
    EXPECT_EQ(All(), u"abc defabc|");
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);
    EXPECT_EQ(caret->m_anchorOffset, 7);
    EXPECT_EQ(caret->m_offset, 10);
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()));
    EXPECT_EQ(All(), u"abc def|");
}

TEST_F(Drag, ADragCopyCarriesNoBookmarkMarks)
{
    KVBookmark* mark = l.doc.m_typesetInfo->m_bookmarks->AddNew(CString(u"b"));
    // The mark for the later place goes in first, since inserting at 1 moves everything behind it.
    // The nodes then read a, mark, b, mark, c, and the block 0 to 5 below covers both marks.
    l.First()->m_pNodes->InsertAt(2, KVCharNode{node_kind::kBookmark, 2, 0, mark->m_id});
    l.First()->m_pNodes->InsertAt(1, KVCharNode{node_kind::kBookmark, 1, 0, mark->m_id});
    // The nodes were changed directly, not through an editing command, so the line has to be
    // marked for layout by hand.
    l.First()->MarkForLayout();
    Select(0, 5);
    std::unique_ptr<KVClipData> clip(l.doc.m_kivOp->CopySelectionForDrag());
    ASSERT_NE(clip, nullptr);
    int marks = 0;
    for (KVLine* line = clip->m_bodyLines->GetHead(); line; line = clip->m_bodyLines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            marks += line->GetNode(i)->kind == node_kind::kBookmark;
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(clip->m_pBookmarks, nullptr);
}

TEST_F(Drag, NothingIsDroppedWithoutAMarkerPlace)
{
    // The selection and its copy are valid here; the marker without a line is what makes the drop
    // return 0 and leave the text alone.
    Select(0, 3);
    std::unique_ptr<KVClipData> clip(l.doc.m_kivOp->CopySelectionForDrag());
    EXPECT_EQ(l.doc.m_kivOp->DropClipData(clip.get(), TRUE, TRUE, nullptr), 0);
    EXPECT_EQ(All(), u"abc def|");
}

TEST_F(Drag, ADroppedFootnoteBringsItsTextAndTheNotesAreNumberedInTextOrder)
{
    // Footnotes after "a" and after "e".
    for (int offset : {5, 1}) {
        // Working from the back keeps offset 5 valid, as a footnote put in at 1 first would shift
        // it. The second insertion also makes the earlier footnote number 2.
        caret->SetPos(l.First(), offset, caret_mode::kCaret);
        ASSERT_EQ(l.doc.m_kivOp->InsertFootnote(), 1);
    }
    ASSERT_EQ(l.doc.GetFootnoteCount(), 2);
    // This pointer is kept across the drop to show that the existing note line is renumbered from
    // 2 to 3, not replaced.
    KVLine* secondText = l.doc.FindNoteText(1, 2);
    ASSERT_NE(secondText, nullptr);
    // "a" and its footnote dropped after "c", between the two anchors.
    Select(0, 2);
    std::unique_ptr<KVClipData> clip(l.doc.m_kivOp->CopySelectionForDrag());
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->m_footnoteLines, nullptr) << "the footnote's text is copied with its anchor";
    DropMarker().line = l.First();
    // The first anchor takes a node of its own: a, anchor, b, c puts offset 4 right after "c". The
    // dropped copy therefore becomes note 2, between the two existing ones.
    DropMarker().offset = 4;
    ASSERT_EQ(l.doc.m_kivOp->DropClipData(clip.get(), TRUE, TRUE, nullptr), 1);
    EXPECT_EQ(l.doc.GetFootnoteCount(), 3);
    EXPECT_EQ(FootnoteAnchorNumbers(l.First()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(secondText->m_noteNumber, 3) << "the note after the drop place moved up";
    EXPECT_NE(l.doc.FindNoteText(1, 2), nullptr);
}

TEST_F(Drag, ACopiedObjectDropsIntoTheTextAsACharacterAndUndoesInOneStep)
{
    KVFrame* shape = l.doc.NewFrame(frame_kind::kRectangle);
    shape->SetRect(RECT{0, 0, 600, 400}, TRUE);
    shape->SetPage(l.Page(1), 0);
    l.doc.GetAnchoredFrameList()->AddTail(shape);
    KVSelectionSet selection;
    // The document's operations hold a plain pointer to this local selection, which is why it is
    // set back to null at the end: the fixture's document outlives the test body.
    l.doc.m_kivOp->m_selection = &selection;
    selection.AddTail(shape);
    caret->m_mode = caret_mode::kObjects;
    std::unique_ptr<KVClipData> clip(l.doc.m_kivOp->CopySelectionForDrag());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->m_kind, clip_kind::kDraggedObject);
    DropMarker().line = l.First();
    DropMarker().offset = 2;
    ASSERT_EQ(l.doc.m_kivOp->DropClipData(clip.get(), FALSE, TRUE, nullptr), 1);
    // The dropped object occupies one node, whose value is the number of the frame it anchors. A
    // number other than the original shape's proves that a new frame was made.
    const KVCharNode* node = l.First()->GetNode(2);
    ASSERT_TRUE(node->IsObjectAnchor());
    EXPECT_NE(node->value, shape->m_frameNumber) << "a copy is dropped";
    EXPECT_EQ(caret->m_mode, caret_mode::kObjects);
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()));
    // After the undo, index 2 holds an ordinary character again.
    EXPECT_FALSE(l.First()->GetNode(2)->IsObjectAnchor());
    l.doc.m_kivOp->m_selection = nullptr;
}

// The copied column holds "bc" and "fg". Dropped at the end of the second line, "bc" goes there
// and "fg" goes into the line below. No block is left selected afterwards, unlike after a drop of
// ordinary text.
TEST(DragColumns, AColumnBlockDropsRowByRowAtTheDropPositionsXAndUndoesInOneStep)
{
    Layout l{20000, 40000};
    for (const char16_t* text : {u"abcd", u"efgh", u"ijkl"})
        l.AddParagraph(text);
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    KVLine* one = l.First();
    KVLine* two = GetNextLineInFlow(one);
    KVLine* three = GetNextLineInFlow(two);
    // The column of the second and third characters of the first two lines.
    caret->SetPos(two, 3, caret_mode::kBlock);
    caret->SetAnchor(one, 1);
    caret->m_columnBlock = 1;
    // The column is bounded by x positions as well as by characters: from the left edge of "b" to
    // the left edge of "d" on the first line.
    caret->m_columnX1 = l.doc.GetCharX(one, 1);
    caret->m_columnX2 = l.doc.GetCharX(one, 3);
    std::unique_ptr<KVClipData> clip(l.doc.m_kivOp->CopySelectionForDrag());
    ASSERT_NE(clip, nullptr);
    DropMarker().line = two;
    DropMarker().offset = 4;
    ASSERT_EQ(l.doc.m_kivOp->DropClipData(clip.get(), TRUE, TRUE, nullptr), 1);
    // This test does not use the fixture, so it must clear the shared marker itself.
    DropMarker() = DropMarkerState{};
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"abcd|", u"efghbc|", u"ijklfg|"}));
    EXPECT_EQ(caret->m_mode, caret_mode::kCaret);
    EXPECT_EQ(caret->m_columnBlock, 0);
    // Four original characters, two dropped ones and the line feed make seven.
    EXPECT_EQ(three->GetNodeCount(), 7);
    // One undo takes every row back.
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()));
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"abcd|", u"efgh|", u"ijkl|"}));
    // With nothing left to undo, the rows cannot have been recorded as separate steps.
    EXPECT_FALSE(l.doc.GetUndoManager()->CanUndo());
}

// A column reaching past the last character of a paragraph's line stops before its line feed,
// as a caret put there would: typing over a column block drawn across a one-line text took the
// feed too, emptied the flow's only line and put the caret on the destroyed line.
TEST(DragColumns, AColumnPastTheTextStopsBeforeTheLineFeed)
{
    Layout l{20000, 40000};
    l.AddParagraph(u"abcd");
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    KVLine* line = l.First();
    caret->SetPos(line, 4, caret_mode::kBlock);
    caret->SetAnchor(line, 0);
    caret->m_columnBlock = 1;
    // The column's right edge lies well past the last character. The line has five nodes, and the
    // span must still end at 4, the index of the line feed.
    caret->m_columnX1 = -12;
    caret->m_columnX2 = l.doc.GetCharX(line, 4) + 3000;
    // Starting at -1 makes a span that was never filled in fail the checks below.
    int from = -1;
    int to = -1;
    ASSERT_TRUE(caret->GetColumnBlockSpan(line, &from, &to));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 4);
    ASSERT_EQ(caret->DeleteBlock(TRUE), 1);
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"|"}));
    // The line feed that stays keeps the paragraph's line alive, so the caret still has a line to
    // stand on.
    EXPECT_EQ(caret->m_line, l.First());
    EXPECT_EQ(caret->m_mode, caret_mode::kCaret);
}

TEST_F(Drag, TheMarkerRunsAcrossTheLineAtTheCharactersPosition)
{
    RECT a{};
    RECT b{};
    // The segment is a vertical stroke: left equals right, and offsets in the same line differ
    // only in x.
    ASSERT_TRUE(DropMarkerSegment(&l.doc, l.First(), 0, &a));
    ASSERT_TRUE(DropMarkerSegment(&l.doc, l.First(), 2, &b));
    EXPECT_EQ(a.left, a.right);
    EXPECT_GT(b.left, a.left);
    EXPECT_LT(a.top, a.bottom);
    EXPECT_EQ(a.top, b.top);
    KVLine unplaced;
    // A line that has no place on a page yields no segment, so the function returns false.
    unplaced.m_position = KVLine::kUnplaced;
    EXPECT_FALSE(DropMarkerSegment(&l.doc, &unplaced, 0, &a));
}

}  // namespace
