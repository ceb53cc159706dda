/*
 * Checks the search for bookmark marks in a chain of lines and in nested frames, and the removal
 * of those marks. A mark is a character node whose flags are 1 for the begin and 2 for the end and
 * whose value is the bookmark id. The search relies on a flag in the line to know whether it holds
 * marks, so Line sets nodes and flag separately.
 */
#include "docmodel/KVBookmarkMarks.h"

#include <gtest/gtest.h>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"

namespace {

KVCharNode Mark(BYTE flags, WORD id) { return KVCharNode{node_kind::kBookmark, flags, 0, id}; }
KVCharNode Char(WORD c) { return KVCharNode{0, 0, 0, c}; }

KVLine* Line(std::initializer_list<KVCharNode> nodes, bool marked)
{
    auto* line = new KVLine;
    for (const KVCharNode& n : nodes)
        line->EnsureNodes().Add(n);
    // The flag follows the argument and not the nodes, which lets a test build a line that holds a
    // mark but does not announce it.
    line->m_flags[0] = static_cast<BYTE>(0xC0 | (marked ? line_flag::kHasBookmarks : 0));
    return line;
}

}  // namespace

TEST(BookmarkMarks, FindsTheFirstCompletePairAndStrips)
{
    auto frame = std::make_unique<KVFrame>();
    frame->m_kind = frame_kind::kTextFrame;
    auto* lines = static_cast<KVLineList*>(KVFrame::CreateContent(frame.get(), frame->m_kind));
    frame->m_pContent = lines;
    KVLine* first = Line({Char('a'), Mark(1, 7), Char('b')}, true);
    KVLine* unmarked = Line({Mark(2, 7)}, false);  // not looked at: its flag says no marks
    KVLine* last = Line({Char('c'), Mark(1, 8), Mark(2, 7)}, true);
    lines->AddTail(first);
    lines->AddTail(unmarked);
    lines->AddTail(last);
    unmarked->m_flags[2] = 0;

    KVTextRange range;
    // Offsets are node indexes of the marks themselves: the begin is node 1 of the first line, the
    // end is node 2 of the last.
    ASSERT_TRUE(FindBookmarkMarksInFlow(first, 7, &range));
    EXPECT_EQ(range.m_start.m_line, first);
    EXPECT_EQ(range.m_start.m_offset, 1);
    EXPECT_EQ(range.m_end.m_line, last);
    EXPECT_EQ(range.m_end.m_offset, 2);
    EXPECT_FALSE(FindBookmarkMarksInFlow(first, 8, &range));  // no end mark
    // The search runs forward from the given line, so the begin mark in an earlier line is not
    // found.
    EXPECT_FALSE(FindBookmarkMarksInFlow(last, 7, &range));
    KVBookmark bookmark(7, u"b");
    ASSERT_TRUE(FindBookmarkPositionsInFlow(first, &bookmark));
    EXPECT_EQ(bookmark.m_end.m_line, last);

    // The first line goes from three nodes to two, the last from three to one, and the flag is
    // cleared along with the marks so that later searches pass the line by.
    StripBookmarkMarks(frame.get());
    EXPECT_EQ(first->GetNodeCount(), 2);
    EXPECT_EQ(last->GetNodeCount(), 1);
    EXPECT_EQ(first->m_flags[0] & line_flag::kHasBookmarks, 0);
    EXPECT_FALSE(FindBookmarkMarksInFlow(first, 7, &range));
    StripBookmarkMarks(nullptr);
}

TEST(BookmarkMarks, FramesAreSearchedIntoGroups)
{
    auto textFrame = [](std::initializer_list<KVCharNode> nodes) {
        auto* frame = new KVFrame;
        frame->m_kind = frame_kind::kTextFrame;
        auto* lines = static_cast<KVLineList*>(KVFrame::CreateContent(frame, frame->m_kind));
        frame->m_pContent = lines;
        lines->AddTail(Line(nodes, true));
        return frame;
    };
    KVFrameList frames;
    // This begin must not be paired with the end inside the group: a pair has to lie within one
    // frame's text. The search gives this frame up and goes on to the next.
    frames.AddTail(textFrame({Mark(1, 3)}));  // a begin without its end
    auto* group = new KVFrame;
    group->m_kind = frame_kind::kGroup;
    auto* members = dynamic_cast<KVFrameList*>(KVFrame::CreateContent(group, group->m_kind));
    ASSERT_NE(members, nullptr);
    group->m_pContent = members;
    KVFrame* inner = textFrame({Char('x'), Mark(1, 3), Mark(2, 3)});
    members->AddTail(inner);
    frames.AddTail(group);
    KVTextRange range;
    ASSERT_TRUE(FindBookmarkMarksInFrames(&frames, 3, &range));
    EXPECT_EQ(range.m_start.m_line, inner->GetLineList()->GetHead());
    // Node 1, behind the 'x', shows that the begin comes from the inner frame; the lone begin in
    // the first frame is node 0.
    EXPECT_EQ(range.m_start.m_offset, 1);
    EXPECT_EQ(range.m_end.m_offset, 2);
    EXPECT_FALSE(FindBookmarkMarksInFrames(&frames, 4, &range));
    EXPECT_FALSE(FindBookmarkMarksInFrames(nullptr, 3, &range));
}
