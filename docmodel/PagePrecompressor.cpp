#include "docmodel/PagePrecompressor.h"

#include <algorithm>
#include <new>

#include "docmodel/ByteVectorFile.h"
#include "docmodel/WatchFor.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LzwCodec.h"

namespace {
// The offers' plain and packed bytes held for the save at most: a document of thousands of pages
// has its later ones compressed by the save alone rather than held twice until then.
constexpr size_t kMostHeldBytes = size_t{48} << 20;

// What an offer holds until it is taken: its plain bytes and about a third as many packed.
size_t HeldFor(const std::vector<BYTE>& plain) { return plain.size() + plain.size() / 3; }
}  // namespace

PagePrecompressor::PagePrecompressor() = default;

PagePrecompressor::~PagePrecompressor()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_queued = 0;
        m_ending = true;
    }
    m_jobReady.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void PagePrecompressor::Offer(CObject& page)
{
    if (m_heldBytes >= kMostHeldBytes)
        return;
    auto job = std::make_shared<Job>();
    // Pages of one document are much alike in size: room for a little more than the last one
    // saves growing the buffer a copy at a time.
    job->plain.reserve(m_lastPlainSize + m_lastPlainSize / 4);
    {
        // As the save serializes a page stream.
        ByteVectorFile file(job->plain);
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        try {
            page.Serialize(ar);
            ar.Close();
        } catch (const CException&) {
            // The save serializes the page again and meets the fault there.
            ar.Abort();
            std::lock_guard<std::mutex> lock(m_mutex);
            if (const auto found = m_offers.find(&page); found != m_offers.end()) {
                found->second->unwanted = true;
                m_heldBytes -= HeldFor(found->second->plain);
                m_offers.erase(found);
            }
            return;
        }
    }
    m_lastPlainSize = job->plain.size();
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::shared_ptr<Job>& offer = m_offers[&page];
        if (offer) {
            offer->unwanted = true;
            m_heldBytes -= HeldFor(offer->plain);
        }
        offer = job;
        m_heldBytes += HeldFor(job->plain);
        m_queue.push_back(std::move(job));
        m_queued = m_queue.size();
        if (!m_worker.joinable())
            m_worker = std::thread([this] { Work(); });
        wake = m_workerSleeping;
    }
    if (wake)
        m_jobReady.notify_one();
}

bool PagePrecompressor::Take(const CObject& page, const std::vector<BYTE>& plain, std::vector<BYTE>& packed)
{
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_offers.find(&page);
        if (found == m_offers.end())
            return false;
        job = std::move(found->second);
        m_offers.erase(found);
        m_heldBytes -= HeldFor(job->plain);
    }
    if (job->plain != plain) {
        job->unwanted = true;  // passed over if it is still queued
        return false;
    }
    if (!m_callerWriter)
        m_callerWriter = std::make_unique<LzwWriter>();
    PackIfQueued(*job, *m_callerWriter);
    const auto finished = [&job] { return job->state.load() >= kPacked; };
    // While the worker finishes this one, the caller packs the last one queued, which the save
    // reaches last: the two work on the queue from its two ends.
    while (!finished()) {
        std::shared_ptr<Job> last;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
                break;
            last = std::move(m_queue.back());
            m_queue.pop_back();
            m_queued = m_queue.size();
        }
        if (!last->unwanted)
            PackIfQueued(*last, *m_callerWriter);
    }
    if (!WatchFor(finished)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_callerWaiting = true;
        m_jobDone.wait(lock, finished);
        m_callerWaiting = false;
    }
    if (job->state.load() != kPacked)
        return false;
    packed = std::move(job->packed);
    return true;
}

void PagePrecompressor::PackIfQueued(Job& job, LzwWriter& writer)
{
    int queued = kQueued;
    if (!job.state.compare_exchange_strong(queued, kStarted))
        return;
    job.state = Compress(job, writer) ? kPacked : kFailed;
}

void PagePrecompressor::Work()
{
    LzwWriter writer;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_queue.empty() && !m_ending) {
                lock.unlock();
                WatchFor([this] { return m_queued.load() > 0 || m_ending.load(); });
                lock.lock();
                m_workerSleeping = true;
                m_jobReady.wait(lock, [this] { return m_ending || !m_queue.empty(); });
                m_workerSleeping = false;
            }
            if (m_ending)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_queued = m_queue.size();
        }
        if (job->unwanted)
            continue;
        PackIfQueued(*job, writer);
        // Seen after the state was set: a caller that starts waiting later sees the state.
        if (m_callerWaiting) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobDone.notify_all();
        }
    }
}

bool PagePrecompressor::Compress(Job& job, LzwWriter& writer)
{
    // As the save's compressor pool packs a stream: one code stream, no key. Memory that runs
    // out here leaves the stream to the save, which compresses it again.
    std::vector<BYTE>& out = job.packed;
    try {
        if (!writer.Start([&out](const BYTE* data, UINT size) { out.insert(out.end(), data, data + size); },
                          nullptr, 0))
            return false;
        out.reserve(job.plain.size() / 3 + lzw::kBlockSize);
        writer.Write(job.plain.data(), job.plain.size());
        writer.Finish();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
