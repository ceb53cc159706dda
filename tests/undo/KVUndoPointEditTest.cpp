/*
 * Checks the undo records for point edits and line styles on real frames of a document: a record
 * is made before the edit, the edit is done by hand, and undo must give the old state back. One
 * handler serves both directions, because it exchanges the recorded state with the current one.
 * Some tests go through the document's undo manager, others call the handler directly on a record
 * they own.
 */
#include "undo/KVUndoPointEdit.h"

#include <memory>

#include "FrameUndoFixture.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/DrawGeometry.h"
#include "objedit/KVMoveSelection.h"
#include "undo/KVUndoLineStyle.h"

namespace {
using ShapeEdits = FrameUndoFixture;

std::vector<POINT> PointsOf(KVDrawObj* obj)
{
    int count = 0;
    PointBuffer points = obj->GetPoints(&count);
    return std::vector<POINT>(points.get(), points.get() + count);
}

bool SamePoints(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

TEST_F(ShapeEdits, MovingAPolygonPointIsUndoneAndRedone)
{
    KVFrame* poly = AddFrame(frame_kind::kPolygon, RECT{1000, 1000, 2000, 2000});
    const POINT square[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    Obj(poly)->MakePoly(square, 4);
    POINT corners[4];
    poly->GetCorners(corners);
    KVUndoManager& undo = *doc.GetUndoManager();
    // The record takes the shape as it is now, so it has to be made before MakePoly and SetRect
    // below.
    ASSERT_EQ(undo.Push(kUndoPointEditCode, CreatePointEditUndo(&undo, poly)), 1);
    // The edit: the third point pulled out, the frame grown to hold it.
    const POINT edited[] = {{0, 0}, {1000, 0}, {1500, 1500}, {0, 1000}};
    Obj(poly)->MakePoly(edited, 4);
    poly->SetRect(RECT{1000, 1000, 2500, 2500}, TRUE);

    ASSERT_EQ(undo.Undo(&op), 1);
    EXPECT_TRUE(SamePoints(PointsOf(Obj(poly)), std::vector<POINT>(square, square + 4)));
    EXPECT_TRUE(SameRect(poly->m_rect, RECT{1000, 1000, 2000, 2000}));
    POINT back[4];
    poly->GetCorners(back);
    EXPECT_EQ(back[2].x, corners[2].x);
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{poly}));

    ASSERT_EQ(undo.Redo(&op), 1);
    EXPECT_TRUE(SamePoints(PointsOf(Obj(poly)), std::vector<POINT>(edited, edited + 4)));
    EXPECT_TRUE(SameRect(poly->m_rect, RECT{1000, 1000, 2500, 2500}));
}

TEST_F(ShapeEdits, UndoingThePointEditOfAPictureFlippedByItsHandleFlipsItBack)
{
    KVImgObj* picture = AddPicture(RECT{0, 0, 400, 200});
    std::unique_ptr<KVUndoPointEdit> record(CreatePointEditUndo(nullptr, picture));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->m_items[0]->picture, 1);
    // The right handle dragged across the left edge: the corners swap sides and the picture is
    // shown mirrored.
    picture->FlipCornersHorizontally(picture->m_rect);
    picture->m_pictureFlags |= imgobj::kMirrorX;
    // The first call swaps the unmirrored state in, the second brings the mirrored one back. Only
    // the x flag may change, as the drag crossed the left edge and no other.
    ASSERT_EQ(UndoPointEdit(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(picture->m_pictureFlags & imgobj::kMirrorX, 0);
    EXPECT_EQ(picture->m_pictureFlags & imgobj::kMirrorY, 0) << "the height kept its sign";
    ASSERT_EQ(UndoPointEdit(nullptr, &op, record.get(), 0), 1);
    EXPECT_NE(picture->m_pictureFlags & imgobj::kMirrorX, 0);
}

TEST_F(ShapeEdits, ALineWidthChangeOnAGroupRecordsEachMemberAndUndoSelectsOnlyTheGroup)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* b = AddFrame(frame_kind::kLine, RECT{200, 200, 300, 400});
    SelectOnly({a, b});
    ASSERT_TRUE(op.GroupFrames());
    KVFrame* group = selection.GetHeadObject();
    ASSERT_TRUE(group);
    std::unique_ptr<KVUndoLineStyle> record(CreateLineStyleUndo(nullptr, &selection));
    ASSERT_TRUE(record);
    // One item for the group and one for each of its two members. The item at 1 is marked as a
    // member, and undo leaves the members out of the selection.
    ASSERT_EQ(record->m_items.size(), 3u);
    EXPECT_EQ(record->m_items[1]->member, 1);
    const LONG width = Obj(a)->m_pen.width;
    Obj(a)->m_pen.width = width + 40;
    Obj(b)->m_pen.foreColor = RGB(255, 0, 0);
    // Emptied so that the group found selected afterwards can only have been put there by the
    // undo.
    selection.RemoveAll(FALSE);

    ASSERT_EQ(UndoLineStyle(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Obj(a)->m_pen.width, width);
    EXPECT_NE(Obj(b)->m_pen.foreColor, RGB(255, 0, 0));
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{group}));
    ASSERT_EQ(UndoLineStyle(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Obj(a)->m_pen.width, width + 40);
    EXPECT_EQ(Obj(b)->m_pen.foreColor, RGB(255, 0, 0));
}

TEST_F(ShapeEdits, ALineColourRecordWhoseFramesAreAllGoneFailsSoTheHistoryClears)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    SelectOnly({a});
    KVUndoManager& undo = *doc.GetUndoManager();
    ASSERT_EQ(undo.Push(kUndoLineStyleCode, CreateLineStyleUndo(&undo, &selection)), 1);
    // The selection does not own its frames, so it has to let go of this one before the frame is
    // deleted.
    selection.RemoveAll(FALSE);
    doc.m_bodyFrames->UnlinkAndDelete(a);
    // The record finds none of its frames, and an undo that could change nothing has to report 0.
    EXPECT_EQ(undo.Undo(&op), 0);
    KVSelectionSet none;
    EXPECT_EQ(CreateLineStyleUndo(nullptr, &none), nullptr);
}
}  // namespace
