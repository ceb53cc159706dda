#include <gtest/gtest.h>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLineList.h"
#include "tables/FrameReplacement.h"
#include "tests/docmodel/FrameTestSupport.h"

using namespace frames_test;

namespace {
KVFrame* Numbered(DWORD number, DWORD importId = 0)
{
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kRectangle;
    frame->m_frameNumber = number;
    frame->m_importId = importId;
    return frame;
}

std::vector<DWORD> Numbers(const KVFrameList& list)
{
    std::vector<DWORD> out;
    for (KVFrame* f = list.GetHead(); f; f = list.GetNext(f))
        out.push_back(f->m_frameNumber);
    return out;
}
}  // namespace

TEST(ReplaceFrame, TheNewFrameTakesThePlaceAndTheLines)
{
    FakePages pages;
    KVFrameList list;
    list.AddTail(Numbered(1));
    KVFrame* old = TextFrame(pages.Page(0, 1), 1, 2, anchor_kind::kPage).release();
    list.AddTail(old);
    list.AddTail(Numbered(3));
    KVLineList* lines = old->GetLineList();

    KVFrame* replacement = old->Clone();
    KVFrame* selected = old;
    ReplaceFrame(&selected, old, replacement, TRUE);
    EXPECT_EQ(Numbers(list), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(list.GetNext(list.GetHead()), replacement);
    EXPECT_EQ(selected, replacement);
    EXPECT_EQ(replacement->m_pContent, lines);
    EXPECT_EQ(lines->m_pOwnerFrame, replacement);
    // The list deletes the replacement and its lines once; the old frame is gone already.
}

TEST(ReplaceFrame, AKeptOldFrameLeavesTheRing)
{
    KVFrameList list;
    KVFrame* old = Numbered(1);
    list.AddTail(old);
    KVFrame* replacement = Numbered(9);
    ReplaceFrame(nullptr, old, replacement, FALSE);
    EXPECT_EQ(Numbers(list), (std::vector<DWORD>{9}));
    EXPECT_EQ(old->m_pNext, old);
    delete old;
}

TEST(KVFrameList, InsertInIdOrder)
{
    struct Case {
        DWORD importId;
        int defaultIndex;
        std::vector<DWORD> order;  // frame numbers after the insertion
    };
    // The list holds frames 1, 2, 3 with import ids 10, 30, 50; the id order is 10 .. 60.
    const std::vector<DWORD> ids = {10, 20, 30, 40, 50, 60};
    for (const Case& c : std::initializer_list<Case>{
             {20, 0, {1, 9, 2, 3}},   // after the frame with the preceding id
             {40, 0, {1, 2, 9, 3}},
             {60, 0, {1, 2, 3, 9}},
             // Not in the array, index 0: no preceding id, nobody holds the following 20, no id
             // before the index; the first frame holding an id from the index on holds 10.
             {5, 0, {9, 1, 2, 3}},
             // Not in the array, index past its end: after the first frame holding an earlier id.
             {5, 99, {1, 9, 2, 3}}}) {
        KVFrameList list;
        list.AddTail(Numbered(1, 10));
        list.AddTail(Numbered(2, 30));
        list.AddTail(Numbered(3, 50));
        ASSERT_TRUE(list.InsertInIdOrder(Numbered(9, c.importId), c.defaultIndex, ids));
        EXPECT_EQ(Numbers(list), c.order) << c.importId << " " << c.defaultIndex;
    }
}

TEST(KVFrame, TextHolderHitTests)
{
    KVFrameList body;
    KVFrame* first = new KVFrame;
    first->m_kind = frame_kind::kBodyText;
    first->m_rect = {0, 0, 1000, 1000};
    KVFrame* second = new KVFrame;
    second->m_kind = frame_kind::kBodyText;
    second->m_rect = {2000, 1500, 3000, 3000};
    body.AddTail(first);
    body.AddTail(second);
    struct Case {
        const KVFrame* frame;
        POINT point;
        bool hit;
    };
    for (auto [frame, point, hit] : std::initializer_list<Case>{
             {first, {500, 500}, true},   {first, {-500, -500}, true}, {first, {1500, 1005}, true},
             {first, {500, 1100}, false}, {second, {9000, 9000}, true}, {second, {1000, 1000}, true}}) {
        EXPECT_EQ(frame->HitTestTextHolder(point, 10) != FALSE, hit) << point.x << "," << point.y;
    }
    KVFrame table;
    table.m_kind = frame_kind::kTable;
    table.m_rect = {100, 200, 500, 400};
    EXPECT_TRUE(KVFrame::IsInTableBand(&table, first, {300, 300}));
    EXPECT_FALSE(KVFrame::IsInTableBand(&table, first, {600, 300}));
    EXPECT_TRUE(KVFrame::IsInTableBand(&table, second, {600, 300}));
    EXPECT_FALSE(KVFrame::IsInTableBand(&table, second, {300, 500}));
}
