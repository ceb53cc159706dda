/*
 * Checks the manuscript-style form grid: how paper size, style and margins become cell sizes and
 * lists of row and column positions, how a vertical coordinate is matched to a row, and how the
 * form is stored. SetPaper applies a style and fills the positions, while code that changes fields
 * directly must call ComputeGrid afterwards. Each position list has one entry more than its number
 * of columns or rows, and loading enforces this.
 */
#include "docmodel/KVFormInfo.h"

#include <gtest/gtest.h>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

TEST(KVFormInfo, DefaultFormGrid)
{
    KVFormInfo form;
    EXPECT_EQ(form.m_margins.left, 2721);
    EXPECT_EQ(form.m_margins.right, 2778);
    EXPECT_EQ(form.m_frameLineWidth, 11);
    EXPECT_EQ(form.m_gridLineWidth, 6);
    EXPECT_EQ(form.m_footnoteBand, 850);
    EXPECT_EQ(form.m_cellWidth, 566);
    ASSERT_EQ(form.m_columnPositions.size(), 21u);
    // The 11339 units between the margins leave 19 over after 20 cells of 566, so the first 19
    // cells are one unit wider and the last position is 11339, not 11340.
    for (int i = 0; i <= 19; ++i)
        EXPECT_EQ(form.m_columnPositions[i], 567 * i) << i;
    EXPECT_EQ(form.m_columnPositions[20], 11339);
    EXPECT_EQ(form.m_cellHeight, 566);
    EXPECT_EQ(form.m_rowGap, 226);
    // Rows start after a gap of 226 and advance by cell plus gap, 566 + 226 = 792. The first four
    // steps are 793 because they absorb the rounding remainder.
    EXPECT_EQ(form.m_rowPositions, (std::vector<LONG>{226, 1019, 1812, 2605, 3398, 4190, 4982,
                                                      5774, 6566, 7358, 8150}));
}

TEST(KVFormInfo, SetPaperForEachStyle)
{
    KVFormInfo a4;
    a4.SetPaper(11906, 16838, 1);
    EXPECT_EQ(a4.m_margins.left, 1413);
    EXPECT_EQ(a4.m_margins.top, 2693);
    EXPECT_EQ(a4.m_margins.right, 1413);
    EXPECT_EQ(a4.m_margins.bottom, 2692);
    EXPECT_EQ(a4.m_rowGap, 113);
    EXPECT_EQ(a4.m_cellWidth, 454);
    // 11906 less two margins of 1413 is 9080, which divides into 20 cells of 454 with nothing left
    // over.
    EXPECT_EQ(a4.m_columnPositions.back(), 9080);
    EXPECT_EQ(a4.m_cellHeight, 453);
    EXPECT_EQ(a4.m_rowPositions.size(), 21u);
    EXPECT_EQ(a4.m_rowPositions[0], 113);
    EXPECT_EQ(a4.m_rowPositions[1], 680);
    EXPECT_EQ(a4.m_rowPositions[2], 1247);
    EXPECT_EQ(a4.m_rowPositions[19], 10880);
    EXPECT_EQ(a4.m_rowPositions[20], 11446);

    KVFormInfo letter;
    letter.SetPaper(11906, 16838, 4);
    EXPECT_EQ(letter.m_columns, 1);
    EXPECT_EQ(letter.m_rows, 26);
    EXPECT_EQ(letter.m_margins.left, 1587);
    EXPECT_EQ(letter.m_margins.right, 1587);
    EXPECT_EQ(letter.m_margins.top, 2517);
    EXPECT_EQ(letter.m_margins.bottom, 2517);
    EXPECT_EQ(letter.m_cellHeight, 454);
    EXPECT_EQ(letter.m_rowPositions.front(), 0);
    // This style has no gap before the first row, so the rows fill the height between the margins:
    // 16838 - 2 * 2517 = 11804, or 26 rows of 454.
    EXPECT_EQ(letter.m_rowPositions.back(), 11804);
    EXPECT_EQ(letter.m_options & 0x48, 0x40);
    EXPECT_EQ(letter.m_gridColor, 0xC0C0C0u);

    struct Case {
        LONG width, height;
        BYTE style;
        LONG wantWidth;
        WORD columns, rows;
    };
    // The style decides the orientation, not the argument order: styles 0 and 2 swap the given
    // width and height, while 5 and 3 receive them already the right way round.
    for (auto [width, height, style, wantWidth, columns, rows] : std::initializer_list<Case>{
             {11906, 16838, 0, 16838, 20, 10}, {16838, 11906, 2, 11906, 20, 30},
             {16838, 11906, 5, 16838, 52, 34}, {11906, 16838, 3, 11906, 25, 40}}) {
        KVFormInfo form;
        form.SetPaper(width, height, style);
        EXPECT_EQ(form.m_paperWidth, wantWidth) << int(style);
        EXPECT_EQ(form.m_columns, columns) << int(style);
        EXPECT_EQ(form.m_rows, rows) << int(style);
    }
    KVFormInfo user;
    // Style 6 takes the caller's own counts, but 0 and 201 are out of range and are both replaced
    // by 20.
    user.m_columns = 0;
    user.m_rows = 201;
    user.m_cellWidth = 0;
    user.SetPaper(11906, 16838, 6);
    EXPECT_EQ(user.m_columns, 20);
    EXPECT_EQ(user.m_rows, 20);
    EXPECT_EQ(user.m_gridColor, 0x808080u);
    EXPECT_EQ(user.m_options & 0x48, 0);
    KVFormInfo unknown;
    unknown.SetPaper(11906, 16838, 9);
    EXPECT_EQ(unknown.m_columns, 20);
}

