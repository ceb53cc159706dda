/*
 * Drives the undo record of a released caption through the undo manager. The fixture builds the
 * state after the release, with the object's number in the anchor node and the caption frame
 * outside the body frames; undo swaps the two and links the object to the caption, and redo
 * reverses that. The later tests cover a record without frames and a record whose object was
 * replaced by another undo.
 */
#include "undo/KVAnchorUndoRecord.h"

#include <gtest/gtest.h>

#include "tests/layout/LayoutFixture.h"
#include "docmodel/KVSelectionSet.h"
#include "undo/KVUndoFrameRecords.h"
#include "docmodel/KVUndoManager.h"

using layout_test::Layout;

namespace {

// Mask for the two bits of m_flags[1] the tests watch: undo leaves 0x08 of them set, redo leaves
// 0.
constexpr BYTE kCaptionBits = 0x0C;

// An object placed in the text after its caption was released: the anchor node names it.
struct Released : Layout {
    KVLine* line;
    KVFrame* object;
    KVFrame* caption;
    Released() : Layout(9000, 12000)
    {
        line = AddParagraph(u"ab");
        object = doc.NewFrame(frame_kind::kRectangle);
        object->m_flags[1] |= 1;
        object->SetRect(RECT{0, 0, 300, 200}, TRUE);
        object->SetPage(Page(1), 0);
        doc.m_bodyFrames->AddTail(object);
        // The node goes between a and b, at index 1, which is where AnchorValue reads it.
        line->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, object->m_frameNumber});
        // The caption is neither added to m_bodyFrames nor named by a node, so whoever holds the
        // pointer must look after it.
        caption = doc.NewFrame(frame_kind::kTextFrame);
        caption->m_flags[1] |= 1;
        caption->SetRect(RECT{0, 0, 300, 500}, TRUE);
        caption->SetPage(Page(1), 0);
        doc.InitFrameLines(caption, FALSE);
        LayOut();
    }
    DWORD AnchorValue() const { return line->GetNode(1)->value; }
};

}  // namespace

TEST(CaptionUndo, UndoPutsTheCaptionFrameBackInTheObjectsPlaceAndRedoReleasesItAgain)
{
    Released t;
    // The record owns the caption while it is out of the document. Undo gives it to the body
    // frames and clears m_ownsFrame; redo takes it back and sets the flag again.
    auto* record = new KVAnchorUndoRecord(1, t.caption, t.object, 1);
    ASSERT_TRUE(record->m_ownsFrame);
    KVUndoManager* undo = t.doc.GetUndoManager();
    ASSERT_EQ(undo->Push(kUndoReleaseCaption, record), 1);
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.AnchorValue(), t.caption->m_frameNumber);
    EXPECT_TRUE(t.doc.m_bodyFrames->Contains(t.caption));
    EXPECT_EQ(t.object->m_flags[1] & kCaptionBits, 0x08);
    EXPECT_EQ(t.object->m_linkId, t.caption->m_frameNumber);
    EXPECT_FALSE(record->m_ownsFrame);
    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.AnchorValue(), t.object->m_frameNumber);
    EXPECT_FALSE(t.doc.m_bodyFrames->Contains(t.caption));
    EXPECT_EQ(t.object->m_flags[1] & kCaptionBits, 0);
    EXPECT_EQ(t.object->m_linkId, 0u);
    EXPECT_TRUE(record->m_ownsFrame);
}

TEST(CaptionUndo, ARecordIsOnlyMadeWithItsFramesAndTheOperationsRefuseWithoutThem)
{
    KVAnchorUndoRecord empty(0, nullptr, nullptr, 0);
    EXPECT_EQ(empty.m_captionFrame, nullptr);
    EXPECT_FALSE(empty.m_ownsFrame);
    EXPECT_EQ(ReplaceFrameByObject(nullptr, &empty), 0);
    Released t;
    EXPECT_EQ(RestoreCaptionFrame(t.doc.m_kivOp.get(), &empty), 0);
    EXPECT_EQ(ReplaceFrameByObject(t.doc.m_kivOp.get(), nullptr), 0);
    // No record took this caption over, so the test frees it.
    delete t.caption;
}

TEST(CaptionUndo, AReleaseUndoneAfterAFrameLayoutUndoActsOnTheFrameNowInTheDocument)
{
    Released t;
    KVUndoManager* undo = t.doc.GetUndoManager();
    auto* release = new KVAnchorUndoRecord(1, t.caption, t.object, 1);
    ASSERT_EQ(undo->Push(kUndoReleaseCaption, release), 1);
    KVSelectionSet* selection = t.doc.m_kivOp->Selection();
    ASSERT_NE(selection, nullptr);
    selection->AddTail(t.object);
    // Pushed after the release, so it is undone first.
    ASSERT_EQ(PushFrameLayoutUndo(undo, t.doc.m_kivOp.get(), selection), 1);
    // The layout undo puts a copy of the object in its place.
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    KVFrame* now = t.doc.FindFrameById(t.object->m_frameNumber);
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now, t.object);
    // The record must follow the object to its copy, or the next undo would set the flags and link
    // on a frame no longer in the document.
    EXPECT_EQ(release->m_object, now);
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.AnchorValue(), t.caption->m_frameNumber);
    EXPECT_EQ(now->m_flags[1] & kCaptionBits, 0x08);
    EXPECT_EQ(now->m_linkId, t.caption->m_frameNumber);
}
