#include "docmodel/StreamCompressorPool.h"

#include <algorithm>
#include <chrono>

#include <sched.h>

#include "docmodel/WatchFor.h"
#include "platform/base/LzwCodec.h"

namespace {
// Serializing a page takes about a third of compressing it: a few workers keep up with the
// caller, and more would only crowd a shared machine.
constexpr unsigned kMostWorkers = 3;
// The caller runs ahead of the workers by many streams, so that it seldom waits for one (each
// wait and wake is a trip through the scheduler); the plain bytes held keep memory bounded.
constexpr size_t kPendingPerWorker = 32;
constexpr size_t kMostPendingBytes = size_t{8} << 20;
// Waking a sleeping thread costs about as much as compressing a page: a worker is woken when a
// few streams wait for it, and then takes them one after another.
constexpr size_t kStreamsPerWake = 4;

// The cores this process may run on: a process held to a few cores (taskset, a container's
// quota of cores) would otherwise start a worker for each core of the machine, and its threads
// would take turns on the few, each watching for work the others hold up.
unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}
}  // namespace

std::atomic<bool> StreamCompressorPool::s_compressOnCallingThread{false};

void StreamCompressorPool::CompressOnCallingThread(bool onCallingThread)
{
    s_compressOnCallingThread = onCallingThread;
}

bool StreamCompressorPool::WorkersRunBeside()
{
    return !s_compressOnCallingThread && UsableCores() > 1;
}

StreamCompressorPool::StreamCompressorPool(unsigned workers)
{
    if (s_compressOnCallingThread) {
        m_callerWriter = std::make_unique<LzwWriter>();
        m_maxPending = kPendingPerWorker;
        return;
    }
    if (workers == 0) {
        const unsigned cores = UsableCores();
        workers = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMostWorkers);
    }
    m_maxPending = kPendingPerWorker * workers;
    m_workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

StreamCompressorPool::~StreamCompressorPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_queued.store(0, std::memory_order_release);
        m_ending = true;
    }
    m_jobReady.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

std::vector<BYTE> StreamCompressorPool::TakeBuffer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_spareBuffers.empty())
        return {};
    std::vector<BYTE> buffer = std::move(m_spareBuffers.back());
    m_spareBuffers.pop_back();
    buffer.clear();
    return buffer;
}

void StreamCompressorPool::Submit(CString name, std::vector<BYTE> plain)
{
    auto job = std::make_unique<Job>();
    job->plainSize = plain.size();
    job->plain = std::move(plain);
    job->result.name = std::move(name);
    if (m_callerWriter) {
        CompressJob(*job, *m_callerWriter);
        std::lock_guard<std::mutex> lock(m_mutex);
        MarkDone(*job);
        m_pendingBytes += job->plainSize;
        m_order.push_back(std::move(job));
        return;
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(job.get());
        m_queued.store(m_queue.size(), std::memory_order_release);
        m_pendingBytes += job->plainSize;
        m_order.push_back(std::move(job));
        wake = m_idleWorkers > 0 && m_queue.size() >= kStreamsPerWake;
    }
    if (wake)
        m_jobReady.notify_one();
}

void StreamCompressorPool::SubmitPacked(CString name, std::vector<BYTE> packed, std::vector<BYTE> spare)
{
    auto job = std::make_unique<Job>();
    job->result.name = std::move(name);
    job->result.bytes = std::move(packed);
    job->plain = std::move(spare);
    std::lock_guard<std::mutex> lock(m_mutex);
    MarkDone(*job);
    m_order.push_back(std::move(job));
}

