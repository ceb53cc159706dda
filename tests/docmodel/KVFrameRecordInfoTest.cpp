/*
 * Stores and reloads RecInf records, checking their exact size, the variable buffers that follow
 * the fixed body, and the error shown for a damaged record. The body holds the buffer lengths, so
 * body and buffers must agree.
 */
#include "docmodel/KVFrameRecordInfo.h"

#include <gtest/gtest.h>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

TEST(RecInf, RecordRoundTripsByteForByte)
{
    RecInf info;
    EXPECT_EQ(info.m_size, 88);
    EXPECT_EQ(info.m_value2, 1);
    EXPECT_EQ(info.m_value5, 1);
    info.m_block[41] = 0x41;
    info.m_value8 = 0xDEADBEEF;
    info.m_value11 = 9;
    info.m_buffer1 = u"one";
    info.m_buffer2 = {1, 2, 3};
    info.m_buffer4 = u"four";
    auto bytes = Stored([&](CArchive& ar) { info.Serialize(ar); });
    // Head 12, body 72, three 2-byte units, three bytes, four 2-byte units and one closing byte.
    ASSERT_EQ(bytes.size(), 12u + 72 + 6 + 3 + 8 + 1);
    RecInf loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_block[41], 0x41);
    EXPECT_EQ(loaded.m_buffer4, u"four");
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
}

// Buffer 3 needs 6 bytes but 2 remain, so it is emptied, old text included. Buffer 4 is dropped
// too, although its 2 bytes would fit.
TEST(RecInf, ShortExtraBlocksDropTheBuffersThatDoNotFit)
{
    std::vector<BYTE> body(72, 0);
    body[64] = 1;  // buffer 1: one unit
    body[66] = 2;  // buffer 2: two bytes
    body[68] = 3;  // buffer 3: three units, not stored
    body[70] = 1;  // buffer 4: one unit
    RecInf info;
    info.m_buffer3 = u"old";
    Load(Record(RecInf::kRecordTag, body, {'x', 0, 7, 8, 'y', 0}),
         [&](CArchive& ar) { info.Serialize(ar); });
    EXPECT_EQ(info.m_buffer1, u"x");
    EXPECT_EQ(info.m_buffer2, (std::vector<BYTE>{7, 8}));
    EXPECT_TRUE(info.m_buffer3.empty());
    EXPECT_TRUE(info.m_buffer4.empty());
    info.Free();
    EXPECT_TRUE(info.m_buffer1.empty());

    RecordingMessageBoxPresenter boxes;
    auto bad = Record(RecInf::kRecordTag, body);
    // Alters the closing byte, so the check of the record fails.
    bad.back() ^= 1;
    EXPECT_THROW(Load(bad, [&](CArchive& ar) { info.Serialize(ar); }), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.Str(), u"RecInf를 읽는 중 오류가 발생했습니다.");
}
