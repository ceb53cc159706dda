// Spreading work over the kept helper threads: every item runs once, whoever asks and however
// the spreads meet.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <sched.h>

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

// The threads the items of the process's first spread ran on. The first item waits until a
// second thread has taken one, so that a helper started for the spread but left out of it shows
// as a spread run by its caller alone; the wait is bounded only so that such a failure ends.
size_t ThreadsOfFirstSpread()
{
    std::mutex lock;
    std::condition_variable joined;
    std::set<std::thread::id> threads;
    gdi::SpreadWork(16, [&](size_t item) {
        std::unique_lock<std::mutex> hold(lock);
        threads.insert(std::this_thread::get_id());
        joined.notify_all();
        if (item == 0)
            joined.wait_for(hold, std::chrono::seconds(30), [&] { return threads.size() > 1; });
    });
    return threads.size();
}

size_t UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(CPU_COUNT(&set)) : 1;
}

TEST(SpreadWork, HelpersStartedForASpreadTakePartInIt)
{
    if (UsableCores() < 2)
        GTEST_SKIP() << "one core: every spread runs on its caller";
    // In a process of its own, where no spread has started the helpers yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ThreadsOfFirstSpread() > 1 ? 0 : 1), testing::ExitedWithCode(0), "");
}

// A process held to one core (as by taskset) spreads nothing: helpers there would only wait for
// the caller's core.
bool EverySpreadRunsOnItsCallerOnOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    int first = 0;
    while (!CPU_ISSET(first, &set))
        ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        return false;
    std::mutex lock;
    std::set<std::thread::id> threads;
    gdi::SpreadWork(64, [&](size_t) {
        std::lock_guard<std::mutex> hold(lock);
        threads.insert(std::this_thread::get_id());
    });
    return threads == std::set<std::thread::id>{std::this_thread::get_id()};
}

TEST(SpreadWork, AProcessOnOneCoreRunsItsSpreadsOnTheCaller)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(EverySpreadRunsOnItsCallerOnOneCore() ? 0 : 1), testing::ExitedWithCode(0), "");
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
