/*
 * Checks how section properties are decoded from the bytes of a SEPX into a KVWordSep, and that a
 * section built by KVWordSepx reads back with the same page. ApplySepx walks a list of sprms in
 * order and returns 1 when it took the whole list, 0 when it met a sprm it refuses. What was
 * applied before a refusal stays applied. A KVWordSep starts with default values that a list only
 * overrides, so the tests begin with a new object wherever a default matters.
 */
#include <gtest/gtest.h>

#include "WordSprmBuilder.h"
#include "filters/word/KVWordSectionTable.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/WordSprm.h"

// Lengths are in twips, 1440 to the inch, so 12240 x 15840 is 8.5 x 11 inches. A null pointer with
// length 0 counts as success and leaves the values of the constructor.
TEST(WordSep, EmptySepxKeepsTheLetterPage)
{
    KVWordSep sep;
    EXPECT_EQ(sep.ApplySepx(nullptr, 0), 1);
    EXPECT_EQ(sep.xaPage, 12240);
    EXPECT_EQ(sep.yaPage, 15840);
    EXPECT_EQ(sep.dxaLeft, 1800);
    EXPECT_EQ(sep.dxaRight, 1800);
    EXPECT_EQ(sep.dyaTop, 1440);
    EXPECT_EQ(sep.dyaBottom, 1440);
    EXPECT_EQ(sep.dyaHdrTop, 720);
    EXPECT_EQ(sep.dyaHdrBottom, 720);
    EXPECT_EQ(sep.bkc, 2);
    EXPECT_EQ(sep.fEndNote, 1);
    EXPECT_EQ(sep.pgnStart, 1);
    EXPECT_EQ(sep.dmOrientPage, 1);
}

TEST(WordSep, SectionSprmsSetTheirFields)
{
    // Operands are little-endian. 0xFFF6 is read as signed and gives -10; 0x00060108 splits from
    // its low byte up into width 8, type 1 and colour 6. The operand of 0xD227 begins with its
    // length 3, and 0x1234 follows. If 0xD202 were passed over by a wrong length, the sprm after
    // it would be misread and clm would not be 3.
    const SprmList list = SprmList()
                              .Add16(0x9031, 0xFFF6)
                              .Add16(0xB010, 1440)
                              .Add16(0xB01F, 11906)
                              .Add16(0xB020, 16838)
                              .Add16(0xB021, 1134)
                              .Add16(0x9023, static_cast<WORD>(-1440)) // negative: exactly
                              .Add(0x3009, {0})
                              .Add(0x300A, {1})
                              .Add16(0x500B, 2)
                              .Add16(0x900C, 425)
                              .Add(0x301D, {2})
                              .Add32(0x7030, 0x00010000)
                              .Add32(0x702B, 0x00060108)
                              .Add(0xD227, {3, 0x34, 0x12, 0})
                              .Add(0xD202, {2, 9, 9}) // skipped by its length
                              .Add16(0x5032, 3);
    KVWordSep sep;
    EXPECT_EQ(sep.ApplySepx(list.bytes.data(), list.bytes.size()), 1);
    EXPECT_EQ(sep.dyaLinePitch, -10);
    EXPECT_EQ(sep.dxaPgn, 1440);
    EXPECT_EQ(sep.xaPage, 11906);
    EXPECT_EQ(sep.yaPage, 16838);
    EXPECT_EQ(sep.dxaLeft, 1134);
    EXPECT_EQ(sep.dyaTop, -1440);
    EXPECT_EQ(sep.bkc, 0);
    EXPECT_EQ(sep.fTitlePage, 1);
    EXPECT_EQ(sep.ccolM1, 2);
    EXPECT_EQ(sep.dxaColumns, 425);
    EXPECT_EQ(sep.dmOrientPage, 2);
    EXPECT_EQ(sep.dxtCharSpace, 0x10000);
    EXPECT_EQ(sep.brcTop.width, 8);
    EXPECT_EQ(sep.brcTop.type, 1);
    EXPECT_EQ(sep.brcTop.colour, 6u);
    EXPECT_EQ(sep.propRMark, 0x1234);
    EXPECT_EQ(sep.clm, 3);
}

