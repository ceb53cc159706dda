/*
 * Drives the undo records for placing frames: moves, drags, order, grouping, flips, alignment,
 * locks and picture settings. A typical test makes a record, changes the frames, then calls the
 * handlers directly with a null manager and checks the result; the nudge test goes through the
 * document's undo manager instead. Records that keep old state must be made before the change,
 * while those of the nudge run and the grouping are made after it, from a distance and from the
 * finished group. Several handlers exchange state with the record, so a second call of the same
 * undo acts as the redo.
 */
#include "undo/KVUndoFramePlacement.h"

#include <memory>
#include <vector>

#include "FrameUndoFixture.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/DrawGeometry.h"
#include "imaging/KVUndoImage.h"
#include "objedit/KVMoveSelection.h"
#include "undo/ImageRecordHandlers.h"
#include "undo/KVUndoShapeRecords.h"

namespace {
using Placement = FrameUndoFixture;

TEST_F(Placement, TenNudgesUndoneAtOnceMoveTheFrameBackByTheirTotal)
{
    KVFrame* frame = AddFrame(frame_kind::kRectangle);
    SelectOnly({frame});
    KVUndoManager& undo = *doc.GetUndoManager();
    for (int i = 0; i < 10; ++i) {
        frame->SetRect(RECT{frame->m_rect.left + 15, frame->m_rect.top, frame->m_rect.right + 15, frame->m_rect.bottom}, TRUE);
        // The record carries the distance so far, 15, then 30, up to 150, not the last step of 15.
        // Since the run collapses into one step, that total is what undo subtracts: 1150 back to
        // 1000. Adding the totals up would move the frame by 825.
        ASSERT_EQ(undo.PushTyping(kUndoMoveFramesCode, CreateFrameMoveUndo(&undo, &selection, 1, 1, 15 * (i + 1), 0)), 1);
    }
    EXPECT_EQ(undo.GetUndoStack().count, 1) << "a run of nudges is one step";
    ASSERT_EQ(undo.Undo(&op), 1);
    EXPECT_EQ(frame->m_rect.left, 1000);
    ASSERT_EQ(undo.Redo(&op), 1);
    EXPECT_EQ(frame->m_rect.left, 1150);
}

// Frames moved together whose anchors stood side by side in a line go back to their places in
// the order they stood there, whatever order the selection lists them in. Put back one by one,
// each anchor taken out and put in again shifted the places of the others, and the last one
// went in behind the paragraph end.
TEST_F(Placement, FramesMovedTogetherTakeTheirAnchorsBackSideBySide)
{
    enum class Move { kNudge, kDrag };
    for (const Move move : {Move::kNudge, Move::kDrag}) {
        SCOPED_TRACE(move == Move::kNudge ? "nudged" : "dragged");
        KVLine* line = doc.GetFirstTextLine();
        ASSERT_EQ(line->GetNodeCount(), 1);  // the paragraph end
        KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{1000, 1000, 2000, 2000});
        KVFrame* b = AddFrame(frame_kind::kEllipse, RECT{3000, 1000, 4000, 2000});
        KVFrame* c = AddFrame(frame_kind::kRectangle, RECT{5000, 1000, 6000, 2000});
        // The last node is the paragraph end, so inserting at count - 1 puts each anchor in front
        // of it: a at 0, b at 1, c at 2.
        for (KVFrame* f : {a, b, c})
            ASSERT_TRUE(f->ReattachAt(line, line->GetNodeCount() - 1));
        // Reads the line as numbers, one per node, with 0 for a node that is not an anchor, so one
        // comparison checks the anchors' places and the paragraph end.
        const auto anchors = [&] {
            std::vector<DWORD> numbers;
            for (int i = 0; i < line->GetNodeCount(); ++i)
                numbers.push_back(line->GetNode(i)->IsObjectAnchor() ? line->GetNode(i)->value : 0);
            return numbers;
        };
        const std::vector<DWORD> before = anchors();
        ASSERT_EQ(before, (std::vector<DWORD>{a->m_frameNumber, b->m_frameNumber, c->m_frameNumber, 0}));
        // Listed in another order than the a, b, c of the line, so a handler that followed the
        // selection would put the anchors back wrongly.
        SelectOnly({b, c, a});
        // One of the two stays null, by the kind of move. The nudge record is made with a distance
        // of 0, so its undo has the anchors to restore and no shift to take back.
        std::unique_ptr<KVUndoFrameList> nudge;
        std::unique_ptr<KVUndoDragFrames> drag;
        if (move == Move::kNudge)
            nudge.reset(CreateFrameMoveUndo(nullptr, &selection, 1, 1, 0, 0));
        else
            drag.reset(CreateDragUndo(nullptr, &selection));
        ASSERT_TRUE(nudge || drag);
        // The move took the first frame's anchor out of the line, into the text of a frame it
        // went over.
        KVFrame* box = AddFrame(frame_kind::kTextFrame, RECT{1000, 3000, 6000, 4000});
        doc.InitFrameLines(box, FALSE);
        ASSERT_NE(box->GetFirstLine(), nullptr);
        ASSERT_TRUE(a->ReattachAt(box->GetFirstLine(), 0));
        ASSERT_EQ(move == Move::kNudge ? UndoMoveFrames(nullptr, &op, nudge.get(), 0) : UndoDragFrames(nullptr, &op, drag.get(), 0), 1);
        EXPECT_EQ(anchors(), before);
        selection.RemoveAll(FALSE);
        // The second pass starts from the same line and asserts that it holds only the paragraph
        // end, so the anchors must come out before the frames are deleted.
        for (KVFrame* f : {a, b, c, box}) {
            f->DetachFromText();
            doc.m_bodyFrames->UnlinkAndDelete(f);
        }
    }
}

