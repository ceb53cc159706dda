/*
 * Checks paragraph attributes and the table that holds them: the stored bytes, the tab stops, line
 * gaps, masked copying, unit conversion and reading of records. Tab stops sit in fixed arrays in
 * ascending order, and a position of 0 ends the list, which the counting, inserting and searching
 * methods depend on. The table hands out indexes through FindOrAdd, and equal attributes share one
 * entry.
 */
#include "docmodel/KVParaAtt.h"

#include <gtest/gtest.h>

#include "docmodel/KVParaAttArray.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// Gives the attribute's bare 92 bytes; Serialize adds a record header, four zero bytes and a
// checksum around them.
std::vector<BYTE> StoredBytes(const KVParaAtt& a)
{
    ByteWriter w;
    a.Store(w);
    return w.Take();
}

std::vector<WORD> Positions(const KVParaAtt& a)
{
    return std::vector<WORD>(a.tabPos, a.tabPos + a.GetTabCount());
}
}  // namespace

TEST(KVParaAtt, DefaultStoredBytes)
{
    std::vector<BYTE> expected(92, 0);
    expected[0] = 0x40;
    expected[8] = 160;
    expected[14] = 1;
    expected[15] = 4;
    // 600 is 0x0258, stored low byte first as 0x58 and 0x02.
    expected[66] = 600 & 0xFF;
    expected[67] = 600 >> 8;
    expected[69] = 1;
    expected[71] = 60;
    expected[72] = 11;
    for (int at : {80, 84})
        expected[at] = expected[at + 1] = expected[at + 2] = 0xFF;
    EXPECT_EQ(StoredBytes(KVParaAtt()), expected);
}

TEST(KVParaAtt, TabStopsStayAscending)
{
    KVParaAtt a;
    EXPECT_EQ(a.InsertTab(1000, 0, 0), 0);
    EXPECT_EQ(a.InsertTab(500, 0, 0), 0);
    EXPECT_EQ(a.InsertTab(1500, 0, 0), 2);
    EXPECT_EQ(Positions(a), (std::vector<WORD>{500, 1000, 1500}));
    // An existing position is overwritten in place, so the count stays at three.
    EXPECT_EQ(a.InsertTab(1000, u'.', 7), 1);
    EXPECT_EQ(a.tabFill[1], u'.');
    EXPECT_EQ(a.tabKind[1], 0) << "an unknown kind is stored as left";
    EXPECT_EQ(a.GetTabCount(), 3);
    EXPECT_TRUE(a.RemoveTab(0));
    EXPECT_EQ(Positions(a), (std::vector<WORD>{1000, 1500}));
    EXPECT_FALSE(a.RemoveTab(10));
    EXPECT_EQ(a.InsertTab(0, 0, 0), -1) << "a zero position would end the list";

    KVParaAtt full;
    for (WORD p = 100; p <= 1000; p += 100)
        full.InsertTab(p, 0, 0);
    // With ten stops the list is full. 2000 would come after the last and is refused, while 50
    // goes in front, shifts the others up and pushes out 1000.
    EXPECT_EQ(full.InsertTab(2000, 0, 0), -1);
    EXPECT_EQ(full.InsertTab(50, 0, 0), 0);
    EXPECT_EQ(full.tabPos[9], 900) << "the tenth stop is lost";
}

TEST(KVParaAtt, LeadTabReplacesTheStopsBeforeIt)
{
    KVParaAtt a;
    for (WORD p : {200, 400, 800})
        a.InsertTab(p, u'-', tab_kind::kRight);
    // The stop at 200 goes, the one at 400 is remade as a left tab without fill, and 800 keeps its
    // right alignment.
    a.SetLeadTab(400);
    EXPECT_EQ(Positions(a), (std::vector<WORD>{400, 800}));
    EXPECT_EQ(a.tabKind[0], tab_kind::kLeft);
    EXPECT_EQ(a.tabFill[0], 0);
    EXPECT_EQ(a.tabKind[1], tab_kind::kRight);
}

struct TabCase {
    std::vector<std::pair<WORD, BYTE>> stops;
    WORD interval;
    int x, limit, expected;
};
TEST(KVParaAtt, NextTabStop)
{
    // From 700, the stop of kind 4 at 800 is passed over and 1200 is taken. Without stops the next
    // multiple of the interval counts, strictly after x: 700 gives 1200, and 1200 gives 1800.
    // Results are capped at the limit, so 4900 gives 5000, and an interval of 0 returns x. A stop
    // at 6000 rules out the interval grid even though it lies past the limit.
    for (const auto& [stops, interval, x, limit, expected] : std::vector<TabCase>{
             {{{500, 0}, {800, 4}, {1200, 0}}, 600, 700, 5000, 1200},
             {{}, 600, 700, 5000, 1200},
             {{}, 600, 1200, 5000, 1800},
             {{}, 600, 4900, 5000, 5000},
             {{}, 0, 700, 5000, 700},
             {{{6000, 0}}, 600, 700, 5000, 5000},
             {{}, 600, 5000, 5000, 5000},
         }) {
        KVParaAtt a;
        a.tabInterval = interval;
        for (auto [p, k] : stops)
            a.InsertTab(p, 0, k);
        EXPECT_EQ(a.NextTabStop(x, limit), expected) << x;
    }
}

