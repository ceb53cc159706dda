/*
 * Checks the records that own frames taken out of the document: pastes, deletions, new frames and
 * changed frame layouts. A frame belongs either to the document or to the record, and the handlers
 * pass it from one to the other; in a paste or deletion entry a null frame means that the document
 * has it. Such an entry also keeps the page and the preceding frame, by which the frame returns to
 * its place. A record frees the frames it still holds when it goes, so the caret must not remain
 * in one of them.
 */
#include "undo/KVUndoFrameRecords.h"

#include <memory>

#include "FrameUndoFixture.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVUndoManager.h"
#include "imaging/KVImgStack.h"

namespace {
using FrameRecords = FrameUndoFixture;

TEST_F(FrameRecords, UndoingAPasteOfTwoFramesRemovesBothAndRedoPutsThemBackInOrder)
{
    KVFrame* before = AddFrame(frame_kind::kRectangle);
    KVFrame* first = AddFrame(frame_kind::kEllipse);
    KVFrame* second = AddFrame(frame_kind::kLine);
    KVFrame* after = AddFrame(frame_kind::kRectangle);
    SelectOnly({first, second});
    std::unique_ptr<KVUndoPasteFrameItem> record(CreatePasteFramesUndo(nullptr, &op));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->m_entries.size(), 2u);
    // The place is kept as the number of the neighbour behind it, not as a pointer or an index.
    EXPECT_EQ(record->m_entries[0]->previous, before->m_frameNumber);
    EXPECT_EQ(record->m_entries[0]->frame, nullptr) << "the pasted frames stay in the document";

    ASSERT_EQ(UndoPasteFrames(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{before, after}));
    EXPECT_TRUE(selection.IsEmpty());
    ASSERT_EQ(record->m_entries.size(), 2u);
    // Undo moved the frames themselves into the record, so the same pointers come back later and
    // no copy is made.
    EXPECT_EQ(record->m_entries[1]->frame, second);

    // A paste taken back is in the same state as a deletion, so the undo of a deletion serves as
    // the redo of the paste.
    ASSERT_EQ(UndoDeleteObjects(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{before, first, second, after}));
    EXPECT_EQ(selection.GetCount(), 2);
    // Ownership is back with the document; a pointer left here would let the record free a frame
    // still in use.
    EXPECT_EQ(record->m_entries[0]->frame, nullptr);

    // Selected the other way round, the two still come back in their order.
    SelectOnly({second, first});
    record.reset(CreatePasteFramesUndo(nullptr, &op));
    ASSERT_EQ(UndoPasteFrames(nullptr, &op, record.get(), 0), 1);
    ASSERT_EQ(UndoDeleteObjects(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{before, first, second, after}));
}

TEST_F(FrameRecords, UndoingADeletionOnAPageOnePastTheLastAddsThePageFirst)
{
    ASSERT_TRUE(doc.InsertPage(1, FALSE));
    ASSERT_EQ(doc.GetPageCount(), 2);
    KVFrame* frame = AddFrame(frame_kind::kRectangle, RECT{100, 100, 200, 200}, 2);
    const DWORD number = frame->m_frameNumber;
    SelectOnly({frame});
    // Unlike CreatePasteFramesUndo, this one does the deletion while it makes the record: the
    // frame can no longer be found right after it.
    std::unique_ptr<KVUndoPasteFrameItem> record(CreateObjectItemUndo(nullptr, &op));
    ASSERT_TRUE(record);
    EXPECT_EQ(FindObjectById(&doc, number), nullptr);
    EXPECT_EQ(record->m_entries[0]->page, 2);
    // The emptied last page goes.
    doc.m_bodyPages->DeletePages(2, 1, TRUE);
    ASSERT_EQ(doc.GetPageCount(), 1);

    ASSERT_EQ(UndoDeleteObjects(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(doc.GetPageCount(), 2);
    ASSERT_EQ(FindObjectById(&doc, number), frame);
    EXPECT_EQ(frame->m_pPage, Page(2));
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{frame}));

    // Deleted again by redo; the record then owns it and frees it with itself.
    ASSERT_EQ(RedoDeleteObjects(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(FindObjectById(&doc, number), nullptr);
    KVUndoPasteFrameItem empty;
    EXPECT_EQ(UndoDeleteObjects(nullptr, &op, &empty, 0), 0);
}

TEST_F(FrameRecords, ADeletedPictureGivesItsImageBackOnceWhenTheRecordGoes)
{
    KVImgObj* picture = AddPicture();
    const LONG id = picture->m_imageId;
    SelectOnly({picture});
    {
        // The block ends the record's life before the image stack is checked.
        std::unique_ptr<KVUndoPasteFrameItem> record(CreateObjectItemUndo(nullptr, &op));
        ASSERT_TRUE(record);
        EXPECT_TRUE(picture->IsRetired());
        ASSERT_EQ(UndoDeleteObjects(nullptr, &op, record.get(), 0), 1);
        EXPECT_FALSE(picture->IsRetired());
        ASSERT_EQ(RedoDeleteObjects(nullptr, &op, record.get(), 0), 1);
    }
    // The stack no longer counts a reference of the deleted frame.
    EXPECT_EQ(doc.m_imageStack->FindItem(id), nullptr);
}

TEST_F(FrameRecords, NewFrameUndoTakesTheFrameOutAndRedoPutsItBack)
{
    KVFrame* before = AddFrame(frame_kind::kRectangle);
    KVFrame* added = AddFrame(frame_kind::kEllipse);
    std::unique_ptr<KVUndoNewFrame> record(CreateNewFrameUndo(nullptr, &op, added, FALSE));
    ASSERT_TRUE(record);
    ASSERT_EQ(UndoNewFrame(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{before}));
    ASSERT_EQ(RedoNewFrame(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{before, added}));
    // The redo also selects the frame, though the test had selected nothing when the record was
    // made.
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{added}));
    ASSERT_EQ(UndoNewFrame(nullptr, &op, record.get(), 0), 1);  // the record frees it
}

