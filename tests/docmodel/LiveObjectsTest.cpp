// A frame or cell kept across events reads null once it is freed, also when a new one is made at
// the freed one's address.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "docmodel/KVFrame.h"
#include "docmodel/LiveObjects.h"
#include "tables/CTableCell.h"

TEST(LiveObjects, AKeptFrameReadsNullOnceFreedEvenWhenItsAddressIsTakenAgain)
{
    alignas(KVFrame) unsigned char storage[sizeof(KVFrame)];
    auto* first = new (storage) KVFrame;
    KVFrameRef kept = first;
    EXPECT_EQ(kept.Get(), first);
    EXPECT_FALSE(kept.IsGone());

    first->~KVFrame();
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_TRUE(kept.IsGone());

    auto* second = new (storage) KVFrame;  // a new frame where the freed one lay
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(kept.Get(), nullptr);
    KVFrameRef again = second;
    EXPECT_EQ(again.Get(), second);
    second->~KVFrame();
    EXPECT_EQ(again.Get(), nullptr);

    KVFrameRef none;
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_FALSE(none.IsGone());
}

TEST(LiveObjects, AKeptCellReadsNullOnceFreedAndAFrameAtItsAddressIsNotIt)
{
    alignas(CTableCell) alignas(KVFrame) unsigned char storage[sizeof(CTableCell) > sizeof(KVFrame) ? sizeof(CTableCell) : sizeof(KVFrame)];
    auto* cell = new (storage) CTableCell;
    KVCellRef kept = cell;
    EXPECT_EQ(kept.Get(), cell);
    cell->~CTableCell();
    EXPECT_TRUE(kept.IsGone());
    auto* frame = new (storage) KVFrame;  // an object of another kind where the cell lay
    EXPECT_EQ(kept.Get(), nullptr);
    frame->~KVFrame();
}
