#include "platform/gdi/SpreadWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sched.h>

namespace gdi {
namespace {

constexpr size_t kMostThreads = 4;  // the caller and three helpers

// The helper threads, started when a spread first needs them and kept for the process: a start
// asks for several spreads, and starting threads for each cost as much as the work they shared.
// Never destroyed, as helpers still wait in it when the process ends.
class Helpers {
public:
    static Helpers& Get()
    {
        static Helpers* helpers = new Helpers;
        return *helpers;
    }

    // Runs run() on the calling thread and on up to count helpers at once, and returns when
    // every one that took part has returned. A spread asked for while another runs (from a
    // work item or another thread) runs on its caller alone.
    void Run(size_t count, const std::function<void()>& run)
    {
        std::unique_lock<std::mutex> one(m_oneSpread, std::try_to_lock);
        if (!one.owns_lock() || count == 0) {
            run();
            return;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // A helper started here serves this spread: it takes the generation before this one
            // as the last it has seen.
            while (m_threads < count) {
                std::thread(&Helpers::Serve, this, m_generation).detach();
                ++m_threads;
            }
            m_job = &run;
            m_places = count;
            ++m_generation;
        }
        m_wake.notify_all();
        run();
        std::unique_lock<std::mutex> hold(m_lock);
        m_places = 0;  // a helper that wakes only now has nothing left to take
        m_done.wait(hold, [this] { return m_running == 0; });
        m_job = nullptr;
    }

private:
    void Serve(uint64_t seen)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [&] { return m_generation != seen; });
            seen = m_generation;
            if (m_places == 0)
                continue;
            --m_places;
            ++m_running;
            const std::function<void()>* job = m_job;
            hold.unlock();
            (*job)();
            hold.lock();
            if (--m_running == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_oneSpread;
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    size_t m_threads = 0;
    const std::function<void()>* m_job = nullptr;
    size_t m_places = 0;   // helpers that may still join the current spread
    size_t m_running = 0;  // helpers in it now
    uint64_t m_generation = 0;
};

// The processors this process may run on: more threads than those only wait for one another
// (a process held to two cores of fifteen shared them with three helpers).
size_t UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

void SpreadWork(size_t count, const std::function<void(size_t)>& work)
{
    constexpr size_t kLeastItemsAThread = 4;  // fewer are not worth a helper's wake-up
    std::atomic<size_t> next{0};
    const std::function<void()> run = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    static const size_t cores = UsableCores();
    const size_t threads = std::min({kMostThreads, cores, count / kLeastItemsAThread});
    if (threads <= 1) {
        run();
        return;
    }
    Helpers::Get().Run(threads - 1, run);
}

}  // namespace gdi
