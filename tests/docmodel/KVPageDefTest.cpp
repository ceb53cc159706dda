/*
 * Covers the paper size and the page definition, which divides the area inside the margins into
 * blocks and those into columns. Lengths are in twips, and per-column arrays hold eight slots for
 * each block, so block 1 starts at slot 8. Most tests start from one shared definition of two
 * blocks with three columns and compare rectangles, separators, numbering and recalculated sizes
 * with values worked out by hand. The rest check the stored bytes, the older and narrower layout,
 * unit conversion and the scaled preview.
 */
#include "docmodel/KVPageDef.h"

#include <gtest/gtest.h>

#include "TextModelTestSupport.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/LanguageId.h"
#include "platform/base/CArchive.h"
#include "platform/ui/MessageBox.h"

using textmodel_test::Load;
using textmodel_test::Stored;

namespace {

// Saves the global language before replacing it and restores it on leaving, also when a failed
// assertion ends the test early.
struct LanguageScope {
    explicit LanguageScope(WORD id) : saved(g_wLanguageId) { g_wLanguageId = id; }
    ~LanguageScope() { g_wLanguageId = saved; }
    WORD saved;
};

TEST(KVPaperSize, DefaultsFollowTheLanguage)
{
    struct Case {
        WORD language;
        LONG width, height;
        BYTE kind;
        LONG blockExtent, columnExtent;
    };
    // The extents are the paper less its margins: 16838 - 2 * 1417 = 14004 and 11906 - 2 * 1134 =
    // 9638. The second row follows the same sum from 12246 by 15817.
    for (auto c : std::initializer_list<Case>{{0x0412, 11906, 16838, 0, 14004, 9638},
                                              {1033, 12246, 15817, 4, 12983, 9978}}) {
        // Must come before paper and def, since their constructors pick the defaults from the
        // language.
        LanguageScope language(c.language);
        KVPaperSize paper;
        KVPageDef def;
        EXPECT_EQ(paper.m_width, c.width);
        EXPECT_EQ(paper.m_height, c.height);
        EXPECT_EQ(paper.m_kind, c.kind);
        EXPECT_EQ(def.blockExtent[0], c.blockExtent) << c.language;
        EXPECT_EQ(def.columnExtent[0], c.columnExtent) << c.language;
        EXPECT_EQ(def.GetBlockCount(), 1);
        EXPECT_EQ(def.columnOrder[0], 1);
        EXPECT_EQ(def.GetMargin(7), 1417);
        EXPECT_EQ(def.GetMargin(0), 1134);
        EXPECT_EQ(def.GetMargin(3), 0);
    }
}

TEST(KVPaperSize, KindsAndNames)
{
    struct Case {
        LONG width, height;
        int kind;
    };
    // Either orientation matches, but the size has to be exact: one twip more in 16839 already
    // gives 6, the answer for sizes not in the table.
    for (auto [w, h, kind] : std::initializer_list<Case>{
             {16838, 11906, 0}, {11906, 16838, 0}, {12246, 15817, 4}, {11906, 16839, 6}, {0, 0, 6}}) {
        EXPECT_EQ(FindPaperKind(w, h), kind) << w << "x" << h;
    }
    KVPaperSize paper;
    // Kind 0 again, with the longer side as width; the orientation is kept in m_landscape and not
    // in the kind.
    EXPECT_EQ(paper.SetSize(16838, 11906), 0);
    EXPECT_EQ(paper.m_landscape, 1);
    EXPECT_EQ(GetPaperSizeCount(), 17);
    SIZE s;
    // Entries run from 0 to 16. Index 17 fails, and the names return an empty string for it and
    // for -1.
    EXPECT_TRUE(GetPaperSizeEntry(16, s));
    EXPECT_EQ(s.cx, MillimetresToTwips(254));
    EXPECT_FALSE(GetPaperSizeEntry(17, s));
    EXPECT_EQ(CString(GetPaperKindName(0)).ToUtf8(), "A4(국배판) 용지");
    EXPECT_EQ(CString(GetPaperKindName(16)).ToUtf8(), "화면 슬라이드 쇼");
    EXPECT_TRUE(GetPaperKindName(17).IsEmpty());
    EXPECT_TRUE(GetPaperKindName(-1).IsEmpty());
}

TEST(KVPaperSize, SerializesUnframedAndFailsOnAShortRectangle)
{
    KVPaperSize paper;
    paper.SetSize(20000, 10000);
    paper.m_option = 1;
    paper.m_margins = RECT{1, -2, 3, 4};
    auto bytes = Stored([&](CArchive& ar) { paper.Serialize(ar); });
    // 28 bytes are the bare fields, with no record head or checksum around them.
    ASSERT_EQ(bytes.size(), 28u);
    KVPaperSize loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    EXPECT_EQ(loaded.m_margins.top, -2);

    bytes.resize(20);
    // A plain try block, because the cause inside the exception matters: the missing 8 bytes must
    // be reported as the end of the data.
    try {
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(KVPageDef, EqualSharingGivesTheRemainderToTheFirstParts)
{
    struct Case {
        int extent, count, gap;
        std::vector<LONG> parts;
    };
    // The gaps come off first: 10000 - 2 * 1 = 9998, which is 3332 for each of three parts with 2
    // left over, so the first two get one more. With a single part there is no gap, and 100 does
    // not reduce the 7.
    for (const auto& c : std::initializer_list<Case>{{10000, 3, 1, {3333, 3333, 3332}},
                                                     {10, 4, 0, {3, 3, 2, 2}},
                                                     {9638, 2, 567, {4536, 4535}},
                                                     {7, 1, 100, {7}}}) {
        std::vector<LONG> parts(c.parts.size());
        ShareExtent(c.extent, c.count, c.gap, parts.data());
        EXPECT_EQ(parts, c.parts) << c.extent << "/" << c.count;
    }
}

// Two blocks of three columns: a page 10000 wide and 20000 high with 1000 twips margins.
KVPageDef TwoByThree(BYTE vertical)
{
    // The margins are set first because the counts share out the area inside them, and the
    // numbering comes last because it needs the final columns. The single SetColumnCount call
    // leaves both blocks with three columns.
    KVPageDef def;
    def.leftMargin = def.rightMargin = def.topMargin = def.bottomMargin = 1000;
    def.vertical = vertical;
    def.SetBlockCount(RECT{0, 0, 10000, 20000}, 2, 200);
    def.SetColumnCount(RECT{0, 0, 10000, 20000}, 0, 3, 100);
    def.NumberColumns();
    return def;
}

TEST(KVPageDef, ColumnRectanglesOfBothDirections)
{
    KVPageDef def = TwoByThree(0);
    // Slot 2 is the third column of the first block; slots 8 to 10 are the columns of the second.
    RECT rects[kMaxColumns]{};
    def.GetColumnRects(rects, 10000);
    // Blocks of (18000 - 200) / 2 = 8900; columns of (8000 - 200) / 3 = 2600.
    EXPECT_EQ(rects[0].left, 1000);
    EXPECT_EQ(rects[0].right, 3600);
    EXPECT_EQ(rects[2].right, 9000);
    EXPECT_EQ(rects[8].top, 1000 + 8900 + 200);
    EXPECT_EQ(rects[10].bottom, 19000);
    int block = -1, column = -1;
    // The second column starts at 1000 + 2600 + 100 = 3700, and its left edge belongs to it. The
    // lower block starts at 10100. The point at 3650 lies in the gap between 3600 and 3700 and
    // hits nothing.
    EXPECT_TRUE(def.FindColumnAtPoint(POINT{3700, 15000}, 10000, block, column));
    EXPECT_EQ(block, 1);
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(def.FindColumnAtPoint(POINT{3650, 15000}, 10000, block, column));

    // In vertical pages the blocks share the width and the columns the height. Block 0 spans 5100
    // to 9000, and block 1 ends 200 further left at 4900. 17800 / 3 leaves 1, so the first column
    // is 5934 high and not 5933.
    KVPageDef vertical = TwoByThree(1);
    RECT vrects[kMaxColumns]{};
    vertical.GetColumnRects(vrects, 10000);
    // Blocks side by side from the right: (8000 - 200) / 2 = 3900 wide; columns (18000-200)/3.
    EXPECT_EQ(vrects[0].right, 9000);
    EXPECT_EQ(vrects[0].left, 5100);
    EXPECT_EQ(vrects[8].right, 4900);
    EXPECT_EQ(vrects[1].top, 1000 + 5934 + 100);

    // With no columns there is nothing to hit, even for a point in the middle of the page.
    KVPageDef none;
    none.columnCount[0] = 0;
    EXPECT_FALSE(none.FindColumnAtPoint(POINT{5000, 5000}, 10000, block, column));
}

TEST(KVPageDef, SeparatorsLieInTheMiddleOfTheGaps)
{
    KVPageDef def = TwoByThree(0);
    POINT a, b;
    // The line runs from margin to margin, halfway into the 200 twips between the blocks. Indexes
    // outside the blocks, such as 2 and -1, give no line.
    ASSERT_TRUE(def.GetBlockSeparator(0, SIZE{10000, 20000}, a, b));
    EXPECT_EQ(a.y, 1000 + 8900 + 100);
    EXPECT_EQ(a.x, 1000);
    EXPECT_EQ(b.x, 9000);
    EXPECT_FALSE(def.GetBlockSeparator(2, SIZE{10000, 20000}, a, b));
    EXPECT_FALSE(def.GetBlockSeparator(-1, SIZE{10000, 20000}, a, b));
    // Here the block comes first, then the column on the left of the gap. The line stays within
    // its block, from 10100 down to 19000.
    ASSERT_TRUE(def.GetColumnSeparator(1, 0, SIZE{10000, 20000}, a, b));
    EXPECT_EQ(a.x, 1000 + 2600 + 50);
    EXPECT_EQ(a.y, 1000 + 8900 + 200);
    EXPECT_EQ(b.y, 19000);
    EXPECT_FALSE(def.GetColumnSeparator(0, 3, SIZE{10000, 20000}, a, b));
}

TEST(KVPageDef, ColumnNumbersMoveOnlyForward)
{
    KVPageDef def = TwoByThree(0);
    // This column has number 2, and a later number such as 5 is refused and changes nothing.
    EXPECT_FALSE(def.SetColumnNumber(0, 1, 5));
    EXPECT_EQ(def.columnOrder[1], 2);
    // The last column goes from 6 to 2, and the columns numbered 2 to 5 each move up by one to
    // make room. Setting a column to the number it already has, as in the last check, succeeds.
    EXPECT_TRUE(def.SetColumnNumber(1, 2, 2));  // column 6 comes second
    const BYTE expected[] = {1, 3, 4, 5, 6, 2};
    const int at[] = {0, 1, 2, 8, 9, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(def.columnOrder[at[i]], expected[i]) << i;
    EXPECT_TRUE(def.SetColumnNumber(0, 0, 1));
}

TEST(KVPageDef, RecalcAfterMarginsChange)
{
    KVPageDef def = TwoByThree(0);
    def.leftMargin = 2000;
    // Mode 1 shares out the column widths again and leaves the block heights alone.
    def.RecalcColumns(1, RECT{0, 0, 10000, 20000}, -1, -1);
    EXPECT_EQ(def.columnExtent[0], 2267);  // (7000 - 200) / 3, remainder 2 to the first two
    EXPECT_EQ(def.columnExtent[10], 2266);
    EXPECT_EQ(def.blockExtent[0], 8900);   // heights untouched
    RecordingMessageBoxPresenter boxes;
    // An unknown mode is reported in a message box that carries the code 2007.
    def.RecalcColumns(3, RECT{0, 0, 10000, 20000}, -1, -1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.ToUtf8().find("2007"), std::string::npos);
}

TEST(KVPageDef, MergeKeepsTheLastBlocksColumns)
{
    KVPageDef def = TwoByThree(0);
    def.MergeBlocks();
    EXPECT_EQ(def.GetBlockCount(), 1);
    // The merged block also takes in the gap between the two: 17800 + 200 = 18000, the full height
    // inside the margins.
    EXPECT_EQ(def.blockExtent[0], 8900 * 2 + 200);
    EXPECT_EQ(def.GetColumnCount(0), 3);
    EXPECT_EQ(def.columnOrder[2], 3);
    // The slots of the block that no longer exists are cleared, so no old extent remains behind
    // the new count.
    EXPECT_EQ(def.columnExtent[8], 0);
}

TEST(KVPageDef, StoredBytesRoundTripAndOlderLayoutWidens)
{
    KVPageDef def = TwoByThree(1);
    // The reserved fields and the colour get unusual values, so that the comparison after loading
    // notices if one of them is dropped.
    def.reserved15 = 7;
    def.reserved498 = 0xBEEF;
    def.blockLineColor = -1;
    ByteWriter w;
    def.Store(w);
    ASSERT_EQ(w.Size(), KVPageDef::kStoredSize);
    // Byte 8 follows the four 2-byte margins and holds the column count of the first block.
    EXPECT_EQ(w.Data()[8], 3);
    EXPECT_EQ(w.Data()[496], 1);
    ByteReader r(w.Data());
    KVPageDef loaded = KVPageDef::Load(r);
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(loaded, def);

    // Builds the older layout field by field; the pieces add up to 300 bytes. Lengths take two
    // bytes here, and the column arrays have 48 entries each, which is why 4000 and 60000 are
    // followed by 92 zero bytes.
    ByteWriter older;
    older.U16(1417); older.U16(1417); older.U16(1134); older.U16(1134);
    const BYTE counts[6] = {2, 0, 0, 0, 0, 0};
    older.Bytes(counts, 6);
    older.U8(0); older.U8(9);
    older.U16(40000);  // above 32767: an unsigned length
    older.Zeros(10);
    older.Zeros(12);
    older.U16(4000); older.U16(60000);
    older.Zeros(92);
    older.U16(300);
    older.Zeros(94);
    older.U8(1); older.U8(2);
    older.Zeros(46);
    older.U8(0); older.U8(1); older.U16(5);
    older.I32(10); older.I32(20); older.I32(-1); older.I32(0x123456);
    ASSERT_EQ(older.Size(), KVPageDef::kOlderStoredSize);
    ByteReader olderReader(older.Data());
    KVPageDef converted;
    KVPageDef::ConvertFrom300(converted, olderReader);
    // Read as signed 16-bit numbers, 40000 would turn into -25536 and 60000 into -5536, so
    // widening has to treat them as unsigned.
    EXPECT_EQ(converted.blockExtent[0], 40000);
    EXPECT_EQ(converted.columnExtent[1], 60000);
    EXPECT_EQ(converted.columnGap[0], 300);
    EXPECT_EQ(converted.columnOrder[1], 2);
    EXPECT_EQ(converted.reserved15, 9);
    EXPECT_EQ(converted.columnLineStyle, 0);
    EXPECT_EQ(converted.reserved498, 5);
    EXPECT_EQ(converted.columnLineColor, -1);
    EXPECT_EQ(converted.blockLineColor, 0x123456);
}

TEST(KVPageDef, MillimetreRoundTripOfTheDefaults)
{
    // No language is set here, so the numbers rest on the default one giving the column width of
    // 9638. The round trip goes through whole millimetres: 1417 twips become 25 and then 1417
    // again, but other lengths may come back slightly changed.
    KVPageDef def;
    def.ToMillimetres();
    EXPECT_EQ(def.topMargin, 25);
    EXPECT_EQ(def.leftMargin, 20);
    EXPECT_EQ(def.columnExtent[0], 170);
    def.ToTwips();
    EXPECT_EQ(def.topMargin, 1417);
    EXPECT_EQ(def.columnExtent[0], MillimetresToTwips(170));
}

}  // namespace

#include "docmodel/KVFrame.h"
#include "docmodel/KVPage.h"

namespace {

TEST(KVPageDef, ColumnUnderAFrame)
{
    KVPage page;
    *page.m_pageDef = TwoByThree(0);
    // The look-up takes the page width from the paper, so it has to match the 10000 that the
    // definition was made for.
    page.m_paper->SetSize(10000, 20000);
    KVFrame frame;
    // The frame reaches from the edge of the first column across the gap into the second, so its
    // centre has to decide.
    frame.SetRect(RECT{3600, 14000, 3800, 16000}, FALSE);  // centre (3700, 15000)
    int block = -1, column = -1;
    EXPECT_FALSE(page.m_pageDef->FindColumnAt(&frame, block, column));  // no page yet
    frame.m_pPage = &page;
    ASSERT_TRUE(page.m_pageDef->FindColumnAt(&frame, block, column));
    EXPECT_EQ(block, 1);
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(page.m_pageDef->FindColumnAt(nullptr, block, column));
    // The frame was tied to the page by this pointer alone, so the test clears it before either is
    // destroyed.
    frame.m_pPage = nullptr;
}

}  // namespace

namespace {

TEST(KVPageDef, PreviewMappingScalesAndSaturates)
{
    KVPageDef def = TwoByThree(0);
    RECT rects[kMaxColumns]{};
    def.GetColumnRects(rects, 10000);
    // Scaling comes before the offset: 1000 * 0.5 + 10 = 510, 3600 * 0.5 + 10 = 1810 and, with the
    // vertical factor, 1000 * 0.25 + 20 = 270.
    def.MapColumnRects(rects, 10, 20, 0.5f, 0.25f);
    EXPECT_EQ(rects[0].left, 510);
    EXPECT_EQ(rects[0].right, 1810);
    EXPECT_EQ(rects[0].top, 270);
    // Damaged extents far beyond the page: mapped without undefined arithmetic.
    def.columnExtent[0] = INT32_MAX;
    def.blockExtent[0] = INT32_MAX;
    def.GetColumnRects(rects, 10000);
    // The left edge becomes 1000 * 4 = 4000, and adding the offset INT32_MAX passes the largest
    // LONG and comes out negative. The top has offset 0 and stays an ordinary 4000.
    def.MapColumnRects(rects, INT32_MAX, 0, 4.0f, 4.0f);
    EXPECT_EQ(rects[0].top, 4000);
    EXPECT_LT(rects[0].left, 0);  // wrapped, not undefined
}

}  // namespace
