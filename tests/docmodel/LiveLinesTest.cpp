// The registry of live lines answers "gone" for a freed line and for a new line at a freed
// line's address, also right after the same line was asked about (the last answer is kept).
#include <gtest/gtest.h>

#include "docmodel/LiveLines.h"

namespace {
// Addresses only: the registry never reads a line.
alignas(8) unsigned char g_storage[2][8];
const KVLine* Address(int i) { return reinterpret_cast<const KVLine*>(g_storage[i]); }
}  // namespace

TEST(LiveLines, AnswersFollowRegistrationAtOneAddress)
{
    const KVLine* a = Address(0);
    const KVLine* b = Address(1);
    RegisterLiveLine(a);
    RegisterLiveLine(b);
    const LineSerial first = LiveLineSerial(a);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(LiveLineSerial(a), first);
    EXPECT_TRUE(IsLiveLine(a, first));

    UnregisterLiveLine(a);  // freed right after it was asked about
    EXPECT_EQ(LiveLineSerial(a), 0u);
    EXPECT_FALSE(IsLiveLine(a, first));

    RegisterLiveLine(a);  // a new line at the same address
    const LineSerial second = LiveLineSerial(a);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsLiveLine(a, first));
    EXPECT_TRUE(IsLiveLine(a, second));

    // Another line asked about in between changes nothing for either.
    const LineSerial other = LiveLineSerial(b);
    EXPECT_NE(other, 0u);
    UnregisterLiveLine(a);
    EXPECT_EQ(LiveLineSerial(b), other);
    EXPECT_EQ(LiveLineSerial(a), 0u);
    RegisterLiveLine(a);
    EXPECT_TRUE(IsLiveLine(b, other));
    EXPECT_FALSE(IsLiveLine(a, second));
    UnregisterLiveLine(a);
    UnregisterLiveLine(b);
    EXPECT_EQ(LiveLineSerial(b), 0u);
}
