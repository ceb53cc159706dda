#include "platform/base/LzwCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>

#include "tests/RealDataFolder.h"

namespace {
std::vector<BYTE> Compress(const std::vector<BYTE>& data, const BYTE* key = nullptr, UINT keyLen = 0,
                           size_t chunk = SIZE_MAX)
{
    std::vector<BYTE> out;
    LzwWriter w;
    EXPECT_TRUE(w.Start([&](const BYTE* p, UINT n) {
        EXPECT_LE(n, lzw::kBlockSize);
        out.insert(out.end(), p, p + n);
    }, key, keyLen));
    for (size_t at = 0; at < data.size(); at += chunk)
        w.Write(data.data() + at, std::min(chunk, data.size() - at));
    w.Finish();
    return out;
}

std::vector<BYTE> Decompress(const std::vector<BYTE>& packed, size_t request, const BYTE* key = nullptr,
                             UINT keyLen = 0)
{
    size_t pos = 0;
    LzwReader r;
    EXPECT_TRUE(r.Start([&](BYTE* buf, UINT cap) {
        UINT n = static_cast<UINT>(std::min<size_t>(cap, packed.size() - pos));
        std::copy_n(packed.begin() + static_cast<long>(pos), n, buf);
        pos += n;
        return n;
    }, key, keyLen));
    std::vector<BYTE> out;
    std::vector<BYTE> buf(request);
    for (;;) {
        size_t n = r.Read(buf.data(), request);
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<long>(n));
        if (n < request)
            break;
    }
    return out;
}

std::vector<BYTE> VariedData(size_t size, unsigned seed)
{
    // Text-like data with enough variety to fill the dictionary.
    std::mt19937 rng(seed);
    std::vector<BYTE> data(size);
    for (auto& b : data)
        b = static_cast<BYTE>(rng() % 7 == 0 ? rng() : 'a' + rng() % 26);
    return data;
}

// Reads code k (width w) of a group that starts at `at`.
UINT CodeAt(const std::vector<BYTE>& s, size_t at, UINT k, UINT w)
{
    UINT code = 0;
    for (UINT bit = 0; bit < w; ++bit) {
        size_t b = k * w + bit;
        if (s[at + b / 8] & (1u << (b % 8)))
            code |= 1u << bit;
    }
    return code;
}

// The code stream as the format describes it, from a plain map of entries: whatever the writer's
// own table is made of, the bytes it writes are these. Groups of eight codes of one width, least
// significant bit first; a width that grows inside a group pads the group with zero codes; a
// full dictionary emits the prefix, the byte as a literal and a clear, and the next byte starts
// again; the last group ends on the byte its last code reaches.
std::vector<BYTE> ReferenceCompress(const std::vector<BYTE>& data)
{
    std::vector<BYTE> out;
    uint64_t bitPos = 0;
    UINT width = 9, maxCode = 511, nextFree = lzw::kFirstFree;
    UINT groupWidth = 9, groupCodes = 0;
    auto emit = [&](UINT code) {
        if (groupCodes > 0 && groupWidth != width) {
            bitPos += uint64_t{8 - groupCodes} * groupWidth;
            groupCodes = 0;
        }
        if (groupCodes == 0)
            groupWidth = width;
        for (UINT bit = 0; bit < groupWidth; ++bit, ++bitPos) {
            if (bitPos / 8 >= out.size())
                out.resize(bitPos / 8 + 1);
            if (code >> bit & 1)
                out[bitPos / 8] |= static_cast<BYTE>(1u << (bitPos % 8));
        }
        groupCodes = (groupCodes + 1) % 8;
    };
    std::unordered_map<uint32_t, UINT> entries;
    bool holding = false;
    UINT prefix = 0;
    for (const BYTE c : data) {
        if (!holding) {
            prefix = c;
            holding = true;
            continue;
        }
        const uint32_t key = prefix << 8 | c;
        if (const auto found = entries.find(key); found != entries.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        if (nextFree <= lzw::kWriterLastCode) {
            entries[key] = nextFree;
            if (nextFree > maxCode) {
                maxCode = 2 * maxCode + 1;
                ++width;
            }
            ++nextFree;
            prefix = c;
        } else {
            emit(c);
            emit(lzw::kClear);
            entries.clear();
            width = 9;
            maxCode = 511;
            nextFree = lzw::kFirstFree;
            holding = false;
        }
    }
    if (holding)
        emit(prefix);
    return out;
}

// Every pair of bytes once (a de Bruijn sequence): each byte after the first makes an entry of
// two bytes, so that the entries of many bytes crowd one stretch of the writer's table and its
// probes run long.
std::vector<BYTE> EveryPairOnce()
{
    // Lyndon words of length 1 or 2 over the bytes, in order, concatenated.
    std::vector<BYTE> out;
    for (UINT a = 0; a < 256; ++a) {
        out.push_back(static_cast<BYTE>(a));
        for (UINT b = a + 1; b < 256; ++b) {
            out.push_back(static_cast<BYTE>(a));
            out.push_back(static_cast<BYTE>(b));
        }
    }
    return out;
}

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<BYTE>& data)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}
}  // namespace

