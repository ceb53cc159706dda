// A frame kept across events reads null once the frame is freed, also when a new frame is made
// at the freed one's address.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "docmodel/KVFrame.h"
#include "docmodel/LiveFrames.h"

TEST(LiveFrames, AKeptFrameReadsNullOnceFreedEvenWhenItsAddressIsTakenAgain)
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