void StreamCompressorPool::WaitForOldest(std::unique_lock<std::mutex>& lock)
{
    const Job* oldest = m_order.front().get();
    // Streams no worker has taken yet the caller compresses itself, oldest first (the oldest
    // itself when it is still queued), rather than wait for a worker to come to them.
    if (!oldest->done && !m_queue.empty() && !m_helperWriter)
        m_helperWriter = std::make_unique<LzwWriter>();
    while (!oldest->done && !m_queue.empty()) {
        Job* job = m_queue.front();
        m_queue.pop_front();
        m_queued.store(m_queue.size(), std::memory_order_release);
        lock.unlock();
        CompressJob(*job, *m_helperWriter);
        lock.lock();
        MarkDone(*job);
    }
    if (oldest->done)
        return;
    // Only this thread changes m_order: the oldest job stays while the lock is let go.
    lock.unlock();
    const bool seen = WatchFor([oldest] { return oldest->done.load(std::memory_order_acquire); });
    lock.lock();
    if (seen)
        return;
    m_callerWaiting = true;
    m_jobDone.wait(lock, [this] { return m_order.front()->done.load(); });
    m_callerWaiting = false;
}

void StreamCompressorPool::TakeFinished(const Store& store)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_order.empty() && m_order.front()->done)
        TakeOldest(lock, store);
    while (m_order.size() > m_maxPending || m_pendingBytes > kMostPendingBytes) {
        WaitForOldest(lock);
        TakeOldest(lock, store);
    }
}

void StreamCompressorPool::TakeAll(const Store& store)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_order.empty()) {
        WaitForOldest(lock);
        TakeOldest(lock, store);
    }
}

void StreamCompressorPool::TakeOldest(std::unique_lock<std::mutex>& lock, const Store& store)
{
    std::unique_ptr<Job> job = std::move(m_order.front());
    m_order.pop_front();
    m_pendingBytes -= job->plainSize;
    lock.unlock();
    // The lock is taken again however the store ends.
    struct Relock {
        std::unique_lock<std::mutex>& lock;
        ~Relock() { lock.lock(); }
    } relock{lock};
    if (job->failure)
        std::rethrow_exception(job->failure);
    store(job->result);
}

void StreamCompressorPool::Work()
{
    LzwWriter writer;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_ending && m_queue.empty()) {
            lock.unlock();
            // The pool's end is watched for too: a worker would otherwise hold up the pool's
            // destruction for the whole watch.
            WatchFor([this] {
                return m_queued.load(std::memory_order_acquire) > 0 || m_ending.load(std::memory_order_acquire);
            });
            lock.lock();
        }
        if (!m_ending && m_queue.empty()) {
            ++m_idleWorkers;
            m_jobReady.wait(lock, [this] { return m_ending || !m_queue.empty(); });
            --m_idleWorkers;
        }
        if (m_queue.empty())
            return;
        Job* job = m_queue.front();
        m_queue.pop_front();
        m_queued.store(m_queue.size(), std::memory_order_release);
        lock.unlock();
        CompressJob(*job, writer);
        lock.lock();
        MarkDone(*job);
        if (m_callerWaiting)
            m_jobDone.notify_all();
    }
}

void StreamCompressorPool::CompressJob(Job& job, LzwWriter& writer)
{
    try {
        Compress(job, writer);
    } catch (...) {
        job.failure = std::current_exception();
    }
}

void StreamCompressorPool::MarkDone(Job& job)
{
    job.done.store(true, std::memory_order_release);
    if (job.plain.capacity() > 0 && m_spareBuffers.size() < m_maxPending)
        m_spareBuffers.push_back(std::move(job.plain));
    job.plain = {};
}

void StreamCompressorPool::Compress(Job& job, LzwWriter& writer)
{
    std::vector<BYTE>& out = job.result.bytes;
    if (!writer.Start([&out](const BYTE* data, UINT size) { out.insert(out.end(), data, data + size); },
                      nullptr, 0)) {
        out = job.plain;
        job.result.compressed = false;
        return;
    }
    // Text compresses to about a quarter: one block more than that is seldom grown.
    out.reserve(job.plain.size() / 3 + lzw::kBlockSize);
    writer.Write(job.plain.data(), job.plain.size());
    writer.Finish();
}
