// A group resized by a handle: scaled about the fixed corner with its members, on the pixel grid,
// refused when it would be 9 twips or less, mirrored members for a negative factor; and a table
// in the text resized where its caret lies between two parts of a split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVUndoManager.h"
#include "objedit/KVResizeHandles.h"
#include "objedit/ObjectEditing.h"
#include "tests/objedit/SplitTableSeamFixture.h"
#include "tests/undo/FrameUndoFixture.h"
#include "undo/KVUndoFramePlacement.h"

namespace {

std::string Text(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// Resize code 1: the top-left corner stays.
constexpr int kTopLeftFixed = 1;
// Resize code 3: the bottom-right corner stays.
constexpr int kBottomRightFixed = 3;

// Builds groups through the grouping command and resizes them with the factors passed in directly,
// so no pointer drag is needed. The tests set the resize code by hand to say which corner stays.
struct GroupResize : FrameUndoFixture {
    void SetUp() override
    {
        FrameUndoFixture::SetUp();
        op.ComputePagePositions(doc.GetPageArray(), 1);
    }
    // A group of the frames, made by the grouping command.
    KVFrame* Group(std::initializer_list<KVFrame*> frames)
    {
        SelectOnly(frames);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(op.GroupFrames());
        // Grouping leaves the new group at the head of the selection.
        return selection.GetHeadObject();
    }
    std::vector<RECT> Members(KVFrame* group)
    {
        std::vector<RECT> rects;
        KVFrameList* list = group->GetMemberList();
        // A frame without a member list gives an empty result. The rectangles come in list order,
        // which the tests use to tell the members apart.
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            rects.push_back(f->m_rect);
        return rects;
    }
    // Whether every edge lies on the device pixel grid of the page: it goes to pixels and back
    // unchanged.
    bool OnPixels(const RECT& r)
    {
        // The conversions overwrite their argument, so they work on a copy. At 15 twips a pixel,
        // 1005 is 67 whole pixels and comes back as it was, while 1010 falls between two pixels
        // and cannot.
        RECT copy = r;
        PageRectToDevice(op, Page(), copy);
        DeviceRectToPage(op, Page(), copy);
        return SameRect(copy, r);
    }
};

TEST_F(GroupResize, TheGroupAndItsMembersScaleAboutTheFixedCorner)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{1000, 1000, 2000, 2000});
    KVFrame* b = AddFrame(frame_kind::kEllipse, RECT{3000, 1000, 4000, 3000});
    // The ellipse is given in coordinates of its own frame, 1000 by 2000 like the frame itself, so
    // the scaled geometry can be compared with the scaled frame.
    Obj(b)->MakeEllipse(RECT{0, 0, 1000, 2000});
    KVFrame* group = Group({a, b});
    ASSERT_TRUE(SameRect(group->m_rect, RECT{1000, 1000, 4000, 3000})) << Text(group->m_rect);
    TrackState().resizeCode = kTopLeftFixed;
    SelectOnly({group});
    // The group is 3000 by 2000 and becomes 1500 by 4000, measured from (1000, 1000). The ellipse
    // starts 2000 to the right of that corner, so its left edge goes to 1000 + 2000 x 0.5 = 2000
    // and its bottom to 1000 + 2000 x 2 = 5000.
    ScaleSelectionByHandle(op, Page(), &selection, 0.5f, 2.0f, 100, 100, 0);
    EXPECT_TRUE(SameRect(group->m_rect, RECT{1000, 1000, 2500, 5000})) << Text(group->m_rect);
    const std::vector<RECT> members = Members(group);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_TRUE(SameRect(members[0], RECT{1000, 1000, 1500, 3000})) << Text(members[0]);
    EXPECT_TRUE(SameRect(members[1], RECT{2000, 1000, 2500, 5000})) << Text(members[1]);
    EXPECT_TRUE(SameRect(Obj(b)->GetRect(), RECT{0, 0, 500, 4000})) << "the ellipse is scaled to its frame";
}

