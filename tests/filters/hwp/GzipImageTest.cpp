/*
 * Inflates gzip images held in memory, both through InflateGzipImage and InflateRawDeflate, which
 * return a heap block the caller frees, and through the GzMem reader under its own calls. Input
 * comes from fixture files or is built here from a header, raw deflate data and a trailer. The
 * tests settle what a caller gets from imperfect input: bytes inflated before a cut or a bad
 * checksum are kept, data that is not gzip is copied, and a bad header or a passed size limit
 * gives nothing.
 */
#include "filters/hwp/GzipImage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<BYTE>;

// A missing file is reported but does not stop the test, which then goes on with empty bytes.
Bytes Fixture(const char* name)
{
    std::ifstream f(std::string(MELVAR_FIXTURES) + "/hwp/" + name, std::ios::binary);
    EXPECT_TRUE(f.good()) << name;
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// InflateGzipImage into a vector; the heap block is freed here.
Bytes Inflate(const Bytes& image, size_t limit = kMaxInflatedSize, bool* limitReached = nullptr)
{
    // The pointer starts with a value that is not null, so the check below proves that the
    // function itself sets it to null when it returns 0. In that case there is no block to free.
    BYTE* out = reinterpret_cast<BYTE*>(1);
    DWORD n = InflateGzipImage(image.data(), image.size(), &out, limit, limitReached);
    Bytes result;
    if (n) {
        result.assign(out, out + n);
        std::free(out);
    } else {
        EXPECT_EQ(out, nullptr);
    }
    return result;
}

// The negative window bits make zlib write bare deflate data, without its own header and checksum,
// as a gzip member needs it.
Bytes RawDeflate(const Bytes& data, int level = 9)
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives room enough for one call with Z_FINISH to end the stream, so no output
    // loop is needed.
    Bytes out(deflateBound(&s, data.size()));
    s.next_in = const_cast<BYTE*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Lowest byte first, as the gzip trailer stores its numbers: 0x01020304 becomes 04 03 02 01.
void AppendLE32(Bytes& b, uLong v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A gzip member: the given header bytes, raw deflate, CRC-32 and length.
Bytes Member(const Bytes& data, Bytes header = Bytes(kGzipFixedHeader, kGzipFixedHeader + 10))
{
    Bytes packed = RawDeflate(data);
    header.insert(header.end(), packed.begin(), packed.end());
    AppendLE32(header, crc32(0, data.data(), static_cast<uInt>(data.size())));
    AppendLE32(header, static_cast<uLong>(data.size()));
    return header;
}

// About one byte in five can have any value and the others are lower-case letters. Such data
// shrinks, but leaves packed data long enough for the larger sizes to need many reads.
Bytes Text(size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes data(size);
    for (auto& b : data)
        b = static_cast<BYTE>(rng() % 5 == 0 ? rng() : 'a' + rng() % 26);
    return data;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

TEST(InflateGzipImage, OneMemberMadeByGzip)
{
    EXPECT_EQ(Inflate(Fixture("one.gz")), Fixture("member1.txt"));
}

TEST(InflateGzipImage, MemberWithStoredNameMadeByGzip)
{
    EXPECT_EQ(Inflate(Fixture("named.gz")), Fixture("member2.txt"));
}

TEST(InflateGzipImage, TwoMembersInflateIntoOneOutput)
{
    EXPECT_EQ(Inflate(Fixture("two.gz")), Concat(Fixture("member1.txt"), Fixture("member2.txt")));
}

// The checksum of a cut member can't be compared, yet the bytes inflated up to the cut are
// returned.
TEST(InflateGzipImage, TruncatedMemberGivesItsPrefix)
{
    Bytes text = Fixture("member1.txt");
    Bytes got = Inflate(Fixture("truncated.gz"));
    ASSERT_FALSE(got.empty());
    ASSERT_LT(got.size(), text.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), text.begin()));
}

TEST(InflateGzipImage, TruncatedBeforeAnyOutputGivesZero)
{
    Bytes gz = Fixture("one.gz");
    gz.resize(12);  // the header and two bytes of deflate data
    EXPECT_TRUE(Inflate(gz).empty());
}

TEST(InflateGzipImage, BadCrcKeepsTheMembersBytes)
{
    // The checksum is compared after the data has been inflated, so a mismatch does not take the
    // output back. It does end the reading, as the next check shows.
    EXPECT_EQ(Inflate(Fixture("badcrc.gz")), Fixture("member1.txt"));
    // The second member after a bad trailer is not read.
    Bytes two = Concat(Fixture("badcrc.gz"), Fixture("named.gz"));
    EXPECT_EQ(Inflate(two), Fixture("member1.txt"));
}

TEST(InflateGzipImage, NonGzipBlockIsCopied)
{
    EXPECT_EQ(Inflate(Fixture("plain.bin")), Fixture("member2.txt"));
    // One byte is too short for the two-byte gzip mark 1F 8B, and 1F 8C is not that mark, so both
    // count as plain data.
    EXPECT_EQ(Inflate(Bytes{0x1F}), Bytes{0x1F});
    EXPECT_EQ(Inflate(Bytes{0x1F, 0x8C, 0x00}), (Bytes{0x1F, 0x8C, 0x00}));
}

TEST(InflateGzipImage, EmptyInputGivesZero)
{
    BYTE* out = reinterpret_cast<BYTE*>(1);
    // No input gives 0 with a null pointer as well as with a valid one.
    EXPECT_EQ(InflateGzipImage(nullptr, 0, &out), 0u);
    BYTE byte = 0;
    EXPECT_EQ(InflateGzipImage(&byte, 0, &out), 0u);
    EXPECT_EQ(out, nullptr);
    // A member that inflates to nothing.
    EXPECT_TRUE(Inflate(Member(Bytes{})).empty());
}

// The image ends right after the deflate data, where a gzip file would have checksum and length.
// Their absence must not cost the inflated bytes. InflateRawDeflate gets the same data without the
// header and has to give the same text.
TEST(InflateGzipImage, RawDeflateBehindTheFixedHeaderInflatesWithoutTrailer)
{
    Bytes raw = Fixture("raw.deflate");
    Bytes image(kGzipFixedHeader, kGzipFixedHeader + 10);
    image.insert(image.end(), raw.begin(), raw.end());
    EXPECT_EQ(Inflate(image), Fixture("member1.txt"));

    BYTE* out = nullptr;
    DWORD n = InflateRawDeflate(raw.data(), raw.size(), &out);
    Bytes text = Fixture("member1.txt");
    ASSERT_EQ(n, text.size());
    EXPECT_TRUE(std::equal(text.begin(), text.end(), out));
    std::free(out);
}

TEST(InflateGzipImage, RawDeflateReadBehindTheHeaderAcrossPortions)
{
    // The header and the raw data are read as one image: portions of the input straddle the
    // end of the header and run through many of the data's own, and the output grows past its
    // first block; a damaged tail keeps what came before it.
    for (const Bytes& data : {Text(1, 1), Text(300, 2), Text(200000, 3), Bytes(3 << 20, 'z')}) {
        Bytes raw = RawDeflate(data);
        BYTE* out = nullptr;
        const DWORD n = InflateRawDeflate(raw.data(), raw.size(), &out);
        ASSERT_EQ(n, data.size()) << data.size();
        EXPECT_TRUE(std::equal(data.begin(), data.end(), out)) << data.size();
        std::free(out);
    }
    Bytes data = Text(200000, 4);
    Bytes raw = RawDeflate(data);
    // Half of the packed data is cut off; what could be inflated must be a true beginning of the
    // text.
    raw.resize(raw.size() / 2);
    BYTE* out = nullptr;
    const DWORD n = InflateRawDeflate(raw.data(), raw.size(), &out);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, data.size());
    EXPECT_TRUE(std::equal(out, out + n, data.begin()));
    std::free(out);
}

