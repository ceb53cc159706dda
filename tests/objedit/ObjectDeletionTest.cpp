// Deleting the selected objects, placing new floating frames and the layout properties the
// text-wrap forms exchange with the selection.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFramePropsInfo.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVUndoManager.h"
#include "tests/undo/FrameUndoFixture.h"
#include "undo/KVUndoFrameRecords.h"

namespace {

using ObjectDeletion = FrameUndoFixture;

// Two of three frames are deleted, with the survivor standing between them in the list, so the
// undo has to put each one back at its own place and not merely append them. After the undo the
// restored frames are recognised by frame number, while b, which never left the list, is compared
// by pointer.
TEST_F(ObjectDeletion, SelectedFloatingObjectsGoAsOneUndoStepAndComeBackInTheirOrder)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kEllipse);
    KVFrame* c = AddFrame(frame_kind::kRectangle);
    // Read before the deletion: afterwards a and c may no longer point to live frames, and the
    // number is what identifies a frame when it comes back.
    const DWORD na = a->m_frameNumber, nc = c->m_frameNumber;
    SelectOnly({a, c});
    // Adding the frames may already have marked the document, so the flag is cleared to make the
    // IsModified check below answer for the deletion alone.
    doc.SetModifiedFlag(FALSE);
    op.DeleteSelectedObjects(TRUE);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b}));
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    KVUndoManager& undo = *doc.GetUndoManager();
    // Two objects went but one step is expected. The check is fatal because the next line
    // dereferences the top of the stack.
    ASSERT_EQ(undo.GetUndoStack().count, 1);
    EXPECT_EQ(undo.GetUndoStack().top->code, kUndoDeleteObjectsCode);
    ASSERT_EQ(undo.Undo(&op), 1);
    const std::vector<KVFrame*> back = Order();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->m_frameNumber, na);
    EXPECT_EQ(back[1], b);
    EXPECT_EQ(back[2]->m_frameNumber, nc);
    ASSERT_EQ(undo.Redo(&op), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b}));
}

// The argument FALSE asks for a deletion without an undo record. One recorded deletion comes
// first, so that the empty history at the end is a change and not merely the starting state.
TEST_F(ObjectDeletion, WithoutARecordTheObjectsAreDeletedAndTheHistoryCleared)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kRectangle);
    SelectOnly({b});
    op.DeleteSelectedObjects(TRUE);
    ASSERT_EQ(doc.GetUndoManager()->GetUndoStack().count, 1);
    SelectOnly({a});
    op.DeleteSelectedObjects(FALSE);
    EXPECT_TRUE(Order().empty());
    EXPECT_EQ(doc.GetUndoManager()->GetUndoStack().count, 0) << "an unrecorded deletion cannot be undone past";
}

// Two separate guards are tried with the same frame: first nothing is selected, then the frame is
// selected but the document carries the read-only flag. The list must hold the frame after both
// calls.
TEST_F(ObjectDeletion, NothingIsDeletedFromAReadOnlyDocumentOrWithoutASelection)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    op.DeleteSelectedObjects(TRUE);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a}));
    SelectOnly({a});
    doc.m_flags |= kivdoc_flags::kReadOnly;
    op.DeleteSelectedObjects(TRUE);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a}));
    // The flag is taken off again so that the fixture ends with a writable document.
    doc.m_flags &= ~kivdoc_flags::kReadOnly;
}

// The same insertion is called twice, first with doIt FALSE and then TRUE. Only the second may
// change the list, and with kNoOrder the frame goes to the end of the list, which is the front of
// the stacking.
TEST_F(ObjectDeletion, AFloatingObjectTakesItsAnchorBitsAndKindAtTheFront)
{
    KVFrame* back = AddFrame(frame_kind::kRectangle);
    KVFrame* frame = doc.NewFrame(frame_kind::kEllipse);
    frame->SetRect(RECT{500, 500, 900, 900}, TRUE);
    // Both low bits are set beforehand. Reading 0 from them afterwards shows that the insertion
    // overwrites them with its anchor argument, here 0, and does not just leave them as they were.
    frame->m_flags[1] = 3;
    op.InsertFloatingObject(FALSE, frame, Page(), 0, anchor_kind::kParagraph, KVFrame::kNoOrder);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{back})) << "nothing without doIt";
    op.InsertFloatingObject(TRUE, frame, Page(), 0, anchor_kind::kParagraph, KVFrame::kNoOrder);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{back, frame}));
    EXPECT_EQ(frame->m_pPage, Page());
    EXPECT_EQ(frame->m_flags[1] & 3, 0);
    EXPECT_EQ(frame->m_anchorKind, anchor_kind::kParagraph);
}

