#include "mlv2txt/KVLzwStream.h"

#include <gtest/gtest.h>

#include "MlvBuilder.h"
#include "TestUtil.h"
#include "mlv2txt/KVCompoundFile.h"

using namespace mlvtest;

namespace {

// Text-like data with long repeats, then noise, then repeats again: exercises growing widths,
// a full dictionary and its reset.
Bytes Mixed(size_t n, uint32_t seed)
{
    Bytes b;
    uint32_t x = seed;
    const char* words[] = {"가나다 ", "the ", "quick ", "brown ", "fox ", "도래채별 ", "\n"};
    while (b.size() < n) {
        x = x * 1664525u + 1013904223u;
        if ((x >> 28) < 3) {
            for (int i = 0; i < 64 && b.size() < n; ++i) {
                x = x * 1664525u + 1013904223u;
                b.push_back(static_cast<uint8_t>(x >> 24));
            }
        } else {
            const char* w = words[(x >> 8) % 7];
            b.insert(b.end(), w, w + std::strlen(w));
        }
    }
    b.resize(n);
    return b;
}

// Decodes a code stream held as the only stream of a compound file, in requests of step bytes.
Bytes Decode(const Bytes& codes, int step, const Bytes& key = {}, int mode = KVLzwStream::kLzw)
{
    Bytes file = WriteCfb({{"S", false, codes, {}}});
    KVCompoundFile cf(nullptr, file.data(), static_cast<int64_t>(file.size()));
    KVLzwStream s;
    s.SetSource(cf.OpenStream("S"));
    EXPECT_EQ(s.Open(mode, key.empty() ? nullptr : key.data(), static_cast<int>(key.size())), 1);
    Bytes out;
    Bytes buf(static_cast<size_t>(step));
    for (;;) {
        int got = s.Read(buf.data(), step);
        out.insert(out.end(), buf.begin(), buf.begin() + got);
        if (got < step)
            break;
    }
    s.Close();
    return out;
}

}  // namespace

TEST(LzwStream, DecodesWhatTheEncoderWroteInRequestsOfAnySize)
{
    for (size_t n : {0, 1, 2, 300, 5000, 70000}) {
        Bytes data = Mixed(n, static_cast<uint32_t>(n) + 1);
        Bytes codes = LzwEncode(data);
        for (int step : {1, 7, 4096, 5000, 100000})
            EXPECT_EQ(Decode(codes, step), data) << n << " bytes in steps of " << step;
    }
}

TEST(LzwStream, DecodesAcrossTheDictionaryReset)
{
    // Enough distinct pairs to fill the dictionary (entry 61439) more than once.
    Bytes data = Mixed(1500000, 99);
    Bytes codes = LzwEncode(data);
    EXPECT_EQ(Decode(codes, 4096), data);
    Bytes same(300, 'x');
    EXPECT_EQ(Decode(LzwEncode(same), 1), same);
    EXPECT_EQ(Decode(LzwEncode(same), 7), same);
}

TEST(LzwStream, DecodesTheCodeStreamOfCompress)
{
    // compress(1) packs its codes the same way, behind a three-byte header.
    TempDir dir;
    Bytes data = Mixed(400000, 5);
    ASSERT_TRUE(WriteFile(dir / "plain", data));
    ASSERT_EQ(RunCommand("compress -b 16 -c " + Quote(dir / "plain") + " > " + Quote(dir / "plain.Z")), 0);
    Bytes z = ReadFile(dir / "plain.Z");
    ASSERT_GT(z.size(), 3u);
    ASSERT_EQ(z[0], 0x1F);
    ASSERT_EQ(z[1], 0x9D);
    Bytes codes(z.begin() + 3, z.end());
    EXPECT_EQ(Decode(codes, 4096), data);
    EXPECT_EQ(Decode(codes, 13), data);
}

// An entry is copied from where it was first decoded while that is recent, and spelled out from
// the dictionary once the decoder no longer keeps it: text made at the start of a dictionary and
// used again only after megabytes of one repeated byte.
TEST(LzwStream, DecodesEntriesMadeLongBeforeTheirUse)
{
    const Bytes start = Mixed(60000, 8);
    Bytes data = start;
    data.insert(data.end(), 3000000, 'q');
    data.insert(data.end(), start.begin(), start.end());
    const Bytes codes = LzwEncode(data);
    for (int step : {7, 4096, 100000})
        EXPECT_EQ(Decode(codes, step), data) << step;

    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "plain", data));
    ASSERT_EQ(RunCommand("compress -b 16 -c " + Quote(dir / "plain") + " > " + Quote(dir / "plain.Z")), 0);
    Bytes z = ReadFile(dir / "plain.Z");
    ASSERT_GT(z.size(), 3u);
    EXPECT_EQ(Decode(Bytes(z.begin() + 3, z.end()), 4096), data);
}

