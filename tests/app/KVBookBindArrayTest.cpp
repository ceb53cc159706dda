/*
 * Checks how KVBookBindArray is written to and read from a CArchive. Serialize works in both
 * directions: Stored runs it into bytes, and Load runs it over bytes. The first test compares the
 * stored bytes with a record built by hand. The others read records back: whole ones, ones with a
 * missing or short variable part, and one whose last byte was altered.
 */
#include "docmodel/KVBookBindArray.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

using app_test::Load;
using app_test::Record;
using app_test::Stored;

namespace {
// Fills a list, sets its option and returns the bytes that Serialize writes for it.
std::vector<BYTE> StoredList(std::initializer_list<const char16_t*> strings, int option)
{
    KVBookBindArray list;
    for (const char16_t* s : strings)
        list.Add(CString(s));
    list.m_option = option;
    return Stored([&](CArchive& ar) { list.Serialize(ar); });
}
}  // namespace

TEST(KVBookBindArray, StoresCountOptionLengthsAndCharacters)
{
    // The fixed part holds the count 2 and the option 7. The variable part holds both lengths (2
    // and 1) ahead of any characters, and each length and character takes two bytes, low byte
    // first.
    EXPECT_EQ(StoredList({u"ab", u"c"}, 7),
              Record(KVBookBindArray::kRecordTag, {2, 0, 7, 0},
                     {2, 0, 1, 0, 'a', 0, 'b', 0, 'c', 0}));
    EXPECT_EQ(StoredList({}, 0), Record(KVBookBindArray::kRecordTag, {0, 0, 0, 0}));
}

TEST(KVBookBindArray, RoundTripsStringsAndTheOptionByte)
{
    struct Case {
        std::vector<const char16_t*> strings;
        // The two differ where the option doesn't fit in the one byte that is kept: 256 is 0x100,
        // so it loads as 0, while 255 survives.
        int option, loadedOption;
    };
    for (const Case& c : {Case{{}, 0, 0}, Case{{u"", u"제본", u""}, 3, 3}, Case{{u"x"}, 256, 0},
                          Case{{u"ab", u"c"}, 255, 255}}) {
        KVBookBindArray list;
        for (const char16_t* s : c.strings)
            list.Add(CString(s));
        list.m_option = c.option;
        KVBookBindArray loaded;
        Load(Stored([&](CArchive& ar) { list.Serialize(ar); }),
             [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.m_option, c.loadedOption);
        ASSERT_EQ(loaded.GetSize(), static_cast<INT_PTR>(c.strings.size()));
        for (size_t i = 0; i < c.strings.size(); ++i)
            EXPECT_EQ(loaded[i], CString(c.strings[i]));
    }
}

TEST(KVBookBindArray, MissingOrShortVariablePartLeavesEmptyStrings)
{
    // Two strings announced; the variable part is absent, or claims more characters than it has.
    for (const std::vector<BYTE>& extra :
         {std::vector<BYTE>{}, std::vector<BYTE>{2, 0, 0xFF, 0xFF, 'a', 0}}) {
        KVBookBindArray loaded;
        // The announced count decides the list size, so both entries must exist even though no
        // text can be read. In the second case the first length, 2, could be met only in part, and
        // 0xFFFF far exceeds the bytes left.
        Load(Record(KVBookBindArray::kRecordTag, {2, 0, 1, 0}, extra),
             [&](CArchive& ar) { loaded.Serialize(ar); });
        ASSERT_EQ(loaded.GetSize(), 2);
        EXPECT_TRUE(loaded[0].IsEmpty());
        EXPECT_TRUE(loaded[1].IsEmpty());
    }
}

TEST(KVBookBindArray, UnreadableRecordShowsItsMessageAndEndsTheLoad)
{
    // Must exist before the load so that it records the message shown on the failure.
    RecordingMessageBoxPresenter boxes;
    std::vector<BYTE> bad = Record(KVBookBindArray::kRecordTag, {1, 0, 0, 0}, {0, 0});
    bad.back() ^= 0x55;  // checksum
    KVBookBindArray loaded;
    EXPECT_THROW(Load(bad, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"첨부 문서 목록을 읽는 중 오류가 발생하였습니다."));
}
