/*
 * Checks the selection set, an ordered list of nodes that point at frames owned elsewhere. The
 * same frame may be in several sets, or twice in one. Emptying a set clears the selected mark on
 * its frames, so the frames must still exist at that moment.
 */
#include "docmodel/KVSelectionSet.h"

#include <gtest/gtest.h>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"

namespace {

KVFrame* NewFrame(RECT rect)
{
    auto* f = new KVFrame;
    f->m_kind = frame_kind::kTextFrame;
    f->SetRect(rect, FALSE);
    return f;
}

TEST(KVSelectionSet, EmptySet)
{
    KVSelectionSet set;
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetHeadNode(), nullptr);
    EXPECT_EQ(set.GetTailObject(), nullptr);
    EXPECT_EQ(set.GetNextNode(nullptr), nullptr);
    // Preset to other values, so that the zeros below prove the empty set writes the rectangle.
    RECT r{1, 2, 3, 4};
    set.GetBoundingRect(&r, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 0);
    EXPECT_EQ(set.AddTail(nullptr), nullptr);
    set.RemoveAll(FALSE);
    EXPECT_EQ(set.GetCount(), 0);
}

TEST(KVSelectionSet, OrderedListWithMarksClearedOnRemoval)
{
    KVFrameList list;
    KVFrame* a = NewFrame({100, 100, 200, 200});
    KVFrame* b = NewFrame({50, 300, 150, 400});
    KVFrame* c = NewFrame({500, 0, 600, 50});
    for (KVFrame* f : {a, b, c})
        list.AddTail(f);
    KVSelectionSet set;
    set.AddTail(b);
    set.AddHead(a);
    KVSelectionNode* nc = set.AddTail(c);
    set.AddTail(b);  // duplicates are not checked
    EXPECT_EQ(set.GetCount(), 4);
    EXPECT_EQ(set.GetHeadObject(), a);
    EXPECT_EQ(set.FindNode(b), set.GetNextNode(set.GetHeadNode()));
    EXPECT_EQ(set.GetPrevNode(set.GetHeadNode()), nullptr);
    // Unlinking takes the node out without destroying it, so it can be put back at another place.
    set.UnlinkNode(nc);
    EXPECT_EQ(set.GetCount(), 3);
    set.InsertNodeBefore(set.GetHeadNode(), nc);
    EXPECT_EQ(set.GetHeadObject(), c);

    RECT bounds;
    set.GetBoundingRect(&bounds, 0);
    // The union of the three frames: left from b, top and right from c, bottom from b.
    EXPECT_EQ(bounds.left, 50);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 600);
    EXPECT_EQ(bounds.bottom, 400);

    EXPECT_FALSE(set.HasWrapObject());
    b->SetWrapMode(2);
    EXPECT_TRUE(set.HasWrapObject());

    KVSelectionSet other;
    other.Append(set);
    EXPECT_EQ(other.GetCount(), 4);
    EXPECT_EQ(other.GetTailObject(), b);

    // The additional 0x40 bit has to survive, which shows that only the mark is cleared.
    for (KVFrame* f : {a, b, c})
        f->m_flags[2] |= KVSelectionSet::kSelectedMark | 0x40;
    set.RemoveAll(FALSE);
    EXPECT_EQ(set.GetCount(), 0);
    for (KVFrame* f : {a, b, c})
        EXPECT_EQ(f->m_flags[2], 0x40);

    // Takes the frames out of their list but leaves them in the set. From here on the test has to
    // delete them itself, and only after RemoveAll, which still touches their flags.
    other.DetachObjects(FALSE);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(other.GetCount(), 4);
    other.RemoveAll(FALSE);
    for (KVFrame* f : {a, b, c})
        delete f;
}

}  // namespace