TEST(LzwStream, AKeyIsXoredOverTheData)
{
    Bytes data = Mixed(20000, 3);
    Bytes key = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes codes = LzwEncode(data, key);
    EXPECT_EQ(Decode(codes, 1000, key), data);
    Bytes other = {9, 9, 9, 9, 9, 9, 9, 9};
    Bytes wrong = Decode(codes, 1000, other);
    EXPECT_EQ(wrong.size(), data.size());
    EXPECT_NE(wrong, data);
}

TEST(LzwStream, AnInvalidCodeEndsTheData)
{
    Bytes data = Mixed(3000, 4);
    Bytes codes = LzwEncode(data);
    // The second code of the stream replaced by 300 while the next free code is 257.
    Bytes bad = codes;
    uint32_t first = bad[0] | ((bad[1] & 1) << 8);
    uint32_t word = first | (300u << 9);
    bad[0] = static_cast<uint8_t>(word);
    bad[1] = static_cast<uint8_t>(word >> 8);
    bad[2] = static_cast<uint8_t>((bad[2] & ~0x03) | ((word >> 16) & 0x03));
    Bytes out = Decode(bad, 4096);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], data[0]);
    // Garbage decodes to something finite.
    Bytes noise = Mixed(5000, 77);
    EXPECT_LT(Decode(noise, 4096).size(), 50u * 1024 * 1024);
}

// Decoders take over the tables and history decoders before them filled: what those left never
// shows in a stream decoded after them (an invalid code still ends the data), nor in one decoded
// while another is open on other tables.
TEST(LzwStream, DecodersOnTablesOthersFilledDecodeOnlyTheirOwnStream)
{
    const Bytes full = Mixed(1500000, 21);  // fills the dictionary, past its reset
    const Bytes other = Mixed(3000, 22);
    const Bytes fullCodes = LzwEncode(full), otherCodes = LzwEncode(other);
    ASSERT_EQ(Decode(fullCodes, 4096), full);
    EXPECT_EQ(Decode(otherCodes, 7), other);
    // A code the full dictionary defined, second in a fresh stream where only 257 is next.
    ASSERT_EQ(Decode(fullCodes, 4096), full);
    Bytes bad = otherCodes;
    const uint32_t word = (bad[0] | ((bad[1] & 1) << 8)) | (300u << 9);
    bad[0] = static_cast<uint8_t>(word);
    bad[1] = static_cast<uint8_t>(word >> 8);
    bad[2] = static_cast<uint8_t>((bad[2] & ~0x03) | ((word >> 16) & 0x03));
    EXPECT_EQ(Decode(bad, 4096), Bytes(1, other[0]));

    // Two decoders open at once, read in turn.
    const Bytes file = WriteCfb({{"F", false, fullCodes, {}}, {"O", false, otherCodes, {}}});
    KVCompoundFile cf(nullptr, file.data(), static_cast<int64_t>(file.size()));
    KVLzwStream first, second;
    first.SetSource(cf.OpenStream("F"));
    second.SetSource(cf.OpenStream("O"));
    ASSERT_EQ(first.Open(KVLzwStream::kLzw), 1);
    ASSERT_EQ(second.Open(KVLzwStream::kLzw), 1);
    Bytes firstOut, secondOut, buffer(1000);
    for (int n1 = 1, n2 = 1; n1 > 0 || n2 > 0;) {
        n1 = first.Read(buffer.data(), 1000);
        firstOut.insert(firstOut.end(), buffer.begin(), buffer.begin() + n1);
        n2 = second.Read(buffer.data(), 1000);
        secondOut.insert(secondOut.end(), buffer.begin(), buffer.begin() + n2);
    }
    EXPECT_EQ(firstOut, full);
    EXPECT_EQ(secondOut, other);
}

TEST(LzwStream, PlainModeReadsTheStreamAsItIs)
{
    Bytes data = Mixed(10000, 6);
    for (int step : {1, 12, 4096, 9000})
        EXPECT_EQ(Decode(data, step, {}, KVLzwStream::kPlain), data) << step;
}

// ---------------------------------------------------------------------------------------------
// Records

namespace {
struct RecordSource {
    Bytes file;
    std::unique_ptr<KVCompoundFile> cf;
    KVLzwStream stream;
    explicit RecordSource(const Bytes& bytes)
        : file(WriteCfb({{"R", false, bytes, {}}})),
          cf(std::make_unique<KVCompoundFile>(nullptr, file.data(), static_cast<int64_t>(file.size())))
    {
        stream.SetSource(cf->OpenStream("R"));
        stream.Open(KVLzwStream::kPlain);
    }
};

Bytes Head(uint32_t tag, uint32_t total, uint32_t extra)
{
    Bytes b;
    PutU32(b, 0, tag);
    PutU32(b, 4, total);
    PutU32(b, 8, extra);
    return b;
}
}  // namespace

