// The registry of live lines answers "gone" for a freed line and for a new line at a freed
// line's address, also right after the same line was asked about (the last answer is kept).
#include <gtest/gtest.h>

#include <vector>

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

// Lines made and freed by the thousand, as a layout makes them, with addresses that come back:
// every live line keeps its serial through the table's rebuilding, every freed one answers gone.
TEST(LiveLines, ThousandsOfLinesMadeAndFreedKeepTheirAnswers)
{
    constexpr int kLines = 20000;
    alignas(16) static unsigned char storage[kLines][16];
    auto line = [](int i) { return reinterpret_cast<const KVLine*>(storage[i]); };
    std::vector<LineSerial> serials(kLines, 0);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kLines; ++i)
            if ((i + round) % 3 != 0) {
                RegisterLiveLine(line(i));
                serials[i] = LiveLineSerial(line(i));
            }
        for (int i = 0; i < kLines; i += 2)
            if (serials[i]) {
                UnregisterLiveLine(line(i));
                EXPECT_EQ(LiveLineSerial(line(i)), 0u);
                serials[i] = 0;
            }
        for (int i = 0; i < kLines; ++i) {
            const LineSerial now = LiveLineSerial(line(i));
            if (serials[i])
                ASSERT_EQ(now, serials[i]) << "line " << i << " round " << round;
            else
                ASSERT_EQ(now, 0u) << "line " << i << " round " << round;
        }
    }
    for (int i = 0; i < kLines; ++i)
        if (serials[i])
            UnregisterLiveLine(line(i));
}