TEST_F(Placement, BringToFrontOfAFrameBehindTheTextIsUndoneToItsPlaceAndBehindTheText)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kEllipse);
    KVFrame* c = AddFrame(frame_kind::kLine);
    a->m_flags[0] |= 2;
    SelectOnly({a});
    std::unique_ptr<KVUndoFrameList> record(CreateZOrderUndo(nullptr, &selection));
    ASSERT_TRUE(record);
    // a is the backmost frame, and -1 says that no frame comes before it.
    EXPECT_EQ(record->m_items[0].previous, -1);
    // The redo handler does the command itself here: it moves the frame and clears the
    // behind-the-text flag, which the undo must set again.
    ASSERT_EQ(RedoBringToFront(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b, c, a}));
    EXPECT_EQ(a->m_flags[0] & 2, 0);
    ASSERT_EQ(UndoBringToFront(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a, b, c}));
    EXPECT_EQ(a->m_flags[0] & 2, 2);

    // To the back and back again after the frame that preceded it.
    SelectOnly({c});
    record.reset(CreateZOrderUndo(nullptr, &selection));
    ASSERT_EQ(RedoSendToBack(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{c, a, b}));
    ASSERT_EQ(UndoSendToBack(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a, b, c}));
}

TEST_F(Placement, OneStepForwardAndBackExchangeNeighbours)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kEllipse);
    KVFrame* c = AddFrame(frame_kind::kLine);
    SelectOnly({a});
    std::unique_ptr<KVUndoFrameList> record(CreateZOrderUndo(nullptr, &selection));
    // One step exchanges a with b and leaves c alone; to the front it would have passed both.
    ASSERT_EQ(RedoBringForward(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b, a, c}));
    ASSERT_EQ(UndoBringForward(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a, b, c}));
    // The front frame has nothing to pass: it only comes out from behind the text.
    c->m_flags[0] |= 2;
    SelectOnly({c});
    record.reset(CreateZOrderUndo(nullptr, &selection));
    ASSERT_EQ(RedoBringForward(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a, b, c}));
    EXPECT_EQ(c->m_flags[0] & 2, 0);
}

TEST_F(Placement, AGroupKeepsItsNumberThroughUndoAndRedoOfGrouping)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* b = AddFrame(frame_kind::kEllipse, RECT{200, 200, 300, 400});
    SelectOnly({a, b});
    KVFrame* group = op.GroupSelection();
    ASSERT_TRUE(group);
    const DWORD number = group->m_frameNumber;
    std::unique_ptr<KVUndoFrameList> record(CreateGroupUndo(nullptr, group));
    ASSERT_TRUE(record);

    ASSERT_EQ(UndoGroup(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(FindObjectById(&doc, number), nullptr);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a, b}));
    // The group frame is gone now, but the record still lists both members, so the redo can gather
    // them again.
    ASSERT_EQ(record->m_items.size(), 2u);

    ASSERT_EQ(RedoGroup(nullptr, &op, record.get(), 0), 1);
    // Looked up by number because the old pointer may be dead after the undo. Records refer to
    // frames by number, so the rebuilt group must have the same one.
    KVFrame* again = FindObjectById(&doc, number);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->m_kind, frame_kind::kGroup);
    EXPECT_EQ(again->GetMemberList()->GetCount(), 2);
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{again}));
    // The union of the members: {0, 0, 100, 100} and {200, 200, 300, 400} span {0, 0, 300, 400}.
    EXPECT_TRUE(SameRect(again->m_rect, RECT{0, 0, 300, 400}));

    // Ungrouping: the group comes back under its number.
    std::unique_ptr<KVUndoUngroup> ungroup(CreateUngroupUndo(nullptr, &selection));
    ASSERT_TRUE(ungroup);
    ASSERT_EQ(RedoUngroup(nullptr, &op, ungroup.get(), 0), 1);
    EXPECT_EQ(FindObjectById(&doc, number), nullptr);
    ASSERT_EQ(UndoUngroup(nullptr, &op, ungroup.get(), 0), 1);
    ASSERT_TRUE(FindObjectById(&doc, number));
    // The group gone since: the undo fails.
    record->m_groupNumber = 999999;
    EXPECT_EQ(UndoGroup(nullptr, &op, record.get(), 0), 0);
}

