/*
 * Tests a pair of fixed 256-character buffers that are stored as one raw 1024-byte block (2 × 256
 * × 2 bytes). The setters keep room for a terminator, while loading copies the block as it is, so
 * a loaded buffer may have no terminator.
 */
#include "docmodel/KVCellStringPair.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

TEST(KVCellStringPair, SettersKeepTheBufferLimit)
{
    KVCellStringPair pair;
    EXPECT_EQ(Stored([&](CArchive& ar) { SerializeCellStringPair(&pair, ar); }),
              Record(KVCellStringPair::kRecordTag, std::vector<BYTE>(1024, 0)));
    const std::u16string longest(255, u'a');
    pair.SetFirst(longest.c_str());
    EXPECT_EQ(std::u16string(pair.m_first), longest);
    // 255 characters plus the terminator fill the buffer. One more is refused outright and the old
    // text stays; it is not cut to fit.
    pair.SetFirst(std::u16string(256, u'b').c_str());
    EXPECT_EQ(std::u16string(pair.m_first), longest);
    pair.SetSecond(u"둘");
    // Null empties the first string only.
    pair.SetFirst(nullptr);
    EXPECT_EQ(pair.m_first[0], 0);
    EXPECT_EQ(std::u16string(pair.m_second), u"둘");
}

TEST(KVCellStringPair, RecordsLoadUnchangedEvenWithoutTerminators)
{
    std::vector<BYTE> body(1024, 0x41);  // 'A' in every unit, no terminator
    KVCellStringPair pair;
    Load(Record(KVCellStringPair::kRecordTag, body), [&](CArchive& ar) {
        SerializeCellStringPair(&pair, ar);
    });
    // The last unit of the second buffer, made of two 0x41 bytes, shows that no terminator was
    // forced in on loading.
    EXPECT_EQ(pair.m_second[255], 0x4141);
    EXPECT_EQ(Stored([&](CArchive& ar) { SerializeCellStringPair(&pair, ar); }),
              Record(KVCellStringPair::kRecordTag, body));
    KVCellStringPair target;
    target.SetFirst(u"keep");
    // The setter has to stop looking after 256 units, as the source has no end mark.
    target.SetFirst(pair.m_first);  // 256 units without a terminator count as too long
    EXPECT_EQ(std::u16string(target.m_first), u"keep");

    RecordingMessageBoxPresenter boxes;
    auto bad = Record(KVCellStringPair::kRecordTag, body);
    bad.back() ^= 1;
    EXPECT_THROW(Load(bad, [&](CArchive& ar) { SerializeCellStringPair(&target, ar); }),
                 CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.Str(), u"셀 정보를 읽는 중 오류가 발생하였습니다.");
    EXPECT_EQ(std::u16string(target.m_first), u"keep");
}
