/*
 * Checks how a list of named scripts is stored and read back. The list writes one record with the
 * count in the body and the names and values in the extra block, and each script follows as a
 * record of its own. A failure in the list record and one in a script record therefore show
 * different messages, and in both cases the list keeps what it held before.
 */
#include "docmodel/KVScript.h"

#include <gtest/gtest.h>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

TEST(KVScriptList, EmptyListIsOneRecordWithCountZero)
{
    KVScriptList list;
    EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }),
              Record(KVScriptList::kRecordTag, {0, 0, 0, 0}));
}

TEST(KVScriptList, ScriptsRoundTripByteForByte)
{
    KVScriptList list;
    auto script = std::make_unique<KVScript>();
    script->m_text1 = u"function";
    script->m_text3 = u"끝";
    const BYTE data[5] = {1, 2, 3, 4, 5};
    // The data goes in before the script is moved into the list, since the pointer is empty
    // afterwards.
    ASSERT_TRUE(script->SetData(data, sizeof data));
    EXPECT_EQ(list.Add(u"name", u"value", std::move(script)), 1);
    EXPECT_EQ(list.Add(u"", u"", std::make_unique<KVScript>()), 2);
    auto bytes = Stored([&](CArchive& ar) { list.Serialize(ar); });
    KVScriptList loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(0).name.Str(), u"name");
    EXPECT_EQ(loaded.GetAt(0).value.Str(), u"value");
    EXPECT_EQ(loaded.GetAt(0).script->m_text3.Str(), u"끝");
    ASSERT_EQ(loaded.GetAt(0).script->GetDataSize(), 5u);
    EXPECT_EQ(loaded.GetAt(0).script->GetData()[4], 5);
    // A script without data comes back with a null pointer, not with an empty block.
    EXPECT_EQ(loaded.GetAt(1).script->GetData(), nullptr);
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    loaded.RemoveAll();
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(KVScriptList, DamagedListsFailWithTheirMessages)
{
    auto count = [](BYTE n) { return std::vector<BYTE>{n, 0, 0, 0}; };
    std::vector<BYTE> scriptBody(12, 0);
    scriptBody[8] = 0xFF;  // data size 255 with nothing stored
    struct Case {
        std::vector<BYTE> bytes;
        std::u16string message;
    };
    // Four zero bytes do for one entry with empty strings, as the last case shows, so a count of 2
    // finds too few. The second case claims 4 characters and stores one. In the last the list
    // record is good and the script's data size is not.
    for (const auto& c : std::initializer_list<Case>{
             {Record(KVScriptList::kRecordTag, count(2), {0, 0, 0, 0}),
              u"스크립트 콘트롤을 읽는 중 오류가 발생하였습니다."},
             {Record(KVScriptList::kRecordTag, count(1), {4, 0, 0, 0, 'a', 0}),
              u"스크립트 콘트롤을 읽는 중 오류가 발생하였습니다."},
             {Record(KVScriptList::kRecordTag, {0xFF, 0xFF, 0xFF, 0xFF}),
              u"스크립트 콘트롤을 읽는 중 오류가 발생하였습니다."},
             {Concat({Record(KVScriptList::kRecordTag, count(1), {0, 0, 0, 0}),
                      Record(KVScript::kRecordTag, scriptBody)}),
              u"스크립트 항목을 읽는 중 오류가 발생하였습니다."}}) {
        RecordingMessageBoxPresenter boxes;
        KVScriptList list;
        list.Add(u"kept", u"", std::make_unique<KVScript>());
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { list.Serialize(ar); }), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.Str(), c.message);
        // The entry added before the load survives, even where the list record itself read well.
        EXPECT_EQ(list.GetCount(), 1);
    }
}
