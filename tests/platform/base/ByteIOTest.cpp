/*
 * Checks that ByteReader and ByteWriter use little-endian order and handle out-of-range requests
 * without touching memory, with a failed read answering zero and staying marked as failed.
 */
#include "platform/base/ByteIO.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsLittleEndianAndFailsPastTheEnd)
{
    const BYTE bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.U16(), 0x0201);
    EXPECT_EQ(r.U32(), 0x06050403u);
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.U16(), 0);  // only one byte left
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteReader, CanReadDoesNotWrapOnHostileCounts)
{
    const BYTE bytes[16] = {};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_TRUE(r.CanRead(16));
    EXPECT_FALSE(r.CanRead(17));
    // The product is 0x17FFFFFFE8, a size that needs 64 bits. The Skip below would wrap if it were
    // added to the position.
    EXPECT_FALSE(r.CanRead(uint64_t(0xFFFFFFFFu) * 24));
    EXPECT_FALSE(r.Skip(~uint64_t(0)));
    EXPECT_TRUE(r.Failed());
}

TEST(ByteWriter, WritesLittleEndianAndPatches)
{
    ByteWriter w;
    w.U8(0xAA);
    w.U16(0x1234);
    w.U32(0xDEADBEEF);
    w.I16(-2);
    // Offset 1 is where the U16 begins, so 34 12 becomes EF BE.
    w.PatchU16(1, 0xBEEF);
    w.PatchU32(100, 1);  // out of range: ignored
    const std::vector<BYTE> expected = {0xAA, 0xEF, 0xBE, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF};
    EXPECT_EQ(w.Data(), expected);
}
