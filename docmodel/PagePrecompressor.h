#pragma once
// Compresses the page streams of a document still being built (an import) on a worker thread
// while the builder goes on with the next pages, so that the save that follows finds most of
// them compressed already. The builder offers a page it has moved past; the save serializes
// every page again as always and takes the compressed bytes only when the page serializes to
// exactly the bytes that were offered: a page changed since (a later margin, a number) is
// compressed as usual, and what is stored is the same either way (each stream is its own LZW
// code stream, so its packed bytes depend on its plain bytes alone).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Types.h"

class CObject;
class LzwWriter;

class PagePrecompressor {
public:
    PagePrecompressor();
    // Waits for the worker to finish the stream it is on; the others are dropped.
    ~PagePrecompressor();
    PagePrecompressor(const PagePrecompressor&) = delete;
    PagePrecompressor& operator=(const PagePrecompressor&) = delete;

    // Serializes `page` as a stream of its own now and queues the bytes for compression. A page
    // that cannot be serialized now is left for the save; one offered again replaces its offer.
    void Offer(CObject& page);
    // The packed bytes of `page`'s offer when `plain`, what it serializes to now, is what was
    // offered; they are moved to `packed` and the offer ends. A queued offer is compressed here,
    // on the caller's thread, rather than waited for.
    bool Take(const CObject& page, const std::vector<BYTE>& plain, std::vector<BYTE>& packed);

private:
    enum State { kQueued, kStarted, kPacked, kFailed };
    struct Job {
        std::vector<BYTE> plain;
        std::vector<BYTE> packed;  // written by whoever moved the state from kQueued
        std::atomic<int> state{kQueued};
        std::atomic<bool> unwanted{false};  // the page changed since it was offered
    };

    void Work();
    // Packs the job's bytes on this thread when no other thread has begun to.
    void PackIfQueued(Job& job, LzwWriter& writer);
    // False when the stream could not be packed (the writer's tables, memory).
    static bool Compress(Job& job, LzwWriter& writer);

    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_jobDone;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::atomic<size_t> m_queued{0};  // its size, watched without the lock
    std::unordered_map<const CObject*, std::shared_ptr<Job>> m_offers;
    std::atomic<size_t> m_heldBytes{0};  // of the offers not yet taken
    bool m_workerSleeping = false;
    std::atomic<bool> m_callerWaiting{false};
    std::atomic<bool> m_ending{false};
    std::thread m_worker;  // started with the first offer
    std::unique_ptr<LzwWriter> m_callerWriter;
    size_t m_lastPlainSize = 0;  // of the last page offered
};