TEST(InflateGzipImage, OutputOfExactlyTwiceTheInputIsReturned)
{
    // An extra header field pads the image to exactly half the inflated size, so the first
    // buffer fills and one more (empty) read follows.
    std::mt19937 rng(3);
    Bytes data(4000);
    for (auto& b : data)
        b = static_cast<BYTE>('a' + rng() % 4);
    Bytes member = Member(data);
    // Four different letters need about two bits each, so 4000 bytes pack to well under 2000 and
    // room for the padding is left. The 2 is the length word of the extra field.
    ASSERT_LT(member.size() + 2, data.size() / 2);
    size_t extra = data.size() / 2 - member.size() - 2;
    Bytes header(kGzipFixedHeader, kGzipFixedHeader + 10);
    // Flag 0x04 announces an extra field: a two-byte length, low byte first, then that many bytes.
    // The padded image is the plain member plus 2 plus extra, which comes to exactly 2000 bytes
    // for 4000 inflated.
    header[3] = 0x04;
    header.push_back(static_cast<BYTE>(extra));
    header.push_back(static_cast<BYTE>(extra >> 8));
    header.insert(header.end(), extra, 0xEE);
    Bytes image = Member(data, header);
    ASSERT_EQ(image.size() * 2, data.size());
    EXPECT_EQ(Inflate(image), data);
}

// All four optional parts are present, in gzip's order: an extra field of length 3 (xyz), the name
// up to its zero, the comment c up to its zero, and a two-byte header checksum. If one were
// skipped by a wrong length, the deflate data would be read from the wrong place.
TEST(InflateGzipImage, HeaderFieldsAreSkipped)
{
    Bytes data = Text(300, 4);
    Bytes header = {0x1F, 0x8B, 0x08, 0x04 | 0x08 | 0x10 | 0x02, 1, 2, 3, 4, 0, 3,
                    3, 0, 'x', 'y', 'z', 'n', 'a', 'm', 'e', 0, 'c', 0, 0xAB, 0xCD};
    EXPECT_EQ(Inflate(Member(data, header)), data);
}