TEST(KVFormInfo, OneThirdRuleAndZeroHeights)
{
    KVFormInfo form;
    // The margins would leave only 838 of 16838, so each side is cut to a third of the paper,
    // 5612, and the grid becomes 5614 wide.
    form.m_margins = RECT{8000, 100, 8000, 100};
    form.ComputeGrid();
    EXPECT_EQ(form.m_margins.left, 16838 / 3);
    EXPECT_EQ(form.m_columnPositions.back(), 16838 - 2 * (16838 / 3));
    // A band taller than the paper leaves a usable height of one twip, not a division by zero.
    KVFormInfo tiny;
    // The footnote band only reduces the height when this option bit is set.
    tiny.m_options |= 0x02;
    tiny.m_footnoteBand = 100000;
    tiny.m_columns = 0;
    tiny.m_rows = 0;
    tiny.ComputeGrid();
    EXPECT_EQ(tiny.m_columns, 1);
    EXPECT_EQ(tiny.m_rowPositions, (std::vector<LONG>{0, 1}));
    // One unit of height over five rows gives a cell height of 0; the leftover unit still goes
    // into the positions, so the last one stays at 1.
    tiny.m_rows = 5;
    tiny.ComputeGrid();
    EXPECT_EQ(tiny.m_cellHeight, 0);
    EXPECT_EQ(tiny.m_rowPositions.back(), 1);
}

TEST(KVFormInfo, RowLookUps)
{
    KVFormInfo form;  // rows at 226, 1019, ... with cell height 566
    const auto& p = form.m_rowPositions;
    struct Case {
        LONG y, snap, bottom, offset;
    };
    // The cases are a row's top, a point inside a row, one past the last position, one above the
    // first row and one in a gap. For the gap, 1812 + 600 = 2412 lies below the row's bottom at
    // 2378, so it belongs to the next row at 2605 and its offset is negative, -193.
    for (auto [y, snap, bottom, offset] : std::initializer_list<Case>{
             {p[2], p[2], p[2] + 566, 0},
             {p[2] + 1, p[3], p[2] + 566, 1},
             {p[10] + 5, p[10], p[10] + 5, 5},
             {0, p[10], 226 + 566, -226},
             {p[2] + 600, p[3], p[3] + 566, 600 - 793}}) {
        EXPECT_EQ(form.SnapToRowBoundary(y), snap) << y;
        EXPECT_EQ(form.GetRowBottomAtOrAfter(y), bottom) << y;
        EXPECT_EQ(form.GetOffsetInRow(y), offset) << y;
    }
}

