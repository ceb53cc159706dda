// The LZW code stream of compressed document streams beside zlib at level 6, on the same
// 10 MB of document-like data (UTF-16 Korean text with spaces and record-like binary runs).
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"
#include <zlib.h>

#include <random>
#include <vector>

#include "platform/base/LzwCodec.h"

namespace {
// Packs and unpacks one shared block of generated data with both codecs. The block is built once
// from a fixed seed, so every run sees the same bytes, and it is cut to exactly 10 MB because the
// last round may overshoot. The decoders prepare their packed input before the timed loop. All
// four benchmarks count throughput in unpacked bytes, which keeps their rates comparable.
const std::vector<BYTE>& DocumentLikeData()
{
    static const std::vector<BYTE> data = [] {
        std::mt19937 rng(11);
        std::vector<BYTE> out;
        out.reserve(10u << 20);
        while (out.size() < (10u << 20)) {
            // About one round in 16 puts a 52-byte record before the word: 8 fixed bytes, 8 small
            // random ones and 36 zeros, which form a long run.
            if (rng() % 16 == 0) {  // a record: a tag, sizes and a small body
                for (BYTE b : {0x00, 0x01, 0x01, 0x11, 0x2C, 0x00, 0x00, 0x00})
                    out.push_back(b);
                for (int i = 0; i < 44; ++i)
                    out.push_back(static_cast<BYTE>(i < 8 ? rng() % 4 : 0));
            }
            int word = 1 + static_cast<int>(rng() % 5);
            for (int i = 0; i < word; ++i) {
                // The highest value is 0xAC00 + 399 * 7 = 0xB6E9, still inside the Hangul
                // syllables. The low byte goes first, as in UTF-16LE.
                char16_t c = static_cast<char16_t>(0xAC00 + (rng() % 400) * 7);
                out.push_back(static_cast<BYTE>(c));
                out.push_back(static_cast<BYTE>(c >> 8));
            }
            out.push_back(' ');
            out.push_back(0);
        }
        out.resize(10u << 20);
        return out;
    }();
    return data;
}

// Feeds the writer in pieces of 4096 bytes and collects what it hands to the callback. The
// callback holds a reference to packed, so packed must outlive the writer's use, and Finish comes
// before it is returned.
std::vector<BYTE> LzwPack(const std::vector<BYTE>& data)
{
    std::vector<BYTE> packed;
    LzwWriter writer;
    writer.Start([&](const BYTE* p, UINT n) { packed.insert(packed.end(), p, p + n); }, nullptr, 0);
    for (size_t at = 0; at < data.size(); at += 4096)
        writer.Write(data.data() + at, std::min<size_t>(4096, data.size() - at));
    writer.Finish();
    return packed;
}

void LzwEncode(benchmark::State& state)
{
    const auto& data = DocumentLikeData();
    size_t packedSize = 0;
    for (auto _ : state)
        packedSize = LzwPack(data).size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    // Packed size over unpacked size, so smaller is better; 0.25 would mean a quarter of the
    // original.
    state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(data.size());
}

void LzwDecode(benchmark::State& state)
{
    const auto& data = DocumentLikeData();
    const auto packed = LzwPack(data);
    std::vector<BYTE> out(data.size());
    for (auto _ : state) {
        // Each iteration reads the packed data from its start with a new reader, so the position
        // must go back to 0.
        size_t pos = 0;
        LzwReader reader;
        reader.Start([&](BYTE* buf, UINT cap) {
            // Gives at most what is left; once everything has been handed out, the callback
            // returns 0.
            UINT n = static_cast<UINT>(std::min<size_t>(cap, packed.size() - pos));
            std::copy_n(packed.data() + pos, n, buf);
            pos += n;
            return n;
        }, nullptr, 0);
        size_t got = 0;
        // A read may return less than asked, so the loop adds up the counts and ends at the known
        // unpacked size.
        while (got < out.size())
            got += reader.Read(out.data() + got, std::min<size_t>(4096, out.size() - got));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void ZlibDeflate6(benchmark::State& state)
{
    const auto& data = DocumentLikeData();
    std::vector<BYTE> packed(compressBound(data.size()));
    uLongf packedSize = 0;
    for (auto _ : state) {
        // compress2 takes the buffer's capacity in this variable and overwrites it with the packed
        // size, so it must be set again each time.
        packedSize = packed.size();
        compress2(packed.data(), &packedSize, data.data(), data.size(), 6);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(data.size());
}

void ZlibInflate(benchmark::State& state)
{
    const auto& data = DocumentLikeData();
    std::vector<BYTE> packed(compressBound(data.size()));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, data.data(), data.size(), 6);
    std::vector<BYTE> out(data.size());
    for (auto _ : state) {
        // Reset for the same reason: uncompress reads it as the room available and writes back the
        // bytes produced.
        uLongf outSize = out.size();
        uncompress(out.data(), &outSize, packed.data(), packedSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
MELVAR_PEER(LzwEncode, ZlibDeflate6);
MELVAR_PEER(LzwDecode, ZlibInflate);

}  // namespace

BENCHMARK(LzwEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibDeflate6)->Unit(benchmark::kMillisecond);
BENCHMARK(LzwDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibInflate)->Unit(benchmark::kMillisecond);