// Method 8, deflate, is the one gzip defines, and 0x20 is a reserved flag bit. The method is put
// back before the flag is set, so each check has one cause.
TEST(InflateGzipImage, BadMethodOrReservedFlagsIsAnError)
{
    Bytes data = Text(300, 5);
    Bytes header(kGzipFixedHeader, kGzipFixedHeader + 10);
    header[2] = 7;
    EXPECT_TRUE(Inflate(Member(data, header)).empty());
    header[2] = 8;
    header[3] = 0x20;
    EXPECT_TRUE(Inflate(Member(data, header)).empty());
}

TEST(InflateGzipImage, LargeStreamsReadInPortions)
{
    // Several 16384-byte portions of input, and output growing through many doublings.
    Bytes noisy = Text(200000, 6);
    EXPECT_EQ(Inflate(Member(noisy)), noisy);
    Bytes zeros(3 << 20, 0);
    EXPECT_EQ(Inflate(Member(zeros)), zeros);
}

TEST(InflateGzipImage, StopsAtTheLimitWithAnError)
{
    Bytes zeros(1 << 20, 0);
    Bytes image = Member(zeros);
    ASSERT_LE(image.size(), 1100u);  // a 1 KB input

    bool limitReached = false;
    // One MiB of zeros passes a limit of 65536 bytes. Unlike a truncated member, this returns no
    // prefix; the flag tells the caller that the limit was the cause.
    EXPECT_TRUE(Inflate(image, 64 << 10, &limitReached).empty());
    EXPECT_TRUE(limitReached);

    // Exactly at the limit is still good.
    EXPECT_EQ(Inflate(image, 1 << 20, &limitReached), zeros);
    EXPECT_FALSE(limitReached);
}

TEST(GzMem, ReportsModesAndEnd)
{
    Bytes gz = Fixture("one.gz");
    // Opening without a mode fails at once, while a writer can be opened and refuses only the
    // read, with -2.
    EXPECT_EQ(GzMemOpen(gz.data(), gz.size(), nullptr), nullptr);
    GzMem* writer = GzMemOpen(gz.data(), gz.size(), "wb");
    ASSERT_NE(writer, nullptr);
    BYTE buf[64];
    EXPECT_EQ(GzMemRead(writer, buf, sizeof buf), -2);
    GzMemClose(writer);

    GzMem* r = GzMemOpen(gz.data(), gz.size(), "rb");
    ASSERT_NE(r, nullptr);
    Bytes all;
    int n;
    // Reads in portions of 64 bytes until a call gives 0; a further read at the end must give 0
    // again and not an error.
    while ((n = GzMemRead(r, buf, sizeof buf)) > 0)
        all.insert(all.end(), buf, buf + n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(GzMemRead(r, buf, sizeof buf), 0);
    GzMemClose(r);
    EXPECT_EQ(all, Fixture("member1.txt"));
}

TEST(GzMem, DataErrorReadsAsMinusOne)
{
    Bytes gz = Fixture("badcrc.gz");
    GzMem* r = GzMemOpen(gz.data(), gz.size(), "rb");
    ASSERT_NE(r, nullptr);
    std::vector<BYTE> buf(1 << 16);
    // The buffer is larger than the text, so the first read could already meet the bad checksum.
    // It still returns the full text, and the error comes with the next call as -1.
    EXPECT_EQ(GzMemRead(r, buf.data(), static_cast<UINT>(buf.size())),
              static_cast<int>(Fixture("member1.txt").size()));
    EXPECT_EQ(GzMemRead(r, buf.data(), static_cast<UINT>(buf.size())), -1);
    GzMemClose(r);
}

TEST(InflateGzipImage, DamagedStreamsAreSafe)
{
    std::mt19937 rng(11);
    std::vector<Bytes> seeds = {Fixture("one.gz"), Fixture("two.gz"), Member(Text(50000, 8)),
                                Member(Bytes(100000, 'a'))};
    for (const Bytes& seed : seeds) {
        // Each round changes up to eight bytes of a good image, and every third one also cuts it
        // at a random length of at least 1. The results are not compared with the text, since
        // damage may change it; the size limit is what must hold.
        for (int round = 0; round < 150; ++round) {
            Bytes damaged = seed;
            int flips = 1 + static_cast<int>(rng() % 8);
            for (int i = 0; i < flips; ++i)
                damaged[rng() % damaged.size()] ^= static_cast<BYTE>(1 + rng() % 255);
            if (round % 3 == 0)
                damaged.resize(rng() % damaged.size() + 1);
            Bytes got = Inflate(damaged, 1 << 20);
            EXPECT_LE(got.size(), size_t{1} << 20);
        }
        // The step grows with the image, so at most 97 cuts are tried for each seed.
        for (size_t cut = 1; cut < seed.size(); cut += 1 + seed.size() / 97) {
            Bytes prefix(seed.begin(), seed.begin() + static_cast<long>(cut));
            Bytes got = Inflate(prefix);
            EXPECT_LE(got.size(), size_t{1} << 20);
        }
    }
    Bytes noise(5000);
    for (auto& b : noise)
        b = static_cast<BYTE>(rng());
    // A valid mark, method 8 and no flags let the random bytes get past the header check and into
    // the inflater.
    noise[0] = 0x1F;
    noise[1] = 0x8B;
    noise[2] = 8;
    noise[3] = 0;
    Inflate(noise);
}