TEST(KVFormInfo, RecordRoundTripsAndRefusesMismatchedCounts)
{
    KVFormInfo form;
    form.SetPaper(11906, 16838, 2);
    form.m_seventh = 7;
    auto bytes = Stored([&](CArchive& ar) { form.Serialize(ar); });
    // Style 2 has 20 columns and 30 rows, hence 21 + 31 positions of four bytes after the 12-byte
    // header and 68-byte body, plus one closing byte: 289 in total.
    EXPECT_EQ(bytes.size(), 12u + 68 + 4 * (21 + 31) + 1);
    KVFormInfo loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_TRUE(loaded.IsEqual(&form));
    // Compared separately because IsEqual ignores the row positions, as the altered copy below
    // shows.
    EXPECT_EQ(loaded.m_rowPositions, form.m_rowPositions);
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    EXPECT_FALSE(form.IsEqual(nullptr));
    KVFormInfo copy;
    copy.CopyFrom(form);
    copy.m_rowPositions[0] = -1;
    EXPECT_TRUE(copy.IsEqual(&form));
    copy.m_seventh = 0;
    EXPECT_FALSE(copy.IsEqual(&form));

    auto body = [](WORD columns, WORD rows, WORD columnCount, WORD rowCount) {
        std::vector<BYTE> b(68, 0);
        StoreU16(b.data() + 24, columns);
        StoreU16(b.data() + 26, rows);
        StoreU16(b.data() + 64, columnCount);
        StoreU16(b.data() + 66, rowCount);
        return b;
    };
    std::vector<BYTE> eight(8 * 4, 0);
    // The first record claims 3 row positions for 3 rows instead of 4. The second has correct
    // counts but 24 bytes where 7 positions need 28. In the third, 0xFFFF columns plus one wraps
    // to 0 in 16 bits and would match the stored count of 0.
    for (const auto& damaged : {Record(KVFormInfo::kRecordTag, body(2, 3, 3, 3), eight),
                                Record(KVFormInfo::kRecordTag, body(2, 3, 3, 4), std::vector<BYTE>(24, 0)),
                                Record(KVFormInfo::kRecordTag, body(0xFFFF, 3, 0, 4), eight)}) {
        RecordingMessageBoxPresenter boxes;
        KVFormInfo target;
        EXPECT_THROW(Load(damaged, [&](CArchive& ar) { target.Serialize(ar); }), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.Str(), u"FormInfo를 읽는 중 오류가 발생하였습니다.");
        EXPECT_TRUE(target.IsEqual(&form) || target.m_columns == 20);  // unchanged defaults
    }
    KVFormInfo target;
    // The smallest consistent record, one column and one row with two positions each, is accepted,
    // so the refusals above come from the mismatches and not from the zeroed fields.
    Load(Record(KVFormInfo::kRecordTag, body(1, 1, 2, 2), std::vector<BYTE>(16, 0)),
         [&](CArchive& ar) { target.Serialize(ar); });
    EXPECT_EQ(target.m_rowPositions.size(), 2u);
}

TEST(KVFormInfo, ExtremeStoredValuesDoNotOverflow)
{
    std::vector<BYTE> body(68, 0);
    StoreU32(body.data() + 0, 0x7FFFFFFF);   // paper width
    StoreU32(body.data() + 4, 0x80000000u);  // paper height
    StoreU16(body.data() + 24, 2);
    StoreU16(body.data() + 26, 2);
    body[29] = 255;                           // gap percentage
    StoreU16(body.data() + 30, 0x0A);         // gaps and footnote band
    StoreU32(body.data() + 52, 0x7FFFFFFF);   // cell height
    StoreU32(body.data() + 60, 0x80000000u);  // footnote band
    StoreU16(body.data() + 64, 3);
    StoreU16(body.data() + 66, 3);
    std::vector<BYTE> extra(24, 0);
    // Three column positions fill the first 12 bytes, so this sets the first row position, just
    // below the largest 32-bit value.
    StoreU32(extra.data() + 12, 0x7FFFFFF0);
    KVFormInfo form;
    Load(Record(KVFormInfo::kRecordTag, body, extra), [&](CArchive& ar) { form.Serialize(ar); });
    // Adding the cell height to the row position, or subtracting that position from a large
    // negative coordinate, leaves the 32-bit range; the results must stop at its limits instead of
    // wrapping.
    EXPECT_EQ(form.GetRowBottomAtOrAfter(5), 0x7FFFFFFF);
    EXPECT_EQ(form.GetOffsetInRow(-0x7FFFFFFF), INT32_MIN);
    // Recomputing from the same extreme paper size, gap and band must still give three row
    // positions and a usable height of at least 1.
    form.ComputeMargins();
    form.ComputeGrid();
    EXPECT_EQ(form.m_rowPositions.size(), 3u);
    EXPECT_GE(form.UsableHeight(), 1);
}
