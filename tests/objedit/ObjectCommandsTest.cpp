// The object commands of the selection: flips, stacking order, grouping, alignment and sizes,
// on floating frames of a new document.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVPaperSize.h"
#include "docmodel/KVPageDef.h"
#include "drawing/KVLinker.h"
#include "objedit/SelectionAlignment.h"
#include "platform/ui/Controls.h"
#include "tests/undo/FrameUndoFixture.h"
#include "docmodel/KVUndoManager.h"

namespace {

struct ObjectCommands : FrameUndoFixture {
    // Grouping replaces the selection with the new group, which is why the head of the selection
    // is the group. Tests that go on must select again what they need.
    KVFrame* Group(std::initializer_list<KVFrame*> members)
    {
        SelectOnly(members);
        EXPECT_TRUE(op.GroupFrames());
        return selection.GetHeadObject();
    }
};

// The corner order is part of the result, so a flip that leaves the rectangle in place still
// shows.
std::vector<LONG> CornerXs(const KVFrame* f)
{
    return {f->m_corners[0].x, f->m_corners[1].x, f->m_corners[2].x, f->m_corners[3].x};
}

}  // namespace

TEST_F(ObjectCommands, ALockedFrameIsNotFlippedAndTheDocumentStaysUnchanged)
{
    KVFrame* frame = AddFrame(frame_kind::kRectangle);
    frame->m_flags[0] |= 1;
    SelectOnly({frame});
    // Cleared after the set-up, so that a modified document can come from the command alone.
    doc.SetModifiedFlag(FALSE);
    const std::vector<LONG> before = CornerXs(frame);
    // The result is not null because something was selected, even though the locked frame was left
    // alone. Null is the answer for an empty selection.
    EXPECT_NE(op.FlipSelectionHorizontal(), nullptr);
    EXPECT_EQ(CornerXs(frame), before);
    EXPECT_FALSE(doc.IsModified());
    selection.RemoveAll(FALSE);
    EXPECT_EQ(op.FlipSelectionVertical(), nullptr) << "nothing selected";
}

TEST_F(ObjectCommands, FlippingAGroupMirrorsItsMembersAboutIt)
{
    KVFrame* member = AddFrame(frame_kind::kRectangle, RECT{100, 0, 300, 100});
    KVFrame* other = AddFrame(frame_kind::kEllipse, RECT{0, 200, 1000, 300});
    KVFrame* group = Group({member, other});
    ASSERT_EQ(group->m_kind, frame_kind::kGroup);
    ASSERT_EQ(group->m_rect.left, 0);
    ASSERT_EQ(group->m_rect.right, 1000);
    SelectOnly({group});
    doc.SetModifiedFlag(FALSE);
    op.FlipSelectionHorizontal();
    // The member lies at 100 to 300 in a group from 0 to 1000. Plain mirroring would give 700 to
    // 900; the expected values are 2 less, and the width of 200 is kept.
    EXPECT_EQ(member->m_rect.left, 698);
    EXPECT_EQ(member->m_rect.right, 898);
    // The right-hand x now comes first and last in the corner order, which is how the flip shows
    // in the group itself.
    EXPECT_EQ(CornerXs(group), (std::vector<LONG>{1001, 1, 1, 1001}));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ObjectCommands, BringForwardPassesTheNextOverlappingFrameEvenOnAnotherPage)
{
    doc.InsertPage(1, FALSE);
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{500, 500, 600, 600});
    KVFrame* c = AddFrame(frame_kind::kRectangle, RECT{50, 50, 150, 150}, 2);
    // The order runs from back to front as a, b, c. b does not touch a and is no goal; c overlaps
    // it at 50 to 100, though it is on page 2. a therefore goes past both.
    SelectOnly({a});
    EXPECT_TRUE(op.BringForward());
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b, c, a}));
}

TEST_F(ObjectCommands, BringForwardTakesABehindTextFrameToTheBackOfTheFrontLayer)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kRectangle);
    KVFrame* c = AddFrame(frame_kind::kRectangle);
    KVFrame* d = AddFrame(frame_kind::kRectangle);
    // Bit 2 puts a and b in the layer behind the text, which takes up the start of the list; c and
    // d form the front layer.
    a->m_flags[0] |= 2;
    b->m_flags[0] |= 2;
    // Within the back layer it passes the next overlapping frame.
    SelectOnly({a});
    op.BringForward();
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b, a, c, d}));
    EXPECT_EQ(a->m_flags[0] & 2, 2);
    // Followed by the front layer it joins that layer behind all of it.
    op.BringForward();
    // The next frame belongs to the front layer, so the list stays as it is and only the bit is
    // cleared. a was already in the right place, directly behind c.
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b, a, c, d}));
    EXPECT_EQ(a->m_flags[0] & 2, 0);
}

