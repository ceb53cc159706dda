/*
 * Checks how the HWP 5 reader walks a byte stream: record headers, typed reads, record windows,
 * strings and inflated data. Each test hands a KVHwp5Reader bytes built in memory and reads them
 * in order, so an expectation rests on the position the reads before it left.
 */
#include <gtest/gtest.h>

#include "filters/hwp/KVHwp5Reader.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"

using namespace hwp5test;

TEST(Hwp5Stream, RecordHeadersSplitTagLevelAndSizeAndTakeLongSizesFromTheNextWord)
{
    Bytes stream;
    Record(stream, 66, 3, Bytes(22, 0xAA));
    Record(stream, 67, 1, Bytes(5000, 0xBB));  // size field 0xFFF, the size in the next u32
    KVHwp5Reader reader;
    reader.SetCurrentStream(stream);
    WORD tag = 0, level = 0;
    DWORD size = 0;
    ASSERT_TRUE(reader.ReadRecordHeader(tag, level, size));
    EXPECT_EQ(tag, 66);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(size, 22u);
    reader.Skip(size);
    ASSERT_TRUE(reader.ReadRecordHeader(tag, level, size));
    EXPECT_EQ(tag, 67);
    EXPECT_EQ(size, 5000u);
    // Unreading goes back over the whole header, its second word too.
    reader.UnreadRecordHeader();
    // The first record takes 4 header and 22 data bytes, so the second header starts at 26. It is
    // 8 bytes long; going back only 4 would give 30.
    EXPECT_EQ(reader.StreamPosition(), 26u);
    ASSERT_TRUE(reader.ReadRecordHeader(tag, level, size));
    EXPECT_EQ(size, 5000u);
}

TEST(Hwp5Stream, HeadersFailAtTheEndOnAllOnesAndOnTagZero)
{
    struct Case {
        Bytes bytes;
        const char* what;
    };
    // The tag is the low ten bits, the level the next ten, the size the top twelve: 00 04 10 00 is
    // 0x00100400, so tag 0, level 1, size 1. The last case has size field 0xFFF but one byte of
    // the size word.
    for (const Case& c : {Case{{}, "empty"}, Case{{0x42, 0x00}, "short"},
                          Case{{0xFF, 0xFF, 0xFF, 0xFF}, "all ones"},
                          Case{{0x00, 0x04, 0x10, 0x00}, "tag 0"},
                          Case{{0x42, 0x00, 0xF0, 0xFF, 0x01}, "long size cut"}}) {
        KVHwp5Reader reader;
        reader.SetCurrentStream(c.bytes);
        WORD tag, level;
        DWORD size;
        EXPECT_FALSE(reader.ReadRecordHeader(tag, level, size)) << c.what;
    }
}

TEST(Hwp5Stream, TypedReadsGiveTheirFailureValueWhenTheBytesAreNotThere)
{
    KVHwp5Reader reader;
    reader.SetCurrentStream({0x34, 0x12, 0x78});
    EXPECT_EQ(reader.ReadWord(), 0x1234);
    EXPECT_EQ(reader.ReadWord(), 0xFFFF);  // one byte left: nothing is taken
    EXPECT_EQ(reader.ReadDWord(), 0xFFFFFFFFu);
    EXPECT_EQ(reader.ReadByte(), 0x78);
    EXPECT_EQ(reader.ReadByte(), 0xFF);
    EXPECT_EQ(reader.ReadLong(), -1);
    BYTE buffer[4];
    EXPECT_EQ(reader.ReadBytes(buffer, 4), 0);
}

TEST(Hwp5Stream, ARecordWindowKeepsReadsInsideTheRecord)
{
    Bytes stream = {1, 0, 2, 0, 3, 0};
    KVHwp5Reader reader;
    reader.SetCurrentStream(stream);
    {
        // Three bytes cut the second word in half: that read fails though the stream goes on. Once
        // the window is gone, reading resumes at the fourth byte.
        KVHwp5Reader::RecordWindow window(reader, 3);
        EXPECT_EQ(reader.ReadWord(), 1);
        EXPECT_EQ(reader.ReadWord(), 0xFFFF);
        EXPECT_TRUE(reader.AtStreamEnd() == false);
        EXPECT_EQ(reader.ReadByte(), 2);
        EXPECT_TRUE(reader.AtStreamEnd());
    }
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_EQ(reader.ReadWord(), 3);
}

TEST(Hwp5Stream, StringsKeepAtMostTheUnitsAskedForAndSkipTheRest)
{
    ByteWriter w;
    String(w, u"가나다라마");
    w.U16(0x4242);
    KVHwp5Reader reader;
    reader.SetCurrentStream(w.Take());
    // Three of five units are kept, yet the position must pass all five for 0x4242 to come next.
    EXPECT_EQ(reader.ReadString(3), CString(u"가나다"));
    EXPECT_EQ(reader.ReadWord(), 0x4242);
    // A count beyond the data gives what is there.
    reader.SetCurrentStream({5, 0, 0x41, 0});
    EXPECT_EQ(reader.ReadString(), CString(u"A"));
}

TEST(Hwp5Stream, CompressedStreamsInflateAndNothingInflatedIsAFailure)
{
    KVHwp5Reader reader;
    reader.m_compressed = true;
    EXPECT_TRUE(reader.LoadStream(RawDeflate({1, 2, 3, 4})));
    EXPECT_EQ(reader.StreamSize(), 4u);
    EXPECT_EQ(reader.ReadDWord(), 0x04030201u);
    EXPECT_FALSE(reader.LoadStream({}));
    // The low bits of 0xFF announce a deflate block of the reserved type 3, so inflating fails at
    // once.
    EXPECT_FALSE(reader.LoadStream({0xFF, 0xFF, 0xFF}));
    reader.m_compressed = false;
    EXPECT_TRUE(reader.LoadStream({9}));
    EXPECT_EQ(reader.ReadByte(), 9);
}
