/*
 * Checks that a block reports the exact size asked for, is zeroed on request, keeps its contents
 * when it grows, and that allocation can be made to fail.
 */
#include "platform/base/LocalHeap.h"

#include <gtest/gtest.h>

TEST(LocalHeap, RemembersTheExactSizeAndZeroFills)
{
    auto* p = static_cast<BYTE*>(LocalAlloc(LPTR, 13));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LocalSize(p), 13u);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(p[i], 0);
    p[12] = 7;
    p = static_cast<BYTE*>(LocalReAlloc(p, 40, LMEM_ZEROINIT));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LocalSize(p), 40u);
    EXPECT_EQ(p[12], 7);
    EXPECT_EQ(p[39], 0);
    EXPECT_EQ(LocalFree(p), nullptr);
}

TEST(LocalHeap, FailureHookFailsAfterTheGivenCount)
{
    SetLocalAllocFailAfter(1);
    HLOCAL first = LocalAlloc(LMEM_FIXED, 8);
    HLOCAL second = LocalAlloc(LMEM_FIXED, 8);
    // The hook is switched off before the checks so that it cannot fail later allocations.
    SetLocalAllocFailAfter(-1);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    LocalFree(first);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, size_t(1) << 31), nullptr);
}