TEST_F(ObjectCommands, StackingCommandsAreEachOneUndoStep)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kRectangle);
    KVFrame* c = AddFrame(frame_kind::kRectangle);
    KVUndoManager& undo = *doc.GetUndoManager();
    SelectOnly({a, b});
    // The frames are sent back one by one in the order of selection, so b, sent last, lies behind
    // a. Both moves still make a single undo step.
    EXPECT_TRUE(op.SendToBack());
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b, a, c})) << "the last selected ends up at the very back";
    EXPECT_EQ(undo.GetUndoStack().count, 1);
    SelectOnly({b});
    EXPECT_TRUE(op.BringToFront());
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a, c, b}));
    // One undo takes back the last command alone and brings back the order that SendToBack left.
    ASSERT_EQ(undo.Undo(&op), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{b, a, c}));
}

TEST_F(ObjectCommands, GroupingTakesOnlyTheFramesOfTheLastSelectedFramesList)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{200, 0, 300, 100});
    KVFrame* outside = doc.NewFrame(frame_kind::kRectangle);
    outside->SetPage(Page(), 0);
    // This frame is in the page's object list while a and b are in the document's body list. b is
    // selected last, so its list decides who joins the group, and this frame stays with its owner.
    Page()->m_objectList->AddTail(outside);
    SelectOnly({outside, a, b});
    ASSERT_TRUE(op.GroupFrames());
    KVFrame* group = selection.GetHeadObject();
    ASSERT_EQ(group->m_kind, frame_kind::kGroup);
    EXPECT_EQ(group->GetMemberList()->GetCount(), 2);
    EXPECT_EQ(outside->m_pOwner, Page()->m_objectList);
    EXPECT_EQ(group->m_rect.right, 300);
}

TEST_F(ObjectCommands, AGroupOfGroupsUngroupsOneLevelAtATime)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{200, 0, 300, 100});
    KVFrame* c = AddFrame(frame_kind::kEllipse, RECT{0, 500, 900, 700});
    KVFrame* inner = Group({a, b});
    KVFrame* outer = Group({inner, c});
    // The outer group's rectangle spans the inner group and c, so its bottom is c's 700.
    EXPECT_EQ(outer->m_rect.bottom, 700);
    SelectOnly({outer});
    op.FlipSelectionVertical();
    // The inner group moved as a whole: its members keep their distance.
    EXPECT_EQ(b->m_rect.left - a->m_rect.left, 200);
    EXPECT_EQ(a->m_rect.bottom - a->m_rect.top, 100);
    SelectOnly({outer});
    ASSERT_TRUE(op.UngroupFrames());
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{inner, c}));
    SelectOnly({inner});
    ASSERT_TRUE(op.UngroupFrames());
    EXPECT_EQ(Selected(), (std::vector<KVFrame*>{a, b}));
    // The members take the place their group had in the stacking order, so after both steps the
    // first order is back.
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a, b, c}));
}

TEST_F(ObjectCommands, UngroupingAFramePlacedAsACharacterOnlyBeeps)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle);
    KVFrame* b = AddFrame(frame_kind::kRectangle);
    KVFrame* group = Group({a, b});
    // Bit 1 of the second flag byte places the group in the text as a character. It is set after
    // grouping so that the group can be made first.
    group->m_flags[1] |= 1;
    SelectOnly({group});
    // The counter runs on through the whole program, so the difference is compared and not the
    // count.
    const int beeps = GetMessageBeepCount();
    EXPECT_FALSE(op.UngroupFrames());
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
    EXPECT_EQ(group->GetMemberList()->GetCount(), 2);
}

TEST_F(ObjectCommands, AlignmentOfOneFrameUsesItsPage)
{
    KVFrame* f = AddFrame(frame_kind::kRectangle, RECT{5000, 5000, 7000, 6000});
    SelectOnly({f});
    const KVPage* page = Page();
    // The calls build on one another: the frame keeps its size of 2000 by 1000, which is why
    // centring puts the left edge 1000 before the middle of the paper.
    ASSERT_TRUE(op.AlignSelection(&selection, align_mode::kLefts));
    EXPECT_EQ(f->m_rect.left, page->m_pageDef->leftMargin);
    ASSERT_TRUE(op.AlignSelection(&selection, align_mode::kCentres));
    EXPECT_EQ(f->m_rect.left, page->m_paper->m_width / 2 - 1000);
    ASSERT_TRUE(op.AlignSelection(&selection, align_mode::kBottoms));
    EXPECT_EQ(f->m_rect.bottom, page->m_paper->m_height - page->m_pageDef->bottomMargin);
}

