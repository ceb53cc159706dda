/*
 * Stores a CLabel through an archive, checks the size and some bytes of the record, loads it into
 * a second label and then feeds that one a record whose text is missing.
 */
#include "docmodel/CLabel.h"

#include <gtest/gtest.h>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

TEST(CLabel, RecordKeepsEverySetting)
{
    CLabel label;
    label.m_a = -1;
    label.m_b = 2;
    for (int i = 0; i < 6; ++i)
        label.m_c[i] = 100 + i;
    label.m_d = 7;
    label.m_e = 0x7FFFFFFF;
    // Wider than a byte on purpose: only the low byte is stored, so 0x1FE comes back as 0xFE.
    label.m_f = 0x1FE;
    label.m_g = 1, label.m_h = 2, label.m_i = 3, label.m_j = 4, label.m_k = 5, label.m_l = 6;
    label.m_text = u"라벨";
    auto bytes = Stored([&](CArchive& ar) { label.Serialize(ar); });
    // Twelve bytes come before the 52 fixed ones, followed by four for the two characters of text
    // and one more at the end.
    ASSERT_EQ(bytes.size(), 12u + 52 + 4 + 1);
    EXPECT_EQ(bytes[12 + 40], 2);     // text length
    EXPECT_EQ(bytes[12 + 42], 0xFE);  // low byte of F
    EXPECT_EQ(bytes[12 + 48], 6);     // L
    CLabel loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_f, 0xFE);
    EXPECT_EQ(loaded.m_c[5], 105);
    EXPECT_EQ(loaded.m_text.Str(), u"라벨");
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);

    std::vector<BYTE> body(52, 0);
    body[40] = 3;  // three characters, none stored
    RecordingMessageBoxPresenter boxes;
    EXPECT_THROW(Load(Record(CLabel::kRecordTag, body), [&](CArchive& ar) { loaded.Serialize(ar); }),
                 CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.Str(), u"라벨 정보를 읽는 중 오류가 발생하였습니다.");
    // The failed load must leave the text from the earlier load in place.
    EXPECT_EQ(loaded.m_text.Str(), u"라벨");
}
