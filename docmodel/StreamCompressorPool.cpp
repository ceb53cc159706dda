#include "docmodel/StreamCompressorPool.h"

#include <algorithm>

#include "docmodel/LzwCodec.h"

namespace {
// Serializing a page takes about a third of compressing it: a few workers keep up with the
// caller, and more would only crowd a shared machine.
constexpr unsigned kMostWorkers = 3;
constexpr size_t kPendingPerWorker = 4;
}  // namespace

std::atomic<bool> StreamCompressorPool::s_compressOnCallingThread{false};

void StreamCompressorPool::CompressOnCallingThread(bool onCallingThread)
{
    s_compressOnCallingThread = onCallingThread;
}

StreamCompressorPool::StreamCompressorPool(unsigned workers)
{
    if (s_compressOnCallingThread) {
        m_callerWriter = std::make_unique<LzwWriter>();
        m_maxPending = kPendingPerWorker;
        return;
    }
    if (workers == 0) {
        const unsigned cores = std::thread::hardware_concurrency();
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
    job->plain = std::move(plain);
    job->result.name = std::move(name);
    if (m_callerWriter) {
        CompressJob(*job, *m_callerWriter);
        std::lock_guard<std::mutex> lock(m_mutex);
        MarkDone(*job);
        m_order.push_back(std::move(job));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(job.get());
        m_order.push_back(std::move(job));
    }
    m_jobReady.notify_one();
}

void StreamCompressorPool::TakeFinished(const Store& store)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_order.empty() && m_order.front()->done)
        TakeOldest(lock, store);
    while (m_order.size() > m_maxPending) {
        m_jobDone.wait(lock, [this] { return m_order.front()->done; });
        TakeOldest(lock, store);
    }
}

void StreamCompressorPool::TakeAll(const Store& store)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_order.empty()) {
        m_jobDone.wait(lock, [this] { return m_order.front()->done; });
        TakeOldest(lock, store);
    }
}

void StreamCompressorPool::TakeOldest(std::unique_lock<std::mutex>& lock, const Store& store)
{
    std::unique_ptr<Job> job = std::move(m_order.front());
    m_order.pop_front();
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
        m_jobReady.wait(lock, [this] { return m_ending || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Job* job = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        CompressJob(*job, writer);
        lock.lock();
        MarkDone(*job);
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
    job.done = true;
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