TEST_F(FrameRecords, FrameLayoutUndoPutsTheCopyInPlaceAndRedoTheEditedFrame)
{
    KVFrame* before = AddFrame(frame_kind::kRectangle);
    KVFrame* frame = AddFrame(frame_kind::kEllipse, RECT{0, 0, 500, 500});
    KVFrame* after = AddFrame(frame_kind::kLine);
    const DWORD number = frame->m_frameNumber;
    SelectOnly({frame});
    KVUndoManager& undo = *doc.GetUndoManager();
    // The copy is taken here, before the edits, so it keeps wrap mode 0 while the frame itself
    // goes on to mode 2.
    ASSERT_EQ(PushFrameLayoutUndo(&undo, &op, &selection), 1);
    frame->SetWrapMode(2);
    frame->m_outerMargins = {10, 10, 10, 10};
    ASSERT_EQ(undo.Undo(&op), 1);
    KVFrame* copy = FindObjectById(&doc, number);
    ASSERT_TRUE(copy);
    // The undo does not change the edited frame back: the copy takes its number and its place
    // between the neighbours, and the edited frame waits in the record for the redo.
    EXPECT_NE(copy, frame);
    EXPECT_EQ(copy->GetWrapMode(), 0);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{before, copy, after}));
    ASSERT_EQ(undo.Redo(&op), 1);
    EXPECT_EQ(FindObjectById(&doc, number), frame);
    EXPECT_EQ(frame->GetWrapMode(), 2);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{before, frame, after}));
}

// The frame a layout undo or redo puts its copy in place of stays in the record, which frees it
// with its lines when it goes: a caret in its text leaves it (the random-use run found typing
// read the caret's freed line after it cleared the redo history holding such a frame).
TEST_F(FrameRecords, FrameLayoutUndoAndRedoTakeTheCaretOutOfTheFrameThatGoesIntoTheRecord)
{
    KVFrame* frame = doc.CreateTextFrame(Page(), RECT{1000, 1000, 3000, 2000});
    ASSERT_NE(frame, nullptr);
    doc.m_bodyFrames->AddTail(frame);
    const DWORD number = frame->m_frameNumber;
    KVCaret* caret = doc.GetCaret();
    KVUndoManager& undo = *doc.GetUndoManager();
    // Follows the caret from its line through the line list to the frame that holds the text; null
    // if a link is missing.
    auto holderOfCaret = [&] {
        return caret->m_line && caret->m_line->m_pOwner ? caret->m_line->m_pOwner->m_pOwnerFrame : nullptr;
    };
    SelectOnly({frame});
    ASSERT_EQ(PushFrameLayoutUndo(&undo, &op, &selection), 1);
    frame->SetWrapMode(2);
    for (bool undoing : {true, false}) {
        SCOPED_TRACE(undoing ? "undo" : "redo");
        // Looked up afresh in each pass: the undo replaces the edited frame, the redo replaces the
        // copy.
        KVFrame* leaving = FindObjectById(&doc, number);
        ASSERT_NE(leaving, nullptr);
        caret->SetToFrameStart(leaving, FALSE);
        ASSERT_EQ(holderOfCaret(), leaving);
        ASSERT_EQ(undoing ? undo.Undo(&op) : undo.Redo(&op), 1);
        ASSERT_NE(FindObjectById(&doc, number), leaving);
        EXPECT_NE(holderOfCaret(), leaving) << "the caret left the frame the record keeps";
        EXPECT_EQ(caret->m_mode, caret_mode::kNone);
    }
    // The record goes with the frame it kept.
    undo.Clear();
    // The frame in the record is gone by now, so holderOfCaret below would follow a freed line if
    // the caret had stayed in it.
    ASSERT_NE(caret->m_line, nullptr);
    EXPECT_NE(holderOfCaret(), nullptr);
}

TEST_F(FrameRecords, HandlersRefuseWithoutDocumentOrSelection)
{
    KVUndoPasteFrameItem item;
    KVUndoNewFrame added;
    KVUndoFrameLayout layout;
    KVKivOp bare;
    // Two refusals: no edit context at all, and one that was given neither document nor selection.
    // The cast gives both list elements one type.
    for (KVKivOp* context : {static_cast<KVKivOp*>(nullptr), &bare}) {
        EXPECT_EQ(UndoPasteFrames(nullptr, context, &item, 0), 0);
        EXPECT_EQ(UndoDeleteObjects(nullptr, context, &item, 0), 0);
        EXPECT_EQ(UndoNewFrame(nullptr, context, &added, 0), 0);
        EXPECT_EQ(RedoNewFrame(nullptr, context, &added, 0), 0);
        EXPECT_EQ(UndoFrameLayout(nullptr, context, &layout, 0), 0);
    }
    // op is complete here, but the test selected nothing, so there is no frame to record.
    EXPECT_EQ(CreateObjectItemUndo(nullptr, &op), nullptr) << "nothing selected";
}
}  // namespace
