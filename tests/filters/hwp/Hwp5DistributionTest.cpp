#include <gtest/gtest.h>

#include <vector>

#include "filters/hwp/Hwp5Distribution.h"
#include "platform/base/ByteIO.h"

TEST(Hwp5Distribution, BlocksDecipherWithTheStandardKeySchedule)
{
    // The example of the AES standard: key 00..0f, plain text 00112233..ff.
    BYTE key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<BYTE>(i);
    std::vector<BYTE> data{0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30, 0xd8, 0xcd, 0xb7, 0x80,
                           0x70, 0xb4, 0xc5, 0x5a, 0xAA, 0xBB};
    Aes128DecryptEcb(key, data.data(), data.size());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data[static_cast<size_t>(i)], static_cast<BYTE>(i * 0x11)) << i;
    // The part block at the end is left as it is.
    EXPECT_EQ(data[16], 0xAA);
    EXPECT_EQ(data[17], 0xBB);
}

TEST(Hwp5Distribution, StreamsWithoutTheirKeyRecordAreRefused)
{
    std::vector<BYTE> records;
    EXPECT_FALSE(Hwp5DecodeViewTextStream({}, records));
    std::vector<BYTE> wrongTag(4 + 256 + 32, 0);
    StoreU32(wrongTag.data(), 27u | (256u << 20));
    EXPECT_FALSE(Hwp5DecodeViewTextStream(wrongTag, records));
    std::vector<BYTE> good(4 + 256 + 40, 0);
    StoreU32(good.data(), 28u | (256u << 20));
    ASSERT_TRUE(Hwp5DecodeViewTextStream(good, records));
    // Whole blocks only.
    EXPECT_EQ(records.size(), 32u);
}