TEST(KVParaAtt, VerticalLineTabsAndLeaders)
{
    KVParaAtt a;
    a.InsertTab(500, u'.', 0);
    a.InsertTab(800, u'_', tab_kind::kVerticalLine);
    a.InsertTab(1200, u'-', 0);
    // The vertical line at 800 is not a place text moves to, so the leader comes from the stop at
    // 1200.
    EXPECT_EQ(a.GetTabLeaderAfter(600), u'-');
    EXPECT_EQ(a.GetTabLeaderAfter(1200), 0);
    EXPECT_TRUE(a.HasVerticalLineTab());
    CWordArray lines;
    // The value already in the array must be gone afterwards, since 800 is expected at index 0.
    lines.Add(1);
    EXPECT_EQ(a.GetVerticalLineTabs(lines), 1);
    EXPECT_EQ(lines[0], 800);
}

struct GapCase {
    BYTE kind;
    SHORT value;
    int height, expected;
};
TEST(KVParaAtt, LineGapForHeight)
{
    // Kind 1 is a percentage: 160 on a height of 200 adds 60 percent, 120. At 80 the exact result
    // is -40 but -39 is expected, so a change in rounding shows up here. Kind 2 subtracts the
    // height, 300 - 200 = 100, and kinds 0 and 3 use the value as it is.
    for (auto [kind, value, height, expected] : std::initializer_list<GapCase>{
             {1, 160, 200, 120}, {1, 80, 200, -39}, {1, 100, 200, 0}, {2, 300, 200, 100},
             {0, 50, 200, 50}, {3, 50, 200, 50}}) {
        KVParaAtt a;
        a.spacingKind = kind;
        a.lineSpacing = value;
        EXPECT_EQ(a.GetLineGapForHeight(height), expected) << int(kind) << " " << value;
    }
}

TEST(KVParaAtt, ApplyMaskedCopiesOnlyNamedFields)
{
    KVParaAtt source;
    source.options = 0x83;  // justified, wide words kept whole, Latin words not
    source.leftIndent = 300;
    source.spaceAfter = 40;
    source.InsertTab(700, 0, 1);
    KVParaAtt t;
    t.ApplyMasked(source, para_mask::kAlignment | para_mask::kTabs);
    // The target's default 0x40 stays and the alignment bits 0x03 come in, giving 0x43. The next
    // call copies the two word bits as well, setting 0x80 and clearing 0x40.
    EXPECT_EQ(t.options, 0x43);
    EXPECT_EQ(t.leftIndent, 0);
    EXPECT_EQ(t.tabPos[0], 700);
    t.ApplyMasked(source, para_mask::kKeepWideWords | para_mask::kKeepLatinWords |
                              para_mask::kSpaceAfter);
    EXPECT_EQ(t.options, 0x83);
    EXPECT_EQ(t.spaceAfter, 40);

    KVParaChangeRequest request, from;
    from.letterSpacing = -5;
    from.wordSpacing = 9;
    request.ApplyMasked(from, para_mask::kLetterSpacing);
    EXPECT_EQ(request.letterSpacing, -5);
    EXPECT_EQ(request.wordSpacing, 0);
}

TEST(KVParaAtt, PointsAndTwips)
{
    KVParaAtt a;
    a.firstIndent = -10;
    a.InsertTab(30, 0, 0);
    a.ToTwips();
    EXPECT_EQ(a.firstIndent, -200);
    // A point is 20 twips, so the default interval of 600 becomes 12000.
    EXPECT_EQ(a.tabInterval, 12000);
    EXPECT_EQ(a.tabPos[0], 600);
    a.ToPoints();
    EXPECT_EQ(a.firstIndent, -10);
    EXPECT_EQ(a.tabInterval, 600);
}

TEST(KVParaAttArray, FindOrAddAndRoundTrip)
{
    KVParaAttArray table;
    EXPECT_EQ(table.FindOrAdd(KVParaAtt()), 0u);
    KVParaAtt a;
    a.long88 = 3;
    EXPECT_EQ(table.FindOrAdd(a), 1u);
    EXPECT_EQ(table.FindOrAdd(KVParaAtt()), 0u);
    EXPECT_EQ(table.FindOrAdd(a), 1u);
    EXPECT_EQ(table.GetAttOrDefault(7).long88, 0);

    for (bool empty : {false, true}) {
        if (empty)
            table.RemoveAll();
        auto bytes = Stored([&](CArchive& ar) { table.Serialize(ar); });
        // The head record has a 100-byte body and each entry one of 96, with 13 bytes of header
        // and checksum apiece: 331 bytes for two entries, 113 for none.
        EXPECT_EQ(bytes.size(), size_t(13 + 100 + table.GetSize() * (13 + 96)));
        KVParaAttArray loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.GetSize(), table.GetSize());
        EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    }
}

TEST(KVParaAttArray, EntryRecordHasAZeroTail)
{
    KVParaAtt a;
    auto bytes = Stored([&](CArchive& ar) { a.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 13u + 96u);
    // The attribute fills 92 bytes of the 96-byte body, and the rest must be zero.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 12 + 92, bytes.begin() + 12 + 96),
              std::vector<BYTE>(4, 0));
}

TEST(KVParaAttArray, DamagedTableGivesTheReadError)
{
    RecordingMessageBoxPresenter boxes;
    ByteWriter head;
    head.U32(1);
    head.Zeros(96);
    std::vector<BYTE> entry = Record(0x11011501, std::vector<BYTE>(96, 0));
    entry.pop_back();
    entry.push_back(0x77);  // wrong checksum
    KVParaAttArray table;
    EXPECT_THROW(Load(Concat({Record(0x11011500, head.Take()), entry}),
                      [&](CArchive& ar) { table.Serialize(ar); }),
                 CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"단락 특성을 읽는 중 오류가 발생하였습니다.");
    // The entry announced by the head record is still in the table after the failed load.
    EXPECT_EQ(table.GetSize(), 1);
}
