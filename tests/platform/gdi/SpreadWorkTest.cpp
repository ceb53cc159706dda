// Spreading work over the kept helper threads: every item runs once, whoever asks and however
// the spreads meet.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/gdi/SpreadWork.h"

namespace {

// Runs a spread of count items and gives how often each ran.
std::vector<int> RunsOfEach(size_t count)
{
    std::vector<std::atomic<int>> runs(count);
    gdi::SpreadWork(count, [&](size_t i) { runs[i].fetch_add(1); });
    std::vector<int> out;
    for (auto& r : runs)
        out.push_back(r.load());
    return out;
}

TEST(SpreadWork, EveryItemRunsOnceAtEverySize)
{
    for (size_t count : {0u, 1u, 3u, 4u, 8u, 17u, 1000u}) {
        // Again and again, so that the kept helpers serve spreads one after another.
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(RunsOfEach(count), std::vector<int>(count, 1)) << count << " items, round " << round;
    }
}

TEST(SpreadWork, ASpreadFromAWorkItemRunsWhole)
{
    std::vector<std::atomic<int>> inner(16 * 16);
    gdi::SpreadWork(16, [&](size_t i) {
        gdi::SpreadWork(16, [&](size_t j) { inner[i * 16 + j].fetch_add(1); });
    });
    for (size_t k = 0; k < inner.size(); ++k)
        EXPECT_EQ(inner[k].load(), 1) << k;
}

TEST(SpreadWork, SpreadsFromTwoThreadsAtOnceBothRunWhole)
{
    std::vector<int> first, second;
    std::thread other([&] {
        for (int round = 0; round < 20; ++round)
            second = RunsOfEach(64);
    });
    for (int round = 0; round < 20; ++round)
        first = RunsOfEach(64);
    other.join();
    EXPECT_EQ(first, std::vector<int>(64, 1));
    EXPECT_EQ(second, std::vector<int>(64, 1));
}

}  // namespace
