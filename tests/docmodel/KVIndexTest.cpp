/*
 * Checks that an index entry, with its three texts and optional node array, survives storing and
 * loading, and that a record with impossible text lengths is refused. The expected record is built
 * by hand with ByteWriter and Record, so the layout itself is pinned as well as the round trip.
 */
#include "docmodel/KVIndex.h"

#include <gtest/gtest.h>

#include "docmodel/KVCharNodeArray.h"
#include "platform/base/CArchive.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

TEST(KVIndex, RecordAndNodesRoundTripByteForByte)
{
    KVIndex entry;
    entry.m_texts = {CString(u"색인"), CString(u"부"), CString(u"")};
    entry.m_pNodes = new KVCharNodeArray;
    entry.m_pNodes->Add(KVCharNode{node_kind::kText, 0, 3, u'색'});
    const auto bytes = Stored([&](CArchive& ar) { entry.Serialize(ar); });
    // The body holds the three text lengths in UTF-16 units, then 1 for this entry with nodes. The
    // texts follow in the extra block without separators, so 2, 1, 0 splits the three units into
    // two, one and none.
    ByteWriter body;
    body.U16(2);
    body.U16(1);
    body.U16(0);
    body.U16(1);
    ByteWriter extra;
    for (char16_t c : std::u16string(u"색인부"))
        extra.U16(c);
    const auto head = Record(KVIndex::kRecordTag, body.Data(), extra.Data());
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    KVIndex loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_texts[0].ToUtf8(), "색인");
    EXPECT_EQ(loaded.m_texts[1].ToUtf8(), "부");
    ASSERT_NE(loaded.m_pNodes, nullptr);
    EXPECT_EQ(loaded.m_pNodes->Count(), 1);
    EXPECT_EQ(loaded.m_pNodes->NodeAt(0)->Code(), u'색');
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    // 32 + 3 text units + 8 node bytes + 24.
    EXPECT_EQ(loaded.GetByteSize(), 67u);
}

// Forty units need 80 bytes and the extra block has 4. The lengths must be checked before a text
// is assigned, or the old text would be lost on failure.
TEST(KVIndex, TextsLongerThanTheRecordShowTheReadErrorAndKeepTheEntry)
{
    RecordingMessageBoxPresenter boxes;
    KVIndex entry;
    entry.m_texts[0] = u"old";
    ByteWriter body;
    body.U16(40);  // forty units, but the extra block holds two
    body.U16(0);
    body.U16(0);
    body.U16(0);
    ByteWriter extra;
    extra.U16(u'a');
    extra.U16(u'b');
    EXPECT_ANY_THROW(Load(Record(KVIndex::kRecordTag, body.Data(), extra.Data()),
                          [&](CArchive& ar) { entry.Serialize(ar); }));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), "인덱스를 읽는 중 오류가 발생하였습니다.");
    EXPECT_EQ(entry.m_texts[0].ToUtf8(), "old");
}
