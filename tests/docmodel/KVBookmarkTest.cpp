/*
 * Exercises the bookmark list: handing out ids, looking up by id and name, storing and loading,
 * and rejecting damaged records. The next id is part of the stored list, so ids stay unique across
 * a save even after removals. A failed load must leave the list as it was. A small substring
 * search is tested at the end.
 */
#include "docmodel/KVBookmark.h"

#include <gtest/gtest.h>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

TEST(KVBkMkArray, ListsRoundTripWithTheirNextId)
{
    for (int full : {0, 1}) {
        KVBkMkArray list;
        if (full) {
            list.AddNew(u"first");
            list.AddNew(u"둘째");
            // RemoveById passes ownership to the caller, hence the delete. The ids 0 and 1 were
            // handed out before, so the entry added next gets 2 and the counter stands at 3 with
            // two entries left.
            delete list.RemoveById(0);
            list.AddNew(u"");
        }
        auto bytes = Stored([&](CArchive& ar) { list.Serialize(ar); });
        KVBkMkArray loaded;
        // An entry that loading has to replace; were it kept, the sizes below would differ.
        loaded.AddNew(u"old");
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.GetSize(), list.GetSize());
        EXPECT_EQ(loaded.m_nextId, full ? 3 : 0);
        EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
        if (full) {
            int index = 0;
            EXPECT_EQ(loaded.FindByName(u"둘째", &index)->m_id, 1);
            // The index is the position in the list, not the id: the entry with id 1 moved to
            // position 0 when id 0 was removed.
            EXPECT_EQ(index, 0);
            EXPECT_EQ(loaded.AddNew(u"next")->m_id, 3);  // never an id used before
        }
    }
    auto bytes = Stored([&](CArchive& ar) {
        KVBkMkArray list;
        list.AddNew(u"x");
        ar.WriteObject(&list);
    });
    KVBkMkArray* read = nullptr;
    // Reading through the archive creates the object, and the caller has to free it.
    Load(bytes, [&](CArchive& ar) { ar >> read; });
    std::unique_ptr<KVBkMkArray> owned(read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetAt(0)->m_name.Str(), u"x");
}

TEST(KVBkMkArray, LookUpsTakeTheFirstMatch)
{
    KVBkMkArray list;
    // Add takes a bookmark with its id as given and does not refuse a duplicate, so two entries
    // share id 4.
    list.Add(new KVBookmark(4, u"a"));
    list.Add(new KVBookmark(4, u"b"));
    EXPECT_EQ(list.FindById(4)->m_name.Str(), u"a");
    // Starts at 7 to show that a failed search overwrites it with -1.
    int index = 7;
    EXPECT_EQ(list.FindByName(u"c", &index), nullptr);
    EXPECT_EQ(index, -1);
    std::unique_ptr<KVBookmark> taken(list.RemoveById(4));
    EXPECT_EQ(taken->m_name.Str(), u"a");
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.RemoveById(9), nullptr);
}

TEST(KVBkMkArray, DamagedListsFailWithTheirMessages)
{
    auto head = [](WORD count) {
        // The body holds the next id, here 5, and then the count. The value differs from the 1 of
        // the prepared list, so the final check also catches a next id taken over from a load that
        // failed later.
        return Record(KVBkMkArray::kRecordTag, {5, 0, static_cast<BYTE>(count), 0});
    };
    struct Case {
        std::vector<BYTE> bytes;
        std::u16string message;
    };
    // The second case claims a name of length 9 but stores one character. The third counts two
    // bookmarks and supplies one; its empty message means that no box is checked.
    for (const auto& c : std::initializer_list<Case>{
             {[&] { auto h = head(0); h.back() ^= 1; return h; }(),
              u"책갈피 배열을 읽는 중 오류가 발생하였습니다."},
             {Concat({head(1), Record(KVBookmark::kRecordTag, {1, 0, 9, 0}, {'a', 0})}),
              u"책갈피를 읽는 중 오류가 발생하였습니다."},
             {Concat({head(2), Record(KVBookmark::kRecordTag, {1, 0, 1, 0}, {'a', 0})}), u""}}) {
        RecordingMessageBoxPresenter boxes;
        KVBkMkArray list;
        list.AddNew(u"kept");
        EXPECT_ANY_THROW(Load(c.bytes, [&](CArchive& ar) { list.Serialize(ar); }));
        if (!c.message.empty()) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text.Str(), c.message);
        }
        EXPECT_EQ(list.GetSize(), 1);
        EXPECT_EQ(list.m_nextId, 1);
    }
}

TEST(FindSubstringW, FindsTheFirstOccurrence)
{
    const TCHAR* text = u"abcabd";
    EXPECT_EQ(FindSubstringW(text, u"abd"), text + 3);
    EXPECT_EQ(FindSubstringW(text, u""), text);
    EXPECT_EQ(FindSubstringW(text, u"abx"), nullptr);
    // The whole text matches here, but the pattern has one character more, so the comparison has
    // to stop at the text's end.
    EXPECT_EQ(FindSubstringW(text, u"abcabdx"), nullptr);
    EXPECT_EQ(FindSubstringW(nullptr, u"a"), nullptr);
}
