/*
 * Checks the list of page-number ranges: how a new range cuts the existing ones, which number a
 * page shows, how that number becomes text, and how the list is stored and read. Most tests build
 * ranges with Range and compare them through Spans, which keeps just the first page, the count and
 * the start number. A damaged record ends in one of two ways, a message with the default range put
 * back, or a message and an exception.
 */
#include "docmodel/KVPagination.h"

#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVRecordInfo.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

namespace {

// A count of 0 makes the range open, running to the end of the document. The values are narrowed
// to SHORT, so they must fit in 16 bits.
KVPageNumberInfo Range(int first, int count, int start = 1)
{
    KVPageNumberInfo r;
    r.firstPage = static_cast<SHORT>(first);
    r.pageCount = static_cast<SHORT>(count);
    r.startNumber = static_cast<SHORT>(start);
    return r;
}

struct Span {
    int first, count, start;
    bool operator==(const Span&) const = default;
};

std::vector<Span> Spans(const KVPagination& p)
{
    std::vector<Span> out;
    for (const auto& r : p.m_ranges)
        out.push_back({r.firstPage, r.pageCount, r.startNumber});
    return out;
}

TEST(KVPagination, ApplyInfoCutsAndCloses)
{
    struct Case {
        std::vector<Span> before;
        Span applied;
        std::vector<Span> after;
    };
    // In the first case the open range is closed at 4 pages and resumes at page 8 with number 1 +
    // (8 - 1) = 8. In the fourth, pages 1 to 10 are split around pages 4 and 5, leaving 5 pages
    // from page 6, numbered from 6. An open new range drops whatever came after its first page.
    for (const auto& c : std::initializer_list<Case>{
             {{{1, 0, 1}}, {5, 3, 1}, {{1, 4, 1}, {5, 3, 1}, {8, 0, 8}}},
             {{{1, 0, 1}}, {3, 0, 1}, {{1, 2, 1}, {3, 0, 1}}},
             {{{1, 4, 1}, {5, 3, 1}, {8, 0, 8}}, {3, 0, 20}, {{1, 2, 1}, {3, 0, 20}}},
             // A closed range split around the new one keeps its numbering after it.
             {{{1, 10, 1}, {11, 0, 1}}, {4, 2, 50}, {{1, 3, 1}, {4, 2, 50}, {6, 5, 6}, {11, 0, 1}}},
             {{{1, 4, 1}, {5, 0, 1}}, {1, 0, 9}, {{1, 0, 9}}},
         }) {
        KVPagination p;
        // A new object already holds the open range from page 1, which would mix with the case's
        // own ranges.
        p.m_ranges.clear();
        for (auto s : c.before)
            p.m_ranges.push_back(Range(s.first, s.count, s.start));
        p.ApplyInfo(Range(c.applied.first, c.applied.count, c.applied.start), FALSE);
        EXPECT_EQ(Spans(p), c.after) << c.applied.first << "," << c.applied.count;
    }
    KVPagination whole;
    // TRUE replaces the whole list, so pages 1 to 4 are left without a range.
    whole.ApplyInfo(Range(5, 3), TRUE);
    EXPECT_EQ(Spans(whole), (std::vector<Span>{{5, 3, 1}}));
}

TEST(KVPagination, LookupAndShownNumbers)
{
    KVPagination p;
    p.ApplyInfo(Range(5, 3, 10), FALSE);  // [1,4] [5,3 from 10] [8, open]
    struct Case {
        int page, second, shown;
    };
    // Page 7 is two past the start of its range, so it shows 10 + (7 - 5) = 12. Page 8 is back to
    // its own number. Passing 0 as the second argument gives 0 even for a page with a range.
    for (auto [page, second, shown] : std::initializer_list<Case>{
             {1, 1, 1}, {4, 1, 4}, {5, 1, 10}, {7, 1, 12}, {8, 1, 8}, {100, 1, 100}, {0, 1, 0},
             {3, 0, 0}}) {
        EXPECT_EQ(p.GetShownNumber(page, second), shown) << page;
    }
    KVPagination closed;
    closed.m_ranges = {Range(2, 3, 1)};
    // The range covers pages 2 to 4. FindInfo still returns it for page 9, but no number is shown
    // there.
    EXPECT_EQ(closed.FindInfo(9), &closed.m_ranges[0]);
    EXPECT_EQ(closed.GetShownNumber(9, 1), 0);
    EXPECT_EQ(Range(2, 3).GetLastPage(99), 4);
    EXPECT_EQ(Range(2, 0).GetLastPage(99), 99);
    EXPECT_EQ(Range(0, 3).GetLastPage(99), 0);
}

TEST(KVPageNumberInfo, TextsAreCutAndFormatted)
{
    KVPageNumberInfo info;
    std::u16string forty(40, u'x');
    info.SetPrefix(forty.c_str());
    // The field has 40 units, so 39 characters and the terminating zero fit; the face name keeps
    // 31 in the same way.
    EXPECT_EQ(std::u16string(info.prefix), std::u16string(39, u'x'));
    std::u16string thirtyNine(39, u'y');
    info.SetPrefix(thirtyNine.c_str());
    EXPECT_EQ(std::u16string(info.prefix), thirtyNine);
    info.SetPrefix(nullptr);
    EXPECT_EQ(info.prefix[0], 0);
    info.SetFaceName(std::u16string(40, u'f').c_str());
    EXPECT_EQ(std::u16string(info.faceName).size(), 31u);

    KVPageNumberInfo def;
    TCHAR out[KVPageNumberInfo::kMaxTextUnits];
    EXPECT_EQ(def.FormatText(out, 0, TRUE, TRUE), 0);
    EXPECT_EQ(def.FormatText(nullptr, 3, TRUE, TRUE), 0);
    // The default prefix and suffix add two characters each, so 12 gives 2 + 2 + 2 = 6.
    ASSERT_EQ(def.FormatText(out, 12, TRUE, TRUE), 6);
    EXPECT_EQ(std::u16string(out), u"- 12 -");
    def.numberStyle = 1;
    def.SetPrefix(std::u16string(45, u'p').c_str());
    def.SetSuffix(std::u16string(45, u's').c_str());
    // 3888 has the longest Roman numeral below 4000, 15 letters, which with both texts at full
    // length gives 93 characters.
    EXPECT_EQ(def.FormatText(out, 3888, TRUE, TRUE), 39 + 15 + 39);  // MMMDCCCLXXXVIII
    EXPECT_EQ(def.FormatText(out, 4, FALSE, FALSE), 2);
    EXPECT_EQ(std::u16string(out), u"IV");

    TCHAR small[3] = {u'a', u'b', u'c'};
    CopyWideString(small, u"hello", 3);
    EXPECT_EQ(std::u16string(small), u"he");
    CopyWideString(small, u"z", 0);
    EXPECT_EQ(small[0], u'h');
}

TEST(KVPagination, RecordRoundTripsByteForByte)
{
    KVPagination p;
    p.m_arrangement = 1;
    p.m_defaultDefChoice = 1;
    p.m_option = 0x1234;
    KVPageNumberInfo r = Range(5, 3, 10);
    r.SetFaceName(u"바탕");
    r.reserved256[63] = 0x5A;
    p.ApplyInfo(r, FALSE);
    auto bytes = Stored([&](CArchive& ar) { p.Serialize(ar); });
    // 12 header bytes, 8 fixed bytes, three ranges of 320 and the checksum make 981. Applying one
    // range to the default list produced the three.
    ASSERT_EQ(bytes.size(), 12u + 8 + 3 * 320 + 1);
    KVPagination loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_TRUE(loaded.Equals(&p));
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    EXPECT_FALSE(loaded.Equals(nullptr));
    KVPagination copy;
    copy.Copy(p);
    EXPECT_TRUE(copy.Equals(&p));
}

TEST(KVPagination, DamagedRecordsGiveTheirMessages)
{
    auto body = [](WORD count, WORD size) {
        ByteWriter w;
        w.U8(1); w.U8(0); w.U16(count); w.U16(size); w.U16(0);
        return w.Take();
    };
    struct Case {
        std::vector<BYTE> bytes;
        const char* message;
    };
    std::vector<BYTE> oneRange(320, 0);
    // These records carry a fitting checksum and fail on their contents: no ranges, a range size
    // other than 320, or too few bytes for the count. Load then returns normally.
    for (const auto& c : std::vector<Case>{
             {Record(KVPagination::kRecordTag, body(0, 320)), "상위 버전"},
             {Record(KVPagination::kRecordTag, body(1, 300), oneRange), "상위 버전"},
             // The count claims more ranges than the record holds.
             {Record(KVPagination::kRecordTag, body(200, 320), oneRange), "상위 버전"},
         }) {
        RecordingMessageBoxPresenter boxes;
        KVPagination p;
        // Two ranges are set beforehand to show that a refused record resets the list instead of
        // leaving the old one.
        p.m_ranges = {Range(3, 0), Range(9, 0)};
        Load(c.bytes, [&](CArchive& ar) { p.Serialize(ar); });
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.ToUtf8().find(c.message), std::string::npos);
        EXPECT_EQ(Spans(p), (std::vector<Span>{{1, 0, 1}}));
        EXPECT_EQ(p.m_arrangement, 0);
    }
    auto bad = Record(KVPagination::kRecordTag, body(1, 320), oneRange);
    bad.back() ^= 0xFF;  // checksum
    RecordingMessageBoxPresenter boxes;
    KVPagination p;
    EXPECT_THROW(Load(bad, [&](CArchive& ar) { p.Serialize(ar); }), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), "쪽 번호 설정 정보를 읽는 중 오류가 발생하였습니다.");
}

}  // namespace
