/*
 * Unpacks and packs zlib data held in blobs: a 12-byte header with a magic number, the packed
 * length and the claimed unpacked length, then the packed bytes. UnpackBlob writes header and data
 * into one buffer shared by all calls, which stays allocated until FreeBlobBuffer, so a result is
 * overwritten by the next unpacking. The tests build their blobs with Blob and Pattern, then
 * change fields or bytes to see what is refused.
 */
#include "docmodel/CompressedBlob.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/base/ByteIO.h"

namespace {
using Bytes = std::vector<BYTE>;

// The unpacked length is written as given and not checked against the data, so a test can claim
// too little (999 for 1000 bytes) or too much (3000 for 2000).
Bytes Blob(const Bytes& data, DWORD unpackedField)
{
    // For zlib's compress, size is the room available going in and the real packed length coming
    // out; only that many bytes are copied into the blob.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
    Bytes blob(12);
    StoreU32(blob.data(), kBlobMagic);
    StoreU32(blob.data() + 4, static_cast<DWORD>(size));
    StoreU32(blob.data() + 8, unpackedField);
    blob.insert(blob.end(), packed.begin(), packed.begin() + static_cast<long>(size));
    return blob;
}

// The bytes follow from the position and seed alone, so a test can make the same data again for a
// comparison. With seed 1, byte 0 is 1, byte 1 is 8 and byte 13 is 1 + 91 + 1 = 93.
Bytes Pattern(size_t n, BYTE seed)
{
    Bytes data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<BYTE>(seed + i * 7 + i / 13);
    return data;
}

// The buffer outlives a test, so it is freed after each one; otherwise its capacity and old
// contents would reach the next test.
struct BlobTest : ::testing::Test {
    void TearDown() override { FreeBlobBuffer(); }
};
}  // namespace

TEST_F(BlobTest, UnpacksIntoTheSharedBuffer)
{
    Bytes data = Pattern(5000, 1);
    Bytes blob = Blob(data, 5000);
    DWORD length = 0;
    BYTE* buffer = UnpackBlob(blob.data(), blob.size(), &length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 5000u);
    EXPECT_EQ(LoadU32(buffer), kBlobMagic);
    EXPECT_EQ(LoadU32(buffer + 4), LoadU32(blob.data() + 4));
    EXPECT_EQ(LoadU32(buffer + 8), 5000u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer + 12));
    // The capacity is the claimed length plus 512, here 5512, and the 12 header bytes lie in that
    // extra room.
    EXPECT_EQ(BlobBufferCapacity(), 5000u + 512);
}

TEST_F(BlobTest, BadMagicOrShortUnpackedLengthGivesNull)
{
    Bytes blob = Blob(Pattern(1000, 2), 1000);
    DWORD length = 77;
    Bytes bad = blob;
    bad[0] = 0x28;
    EXPECT_EQ(UnpackBlob(bad.data(), bad.size(), &length), nullptr);
    EXPECT_EQ(UnpackBlob(nullptr, 0, &length), nullptr);
    Bytes small = Blob(Pattern(1000, 2), 999);
    EXPECT_EQ(UnpackBlob(small.data(), small.size(), &length), nullptr);
    // The 77 set at the start is still there: a refused blob leaves the caller's length untouched.
    EXPECT_EQ(length, 77u);
}

TEST_F(BlobTest, LengthsBeyondTheBlobGiveNull)
{
    Bytes blob = Blob(Pattern(1000, 3), 1000);
    DWORD length = 0;
    // One byte less and the packed length in the header reaches past the end; 11 bytes do not even
    // hold the header.
    EXPECT_EQ(UnpackBlob(blob.data(), blob.size() - 1, &length), nullptr);
    EXPECT_EQ(UnpackBlob(blob.data(), 11, &length), nullptr);
    // A claimed length this large would wrap to 496 if 512 were added to it in 32 bits, so it has
    // to be refused before a buffer is sized from it.
    StoreU32(blob.data() + 8, 0xFFFFFFF0u);
    EXPECT_EQ(UnpackBlob(blob.data(), blob.size(), &length), nullptr);
}

TEST_F(BlobTest, SmallAfterLargeReusesTheBufferAndZeroesOnlyItsLength)
{
    Bytes large = Blob(Pattern(8000, 4), 8000);
    DWORD length = 0;
    BYTE* first = UnpackBlob(large.data(), large.size(), &length);
    ASSERT_NE(first, nullptr);
    // The small blob claims 3000 bytes but holds 2000: bytes 2000-2999 are zeroed, the rest kept.
    Bytes smallData = Pattern(2000, 9);
    Bytes small = Blob(smallData, 3000);
    BYTE* second = UnpackBlob(small.data(), small.size(), &length);
    // The same address and the old capacity of 8512 show that a smaller blob does not reallocate.
    // The reported length is the 2000 bytes really unpacked, not the 3000 claimed.
    EXPECT_EQ(second, first);
    EXPECT_EQ(length, 2000u);
    EXPECT_EQ(BlobBufferCapacity(), 8000u + 512);
    EXPECT_TRUE(std::equal(smallData.begin(), smallData.end(), second + 12));
    for (size_t i = 2000; i < 3000; ++i)
        ASSERT_EQ(second[12 + i], 0) << i;
    Bytes largeData = Pattern(8000, 4);
    EXPECT_TRUE(std::equal(largeData.begin() + 3000, largeData.end(), second + 12 + 3000));
}

TEST_F(BlobTest, FreeSetsTheCapacityToZero)
{
    ASSERT_NE(GetBlobBuffer(100), nullptr);
    EXPECT_EQ(BlobBufferCapacity(), 612u);
    FreeBlobBuffer();
    EXPECT_EQ(BlobBufferCapacity(), 0u);
}

TEST_F(BlobTest, DamagedBlobsAreSafe)
{
    std::mt19937 rng(5);
    Bytes blob = Blob(Pattern(20000, 6), 20000);
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = blob;
        // Damage starts at byte 4 so that the magic stays valid and the later steps are reached.
        // The XOR value is never 0, so each hit changes its byte, and the fixed seed repeats the
        // same damage in every run.
        for (int i = 0; i < 4; ++i)
            damaged[4 + rng() % (damaged.size() - 4)] ^= static_cast<BYTE>(1 + rng() % 255);
        DWORD length = 0;
        if (UnpackBlob(damaged.data(), damaged.size(), &length)) {
            EXPECT_LE(length, LoadU32(damaged.data() + 8));
        }
    }
}

TEST(CompressTraced, CompressesAndRoundTrips)
{
    Bytes data = Pattern(3000, 7);
    Bytes packed(4000);
    int n = CompressTraced(packed.data(), 4000, data.data(), 3000);
    ASSERT_GT(n, 0);
    Bytes back(3000);
    uLongf size = 3000;
    ASSERT_EQ(uncompress(back.data(), &size, packed.data(), static_cast<uLong>(n)), Z_OK);
    EXPECT_EQ(back, data);
}

// With ten bytes of room zlib's compress reports Z_BUF_ERROR, which is -5; the function hands that
// code back as its result and prints it.
TEST(CompressTraced, SmallDestinationGivesMinusFiveAndATraceLine)
{
    // The debug print goes to standard error while MELVAR_DEBUG is set.
    setenv("MELVAR_DEBUG", "1", 1);
    Bytes data = Pattern(3000, 8);
    Bytes packed(10);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CompressTraced(packed.data(), 10, data.data(), 3000), -5);
    std::string printed = ::testing::internal::GetCapturedStderr();
    unsetenv("MELVAR_DEBUG");
    EXPECT_EQ(printed, "compress error: -5\n");
}