TEST(WordSep, ColumnWidthsAndSpacingsByIndex)
{
    // The operand is the column index, then the length.
    KVWordSep sep;
    // Widths and spacings share one array: column i has its width at 2i and its spacing at 2i + 1.
    // Index 11 sets element 22 and index 43 element 87; 44 would reach element 88, which has to
    // stay 0.
    ApplyAll(sep, SprmList()
                      .Add(0xF203, {0, 0x10, 0x27})
                      .Add(0xF204, {0, 0x68, 0x01})
                      .Add(0xF203, {11, 0xE8, 0x03})
                      .Add(0xF204, {43, 0x02, 0x00})
                      .Add(0xF203, {44, 0x05, 0x00}) // beyond the columns: ignored
                      .Add(0xF203, {50, 0x05, 0x00}));
    EXPECT_EQ(sep.rgdxaColumnWidthSpacing[0], 10000);
    EXPECT_EQ(sep.rgdxaColumnWidthSpacing[1], 360);
    EXPECT_EQ(sep.rgdxaColumnWidthSpacing[22], 1000);
    EXPECT_EQ(sep.rgdxaColumnWidthSpacing[87], 2);
    EXPECT_EQ(sep.rgdxaColumnWidthSpacing[88], 0);

    KVWordSep copy;
    copy.CopyFrom(sep);
    EXPECT_EQ(copy.rgdxaColumnWidthSpacing[22], 1000);
}

TEST(WordSep, SepxWithAnotherGroupIsRefused)
{
    // A paragraph, a character and a table sprm, each with an operand of one byte. Reading stops
    // at the foreign sprm: the left margin before it is set, and the right margin after it keeps
    // its default of 1800.
    for (WORD foreign : {0x2403, 0x0835, 0x3403}) {
        const SprmList list = SprmList().Add16(0xB021, 1000).Add(foreign, {1}).Add16(0xB022, 900);
        KVWordSep sep;
        EXPECT_EQ(sep.ApplySepx(list.bytes.data(), list.bytes.size()), 0) << std::hex << foreign;
        EXPECT_EQ(sep.dxaLeft, 1000);
        EXPECT_EQ(sep.dxaRight, 1800);
    }
    KVWordSep sep;
    const SprmList paragraph = SprmList().Add(0x2403, {1});
    // The operand starts at offset 2, after the code itself.
    EXPECT_EQ(sep.ApplySprm(0x2403, paragraph.bytes.data(), 2, paragraph.bytes.size()), 0);
}

TEST(WordSep, WrittenSectionReadsBackAsItsPage)
{
    const KVWordPageSetup page{11906, 16838, 1701, 1417, 1984, 1701, 30};
    KVWordSepx sepx;
    sepx.Build(page, FALSE);
    KVWordSep sep;
    ASSERT_EQ(sep.ApplySepx(sepx.Bytes(), static_cast<size_t>(sepx.Length())), 1);
    EXPECT_EQ(sep.xaPage, page.pageWidth);
    EXPECT_EQ(sep.yaPage, page.pageHeight);
    EXPECT_EQ(sep.dxaLeft, page.leftMargin);
    EXPECT_EQ(sep.dxaRight, page.rightMargin);
    EXPECT_EQ(sep.dyaTop, page.topMargin);
    EXPECT_EQ(sep.dyaBottom, page.bottomMargin);
    EXPECT_EQ(sep.dzaGutter, page.gutter);
    // These four values are not among those given in page; Build supplies them. If it wrote no
    // header distance, the default 720 would come back here and not 851.
    EXPECT_EQ(sep.dyaLinePitch, 360);
    EXPECT_EQ(sep.dyaHdrTop, 851);
    EXPECT_EQ(sep.dyaHdrBottom, 992);
    EXPECT_EQ(sep.dxaColumns, 425);
}