TEST(StreamRecord, ReadsBodyExtraAndChecksum)
{
    Bytes bytes = Record(0x11010100, {1, 2, 3, 4}, {5, 6});
    RecordSource src(bytes);
    KVRecord r(0x11010100);
    ASSERT_EQ(ReadStreamRecord(src.stream, r), 1);
    EXPECT_EQ(r.tag, 0x11010100u);
    EXPECT_EQ(r.bodyLength, 4u);
    EXPECT_EQ(r.extraLength, 2u);
    EXPECT_EQ(r.body, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(r.extra, (Bytes{5, 6}));
    EXPECT_EQ(r.checksum, 21);
}

TEST(StreamRecord, FailsOnBadLengthsTagsShortBodiesAndChecksums)
{
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t expected;
    };
    Bytes good = Record(0x20, {0xFF, 0x02});
    Bytes zeroTotal = Head(0x20, 0, 0);
    zeroTotal.push_back(0);
    Bytes extraAboveTotal = Head(0x20, 2, 3);
    extraAboveTotal.insert(extraAboveTotal.end(), {1, 2, 3, 6});
    Bytes shortBody = Head(0x20, 100, 0);
    shortBody.insert(shortBody.end(), {1, 2, 3});
    Bytes wrongSum = good;
    wrongSum.back() = 0x02;
    Bytes shortHead = {0x20, 0, 0, 0, 2};
    Bytes noChecksum(good.begin(), good.end() - 1);
    Bytes hugeLength = Head(0x20, 0xFFFFFFF0u, 0);
    for (const Case& c : std::initializer_list<Case>{
             {"total length 0", zeroTotal, 0x20},
             {"total below extra", extraAboveTotal, 0x20},
             {"body shorter than stored", shortBody, 0x20},
             {"wrong checksum", wrongSum, 0x20},
             {"wrong tag", good, 0x21},
             {"short head", shortHead, 0x20},
             {"no checksum byte", noChecksum, 0x20},
             {"length beyond any data", hugeLength, 0x20}}) {
        RecordSource src(c.bytes);
        KVRecord r(c.expected);
        EXPECT_EQ(ReadStreamRecord(src.stream, r), 0) << c.what;
    }
    // FF + 02 = 01 modulo 256.
    RecordSource src(good);
    KVRecord r(0x20);
    EXPECT_EQ(ReadStreamRecord(src.stream, r), 1);
    EXPECT_EQ(r.checksum, 0x01);
}

TEST(StreamRecord, ADescriptorReadAgainHoldsOnlyTheNewRecord)
{
    // A reader keeps one descriptor for many records: nothing of a longer record before may
    // stay in the body, its padding or the extra bytes, and a failed read leaves them empty.
    struct Case {
        const char* what;
        DWORD smallest;
        Bytes second;
        int expected;
        Bytes body, extra;
    };
    const Bytes first = Record(0x30, Bytes(24, 0xEE), Bytes(6, 0xDD));
    for (const Case& c : std::initializer_list<Case>{
             {"shorter body", 0, Record(0x30, {1, 2, 3}), 1, {1, 2, 3}, {}},
             {"padded body", 12, Record(0x30, {1, 2, 3, 4, 5, 6, 7, 8}), 1,
              {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}, {}},
             {"shorter extra", 0, Record(0x30, {9}, {7}), 1, {9}, {7}},
             {"wrong checksum", 0, [] {
                  Bytes b = Record(0x30, {1, 2});
                  b.back() ^= 1;
                  return b;
              }(), 0, {}, {}},
             {"cut body", 0, [] {
                  Bytes b = Record(0x30, Bytes(10, 1));
                  b.resize(16);
                  return b;
              }(), 0, {}, {}}}) {
        Bytes bytes = first;
        Append(bytes, c.second);
        RecordSource src(bytes);
        KVRecord r(0x30);
        ASSERT_EQ(ReadStreamRecord(src.stream, r), 1) << c.what;
        r.tag = 0x30;
        r.bodyLength = c.smallest;
        EXPECT_EQ(ReadStreamRecord(src.stream, r), c.expected) << c.what;
        EXPECT_EQ(r.body, c.body) << c.what;
        EXPECT_EQ(r.extra, c.extra) << c.what;
    }
}

TEST(StreamRecord, AnyTagWithZeroAndShortBodiesPaddedToTheSmallestSize)
{
    Bytes bytes = Record(0x77, {1, 2, 3, 4, 5, 6, 7, 8});
    RecordSource src(bytes);
    KVRecord r(0, 16);
    ASSERT_EQ(ReadStreamRecord(src.stream, r), 1);
    EXPECT_EQ(r.tag, 0x77u);
    EXPECT_EQ(r.bodyLength, 8u);
    ASSERT_EQ(r.body.size(), 16u);
    EXPECT_EQ(r.body, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.U32(4), 0x08070605u);
    EXPECT_EQ(r.U32(14), 0u);
    EXPECT_EQ(r.U8(1000), 0);
}
