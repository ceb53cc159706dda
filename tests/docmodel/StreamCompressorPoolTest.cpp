#include "docmodel/StreamCompressorPool.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "platform/base/LzwCodec.h"
#include "tests/docmodel/PackedByOneWriter.h"

namespace {

// Text-like bytes.
std::vector<BYTE> StreamBytes(size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<BYTE> data(size);
    for (auto& b : data)
        b = static_cast<BYTE>(rng() % 7 == 0 ? rng() : 'a' + rng() % 26);
    return data;
}

CString NameOf(int i) { return CString::FromUtf8("PAGE" + std::to_string(i)); }

// The ways a pool compresses: on one worker, on several, or on the caller's thread.
struct PoolMode {
    const char* name;
    unsigned workers;
    bool onCallingThread;
};
constexpr PoolMode kPoolModes[] = {{"one worker", 1, false}, {"three workers", 3, false},
                                   {"calling thread", 3, true}};

// Pools made while it lives compress as the mode says.
class PoolModeScope {
public:
    explicit PoolModeScope(const PoolMode& mode)
    {
        StreamCompressorPool::CompressOnCallingThread(mode.onCallingThread);
    }
    ~PoolModeScope() { StreamCompressorPool::CompressOnCallingThread(false); }
};

TEST(StreamCompressorPool, GivesBackEveryStreamAsOneWriterCompressesItInTheOrderGiven)
{
    const size_t sizes[] = {0, 1, 4095, 4096, 4097, 30000, 20};
    // Fewer streams than wake a worker, a few, and more than the pool keeps pending, so that
    // taking waits for the oldest.
    const int counts[] = {1, 3, 120};
    for (const PoolMode& mode : kPoolModes) {
        for (const int count : counts) {
            std::vector<std::vector<BYTE>> given;
            std::vector<StreamCompressorPool::Result> stored;
            auto store = [&](StreamCompressorPool::Result& r) { stored.push_back(r); };
            {
                PoolModeScope scope(mode);
                StreamCompressorPool pool(mode.workers);
                for (int i = 0; i < count; ++i) {
                    std::vector<BYTE> plain = pool.TakeBuffer();
                    EXPECT_TRUE(plain.empty());
                    // One stream long enough to fill the dictionary, so that it is cleared inside
                    // it.
                    const size_t size = i == 6 ? 300000 : sizes[i % std::size(sizes)];
                    const std::vector<BYTE> bytes = StreamBytes(size, static_cast<unsigned>(i));
                    plain.insert(plain.end(), bytes.begin(), bytes.end());
                    given.push_back(bytes);
                    pool.Submit(NameOf(i), std::move(plain));
                    pool.TakeFinished(store);
                    // Compressed in Submit: taken at once.
                    if (mode.onCallingThread) {
                        EXPECT_EQ(stored.size(), size_t(i) + 1);
                    }
                }
                pool.TakeAll(store);
            }
            ASSERT_EQ(stored.size(), given.size()) << mode.name << ", " << count << " streams";
            for (size_t i = 0; i < given.size(); ++i) {
                EXPECT_EQ(stored[i].name, NameOf(static_cast<int>(i))) << mode.name;
                EXPECT_TRUE(stored[i].compressed);
                EXPECT_EQ(stored[i].bytes, PackedByOneWriter(given[i]))
                    << mode.name << ", " << count << " streams, stream " << i;
            }
        }
    }
}

TEST(StreamCompressorPool, AStoreThatFailsEndsTheTakingAndThePoolStillEnds)
{
    // A stream that cannot be created: the failure reaches the caller, the streams before it
    // are stored, those after it are not, and the workers end with streams still pending.
    for (const PoolMode& mode : kPoolModes) {
        std::vector<CString> stored;
        {
            PoolModeScope scope(mode);
            StreamCompressorPool pool(2);
            for (int i = 0; i < 6; ++i)
                pool.Submit(NameOf(i), StreamBytes(20000, static_cast<unsigned>(i)));
            EXPECT_THROW(pool.TakeAll([&](StreamCompressorPool::Result& r) {
                if (stored.size() == 2)
                    throw std::runtime_error("cannot create");
                stored.push_back(r.name);
            }),
                         std::runtime_error);
        }
        ASSERT_EQ(stored.size(), 2u) << mode.name;
        EXPECT_EQ(stored[0], NameOf(0)) << mode.name;
        EXPECT_EQ(stored[1], NameOf(1)) << mode.name;
    }
}

}  // namespace
