// Compound files: a 10 MB stream and 1000 small streams written (with the commit's flush and
// rename) and read back, beside a plain file of the same bytes written and read with POSIX calls.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/storage/Storage.h"

namespace {

// Times writing and reading compound files through IStorage and IStream, once with a single large
// stream and once with many small ones, beside plain POSIX file calls. The write benchmarks build
// a whole file in each iteration, from creation through Commit to the last Release. The read
// benchmarks write their file once before the loop, then open it afresh in each iteration, so
// opening is part of the figure. An unexpected result in a checked call aborts the program, so
// that no time is reported for work that was not done.
constexpr size_t kBigSize = 10 * 1024 * 1024;
constexpr size_t kBlock = 4096; // what an archive hands to its stream
constexpr int kSmallCount = 1000;
// The compound file format keeps streams under 4096 bytes in 64-byte mini sectors, so 300 bytes
// take five of them, a different path from the big stream's.
constexpr size_t kSmallSize = 300;

std::string BenchPath(const char* name)
{
    // The process id and the name keep runs side by side, and benchmarks within a run, from
    // sharing a file.
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/melvar-bench-" + std::to_string(getpid()) + "-" + name;
}

std::vector<BYTE> Data(size_t size)
{
    std::vector<BYTE> b(size);
    // A fixed seed gives the same bytes in every run. The product wraps at 32 bits, and the byte
    // comes from bits 16 to 23 because the low bits of such a generator repeat quickly. The first
    // step gives 3554416254, hence the byte 220.
    uint32_t x = 12345;
    for (auto& c : b) {
        x = x * 1103515245 + 12345;
        c = static_cast<BYTE>(x >> 16);
    }
    return b;
}

std::u16string U(const std::string& s) { return CString::FromUtf8(s).Str(); }

void WriteBig(const std::u16string& path, const std::vector<BYTE>& data)
{
    IStorage* root = nullptr;
    StgCreateDocfile(path.c_str(), 0x11012, 0, &root);
    IStream* s = nullptr;
    root->CreateStream(u"Big", 0x1012, 0, 0, &s);
    // 10 MB makes 2560 full blocks; std::min shortens the last one for sizes that are not a
    // multiple of 4096.
    for (size_t at = 0; at < data.size(); at += kBlock)
        s->Write(data.data() + at, static_cast<ULONG>(std::min(kBlock, data.size() - at)), nullptr);
    // The stream is released before the commit, and the root only after it.
    s->Release();
    if (root->Commit(STGC_ONLYIFCURRENT) != S_OK)
        std::abort();
    root->Release();
}

void WriteSmall(const std::u16string& path, const std::vector<BYTE>& data)
{
    IStorage* root = nullptr;
    StgCreateDocfile(path.c_str(), 0x11012, 0, &root);
    for (int i = 0; i < kSmallCount; ++i) {
        IStream* s = nullptr;
        // The names run from File0 to File999. Making and converting them is part of the measured
        // time, here and when reading.
        root->CreateStream(U("File" + std::to_string(i)).c_str(), 0x1012, 0, 0, &s);
        s->Write(data.data(), static_cast<ULONG>(kSmallSize), nullptr);
        s->Release();
    }
    if (root->Commit(STGC_ONLYIFCURRENT) != S_OK)
        std::abort();
    root->Release();
}

void BM_Write10MBStream(benchmark::State& state)
{
    auto data = Data(kBigSize);
    std::string path = BenchPath("big.mlv");
    for (auto _ : state)
        WriteBig(U(path), data);
    state.SetBytesProcessed(state.iterations() * kBigSize);
    unlink(path.c_str());
}
BENCHMARK(BM_Write10MBStream)->Unit(benchmark::kMillisecond);

void BM_Read10MBStream(benchmark::State& state)
{
    auto data = Data(kBigSize);
    std::string path = BenchPath("big-read.mlv");
    WriteBig(U(path), data);
    std::vector<BYTE> buffer(kBlock);
    for (auto _ : state) {
        IStorage* root = nullptr;
        StgOpenStorage(U(path).c_str(), nullptr, 0x10020, nullptr, 0, &root);
        IStream* s = nullptr;
        root->OpenStream(u"Big", nullptr, 0x10, 0, &s);
        size_t total = 0;
        ULONG n = 0;
        // Stops at an empty read or at any result but S_OK. The total is then checked, so a stream
        // that ends early cannot pass as a fast read.
        while (s->Read(buffer.data(), kBlock, &n) == S_OK && n)
            total += n;
        if (total != kBigSize)
            std::abort();
        s->Release();
        root->Release();
    }
    state.SetBytesProcessed(state.iterations() * kBigSize);
    unlink(path.c_str());
}
BENCHMARK(BM_Read10MBStream)->Unit(benchmark::kMillisecond);

void BM_Write1000SmallStreams(benchmark::State& state)
{
    auto data = Data(kSmallSize);
    std::string path = BenchPath("small.mlv");
    for (auto _ : state)
        WriteSmall(U(path), data);
    unlink(path.c_str());
}
BENCHMARK(BM_Write1000SmallStreams)->Unit(benchmark::kMillisecond);

void BM_Read1000SmallStreams(benchmark::State& state)
{
    auto data = Data(kSmallSize);
    std::string path = BenchPath("small-read.mlv");
    WriteSmall(U(path), data);
    std::vector<BYTE> buffer(kSmallSize);
    for (auto _ : state) {
        IStorage* root = nullptr;
        StgOpenStorage(U(path).c_str(), nullptr, 0x10020, nullptr, 0, &root);
        for (int i = 0; i < kSmallCount; ++i) {
            IStream* s = nullptr;
            // Each stream is looked up by name, so this measures a thousand directory searches as
            // well as the reads.
            if (root->OpenStream(U("File" + std::to_string(i)).c_str(), nullptr, 0x10, 0, &s) != S_OK)
                std::abort();
            ULONG n = 0;
            s->Read(buffer.data(), kSmallSize, &n);
            s->Release();
        }
        root->Release();
    }
    unlink(path.c_str());
}
BENCHMARK(BM_Read1000SmallStreams)->Unit(benchmark::kMillisecond);

// The peer: the same 10 MB as a plain file, written in blocks, flushed, renamed into place and
// read back in blocks.
void BM_PlainFile10MBWriteAndRead(benchmark::State& state)
{
    auto data = Data(kBigSize);
    std::string path = BenchPath("plain.bin");
    std::string temp = path + ".tmp";
    std::vector<BYTE> buffer(kBlock);
    for (auto _ : state) {
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Every write is a full block, which holds only because kBigSize is a multiple of kBlock.
        for (size_t at = 0; at < data.size(); at += kBlock)
            if (write(fd, data.data() + at, kBlock) != static_cast<ssize_t>(kBlock))
                std::abort();
        // Flushing before the rename puts the data on disk before the final name points to it, the
        // same steps the commit is measured with.
        fsync(fd);
        close(fd);
        rename(temp.c_str(), path.c_str());
        fd = open(path.c_str(), O_RDONLY);
        while (read(fd, buffer.data(), kBlock) > 0) {
        }
        close(fd);
    }
    state.SetBytesProcessed(state.iterations() * kBigSize);
    unlink(path.c_str());
}
BENCHMARK(BM_PlainFile10MBWriteAndRead)->Unit(benchmark::kMillisecond);

} // namespace
// One peer serves all four, and its iteration both writes and reads 10 MB. The small-stream rows
// handle 300,000 bytes, so their percentage compares times, not equal amounts of data.
MELVAR_PEER(BM_Write10MBStream, BM_PlainFile10MBWriteAndRead);
MELVAR_PEER(BM_Read10MBStream, BM_PlainFile10MBWriteAndRead);
MELVAR_PEER(BM_Write1000SmallStreams, BM_PlainFile10MBWriteAndRead);
MELVAR_PEER(BM_Read1000SmallStreams, BM_PlainFile10MBWriteAndRead);