TEST_F(Placement, UndoingAPictureDragRestoresRectangleRotationAndFlips)
{
    KVImgObj* picture = AddPicture(RECT{0, 0, 400, 200});
    SelectOnly({picture});
    std::unique_ptr<KVUndoDragFrames> record(CreateDragUndo(nullptr, &selection));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->m_items.size(), 1u);
    ASSERT_TRUE(record->m_items[0]->picture);
    // The drag: moved, rotated by 90 degrees and mirrored.
    picture->SetRect(RECT{1000, 1000, 1400, 1200}, TRUE);
    picture->SetRotationAngle(90);
    picture->m_pictureFlags |= imgobj::kMirrorX;
    // Read back after the turn, so the later comparison holds whatever SetRotationAngle does to
    // the rectangle.
    const RECT dragged = picture->m_rect;

    ASSERT_EQ(UndoDragFrames(nullptr, &op, record.get(), 0), 1);
    EXPECT_TRUE(SameRect(picture->m_rect, RECT{0, 0, 400, 200})) << picture->m_rect.left << " " << picture->m_rect.top;
    EXPECT_EQ(picture->GetRotationAngle(), 0);
    EXPECT_EQ(picture->m_pictureFlags & imgobj::kMirrorX, 0);
    // The first call left the dragged state in the record, so calling the same handler again
    // brings the drag back.
    ASSERT_EQ(UndoDragFrames(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(picture->GetRotationAngle(), 90);
    EXPECT_NE(picture->m_pictureFlags & imgobj::kMirrorX, 0);
    EXPECT_TRUE(SameRect(picture->m_rect, dragged));

    KVUndoDragFrames empty;
    EXPECT_EQ(UndoDragFrames(nullptr, &op, &empty, 0), 0);
}

TEST_F(Placement, DraggingAGroupRecordsItsMembersWithTheirShapes)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* b = AddFrame(frame_kind::kPolygon, RECT{200, 200, 300, 400});
    const POINT triangle[] = {{0, 0}, {100, 0}, {50, 200}};
    Obj(b)->MakePoly(triangle, 3);
    SelectOnly({a, b});
    ASSERT_TRUE(op.GroupFrames());
    KVFrame* group = selection.GetHeadObject();
    ASSERT_TRUE(group);
    std::unique_ptr<KVUndoDragFrames> record(CreateDragUndo(nullptr, &selection));
    ASSERT_TRUE(record);
    // Three items for one selected frame: the group and its two members. Item 1 is marked as a
    // member, and members must not end up in the selection.
    ASSERT_EQ(record->m_items.size(), 3u);
    EXPECT_EQ(record->m_items[1]->member, 1);
    const POINT moved[] = {{0, 0}, {200, 0}, {100, 400}};
    Obj(b)->MakePoly(moved, 3);
    b->SetRect(RECT{400, 400, 600, 800}, TRUE);
    ASSERT_EQ(UndoDragFrames(nullptr, &op, record.get(), 0), 1);
    EXPECT_TRUE(SameRect(b->m_rect, RECT{200, 200, 300, 400}));
    int count = 0;
    PointBuffer points = Obj(b)->GetPoints(&count);
    ASSERT_EQ(count, 3);
    // The apex of the recorded triangle is (50, 200); 400 here would mean that the rectangle came
    // back without the points.
    EXPECT_EQ(points[2].y, 200);
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{group})) << "members are not selected";
}

TEST_F(Placement, FlipUndoFlipsTheRecordedFramesAgain)
{
    KVFrame* line = AddFrame(frame_kind::kLine, RECT{0, 0, 100, 100});
    POINT corners[4];
    line->GetCorners(corners);
    SelectOnly({line});
    std::unique_ptr<KVUndoFrameList> record(CreateFlipUndo(nullptr, &selection, 0, 1));
    op.FlipSelectionHorizontal();
    POINT flipped[4];
    line->GetCorners(flipped);
    // Mirrored about one past the edges' sum (the width is even).
    EXPECT_EQ(flipped[0].x, corners[1].x + 1);
    // With nothing selected the handler has to take the frame from the record, and it must select
    // it again.
    selection.RemoveAll(FALSE);
    ASSERT_EQ(UndoFlip(nullptr, &op, record.get(), 0), 1);
    POINT back[4];
    line->GetCorners(back);
    EXPECT_EQ(back[0].x, corners[0].x);
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{line}));
}

