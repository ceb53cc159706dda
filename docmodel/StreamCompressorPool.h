#pragma once
// Compresses streams on worker threads while the caller goes on serializing the next ones, and
// gives them back in the order they were submitted; a caller that has to wait for them
// compresses those no worker has taken yet itself. Each stream is its own LZW code stream with
// its own dictionary, so a stream compressed on a worker is byte for byte the one the caller
// would have compressed itself.
//
//   StreamCompressorPool pool;
//   pool.Submit(name, std::move(plainBytes));      // as many times as there are streams
//   pool.TakeFinished(write);                       // writes those done, oldest first
//   pool.TakeAll(write);                            // waits for the rest and writes them
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class LzwWriter;

class StreamCompressorPool {
public:
    // A compressed stream ready to be stored. `compressed` is false when the writer's tables could
    // not be allocated: then `bytes` are the plain bytes, to be stored as they are.
    struct Result {
        CString name;
        std::vector<BYTE> bytes;
        bool compressed = true;
    };
    using Store = std::function<void(Result& result)>;

    // workers 0 picks a number from the machine's cores.
    explicit StreamCompressorPool(unsigned workers = 0);
    // Every pool made from now on compresses in Submit, on the caller's thread, and starts no
    // workers: for a process held to one core (the fuzz targets), where a worker only adds the
    // start and end of a thread to each document written. The bytes stored are the same.
    static void CompressOnCallingThread(bool onCallingThread);
    // Whether a stream compressed on a thread of its own can run beside the caller: not when
    // pools compress on the calling thread, nor in a process held to one core.
    static bool WorkersRunBeside();
    // Waits for the workers to end; streams not taken are dropped.
    ~StreamCompressorPool();
    StreamCompressorPool(const StreamCompressorPool&) = delete;
    StreamCompressorPool& operator=(const StreamCompressorPool&) = delete;

    // A buffer for the next stream's plain bytes, empty, reused from a stream already compressed
    // when there is one (its memory is already touched).
    std::vector<BYTE> TakeBuffer();
    // Queues plain bytes for compression.
    void Submit(CString name, std::vector<BYTE> plain);
    // Queues a stream packed already, stored in its turn among the others; `spare`, the buffer
    // its plain bytes were made in, is kept for the next stream.
    void SubmitPacked(CString name, std::vector<BYTE> packed, std::vector<BYTE> spare);
    // Hands the streams finished so far, in submission order, to store, and then finishes the
    // oldest ones (with the workers) while more streams or plain bytes are pending than the pool
    // keeps, so that memory stays bounded.
    // An exception of a worker (memory ran out) is rethrown here, in order.
    void TakeFinished(const Store& store);
    // Hands every stream submitted to store, in submission order, finishing each.
    void TakeAll(const Store& store);

private:
    struct Job {
        CString name;
        std::vector<BYTE> plain;
        size_t plainSize = 0;
        Result result;
        std::exception_ptr failure;
        std::atomic<bool> done{false};  // set with the lock held, watched without it
    };

    void Work();
    void Compress(Job& job, LzwWriter& writer);
    // Compresses a job taken by a worker or by Submit; a failure is kept for the taking.
    void CompressJob(Job& job, LzwWriter& writer);
    // Marks the job done and keeps its plain buffer for the next stream. The lock is held.
    void MarkDone(Job& job);
    // Until the oldest job is compressed, compresses queued ones on the caller's thread, then
    // waits. The lock is held.
    void WaitForOldest(std::unique_lock<std::mutex>& lock);
    // Stores the oldest job; the lock is held on entry and on return.
    void TakeOldest(std::unique_lock<std::mutex>& lock, const Store& store);

    std::mutex m_mutex;
    std::condition_variable m_jobReady;   // a job to compress, or the end
    std::condition_variable m_jobDone;    // a job compressed
    std::deque<Job*> m_queue;             // submitted, not yet taken by a worker
    std::atomic<size_t> m_queued{0};      // its size, watched without the lock
    std::deque<std::unique_ptr<Job>> m_order;  // submitted, not yet stored, oldest first
    std::vector<std::vector<BYTE>> m_spareBuffers;
    size_t m_maxPending = 0;
    size_t m_pendingBytes = 0;            // plain bytes of the streams not yet stored
    unsigned m_idleWorkers = 0;           // workers waiting for m_jobReady
    bool m_callerWaiting = false;         // the caller waits for m_jobDone
    std::atomic<bool> m_ending{false};    // set with the lock held, watched without it
    std::vector<std::thread> m_workers;
    std::unique_ptr<LzwWriter> m_callerWriter;  // when the caller's thread compresses
    std::unique_ptr<LzwWriter> m_helperWriter;  // for the caller's own share while it waits

    static std::atomic<bool> s_compressOnCallingThread;
};