TEST_F(GroupResize, RectanglesLandOnThePixelGridOfTheView)
{
    op.m_dpiX = op.m_dpiY = 96;  // 15 twips a pixel
    // All edges start on whole pixels, such as 2010 = 134 x 15. The factors below then give sizes
    // off the grid, 1005 x 0.77 = 773.85 for the first member, so the result is on it only if the
    // resize rounds.
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{1005, 1005, 2010, 2010});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{3000, 1500, 4005, 3000});
    KVFrame* group = Group({a, b});
    TrackState().resizeCode = kTopLeftFixed;
    ASSERT_EQ(ResizeGroupScaled(op, Page(), group, 0, POINT{1005, 1005}, 100, 100, 0.77f, 1.31f), 1);
    for (const RECT& r : Members(group))
        EXPECT_TRUE(OnPixels(r)) << Text(r);
    EXPECT_TRUE(OnPixels(group->m_rect)) << Text(group->m_rect);
    // The exact edge is 1005 + 2310 = 3315; rounding may move it by up to one pixel.
    EXPECT_NEAR(group->m_rect.right, 1005 + (4005 - 1005) * 0.77, 15.0);
}

TEST_F(GroupResize, AGroupOfNineTwipsOrLessIsRefusedAndNothingChanges)
{
    struct Case {
        float fx, fy;
        int result;
    };
    // The first two cases shrink one direction each and leave the other at its full size, so one
    // direction that is too small is enough for a refusal.
    for (const Case& c : {Case{0.003f, 1.0f, 0}, Case{1.0f, 0.0035f, 0}, Case{0.004f, 1.0f, 1}}) {
        KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{1000, 1000, 2000, 2000});
        KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{3000, 1000, 4000, 3500});
        KVFrame* group = Group({a, b});
        const RECT before = group->m_rect;
        const std::vector<RECT> members = Members(group);
        TrackState().resizeCode = kTopLeftFixed;
        // 3000 x 0.003 is 9 twips, 2500 x 0.0035 is 8, 3000 x 0.004 is 12.
        EXPECT_EQ(ResizeGroupScaled(op, Page(), group, 0, POINT{1000, 1000}, 100, 100, c.fx, c.fy), c.result)
            << c.fx << " " << c.fy;
        if (c.result == 0) {
            EXPECT_TRUE(SameRect(group->m_rect, before));
            const std::vector<RECT> after = Members(group);
            for (size_t i = 0; i < members.size(); ++i)
                EXPECT_TRUE(SameRect(after[i], members[i])) << i;
        } else {
            // The members are 1000 wide, and 1000 x 0.004 is only 4 twips, so their width has to
            // be raised to the minimum.
            for (const RECT& r : Members(group))
                EXPECT_GE(r.right - r.left, 10) << "a member is at least 10 twips across";
        }
        // The selection is emptied before the frames are deleted, so that it does not go on naming
        // them in the next case.
        selection.RemoveAll(FALSE);
        doc.m_bodyFrames->DeleteAll();
    }
}

