#include "platform/gdi/SpreadWork.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace gdi {

void SpreadWork(size_t count, const std::function<void(size_t)>& work)
{
    constexpr size_t kMostThreads = 4;
    constexpr size_t kLeastItemsAThread = 4;  // a thread's start costs about as much as one item
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min({kMostThreads, cores, count / kLeastItemsAThread});
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t)
        workers.emplace_back(run);
    run();
    for (std::thread& w : workers)
        w.join();
}

}  // namespace gdi
