/*
 * Checks how KVWordTap, the properties of a table row, changes as Word table sprms are applied to
 * it, and how a row is copied and reset. DefineTable and Tc80 build operand bytes, SprmList pairs
 * them with opcodes, and Applied runs the list over a new row whose fields the tests then read.
 * RowDifferences compares two rows for the reset and copy tests, with a newly built row as the
 * reference for the defaults. Inserting and widening cells also depends on the shared g_pWordPap,
 * so that test runs in a fixture that creates and deletes the property sets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WordSprmBuilder.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordTable.h"
#include "filters/word/KVWordTap.h"
#include "filters/word/WordSprm.h"

namespace {

// sprmTDefTable for the boundaries given, with one TC80 per TC given.
std::vector<BYTE> DefineTable(const std::vector<SHORT>& boundaries,
                              const std::vector<std::vector<BYTE>>& tcs)
{
    std::vector<BYTE> body;
    // A row has one boundary more than it has cells, so four boundaries give a count of 3. At
    // least one boundary must be passed: with none the subtraction wraps and the byte becomes 255.
    body.push_back(static_cast<BYTE>(boundaries.size() - 1));
    for (SHORT b : boundaries)
        AppendU16(body, static_cast<WORD>(b));
    // There may be fewer descriptors than cells, or none, as several tests do with an empty list.
    for (const auto& tc : tcs)
        body.insert(body.end(), tc.begin(), tc.end());
    std::vector<BYTE> operand;
    // The length word is one more than the bytes that follow it. For the boundaries {0, 500} and
    // no TC the body is 1 + 4 = 5 bytes, and the word holds 6.
    AppendU16(operand, static_cast<WORD>(body.size() + 1));
    operand.insert(operand.end(), body.begin(), body.end());
    return operand;
}

// One cell descriptor: the flags word, a zero word, the top border, then zeros up to kSize. In the
// flags, 0x0001 is fFirstMerged, 0x0060 sets both fVertMerge and fVertRestart, and 0x0180 is a
// vertAlign of 3. In the border the low byte is the width and the next one the type, so 0x00060108
// is width 8, type 1.
std::vector<BYTE> Tc80(WORD flags, DWORD brcTop)
{
    std::vector<BYTE> tc;
    AppendU16(tc, flags);
    AppendU16(tc, 0);
    AppendU32(tc, brcTop);
    tc.resize(KVWordTc::kSize, 0);
    return tc;
}

// The heavy set lives on the heap.
std::unique_ptr<KVWordTap> Applied(const SprmList& list)
{
    auto tap = std::make_unique<KVWordTap>();
    ApplyAll(*tap, list);
    return tap;
}

// A test whose sprms look at g_pWordPap needs this fixture, since the plain WordTap tests do not
// create the property sets. Deleting them after each test also keeps an fTtp set by one test from
// reaching another.
class WordTapTest : public ::testing::Test {
protected:
    void SetUp() override { CreateWordPropertySets(); }
    void TearDown() override { DeleteWordPropertySets(); }
};

} // namespace

TEST(WordTap, DefinesCellsAndKeepsTheOtherDescriptors)
{
    const auto tap = Applied(SprmList().Add(
        0xD608, DefineTable({-108, 1000, 2000, 3000},
                            {Tc80(0x0001, 0x00060108), Tc80(0x0060, 0), Tc80(0x0180, 0)})));
    EXPECT_EQ(tap->itcMac, 3);
    EXPECT_EQ(tap->rgdxaCenter[0], -108);
    EXPECT_EQ(tap->rgdxaCenter[3], 3000);
    EXPECT_EQ(tap->rgtc[0].fFirstMerged, 1);
    EXPECT_EQ(tap->rgtc[0].brcTop.width, 8);
    EXPECT_EQ(tap->rgtc[1].fVertMerge, 1);
    EXPECT_EQ(tap->rgtc[1].fVertRestart, 1);
    EXPECT_EQ(tap->rgtc[2].vertAlign, 3);
    // The row has three cells, so the descriptors from index 3 on must still hold their initial
    // zeros.
    for (int i = 3; i < KVWordTap::kMaxCells; ++i)
        EXPECT_EQ(tap->rgtc[i].vertAlign + tap->rgtc[i].fFirstMerged + tap->rgtc[i].brcTop.type, 0);
}

TEST(WordTap, TableDefinitionClaimingMoreThanItHoldsStaysInside)
{
    // 255 cells claimed, 2 boundaries and one TC carried.
    std::vector<BYTE> operand;
    // The length agrees with the operand, 30 for the 29 bytes after the word, so only the cell
    // count is out of line with what is carried. A count of 255 would call for 256 boundaries; the
    // row is expected to stop at kMaxCells.
    AppendU16(operand, 30);
    operand.push_back(255);
    AppendU16(operand, 10);
    AppendU16(operand, 20);
    const auto tc = Tc80(0x0001, 0);
    operand.insert(operand.end(), tc.begin(), tc.end());
    // Zeros fill the operand to 2 + 29 bytes, the size its length word gives.
    operand.resize(31, 0);
    const auto tap = Applied(SprmList().Add(0xD608, operand));
    EXPECT_EQ(tap->itcMac, KVWordTap::kMaxCells);
    EXPECT_EQ(tap->rgdxaCenter[0], 10);
    EXPECT_EQ(tap->rgdxaCenter[1], 20);
    EXPECT_EQ(tap->rgdxaCenter[KVWordTap::kMaxCells], 0);
}

TEST(WordTap, TableBordersOldAndNew)
{
    // The braces make a vector of one byte with the value 28, not of 28 bytes. It is the length of
    // what follows, seven borders of 4 bytes.
    std::vector<BYTE> old{28};
    for (DWORD i = 1; i <= 7; ++i)
        AppendU32(old, 0x00000100 * i + i); // type i, width i
    auto tap = Applied(SprmList().Add(0xD605, old));
    for (int i = 0; i < KVWordTap::kTableBorders; ++i) {
        EXPECT_EQ(tap->rgbrcTable[i].width, i + 1);
        EXPECT_EQ(tap->rgbrcTable[i].type, i + 1);
    }
    EXPECT_EQ(tap->fBrcNew, 0);

    // The newer form takes 8 bytes a border: a 32-bit colour, then width, type and two more bytes.
    // A length of 16 therefore names only the first two borders, and the third keeps the width 3
    // that the older sprm gave it.
    std::vector<BYTE> fresh{16};
    AppendU32(fresh, 0x00123456);
    fresh.insert(fresh.end(), {12, 3, 0, 0});
    AppendU32(fresh, 0x00FF0000);
    fresh.insert(fresh.end(), {4, 1, 0, 0});
    ApplyAll(*tap, SprmList().Add(0xD613, fresh));
    EXPECT_EQ(tap->rgbrcTable[0].colour, 0x00123456u);
    EXPECT_EQ(tap->rgbrcTable[0].width, 12);
    EXPECT_EQ(tap->rgbrcTable[0].type, 3);
    EXPECT_EQ(tap->rgbrcTable[1].colour, 0x00FF0000u);
    EXPECT_EQ(tap->rgbrcTable[2].width, 3); // not named: as before
    EXPECT_EQ(tap->fBrcNew, 1);
}

TEST(WordTap, CellBordersByMask)
{
    // The operand is its length 7, the first cell 1, the limit 3, a mask and a 4-byte border. The
    // limit is exclusive, so cells 1 and 2 change. Mask 0x05 has bits 0 and 2 set, for top and
    // bottom, and the border has width 8, type 1 and colour 6.
    const auto tap = Applied(SprmList().Add(0xD620, {7, 1, 3, 0x05, 0x08, 0x01, 0x06, 0x00}));
    for (int cell = 0; cell < 4; ++cell) {
        const bool named = cell == 1 || cell == 2;
        EXPECT_EQ(tap->rgbrcCell[cell][KVWordTap::kTop].width, named ? 8 : 0) << cell;
        EXPECT_EQ(tap->rgbrcCell[cell][KVWordTap::kBottom].colour, named ? 6u : 0u) << cell;
        EXPECT_EQ(tap->rgbrcCell[cell][KVWordTap::kLeft].width, 0) << cell;
        EXPECT_EQ(tap->rgbrcCell[cell][KVWordTap::kRight].width, 0) << cell;
    }
}

TEST(WordTap, PaddingOfCellsAndDefaults)
{
    // cb, itcFirst, itcLim, mask, width type, padding.
    auto tap = Applied(SprmList()
                           .Add(0xD632, {6, 0, 2, 0x0A, 3, 0x6C, 0x00})
                           .Add(0xD634, {6, 0, 1, 0x01, 3, 0x2D, 0x00})
                           .Add(0xD632, {6, 120, 250, 0x0F, 3, 0x01, 0x00})); // cut to the row
    // Mask 0x0A has bits 1 and 3 set, for left and right, and 0x6C is 108. Cell 2 is the limit of
    // the range 0 to 2 and so must stay at 0.
    for (int cell = 0; cell < 3; ++cell) {
        const WORD expected = cell < 2 ? 108 : 0;
        EXPECT_EQ(tap->Padding(cell, KVWordTap::kLeft), expected) << cell;
        EXPECT_EQ(tap->Padding(cell, KVWordTap::kRight), expected) << cell;
        EXPECT_EQ(tap->Padding(cell, KVWordTap::kTop), 0) << cell;
        EXPECT_EQ(tap->Padding(cell, KVWordTap::kBottom), 0) << cell;
    }
    // Kept in the cell borders right, bottom, left, top.
    EXPECT_EQ(tap->rgbrcCell[0][0].padding, 108);
    // The slot of a padding is not the slot of the border on the same side: left padding lies in
    // slot 2 and right padding in slot 0. Code that needs a side's padding should go through
    // Padding and SetPadding.
    EXPECT_EQ(tap->rgbrcCell[0][2].padding, 108);
    // The third sprm names cells 120 to 249, but 128 is the last cell of a row, so it must be set
    // and nothing past it touched.
    EXPECT_EQ(tap->Padding(128, KVWordTap::kTop), 1);
    EXPECT_EQ(tap->PaddingDefault(KVWordTap::kTop), 45);
    EXPECT_EQ(tap->PaddingDefault(KVWordTap::kLeft), 0);
    // The defaults are kept in the table borders left, top, right, bottom.
    EXPECT_EQ(tap->rgbrcTable[1].padding, 45);
}

TEST(WordTap, Shading)
{
    // Each case applies its whole list to a new row and looks at one cell, so the same list
    // appears once for each cell of interest.
    struct Case {
        SprmList list;
        int cell;
        COLORREF fore, back;
        WORD ipat;
        LONG fShdNew;
    };
    // The length 20 covers two shadings of 10 bytes: a 32-bit foreground, a 32-bit background and
    // a 16-bit pattern. A colour written as 0 is expected to come back as kAuto.
    std::vector<BYTE> shd{20};
    AppendU32(shd, 0);
    AppendU32(shd, 0x00CCDDEE);
    AppendU16(shd, 1);
    AppendU32(shd, 0x00000011);
    AppendU32(shd, 0);
    AppendU16(shd, 2);
    // The older shading packs all into one word: 5 bits of foreground, 5 of background, then the
    // pattern. Bytes 0x26, 0x08 are 0x0826, which splits into 6, 1 and 2. For 0x7627 the low byte
    // is the first cell, the next the exclusive limit, and the upper word the shading: 0x0C210301
    // gives cells 1 and 2 the word 0x0C21, which is 1, 1 and 3. Cells not named keep an automatic
    // foreground and a white background.
    const Case cases[] = {
        {SprmList().Add(0xD609, {4, 0, 0, 0x26, 0x08}), 0, KVWordShading::kAuto,
         KVWordShading::kAuto, 0, 0},
        {SprmList().Add(0xD609, {4, 0, 0, 0x26, 0x08}), 1, 6, 1, 2, 0},
        {SprmList().Add(0xD609, {4, 0, 0, 0x26, 0x08}), 2, KVWordShading::kAuto, 0x00FFFFFF, 0, 0},
        {SprmList().Add(0xD612, shd), 0, KVWordShading::kAuto, 0x00CCDDEE, 1, 1},
        {SprmList().Add(0xD612, shd), 1, 0x11, KVWordShading::kAuto, 2, 1},
        {SprmList().Add32(0x7627, 0x0C210301), 0, KVWordShading::kAuto, 0x00FFFFFF, 0, 0},
        {SprmList().Add32(0x7627, 0x0C210301), 1, 1, 1, 3, 0},
        {SprmList().Add32(0x7627, 0x0C210301), 2, 1, 1, 3, 0},
        {SprmList().Add32(0x7627, 0x0C210301), 3, KVWordShading::kAuto, 0x00FFFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        const auto tap = Applied(c.list);
        const KVWordShading& s = tap->rgshd[c.cell];
        EXPECT_EQ(s.cvFore, c.fore) << c.cell;
        EXPECT_EQ(s.cvBack, c.back) << c.cell;
        EXPECT_EQ(s.ipat, c.ipat) << c.cell;
        EXPECT_EQ(tap->fShdNew, c.fShdNew) << c.cell;
    }
}

TEST(WordTap, BorderColoursPerCell)
{
    // The four opcodes are consecutive and run top, left, bottom, right, so the distance from
    // 0xD61A picks the side in colourOf. Each operand carries two colours, and cell 2 must
    // therefore keep 0.
    for (WORD sprm : {0xD61A, 0xD61B, 0xD61C, 0xD61D}) {
        std::vector<BYTE> operand{8};
        AppendU32(operand, 0x000000FF);
        AppendU32(operand, 0x0000FF00);
        const auto tap = Applied(SprmList().Add(sprm, operand));
        auto colourOf = [&](int cell) {
            const KVWordTc& tc = tap->rgtc[cell];
            const KVWordBorder* sides[] = {&tc.brcTop, &tc.brcLeft, &tc.brcBottom, &tc.brcRight};
            return sides[sprm - 0xD61A]->colour;
        };
        EXPECT_EQ(colourOf(0), 0xFFu) << std::hex << sprm;
        EXPECT_EQ(colourOf(1), 0xFF00u) << std::hex << sprm;
        EXPECT_EQ(colourOf(2), 0u) << std::hex << sprm;
    }
}

TEST_F(WordTapTest, InsertAndWidenOnlyAtARowEnd)
{
    const SprmList define = SprmList().Add(0xD608, DefineTable({0, 1000, 2000}, {}));
    // The insert value 0x01F40201 reads from the low byte as first cell 1, count 2 and 0x01F4 =
    // 500. The widen value 0x00C80100 is first cell 0, limit 1 and 0x00C8 = 200.
    const SprmList change = SprmList().Add32(0x7621, 0x01F40201).Add32(0x7623, 0x00C80100);

    // The property sets are new here and fTtp has not been set, so both sprms must leave the row
    // as defined.
    auto tap = Applied(define);
    ApplyAll(*tap, change);
    EXPECT_EQ(tap->itcMac, 2);
    EXPECT_EQ(tap->rgdxaCenter[1], 1000);

    // fTtp has to be set before the change is applied, as the sprms look at it while they run.
    g_pWordPap->fTtp = 1;
    tap = Applied(define);
    // Two boundaries of 500 at 1, then boundary 1 = boundary 0 + 200.
    ApplyAll(*tap, change);
    EXPECT_EQ(tap->itcMac, 4);
    // The insert turns {0, 1000, 2000} into {0, 500, 500, 1000, 2000}, and the widening then moves
    // boundary 1 to 200. The sprms must run in that order to give these values.
    const SHORT expected[] = {0, 200, 500, 1000, 2000};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tap->rgdxaCenter[i], expected[i]) << i;

    // At most 129 cells.
    ApplyAll(*tap, SprmList().Add32(0x7621, 0x0000FF00));
    // The sprm asks for 255 cells on top of the 4 present, but only 125 fit. The row's right edge
    // of 2000 must still end up as its last boundary.
    EXPECT_EQ(tap->itcMac, KVWordTap::kMaxCells);
    EXPECT_EQ(tap->rgdxaCenter[KVWordTap::kMaxCells], 2000);
}

TEST(WordTap, SingleValuesTableLookAndOtherGroups)
{
    // The flags of 0x740A are the upper word, 0x0155, in which set and clear bits alternate. A
    // flag read one bit off would therefore show, as fBorders and fFont are 1 while fShading
    // between them is 0. The lower word, 0x12, is itl.
    const auto tap = Applied(SprmList()
                                 .Add16(0x5400, 0x0201)
                                 .Add16(0x9602, 108)
                                 .Add16(0x9407, static_cast<WORD>(-400))
                                 .Add(0x3404, {1})
                                 .Add16(0x940F, static_cast<WORD>(-20))
                                 .Add(0x360D, {0x20})
                                 .Add32(0x740A, 0x01550012)
                                 .Add16(0x941E, 144)
                                 .Add16(0x9601, 55));
    EXPECT_EQ(tap->jc, 1);
    EXPECT_EQ(tap->dxaGapHalf, 108);
    EXPECT_EQ(tap->dyaRowHeight, -400);
    EXPECT_EQ(tap->fTableHeader, 1);
    EXPECT_EQ(tap->dyaAbs, -20);
    EXPECT_EQ(tap->tpc, 0x20);
    EXPECT_EQ(tap->tlp.itl, 0x12);
    EXPECT_EQ(tap->tlp.fBorders, 1);
    EXPECT_EQ(tap->tlp.fShading, 0);
    EXPECT_EQ(tap->tlp.fFont, 1);
    EXPECT_EQ(tap->tlp.fLastCol, 1);
    EXPECT_EQ(tap->tlp.fHdrCols, 0);
    EXPECT_EQ(tap->dxaFromTextRight, 144);
    EXPECT_EQ(tap->rgdxaCenter[0], 55);

    const SprmList paragraph = SprmList().Add(0x2403, {1});
    // ApplySprm answers 0 for an opcode that is not a table property, here a paragraph one.
    EXPECT_EQ(tap->ApplySprm(0x2403, paragraph.bytes.data(), 2, paragraph.bytes.size()), 0);
}

TEST(WordTap, CopyLeavesTheExportPreparation)
{
    auto source = Applied(SprmList().Add(0xD608, DefineTable({0, 500}, {})).Add16(0x9407, 300));
    source->exportColours[0][0] = 0x123;
    source->itap = 2;
    source->SetPadding(0, KVWordTap::kLeft, 30);
    auto copy = std::make_unique<KVWordTap>();
    // The target gets a mark of its own before the copy, to show that CopyFrom keeps the target's
    // export colours and does not reset them.
    copy->exportColours[1][4] = 7;
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->itcMac, 1);
    EXPECT_EQ(copy->rgdxaCenter[1], 500);
    EXPECT_EQ(copy->dyaRowHeight, 300);
    EXPECT_EQ(copy->Padding(0, KVWordTap::kLeft), 30);
    EXPECT_EQ(copy->exportColours[0][0], -1);
    EXPECT_EQ(copy->exportColours[1][4], 7);
    EXPECT_EQ(copy->itap, 0);

    // Unlike CopyFrom, SetDefaults does cover the export colours, whose unset value is -1.
    source->SetDefaults();
    EXPECT_EQ(source->itcMac, 0);
    EXPECT_EQ(source->exportColours[0][0], -1);
    EXPECT_EQ(source->Padding(0, KVWordTap::kLeft), 0);
}

namespace {

// Where two rows' properties differ, field by field; empty when they are the same.
std::string RowDifferences(const KVWordTap& a, const KVWordTap& b)
{
    // A field added to KVWordTap has to be compared here too, or the reset and copy tests will
    // pass without looking at it.
    std::string d;
    auto check = [&d](bool same, const std::string& what) {
        if (!same)
            d += what + " ";
    };
    // Padding is left out because it is a separate property that only shares the storage of the
    // cell and table borders; those are compared with it below.
    auto sameBorder = [](const KVWordBorder& x, const KVWordBorder& y) {
        return x.width == y.width && x.type == y.type && x.colour == y.colour && x.space == y.space &&
               x.shadow == y.shadow && x.frame == y.frame && x.reserved == y.reserved;
    };
    check(a.jc == b.jc && a.dxaGapHalf == b.dxaGapHalf && a.dyaRowHeight == b.dyaRowHeight &&
              a.fCantSplit == b.fCantSplit && a.fTableHeader == b.fTableHeader &&
              a.reserved0C == b.reserved0C && a.fBiDi == b.fBiDi && a.itcMac == b.itcMac &&
              a.fShdNew == b.fShdNew && a.fBrcNew == b.fBrcNew && a.tpc == b.tpc && a.itap == b.itap,
          "values");
    check(a.dxaFromText == b.dxaFromText && a.dyaFromText == b.dyaFromText &&
              a.dxaFromTextRight == b.dxaFromTextRight && a.dyaFromTextBottom == b.dyaFromTextBottom &&
              a.dxaAbs == b.dxaAbs && a.dyaAbs == b.dyaAbs,
          "position");
    check(a.tlp.itl == b.tlp.itl && a.tlp.fBorders == b.tlp.fBorders && a.tlp.fFont == b.tlp.fFont &&
              a.tlp.fLastCol == b.tlp.fLastCol,
          "look");
    // The bound is inclusive, since kMaxCells cells have kMaxCells + 1 boundaries.
    for (int i = 0; i <= KVWordTap::kMaxCells; ++i)
        check(a.rgdxaCenter[i] == b.rgdxaCenter[i] && a.rgdxaCenterAlt[i] == b.rgdxaCenterAlt[i],
              "boundary" + std::to_string(i));
    for (int i = 0; i < KVWordTap::kMaxCells; ++i) {
        const KVWordTc& x = a.rgtc[i];
        const KVWordTc& y = b.rgtc[i];
        check(x.fFirstMerged == y.fFirstMerged && x.fMerged == y.fMerged && x.fVertMerge == y.fVertMerge &&
                  x.fVertRestart == y.fVertRestart && x.vertAlign == y.vertAlign &&
                  sameBorder(x.brcTop, y.brcTop) && sameBorder(x.brcLeft, y.brcLeft) &&
                  sameBorder(x.brcBottom, y.brcBottom) && sameBorder(x.brcRight, y.brcRight),
              "tc" + std::to_string(i));
        check(a.rgshd[i].cvFore == b.rgshd[i].cvFore && a.rgshd[i].cvBack == b.rgshd[i].cvBack &&
                  a.rgshd[i].ipat == b.rgshd[i].ipat,
              "shading" + std::to_string(i));
        for (int side = 0; side < 4; ++side)
            check(sameBorder(a.rgbrcCell[i][side], b.rgbrcCell[i][side]) &&
                      a.rgbrcCell[i][side].padding == b.rgbrcCell[i][side].padding,
                  "cellborder" + std::to_string(i));
        for (int set = 0; set < KVWordTap::kExportColourSets; ++set)
            check(a.exportColours[set][i] == b.exportColours[set][i], "colours" + std::to_string(i));
    }
    for (int i = 0; i < KVWordTap::kTableBorders; ++i)
        check(sameBorder(a.rgbrcTable[i], b.rgbrcTable[i]) && a.rgbrcTable[i].padding == b.rgbrcTable[i].padding,
              "tableborder" + std::to_string(i));
    return d;
}

} // namespace

TEST(WordTap, DefaultsGiveEveryFieldOfANewRow)
{
    std::vector<BYTE> borders{28};
    for (DWORD i = 1; i <= 7; ++i)
        AppendU32(borders, 0x00000100 * i + i);
    const SprmList rows[] = {
        SprmList().Add(0xD608, DefineTable({-108, 1000, 2000, 3000},
                                           {Tc80(0x0001, 0x00060108), Tc80(0x0060, 0), Tc80(0x0180, 0)})),
        SprmList().Add(0xD605, borders).Add(0xD620, {7, 1, 3, 0x05, 0x08, 0x01, 0x06, 0x00}),
        SprmList().Add(0xD609, {4, 0, 0, 0x26, 0x08}).Add32(0x7627, 0x0C210301),
        SprmList().Add16(0x5400, 0x0201).Add16(0x9407, static_cast<WORD>(-400)).Add32(0x740A, 0x01550012)
            .Add16(0x941E, 144).Add16(0x9601, 55).Add(0x360D, {0x20}),
    };
    const auto fresh = std::make_unique<KVWordTap>();
    ASSERT_EQ(RowDifferences(*fresh, *fresh), "");
    for (const SprmList& row : rows) {
        auto tap = Applied(row);
        // These fields are set directly, so that the reset is tested on them whatever the sprms of
        // the row touch.
        tap->exportColours[2][5] = 0x456;
        tap->rgdxaCenterAlt[3] = 77;
        tap->itap = 2;
        tap->SetPadding(4, KVWordTap::kTop, 30);
        // Without this check the test would also pass if the row had never been changed.
        ASSERT_NE(RowDifferences(*tap, *fresh), "");
        tap->SetDefaults();
        EXPECT_EQ(RowDifferences(*tap, *fresh), "");
        // A row changed after its defaults were set leaves the next row's defaults as they were.
        ApplyAll(*tap, row);
        auto next = Applied(row);
        next->SetDefaults();
        EXPECT_EQ(RowDifferences(*next, *fresh), "");
    }
}

// The reset copies the per-cell arrays only after something that may have changed them; each
// way a row is changed is undone, and a reset after a reset changes nothing.
TEST(WordTap, DefaultsUndoEveryWayARowChanges)
{
    // The lambdas capture nothing, which is what lets them convert to plain function pointers; a
    // new case cannot use a capture.
    struct Case {
        const char* what;
        void (*change)(KVWordTap&);
    };
    const Case cases[] = {
        {"values and boundaries", [](KVWordTap& t) { t.jc = 2; t.rgdxaCenter[3] = 7; t.itap = 1; t.tlp.itl = 4; }},
        {"a cell's padding", [](KVWordTap& t) { t.SetPadding(4, KVWordTap::kTop, 30); }},
        {"a default padding", [](KVWordTap& t) { t.SetPaddingDefault(KVWordTap::kLeft, 20); }},
        {"a cell border sprm", [](KVWordTap& t) { ApplyAll(t, SprmList().Add(0xD620, {7, 1, 3, 0x05, 0x08, 0x01, 0x06, 0x00})); }},
        {"a shading sprm", [](KVWordTap& t) { ApplyAll(t, SprmList().Add(0xD609, {4, 0, 0, 0x26, 0x08})); }},
        {"a copied row", [](KVWordTap& t) {
             t.CopyFrom(*Applied(SprmList().Add(0xD608, DefineTable({0, 500}, {Tc80(0x0001, 0x00060108)}))));
         }},
    };
    const auto fresh = std::make_unique<KVWordTap>();
    for (const Case& c : cases) {
        auto tap = std::make_unique<KVWordTap>();
        // The first reset brings the row to the state where a later one may skip the arrays. A way
        // of changing cells that fails to note the change would then survive the second reset.
        tap->SetDefaults();
        c.change(*tap);
        ASSERT_NE(RowDifferences(*tap, *fresh), "") << c.what;
        tap->SetDefaults();
        EXPECT_EQ(RowDifferences(*tap, *fresh), "") << c.what;
        tap->SetDefaults();
        EXPECT_EQ(RowDifferences(*tap, *fresh), "") << c.what;
    }
}

// A copy gives the cells of the row copied, whether either row's cells were changed or not.
TEST(WordTap, CopyGivesTheCellsOfTheRowCopied)
{
    const auto fresh = std::make_unique<KVWordTap>();
    const auto changed = Applied(SprmList()
                                     .Add(0xD608, DefineTable({0, 500}, {Tc80(0x0001, 0x00060108)}))
                                     .Add(0xD620, {7, 0, 1, 0x05, 0x08, 0x01, 0x06, 0x00}));
    auto padded = std::make_unique<KVWordTap>();
    padded->SetPadding(2, KVWordTap::kLeft, 40);
    // Nine pairs are tried, with the target first made a copy of one row and then of another.
    // Copying an unchanged row over a changed one must clear the old cells.
    for (const KVWordTap* from : {fresh.get(), changed.get(), padded.get()}) {
        for (const KVWordTap* over : {fresh.get(), changed.get(), padded.get()}) {
            auto to = std::make_unique<KVWordTap>();
            to->CopyFrom(*over);
            to->CopyFrom(*from);
            // The comparison includes itap and the export colours, which CopyFrom does not carry
            // over. It holds because none of the three source rows sets them.
            EXPECT_EQ(RowDifferences(*to, *from), "");
            to->SetDefaults();
            EXPECT_EQ(RowDifferences(*to, *fresh), "");
        }
    }
}

TEST(WordTable, RowsOwnTheirCellsAndNestedTables)
{
    // Destroying the table frees every row, cell and nested table (the leak checker watches).
    struct Cell : KVWordCellRecord {
        // The vector gives the derived cell memory of its own. The row holds it as a
        // KVWordCellRecord, so it is freed only if destruction reaches the derived type.
        std::vector<int> lines = std::vector<int>(10);
    };
    auto table = std::make_unique<KVWordTable>();
    auto row = std::make_unique<KVWordTableRow>();
    row->cells.push_back(std::make_unique<Cell>());
    auto nested = std::make_unique<KVWordTable>();
    nested->rows.push_back(std::make_unique<KVWordTableRow>());
    row->nestedTables.push_back(std::move(nested));
    table->rows.push_back(std::move(row));
    EXPECT_EQ(table->paraAttIndex, 0);
    EXPECT_EQ(table->rows.front()->tap.itcMac, 0);
    EXPECT_EQ(table->rows.front()->pap.ilvl, 9);
    table.reset();
}