TEST_F(ObjectCommands, AlignmentOfSeveralFramesUsesTheirBoundingRectangle)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 1000, 500, 2000});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{600, 4000, 900, 5000});
    KVFrame* c = AddFrame(frame_kind::kRectangle, RECT{1000, 2500, 1500, 3500});
    SelectOnly({a, b, c});
    // The lowest bottom among the three is 5000, and the others are brought down to it.
    ASSERT_TRUE(op.AlignSelection(&selection, align_mode::kBottoms));
    for (KVFrame* f : {a, b, c})
        EXPECT_EQ(f->m_rect.bottom, 5000);
    // Equal spacing over 0..6000 of three frames 1000 high, sorted by their tops.
    a->SetRect(RECT{0, 0, 100, 1000}, TRUE);
    b->SetRect(RECT{0, 5000, 100, 6000}, TRUE);
    c->SetRect(RECT{0, 300, 100, 1300}, TRUE);
    // The frames fill 3000 of the 6000, which leaves two gaps of 1500. c, with the second top,
    // goes to 1000 + 1500 = 2500 although it was selected last; the outer two stay.
    ASSERT_TRUE(op.AlignSelection(&selection, align_mode::kVerticalSpacing));
    EXPECT_EQ(a->m_rect.top, 0);
    EXPECT_EQ(c->m_rect.top, 2500);
    EXPECT_EQ(b->m_rect.top, 5000);
    // Several horizontal rules at once change nothing.
    const RECT before = a->m_rect;
    ASSERT_TRUE(op.AlignSelection(&selection, 0x301));
    EXPECT_TRUE(SameRect(a->m_rect, before));
}

TEST_F(ObjectCommands, AnAttachedConnectorCountsForTheBoundsButIsNotMoved)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{1000, 1000, 2000, 2000});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{3000, 1000, 4000, 2000});
    KVFrame* link = AddFrame(frame_kind::kConnector, RECT{200, 3000, 500, 3500});
    auto* linker = dynamic_cast<KVLinker*>(link->m_pContent);
    if (!linker)
        GTEST_SKIP() << "no connector object";
    // One attached end is enough for the connector to count as attached. The link is made by frame
    // number and not by pointer.
    linker->m_startFrameId = static_cast<LONG>(a->m_frameNumber);
    SelectOnly({a, b, link});
    ASSERT_TRUE(op.AlignSelection(&selection, align_mode::kLefts));
    // The connector's left edge at 200 is the leftmost, so it sets the line for a and b.
    EXPECT_EQ(a->m_rect.left, 200);
    EXPECT_EQ(b->m_rect.left, 200);
    EXPECT_EQ(link->m_rect.left, 200);
    EXPECT_EQ(link->m_rect.top, 3000);
    // Alone beside the attached connector, a frame aligns to its page.
    SelectOnly({b, link});
    // An attached connector does not count as a frame to align, which leaves b as a single frame
    // and makes the page margin its target.
    ASSERT_TRUE(op.AlignSelection(&selection, align_mode::kLefts));
    EXPECT_EQ(b->m_rect.left, Page()->m_pageDef->leftMargin);
}

TEST_F(ObjectCommands, ResizingGivesTheSelectionCommonSizes)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 1000, 500});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{2000, 0, 5000, 500});
    SelectOnly({a, b});
    // Mode 2 in the first field asks for the largest width in the selection and writes the value
    // found, 3000, back into the request.
    KVFrameSizeRequest largest{2, 0, 0, 0};
    ASSERT_TRUE(op.ResizeSelection(&selection, &largest));
    EXPECT_EQ(largest.width, 3000);
    EXPECT_EQ(a->m_rect.right, 3000);
    // Resizing keeps the left edge and moves the right one, so b, already the widest, does not
    // change.
    EXPECT_EQ(b->m_rect.left, 2000);
    EXPECT_EQ(b->m_rect.right, 5000);
    // A requested width of 0 is raised to 1, so a frame never ends up without width.
    KVFrameSizeRequest zero{3, 0, 0, 0};
    ASSERT_TRUE(op.ResizeSelection(&selection, &zero));
    EXPECT_EQ(a->m_rect.right - a->m_rect.left, 1);
    EXPECT_EQ(b->m_rect.right - b->m_rect.left, 1);
    KVFrameSizeRequest none{0, 0, 0, 0};
    // With mode 0 there is nothing to change, and the result says so.
    EXPECT_FALSE(op.ResizeSelection(&selection, &none));
}