// The properties make a round trip: GetFrameProps fills info from the first selected object, some
// fields are changed, and SetFrameProps writes the groups named in changeMask to both objects. The
// second half repeats this with an empty selection, where the document's defaults take the
// objects' place.
TEST_F(ObjectDeletion, FramePropertiesComeFromTheFirstObjectAndGoToEveryObject)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kRectangle);
    a->SetWrapMode(1);
    // Four different values, so that a mixed-up side would show: the bottom margin must read 40,
    // the last member of the RECT.
    a->m_outerMargins = RECT{10, 20, 30, 40};
    b->SetWrapMode(2);
    SelectOnly({a, b});
    KVFramePropsInfo info;
    ASSERT_EQ(selection.GetFrameProps(&doc, &info), 1);
    EXPECT_EQ(info.wrapMode, 1);
    EXPECT_EQ(info.marginBottom, 40);
    EXPECT_EQ(info.oneObject, 0);
    EXPECT_EQ(info.selectedFrame, a);
    // The mask decides what is written: kWrap covers the wrap mode and the behind-text choice,
    // kMargins the outer margins. The two frames started with wrap modes 1 and 2, so reading 0
    // from both proves that both were written.
    info.changeMask = frame_props::kWrap | frame_props::kMargins;
    info.wrapMode = 0;
    info.behindText = 1;
    info.marginLeft = 57;
    selection.SetFrameProps(&doc, &info);
    for (KVFrame* f : {a, b}) {
        EXPECT_EQ(f->GetWrapMode(), 0);
        EXPECT_EQ(f->m_flags[0] & 2, 2) << "behind the text";
        EXPECT_EQ(f->m_outerMargins.left, 57);
    }
    // Without objects the document's default wrap kind changes.
    selection.RemoveAll(FALSE);
    info.changeMask = frame_props::kWrap;
    info.wrapMode = 2;
    selection.SetFrameProps(&doc, &info);
    // Bits 4 and 5 of the document flags hold the default wrap kind. Mode 2 sets bit 5 and clears
    // bit 4, so the shifted and masked value is 2.
    EXPECT_EQ((doc.m_flags >> 4) & 3, 2u);
    // A fresh structure, so the 2 read back comes from the document and not from the info just
    // passed in.
    KVFramePropsInfo defaults;
    ASSERT_EQ(selection.GetFrameProps(&doc, &defaults), 1);
    EXPECT_EQ(defaults.wrapMode, 2);
}

TEST_F(ObjectDeletion, OneSelectedObjectReportsWhetherItStandsAsACharacter)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    SelectOnly({a});
    KVFramePropsInfo info;
    ASSERT_EQ(selection.GetFrameProps(&doc, &info), 1);
    EXPECT_EQ(info.oneObject, 1);
    EXPECT_EQ(info.treatAsChar, 0);
    // The page is taken away by hand to reach the failing result, and put back at the end so that
    // the fixture cleans up a frame that has its page again.
    a->m_pPage = nullptr;
    EXPECT_EQ(selection.GetFrameProps(&doc, &info), 0) << "an object without a page";
    a->SetPage(Page(), 0);
}

// An object placed in the text is held by an anchor node in a line, not by the floating-frame
// list. The line's node count is followed through the test: one more after the insertion, and back
// to the first value once the object is deleted.
TEST_F(ObjectDeletion, AnObjectPlacedInTheTextLeavesItsLine)
{
    KVLine* line = doc.GetFirstTextLine();
    ASSERT_NE(line, nullptr);
    const int nodes = line->GetNodeCount();
    KVFrame* frame = doc.NewFrame(frame_kind::kRectangle);
    frame->SetRect(RECT{0, 0, 600, 400}, TRUE);
    frame->SetPage(Page(), 0);
    ASSERT_NE(op.InsertAnchoredObject(line, 0, frame, FALSE, KVFrame::kNoOrder), nullptr);
    ASSERT_EQ(line->GetNodeCount(), nodes + 1);
    SelectOnly({frame});
    op.DeleteSelectedObjects(TRUE);
    EXPECT_EQ(line->GetNodeCount(), nodes);
    // The anchor went in at index 0, so that is where a leftover would be. The line may have no
    // node there at all, hence the null test before the call.
    EXPECT_FALSE(line->GetNode(0) && line->GetNode(0)->IsObjectAnchor());
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_TRUE(Order().empty()) << "the frame left the floating-frame list";
}

}  // namespace
