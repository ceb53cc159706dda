/*
 * Pins down the helpers that set, compare, copy and measure a border line, and the 80-byte block
 * in which a cell's four lines are stored. The line tests start from a known state, change one
 * member or ask for one part, and look at what follows. The block tests send bytes through
 * SetFromRaw and GetRaw, so a mistake in member order, side order or length handling shows up as a
 * wrong byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "docmodel/KVBorderLineInfo.h"
#include "docmodel/KVDPen.h"
#include "tables/BorderLineFromPen.h"
#include "tables/KVCellBorders.h"
#include "tables/KVCellDiagonalInfo.h"

namespace {

TEST(BorderLine, DefaultsAreASolidBlackLineOfSixTwips)
{
    KVBorderLineInfo line;
    // Puts other values in first, so the checks below see what InitBorderLine writes and not what
    // the constructor left.
    SetBorderLine(&line, 1, 2, 3, 4, 5);
    InitBorderLine(&line);
    EXPECT_EQ(line.lineColor, 0u);
    EXPECT_EQ(line.backColor, 0xFFFFFFu);
    EXPECT_EQ(line.style, 1);
    EXPECT_EQ(line.width, 6);
    EXPECT_EQ(line.pattern, 2);
}

TEST(BorderLine, ThicknessWhereBordersMeet)
{
    // Style 0 has no thickness whatever its width says. Styles 1, 3, 5 and 10 report the stored
    // width, while 6 to 9 report a fixed number: style 7 with width 1 gives 57.
    struct Case { LONG style, width, expected; };
    for (auto [style, width, expected] : std::initializer_list<Case>{
             {0, 30, 0}, {1, 30, 30}, {3, 12, 12}, {5, 7, 7}, {6, 1, 45}, {7, 1, 57}, {8, 1, 45},
             {9, 1, 100}, {10, 14, 14}}) {
        KVBorderLineInfo line;
        line.style = style;
        line.width = width;
        EXPECT_EQ(GetBorderLineThickness(&line), expected) << style;
    }
}

TEST(BorderLine, SamenessIgnoresThePattern)
{
    KVBorderLineInfo a, b;
    b.pattern = 7;
    EXPECT_TRUE(IsSameBorderLine(&a, &b));
    for (auto change : std::initializer_list<void (*)(KVBorderLineInfo&)>{
             [](KVBorderLineInfo& l) { l.lineColor = 0xFF; },
             [](KVBorderLineInfo& l) { l.backColor = 0; }, [](KVBorderLineInfo& l) { l.style = 2; },
             [](KVBorderLineInfo& l) { l.width = 7; }}) {
        // Each pass starts again from a, so exactly one member differs and a comparison that
        // skipped it would be caught.
        KVBorderLineInfo c = a;
        change(c);
        EXPECT_FALSE(IsSameBorderLine(&a, &c));
    }
}

TEST(BorderLine, CopiesOnlyTheChosenMembers)
{
    // Differs from the default line in all five members, so a member copied without being asked
    // for shows up.
    const KVBorderLineInfo from{0x11, 0x22, 6, 40, 3};
    struct Case { BOOL width, style, lineColor, backColor, pattern; KVBorderLineInfo expected; };
    for (const Case& c : std::initializer_list<Case>{
             {1, 0, 0, 0, 0, {0, 0xFFFFFF, 1, 40, 2}},
             {0, 1, 0, 0, 0, {0, 0xFFFFFF, 6, 6, 2}},
             {0, 0, 1, 0, 0, {0x11, 0xFFFFFF, 1, 6, 2}},
             {0, 0, 0, 1, 0, {0, 0x22, 1, 6, 2}},
             {0, 0, 0, 0, 1, {0, 0xFFFFFF, 1, 6, 3}},
             {1, 1, 1, 1, 1, from}}) {
        KVBorderLineInfo to;
        CopyBorderLineParts(&to, &from, c.width, c.style, c.lineColor, c.backColor, c.pattern);
        EXPECT_EQ(std::memcmp(&to, &c.expected, sizeof to), 0);
    }
    KVBorderLineInfo to;
    CopyBorderLineTo(&from, &to);
    EXPECT_EQ(std::memcmp(&to, &from, sizeof to), 0);
    CopyBorderLine(&to, nullptr);  // nothing to copy from
    EXPECT_EQ(to.width, 40);
}

TEST(BorderLine, FromAPenTakesTheScreenWidth)
{
    KVDPen pen;
    pen.style = 6;  // double: drawn with a fixed width
    pen.width = 90;
    pen.foreColor = 0x123456;
    pen.backColor = 0x654321;
    pen.pattern = 4;
    KVBorderLineInfo line;
    BorderLineFromPen(&line, pen);
    EXPECT_EQ(line.lineColor, 0x123456u);
    EXPECT_EQ(line.backColor, 0x654321u);
    EXPECT_EQ(line.style, 6);
    EXPECT_EQ(line.pattern, 4);
    EXPECT_EQ(line.width, pen.GetEffectiveWidth(FALSE));
    // Rules out that the pen's own width was simply taken over.
    EXPECT_NE(line.width, 90);
}

std::vector<BYTE> DistinctBlock()
{
    std::vector<BYTE> raw(KVCellBorders::kRawSize);
    // The factor 7 is odd and the block is shorter than 256 bytes, so no two bytes are equal and a
    // swapped pair is noticed.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<BYTE>(i * 7 + 1);
    return raw;
}

TEST(CellBorders, StoredBlockRoundTripsByteForByte)
{
    const std::vector<BYTE> raw = DistinctBlock();
    KVCellBorders borders;
    EXPECT_TRUE(borders.SetFromRaw(raw.data(), raw.size()));
    BYTE out[KVCellBorders::kRawSize] = {};
    borders.GetRaw(out);
    EXPECT_EQ(std::memcmp(out, raw.data(), raw.size()), 0);
    // Left first, then top, right, bottom; each line colour first, little-endian.
    EXPECT_EQ(borders.Line(KVCellBorders::kLeft).lineColor, 0x160F0801u);
    // The bottom line is the fourth and starts at byte 60; its pattern is the fifth 4-byte member,
    // at 60 + 16 = 76.
    EXPECT_EQ(borders.Line(KVCellBorders::kBottom).pattern,
              static_cast<LONG>(raw[76] | raw[77] << 8 | raw[78] << 16 | raw[79] << 24));
}

TEST(CellBorders, DefaultsStoreAsFourDefaultLines)
{
    KVCellBorders borders;
    BYTE out[KVCellBorders::kRawSize] = {};
    borders.GetRaw(out);
    const BYTE line[20] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0};
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(std::memcmp(out + side * 20, line, 20), 0) << side;
}

TEST(CellBorders, ShortOrMissingBlockZeroesWhatIsNotThere)
{
    const std::vector<BYTE> raw = DistinctBlock();
    struct Case { size_t size; bool complete; };
    // The cut may fall inside a member: 41 bytes hold two whole lines and the first byte of the
    // right line's colour. What did arrive is kept even when the result is FALSE.
    for (auto [size, complete] : std::initializer_list<Case>{{80, true}, {79, false}, {41, false}, {0, false}}) {
        KVCellBorders borders;
        EXPECT_EQ(borders.SetFromRaw(raw.data(), size) != FALSE, complete) << size;
        // Left uninitialised on purpose of the check: GetRaw has to write all 80 bytes, zeros
        // included.
        BYTE out[KVCellBorders::kRawSize];
        borders.GetRaw(out);
        for (size_t i = 0; i < KVCellBorders::kRawSize; ++i)
            ASSERT_EQ(out[i], i < size ? raw[i] : 0) << size << " " << i;
    }
    KVCellBorders borders;
    EXPECT_FALSE(borders.SetFromRaw(nullptr, 80));
    // Style 0 instead of the default 1 shows that a missing block clears the lines and does not
    // leave the defaults standing.
    EXPECT_EQ(borders.Line(KVCellBorders::kTop).style, 0);
}

TEST(CellDiagonals, SamenessAndCopy)
{
    KVCellDiagonalInfo a, b;
    InitCellDiagonals(&a);
    EXPECT_EQ(a.kind, diagonal_kind::kNone);
    EXPECT_TRUE(IsSameCellDiagonals(&a, &b));
    EXPECT_FALSE(IsSameCellDiagonals(&a, nullptr));
    EXPECT_FALSE(IsSameCellDiagonals(nullptr, nullptr));
    b.kind = diagonal_kind::kBoth;
    EXPECT_FALSE(IsSameCellDiagonals(&a, &b));
    b.kind = 0;
    b.forward.pattern = 9;  // not compared
    EXPECT_TRUE(IsSameCellDiagonals(&a, &b));
    b.reverse.width = 30;
    EXPECT_FALSE(IsSameCellDiagonals(&a, &b));

    CopyCellDiagonals(&a, &b);
    EXPECT_EQ(a.reverse.width, 30);
    CopyCellDiagonals(&a, nullptr);
    EXPECT_EQ(a.reverse.width, 30);
}

}  // namespace