TEST_F(GroupResize, ANegativeFactorMirrorsTheMembersAndNestedGroupsFollow)
{
    KVFrame* line = AddFrame(frame_kind::kLine, RECT{1000, 1000, 2000, 2000});
    Obj(line)->MakeLine(POINT{0, 0}, POINT{1000, 1000});
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{2000, 1000, 2500, 1500});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{2500, 1500, 3000, 2000});
    KVFrame* inner = Group({a, b});
    KVFrame* group = Group({line, inner});
    ASSERT_TRUE(SameRect(group->m_rect, RECT{1000, 1000, 3000, 2000})) << Text(group->m_rect);
    // The bottom-right corner (3000, 2000) stays; the left edge goes over it to 5000.
    TrackState().resizeCode = kBottomRightFixed;
    // The factor -1 takes x to 6000 - x and leaves y alone. The line's frame from 1000 to 2000
    // goes to 4000 to 5000, the inner group from 2000 to 3000 goes to 3000 to 4000, and its two
    // members change sides within it. Left stays less than right in each rectangle.
    ASSERT_EQ(ResizeGroupScaled(op, Page(), group, 0, POINT{3000, 2000}, 100, 100, -1.0f, 1.0f), 1);
    EXPECT_TRUE(SameRect(group->m_rect, RECT{3000, 1000, 5000, 2000})) << Text(group->m_rect);
    EXPECT_TRUE(SameRect(line->m_rect, RECT{4000, 1000, 5000, 2000})) << Text(line->m_rect);
    int count = 0;
    // The points are relative to the line's frame and keep their order, so x becomes 1000 - x: (0,
    // 0) turns into (1000, 0) and (1000, 1000) into (0, 1000).
    const POINT* points = Obj(line)->GetPointBuffer(&count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(points[0].x, 1000) << "the line now starts at its right end";
    EXPECT_EQ(points[0].y, 0);
    EXPECT_EQ(points[1].x, 0);
    EXPECT_EQ(points[1].y, 1000);
    EXPECT_TRUE(SameRect(inner->m_rect, RECT{3000, 1000, 4000, 2000})) << Text(inner->m_rect);
    EXPECT_TRUE(SameRect(a->m_rect, RECT{3500, 1000, 4000, 1500})) << Text(a->m_rect);
    EXPECT_TRUE(SameRect(b->m_rect, RECT{3000, 1500, 3500, 2000})) << Text(b->m_rect);
}

// A table in the text resized where its caret lies at the seam of a split table.
struct SplitTableResize : objedit_test::SplitTableSeam {
    // The resize's own record on the history.
    void PushResizeRecord()
    {
        KVUndoManager* undo = doc.GetUndoManager();
        // The record is made from the selection, so the table must be selected before this is
        // called.
        KVUndoDragFrames* record = CreateDragUndo(undo, &selection);
        ASSERT_NE(record, nullptr);
        // The history owns the record once Push succeeds; when Push refuses it, the record is
        // still ours to delete.
        if (!undo->Push(8294, record))
            delete record;
    }
};

TEST_F(SplitTableResize, ATableWhoseCaretLiesBetweenTwoPartsEndsTheSelectionAndTheHistory)
{
    KVFrame* lone = TableAt(1, 50, 50);   // a T b
    KVFrame* first = TableAt(3, 51, 51);  // a T b T1 T2: two parts of table 51
    // The second part is not resized itself. It is there so that the first has a neighbour with
    // the same table number, 51.
    KVFrame* second = TableAt(4, 52, 51);
    (void)second;
    struct Case {
        const char* what;
        KVFrame* table;
        int caretOffset;
        BOOL ends;
    };
    for (const Case& c : {Case{"between the two parts", first, 3, TRUE}, Case{"before the parts", first, 2, FALSE},
                          Case{"a table alone", lone, 1, FALSE}}) {
        KVUndoManager* undo = doc.GetUndoManager();
        // Each case starts from an empty history and a selection of one table, so the counts below
        // are 1 or 0 through this case alone.
        undo->Clear();
        selection.RemoveAll(FALSE);
        selection.AddTail(c.table);
        op->m_caret->SetPos(line, c.caretOffset, caret_mode::kObjects);
        PushResizeRecord();
        const int records = undo->GetUndoStack().count;
        ASSERT_EQ(records, 1) << c.what;
        // TRUE means that the call has emptied both the selection and the history, the resize's
        // own record included. With FALSE the table stays selected and the record stays on the
        // history.
        EXPECT_EQ(EndResizeBetweenTableParts(*op, c.table), c.ends) << c.what;
        EXPECT_EQ(selection.GetCount(), c.ends ? 0 : 1) << c.what;
        EXPECT_EQ(undo->GetUndoStack().count, c.ends ? 0 : records) << c.what;
    }
}

}  // namespace
