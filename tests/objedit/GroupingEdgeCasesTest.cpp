// Grouping at its edges: a group of groups taken back and made again by the history, and the
// members of a very large group, which are not anchored one by one when it is dissolved.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVUndoManager.h"
#include "tests/undo/FrameUndoFixture.h"

namespace {

struct GroupingEdges : FrameUndoFixture {
    // Whether a frame of that rectangle finds text under it to anchor in.
    bool WouldAnchor(const KVFrame* like)
    {
        KVFrame* probe = AddFrame(frame_kind::kRectangle, like->m_rect);
        const bool found = probe->AttachToText() != FALSE;
        probe->DetachFromText();
        doc.m_bodyFrames->UnlinkAndDelete(probe);
        return found;
    }
};

TEST_F(GroupingEdges, AGroupOfGroupsComesApartAndTogetherAgainThroughTheHistory)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{200, 0, 300, 100});
    KVFrame* c = AddFrame(frame_kind::kEllipse, RECT{0, 500, 900, 700});
    KVFrame* d = AddFrame(frame_kind::kRectangle, RECT{2000, 2000, 2500, 2500});
    SelectOnly({a, b});
    ASSERT_TRUE(op.GroupFrames());
    KVFrame* inner = selection.GetHeadObject();
    SelectOnly({inner, c});
    ASSERT_TRUE(op.GroupFrames());
    KVFrame* outer = selection.GetHeadObject();
    ASSERT_EQ(outer->GetMemberList()->GetCount(), 2);
    ASSERT_EQ(Order(), (std::vector<KVFrame*>{outer, d}));
    KVUndoManager& undo = *doc.GetUndoManager();
    ASSERT_EQ(undo.GetUndoStack().count, 2);
    ASSERT_EQ(undo.Undo(&op), 1);
    EXPECT_EQ(Order().size(), 3u) << "the inner group and the ellipse";
    ASSERT_EQ(undo.Undo(&op), 1);
    EXPECT_EQ(Order(), (std::vector<KVFrame*>{a, b, c, d}));
    ASSERT_EQ(undo.Redo(&op), 1);
    ASSERT_EQ(undo.Redo(&op), 1);
    const std::vector<KVFrame*> regrouped = Order();
    ASSERT_EQ(regrouped.size(), 2u);
    ASSERT_EQ(regrouped[0]->m_kind, frame_kind::kGroup);
    EXPECT_EQ(regrouped[0]->GetMemberList()->GetCount(), 2);
    EXPECT_EQ(regrouped[1], d);
    EXPECT_EQ(regrouped[0]->m_rect.bottom, 700);
}

// Below 100 members each member is anchored in the text under it again; from 100 on none is.
TEST_F(GroupingEdges, TheMembersOfAVeryLargeGroupAreNotAnchoredWhenItIsDissolved)
{
    for (int count : {3, 100}) {
        SCOPED_TRACE(count);
        std::vector<KVFrame*> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(AddFrame(frame_kind::kRectangle, RECT{100 + i * 10, 1000, 200 + i * 10, 1100}));
        selection.RemoveAll(FALSE);
        for (KVFrame* f : frames)
            selection.AddTail(f);
        ASSERT_TRUE(op.GroupFrames());
        KVFrame* group = selection.GetHeadObject();
        SelectOnly({group});
        ASSERT_TRUE(op.UngroupFrames());
        ASSERT_EQ(selection.GetCount(), count);
        int anchored = 0;
        for (KVFrame* f : frames)
            anchored += f->m_pAnchorLine != nullptr;
        if (count >= 100)
            EXPECT_EQ(anchored, 0);
        else
            EXPECT_EQ(anchored, WouldAnchor(frames[0]) ? count : 0);
        selection.RemoveAll(FALSE);
        doc.m_bodyFrames->DeleteAll();
    }
}

}  // namespace