TEST_F(Placement, AlignAndSizeExchangeRectanglesAndSkipLockedFrames)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* locked = AddFrame(frame_kind::kEllipse, RECT{500, 500, 600, 600});
    locked->m_flags[0] |= 1;
    SelectOnly({a, locked});
    std::unique_ptr<KVUndoFrameList> align(CreateAlignSizeUndo(nullptr, &selection));
    ASSERT_TRUE(align);
    // The value 1 in the first flag byte locks a frame, and the locked ellipse gets no item, so
    // the undo has nothing to move it by.
    ASSERT_EQ(align->m_items.size(), 1u);
    a->SetRect(RECT{300, 50, 400, 150}, TRUE);
    // The handler exchanges rectangles: the frame gets {0, 0, 100, 100} and the record keeps {300,
    // 50, 400, 150}, which the next call puts back.
    ASSERT_EQ(UndoAlignFrames(nullptr, &op, align.get(), 0), 1);
    EXPECT_TRUE(SameRect(a->m_rect, RECT{0, 0, 100, 100}));
    ASSERT_EQ(UndoAlignFrames(nullptr, &op, align.get(), 0), 1);
    EXPECT_TRUE(SameRect(a->m_rect, RECT{300, 50, 400, 150}));

    SelectOnly({a});
    std::unique_ptr<KVUndoFrameList> size(CreateAlignSizeUndo(nullptr, &selection));
    a->SetRect(RECT{300, 50, 900, 950}, TRUE);
    ASSERT_EQ(UndoSizeFrames(nullptr, &op, size.get(), 0), 1);
    EXPECT_TRUE(SameRect(a->m_rect, RECT{300, 50, 400, 150}));
    // Every frame gone: nothing could be selected, so the undo fails.
    selection.RemoveAll(FALSE);
    doc.m_bodyFrames->UnlinkAndDelete(a);
    EXPECT_EQ(UndoSizeFrames(nullptr, &op, size.get(), 0), 0);
}

TEST_F(Placement, UndoingALockOfTwoFramesOneDeletedSinceUnlocksTheOther)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kEllipse);
    SelectOnly({a, b});
    std::unique_ptr<KVUndoFrameValues> record(CreateFrameLockUndo(nullptr, &selection));
    ASSERT_TRUE(record);
    a->m_flags[0] |= 1;
    b->m_flags[0] |= 1;
    selection.RemoveAll(FALSE);
    doc.m_bodyFrames->UnlinkAndDelete(b);
    // The frame that is gone is passed over; one found is enough for success, whereas the size
    // undo above fails when none is left.
    ASSERT_EQ(UndoFrameLock(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(a->m_flags[0] & 1, 0);
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{a}));
    ASSERT_EQ(UndoFrameLock(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(a->m_flags[0] & 1, 1);
    EXPECT_EQ(UndoFrameLock(nullptr, nullptr, record.get(), 0), 1) << "even without a document";
}

TEST_F(Placement, PictureSettingsUndoAndRedoExchangeTheTransparentColourAndRectangle)
{
    KVImgObj* picture = AddPicture(RECT{0, 0, 400, 200});
    std::unique_ptr<KVUndoImage> record(CreateImageUndo(nullptr, picture));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->m_items[0].number, picture->m_frameNumber);
    picture->m_transparentColor = 0x123456;
    picture->m_brightness = 40;
    picture->SetRect(RECT{0, 0, 800, 400}, TRUE);
    // The current settings go into the record as the old ones come out, which is how the redo
    // finds colour 0x123456 and the larger rectangle.
    ASSERT_EQ(UndoImage(nullptr, &op, record.get(), 1), 1);
    EXPECT_EQ(picture->m_transparentColor, 0xFFFFFFFFu);
    EXPECT_EQ(picture->m_brightness, 0);
    EXPECT_TRUE(SameRect(picture->m_rect, RECT{0, 0, 400, 200}));
    ASSERT_EQ(RedoImage(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(picture->m_transparentColor, 0x123456u);
    EXPECT_TRUE(SameRect(picture->m_rect, RECT{0, 0, 800, 400}));
    // Unlike the lock undo, this one fails without an edit context.
    EXPECT_EQ(UndoImage(nullptr, nullptr, record.get(), 0), 0);
}
}  // namespace
