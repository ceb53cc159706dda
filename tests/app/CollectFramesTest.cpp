// The frames of one page, or of every page, with groups opened up into their members.
#include "app/CollectFrames.h"

#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"

namespace {
// Makes a rectangle frame that carries only a number and a page. The page is stored as a bare
// pointer and may be null.
KVFrame* Plain(DWORD number, KVPage* page)
{
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kRectangle;
    frame->m_frameNumber = number;
    frame->m_pPage = page;
    return frame;
}

KVFrame* Group(DWORD number, KVPage* page, std::initializer_list<KVFrame*> members)
{
    auto* group = new KVFrame;
    group->m_kind = frame_kind::kGroup;
    group->m_frameNumber = number;
    group->m_pPage = page;
    // The kind has to be set before this point because it is passed in to choose the content, and
    // the members are added only afterwards.
    group->m_pContent = KVFrame::CreateContent(group, group->m_kind);
    for (KVFrame* m : members)
        group->GetMemberList()->AddTail(m);
    return group;
}

// Reduces the result to frame numbers so order and content compare in one step. CPtrArray holds
// void pointers, so the cast relies on each entry being a KVFrame.
std::vector<DWORD> Numbers(const CPtrArray& frames)
{
    std::vector<DWORD> out;
    for (INT_PTR i = 0; i < frames.GetSize(); ++i)
        out.push_back(static_cast<KVFrame*>(frames.GetAt(i))->m_frameNumber);
    return out;
}

TEST(CollectFrames, TakesTheFramesOfAPageInListOrderOpeningGroupsOnRequest)
{
    KVPage first(nullptr), second(nullptr), last(nullptr);
    first.m_pageNumber = 1;
    second.m_pageNumber = 2;
    last.m_pageNumber = 0xFFFF;  // read as the signed number -1
    KVFrameList list;
    list.AddTail(Plain(10, &first));
    // Group 22 sits inside group 20, so opening must go down two levels: 20 gives way to 21 and
    // 23, and neither group's own number appears.
    list.AddTail(Group(20, &second, {Plain(21, &second), Group(22, &second, {Plain(23, &second)})}));
    list.AddTail(Plain(30, &second));
    // With no page, frame 40 is expected only when the page argument is -1.
    list.AddTail(Plain(40, nullptr));
    list.AddTail(Plain(50, &last));
    struct Case {
        int page;
        BOOL descend;
        std::vector<DWORD> expected;
    } cases[] = {
        {-1, TRUE, {10, 21, 23, 30, 40, 50}},
        {-1, FALSE, {10, 20, 30, 40, 50}},
        {2, TRUE, {21, 23, 30}},
        {2, FALSE, {20, 30}},
        {1, TRUE, {10}},
        {3, TRUE, {}},
    };
    for (const Case& c : cases) {
        // A fresh array for each case, since results would otherwise pile up.
        CPtrArray frames;
        CollectFrames(frames, &list, c.page, c.descend);
        EXPECT_EQ(Numbers(frames), c.expected) << c.page << " " << c.descend;
    }
    // Appends to what the array holds; a null list adds nothing.
    CPtrArray frames;
    CollectFrames(frames, &list, 1, TRUE);
    CollectFrames(frames, nullptr, -1, TRUE);
    CollectFrames(frames, &list, 1, TRUE);
    EXPECT_EQ(Numbers(frames), (std::vector<DWORD>{10, 10}));
    // The arrays hold bare pointers to the list's frames, so the numbers are read before this
    // call.
    list.DeleteAll();
}
}  // namespace