TEST(Lzw, RoundTripsWithAndWithoutKeyInAnyRequestSize)
{
    const BYTE key[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    const std::vector<BYTE> same(300, 'x');
    const std::vector<BYTE> varied = VariedData(20000, 1);
    for (const auto* data : {&same, &varied}) {
        for (size_t request : {size_t(1), size_t(7), size_t(4096)}) {
            EXPECT_EQ(Decompress(Compress(*data), request), *data) << request;
            EXPECT_EQ(Decompress(Compress(*data, key, 8), request, key, 8), *data) << request;
        }
    }
    const BYTE otherKey[8] = {1};
    EXPECT_NE(Decompress(Compress(varied, key, 8), 4096, otherKey, 8), varied);
}

TEST(Lzw, EmptyStreamReadsNothing)
{
    EXPECT_TRUE(Compress({}).empty());
    EXPECT_TRUE(Decompress({}, 16).empty());
}

TEST(Lzw, TheFirst256CodesAreNineBitsWide)
{
    // Distinct pairs make every byte after the first emit a code: 256 codes of 9 bits are
    // exactly 32 groups of 9 bytes, then the 257th code starts a 10-bit group.
    std::vector<BYTE> data;
    for (int i = 0; i < 600; ++i)
        data.push_back(static_cast<BYTE>((i * 7 + i / 256) & 0xFF));
    auto packed = Compress(data);
    EXPECT_EQ(Decompress(packed, 4096), data);
    EXPECT_EQ(CodeAt(packed, 0, 0, 9), data[0]);
    EXPECT_GE(packed.size(), 32u * 9 + 1);
}

TEST(Lzw, ResetAtFullDictionaryEmitsPrefixLiteralClearAndRoundTrips)
{
    const auto data = VariedData(2'000'000, 2);
    for (size_t chunk : {size_t(4096), size_t(4093)}) {
        auto packed = Compress(data, nullptr, 0, chunk);
        ASSERT_EQ(Decompress(packed, 4096), data) << chunk;
    }
    // Find the CLEAR: it is in a 16-bit group, and the group after it is 9 bits wide.
    auto packed = Compress(data);
    // Sizes of the code-width regions before the first reset: 256 codes at 9 bits, 512 at 10,
    // ..., then 16-bit codes until entry 61439 exists.
    size_t at = 0;
    UINT codes = 0;
    for (UINT w = 9; w < 16; ++w) {
        UINT n = 256u << (w - 9);
        at += size_t(n) / 8 * w;
        codes += n;
    }
    // Codes emitted before the reset: one per entry 257..61439, then prefix, literal, CLEAR.
    UINT sixteen = (61439 - 257 + 1) - codes;  // codes that created entries, at 16 bits
    UINT k = sixteen;                          // index of the prefix among the 16-bit codes
    at += size_t(k / 8) * 16;
    k %= 8;
    UINT prefix = CodeAt(packed, at, k, 16);
    auto next = [&](UINT& kk, size_t& aa) {
        if (++kk == 8) {
            kk = 0;
            aa += 16;
        }
    };
    next(k, at);
    UINT literal = CodeAt(packed, at, k, 16);
    next(k, at);
    UINT clear = CodeAt(packed, at, k, 16);
    EXPECT_GT(prefix, 255u);
    EXPECT_LT(literal, 256u);
    EXPECT_EQ(clear, lzw::kClear);
    // The group holding CLEAR is written whole; the next group starts with a 9-bit literal.
    size_t nextGroup = at + 16;
    EXPECT_LT(CodeAt(packed, nextGroup, 0, 9), 256u);
}

TEST(Lzw, ResetFallingOnTheLastByteOfAWriteRoundTrips)
{
    const auto data = VariedData(700'000, 3);
    // Write byte by byte: somewhere a reset falls on the last byte of a call.
    auto packed = Compress(data, nullptr, 0, 1);
    EXPECT_EQ(packed, Compress(data));
    EXPECT_EQ(Decompress(packed, 4096), data);
}

// Coders take over the tables coders before them filled: what those left never shows in a stream
// coded after them, nor in one coded while another is open on other tables.
TEST(Lzw, CodersOnTablesOthersFilledCodeOnlyTheirOwnStream)
{
    const auto full = VariedData(400'000, 6);  // fills the dictionary, past its reset
    const std::vector<BYTE> other = VariedData(3000, 7);
    const std::vector<BYTE> same(5000, 'q');
    const auto fullPacked = Compress(full);
    ASSERT_EQ(Decompress(fullPacked, 4096), full);
    for (const auto* data : {&other, &same}) {
        const auto packed = Compress(*data);
        EXPECT_EQ(Decompress(packed, 4096), *data);
        EXPECT_EQ(Decompress(Compress(full), 4096), full);
        EXPECT_EQ(Compress(*data), packed);
    }

    // Two readers and two writers open at once, used in turn.
    struct Source {
        const std::vector<BYTE>* packed;
        size_t at = 0;
        UINT operator()(BYTE* buffer, UINT capacity)
        {
            const UINT n = static_cast<UINT>(std::min<size_t>(capacity, packed->size() - at));
            std::copy_n(packed->begin() + static_cast<long>(at), n, buffer);
            at += n;
            return n;
        }
    };
    const auto otherPacked = Compress(other);
    LzwReader first, second;
    ASSERT_TRUE(first.Start(Source{&fullPacked}, nullptr, 0));
    ASSERT_TRUE(second.Start(Source{&otherPacked}, nullptr, 0));
    std::vector<BYTE> firstOut, secondOut, buffer(1000);
    for (size_t n1 = 1, n2 = 1; n1 > 0 || n2 > 0;) {
        n1 = first.Read(buffer.data(), buffer.size());
        firstOut.insert(firstOut.end(), buffer.begin(), buffer.begin() + static_cast<long>(n1));
        n2 = second.Read(buffer.data(), buffer.size());
        secondOut.insert(secondOut.end(), buffer.begin(), buffer.begin() + static_cast<long>(n2));
    }
    EXPECT_EQ(firstOut, full);
    EXPECT_EQ(secondOut, other);

    std::vector<BYTE> firstPacked, secondPacked;
    const auto into = [](std::vector<BYTE>& out) {
        return [&out](const BYTE* p, UINT n) { out.insert(out.end(), p, p + n); };
    };
    LzwWriter one, two;
    ASSERT_TRUE(one.Start(into(firstPacked), nullptr, 0));
    ASSERT_TRUE(two.Start(into(secondPacked), nullptr, 0));
    for (size_t at = 0; at < full.size(); at += 1000) {
        one.Write(full.data() + at, std::min<size_t>(1000, full.size() - at));
        if (at < other.size())
            two.Write(other.data() + at, std::min<size_t>(1000, other.size() - at));
    }
    one.Finish();
    two.Finish();
    EXPECT_EQ(firstPacked, fullPacked);
    EXPECT_EQ(secondPacked, otherPacked);
}

// An entry is copied from where it was first decoded while that is recent, and spelled out from
// the dictionary once the reader no longer keeps it: text made at the start of a dictionary and
// used again only after megabytes of a long run, in the writer's code stream and in compress(1)'s.
TEST(Lzw, EntriesMadeLongBeforeTheirUseReadBack)
{
    const std::vector<BYTE> start = VariedData(100'000, 8);
    std::vector<BYTE> data = start;
    data.insert(data.end(), 3'000'000, 'q');
    data.insert(data.end(), start.begin(), start.end());
    for (size_t request : {size_t(7), size_t(4096), data.size() + 1})
        EXPECT_EQ(Decompress(Compress(data), request), data) << request;

    const std::string z = TempPath("lzw_far.Z"), plain = TempPath("lzw_far");
    WriteFile(plain, data);
    ASSERT_EQ(std::system(("compress -b16 -c < " + plain + " > " + z).c_str()), 0);
    auto theirs = ReadFile(z);
    ASSERT_GT(theirs.size(), 3u);
    theirs.erase(theirs.begin(), theirs.begin() + 3);
    EXPECT_EQ(Decompress(theirs, 4096), data);
    std::remove(z.c_str());
    std::remove(plain.c_str());
}

TEST(Lzw, DamagedCodeEndsTheDataWithWhatCameBefore)
{
    const std::vector<BYTE> data = {'a', 'b', 'c', 'd'};
    auto packed = Compress(data);
    // Code 2 of the group is 'c' at 9 bits; make it 0x1FF (beyond the next free code 258).
    for (UINT bit = 18; bit < 27; ++bit)
        packed[bit / 8] |= static_cast<BYTE>(1u << (bit % 8));
    auto out = Decompress(packed, 16);
    EXPECT_EQ(out, (std::vector<BYTE>{'a', 'b'}));
}

namespace {
// Packs 9-bit codes into groups as the writer does, the last group cut after its last code.
std::vector<BYTE> PackNineBitCodes(const std::vector<UINT>& codes)
{
    std::vector<BYTE> out((codes.size() * 9 + 7) / 8);
    for (size_t k = 0; k < codes.size(); ++k)
        for (UINT bit = 0; bit < 9; ++bit)
            if (codes[k] & (1u << bit))
                out[(k * 9 + bit) / 8] |= static_cast<BYTE>(1u << ((k * 9 + bit) % 8));
    return out;
}
}  // namespace

TEST(Lzw, AClearAtNineBitsGoesOnInItsGroup)
{
    // The width does not change, so the codes after CLEAR are read from the same group; a
    // reader that took a new group would find nothing after the 'a'.
    const auto packed = PackNineBitCodes({'a', 'x', lzw::kClear, 'b', 'c', lzw::kFirstFree});
    EXPECT_EQ(Decompress(packed, 16), (std::vector<BYTE>{'a', 'x', 'b', 'c', 'b', 'c'}));
}

TEST(Lzw, RandomAndTruncatedInputNeverMisbehaves)
{
    std::mt19937 rng(4);
    auto packed = Compress(VariedData(50000, 5));
    for (int round = 0; round < 200; ++round) {
        auto damaged = packed;
        damaged.resize(rng() % packed.size());
        for (int flips = 0; flips < 5 && !damaged.empty(); ++flips)
            damaged[rng() % damaged.size()] ^= static_cast<BYTE>(1u << (rng() % 8));
        auto out = Decompress(damaged, 1 + rng() % 5000);
        EXPECT_LE(out.size(), 50'000'000u);
    }
    std::vector<BYTE> noise(10000);
    for (auto& b : noise)
        b = static_cast<BYTE>(rng());
    Decompress(noise, 4096);
}

TEST(Lzw, AgreesWithTheCompressFormat)
{
    const auto data = VariedData(1'500'000, 6);
    // Ours, behind the three-byte header (magic 1F 9D, block mode + 16 bits), read by gzip.
    auto ours = Compress(data);
    ours.insert(ours.begin(), {0x1F, 0x9D, 0x90});
    const std::string z = TempPath("lzw_ours.Z"), plain = TempPath("lzw_plain");
    WriteFile(z, ours);
    ASSERT_EQ(std::system(("gzip -dc < " + z + " > " + plain).c_str()), 0);
    EXPECT_EQ(ReadFile(plain), data);

    // compress(1) output without its header, read by us.
    WriteFile(plain, data);
    ASSERT_EQ(std::system(("compress -b16 -c < " + plain + " > " + z).c_str()), 0);
    auto theirs = ReadFile(z);
    ASSERT_GT(theirs.size(), 3u);
    theirs.erase(theirs.begin(), theirs.begin() + 3);
    EXPECT_EQ(Decompress(theirs, 4096), data);
    std::remove(z.c_str());
    std::remove(plain.c_str());
}

TEST(Lzw, WritesTheCodesOfTheCompressFormatUntilTheDictionaryFills)
{
    // Until its dictionary is full compress(1) codes exactly as the writer does, so the writer's
    // bytes are compared with those of a coder nobody here wrote, across every code width.
    std::vector<BYTE> pairs;
    for (int i = 0; i < 40000; ++i)
        pairs.push_back(static_cast<BYTE>((i * 7 + i / 256) & 0xFF));
    const std::vector<BYTE> inputs[] = {{'a'}, std::vector<BYTE>(5000, 'x'), VariedData(1000, 7),
                                        VariedData(50000, 8), pairs};
    const std::string z = TempPath("lzw_same.Z"), plain = TempPath("lzw_same");
    for (const std::vector<BYTE>& data : inputs) {
        WriteFile(plain, data);
        // -f: a stream that does not shrink is written all the same.
        ASSERT_EQ(std::system(("compress -f -b16 -c < " + plain + " > " + z).c_str()), 0);
        auto theirs = ReadFile(z);
        ASSERT_GT(theirs.size(), 3u);
        theirs.erase(theirs.begin(), theirs.begin() + 3);
        EXPECT_EQ(Compress(data), theirs) << data.size();
        EXPECT_EQ(Compress(data, nullptr, 0, 4093), theirs) << data.size();
    }
    std::remove(z.c_str());
    std::remove(plain.c_str());
}

// The writer's bytes, whole and in writes of 4093 bytes (the first write sizes the table too
// small for the stream, so that it grows as the stream goes on), against the reference.
void ExpectReferenceCodeStream(const std::vector<BYTE>& data)
{
    const auto expected = ReferenceCompress(data);
    EXPECT_EQ(Compress(data), expected) << data.size();
    EXPECT_EQ(Compress(data, nullptr, 0, 4093), expected) << data.size();
}

TEST(Lzw, WritesTheReferenceCodeStreamAtEveryTableSize)
{
    // Text-like data long enough to grow the table to its largest size and fill the dictionary;
    // one byte repeated; every pair of bytes once.
    for (const std::vector<BYTE>& data : {VariedData(600'000, 9), std::vector<BYTE>(300'000, 'x'), EveryPairOnce()})
        ExpectReferenceCodeStream(data);
}

TEST(Lzw, WritesTheReferenceCodeStreamForRealFiles)
{
    // The real documents one by one, and all of them in one stream, where the dictionary fills
    // and clears many times.
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(RealHwp5Folder()))
        for (const auto& entry : std::filesystem::directory_iterator(RealHwp5Folder()))
            files.push_back(entry.path());
    if (files.empty())
        GTEST_SKIP() << "no " << RealHwp5Folder();
    std::sort(files.begin(), files.end());
    std::vector<BYTE> all;
    for (const auto& file : files) {
        const std::vector<BYTE> data = ReadFile(file.string());
        ExpectReferenceCodeStream(data);
        all.insert(all.end(), data.begin(), data.end());
    }
    ExpectReferenceCodeStream(all);
    // A key changes the bytes coded, not the coding.
    const BYTE key[3] = {0x5A, 0x01, 0xC3};
    auto keyed = all;
    for (size_t i = 0; i < keyed.size(); ++i)
        keyed[i] ^= key[i % 3];
    EXPECT_EQ(Compress(all, key, 3, 4093), ReferenceCompress(keyed));
}
