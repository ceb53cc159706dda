// The converter's value mappings and the page geometry of a section.
#include <gtest/gtest.h>

#include <initializer_list>

#include "docmodel/KVPageDef.h"
#include "filters/word/KVWordBorder.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordShading.h"

// Checks the converter's lookups from Word codes to the model's codes, its unit conversions, and
// the column layout worked out from a section. Most of the mappings are called as static functions
// on plain values and need no document. Shading a paragraph and building a page definition need a
// converter object, and the page definition also reads the global section record, which has to be
// created first and deleted afterwards.
TEST(WordConverterMaps, ColourIndexesAndRgbValues)
{
    // Small values are looked up as indexes, while a larger one such as 0x123456 is taken as a
    // colour already and passes through.
    for (auto [ico, rgb] : std::initializer_list<std::pair<DWORD, COLORREF>>{
             {0, 0}, {1, 0}, {2, 0xFF0000}, {3, 0xC0C000}, {6, 0x0000FF}, {8, 0xFFFFFF},
             {16, 0xC0C0C0}, {0x123456, 0x123456}}) {
        EXPECT_EQ(KVWordConverter::MapColorIndex(ico), rgb) << ico;
    }
}

TEST(WordConverterMaps, JustificationBordersAndNumbers)
{
    // Several codes may share a result, as 4 and 5 do, and an unknown code falls back to 0.
    for (auto [jc, code] : std::initializer_list<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {9, 0}})
        EXPECT_EQ(KVWordConverter::MapJustification(jc), code) << jc;
    for (auto [type, style] : std::initializer_list<std::pair<int, int>>{
             {1, 1}, {25, 1}, {3, 6}, {6, 2}, {22, 3}, {23, 4}, {9, 5}, {17, 7}, {18, 8}, {19, 9}, {4, 0}, {99, 0}})
        EXPECT_EQ(KVWordConverter::MapBorderStyle(type), style) << type;
    for (auto [nfc, style] : std::initializer_list<std::pair<int, int>>{
             {0, 0}, {1, 1}, {4, 4}, {5, 19}, {23, 127}, {24, 5}, {44, 7}, {43, 17}, {99, 0}})
        EXPECT_EQ(KVWordConverter::MapNumberFormat(nfc), style) << nfc;
    // The way back for the pair 23 and 127 above; a style without a Word number gives 0.
    EXPECT_EQ(KVWordConverter::MapNumberStyleToWord(127), 23);
    EXPECT_EQ(KVWordConverter::MapNumberStyleToWord(6), 0);
}

TEST(WordConverterMaps, UnitsGreysAndBorders)
{
    EXPECT_EQ(KVWordConverter::HalfPointsToTwips(21), 210);
    // 255 marks a missing width and is not converted; 8 eighths are one point, or 20 twips.
    EXPECT_EQ(KVWordConverter::EighthsToTwips(255), -1);
    EXPECT_EQ(KVWordConverter::EighthsToTwips(8), 20);
    // An inch is 914400 EMU and 1440 twips, so 635 EMU make one twip.
    EXPECT_EQ(KVWordConverter::EmuToTwips(914400), 1440);
    EXPECT_EQ(KVWordConverter::EmuLineWidthToTwips(12700), 20);
    EXPECT_EQ(KVWordConverter::ShadingToGrey(8), 0x808080u); // 255 x 500 / 1000 rounded
    EXPECT_EQ(KVWordConverter::ShadingToGrey(30), 0u);

    KVWordBorder border;
    border.type = 255;
    border.width = 255;
    border.colour = 6;
    KVWordConverter::BorderLine line;
    ASSERT_EQ(KVWordConverter::ConvertBorder(&border, &line, FALSE), 1);
    EXPECT_EQ(line.style, 0);
    EXPECT_EQ(line.width, -1);
    EXPECT_EQ(line.colour, 0x0000FF);
    // Without a type the colour becomes -1 and the width 5, although the record still holds 255
    // and 6.
    border.type = 0;
    KVWordConverter::ConvertBorder(&border, &line, FALSE);
    EXPECT_EQ(line.colour, -1);
    EXPECT_EQ(line.width, 5);
    EXPECT_EQ(KVWordConverter::ConvertBorder(nullptr, &line, FALSE), 0);
}

TEST(WordConverterMaps, DarkShadingLiesBetweenOneAndOneHundredFiftyThree)
{
    struct Case {
        COLORREF back;
        bool dark;
    };
    // The limit fits the sum of the three components: 0x99 is 153, and so is 3 x 0x33. A sum of
    // 154 is too light, and pure black does not count as dark.
    for (auto [back, dark] : std::initializer_list<Case>{
             {0x000099, true}, {0x00009A, false}, {0x000000, false}, {0x333333, true}}) {
        KVWordShading shd;
        shd.cvFore = KVWordShading::kAuto;
        shd.cvBack = back;
        shd.ipat = 0;
        EXPECT_EQ(KVWordConverter::IsDarkShading(shd, TRUE), dark) << std::hex << back;
    }
}

TEST(WordConverterMaps, ShadingPatternsOfAParagraph)
{
    KVWordConverter converter;
    KVWordShading shd;
    shd.cvFore = 2;
    shd.cvBack = 8;
    shd.ipat = 1;
    KVParaAtt att;
    converter.ConvertShading(&shd, att);
    EXPECT_EQ(att.byte70, 255); // solid
    EXPECT_EQ(att.color80, 0xFF0000);
    EXPECT_EQ(att.color84, 0xFFFFFF);
    // The attribute still holds the colours of the solid pattern, so -1 shows that both are reset.
    for (WORD ipat : {0, 30}) {
        shd.ipat = ipat;
        converter.ConvertShading(&shd, att);
        EXPECT_EQ(att.color80, -1) << ipat;
        EXPECT_EQ(att.color84, -1) << ipat;
    }
}

TEST(WordConverterPages, ColumnsOfASection)
{
    CreateWordPropertySets();
    KVWordConverter converter;
    KVWordSep& sep = *g_pWordSep;
    sep.xaPage = 12240;
    sep.yaPage = 15840;
    sep.dxaLeft = sep.dxaRight = 1800;
    sep.dyaTop = sep.dyaBottom = 1440;
    sep.ccolM1 = 0;
    KVPageDef def;
    converter.BuildPageDef(def);
    EXPECT_EQ(def.blockExtent[0], 12960);
    // 12240 less the margins of 3600 leaves 8640 for one column.
    EXPECT_EQ(def.columnCount[0], 1);
    EXPECT_EQ(def.columnExtent[0], 8640);
    sep.ccolM1 = 1;
    sep.fEvenlySpaced = 1;
    sep.dxaColumns = 720;
    // The same definition is filled again, so the old column values must be replaced: (8640 - 720)
    // / 2 = 3960.
    converter.BuildPageDef(def);
    EXPECT_EQ(def.columnCount[0], 2);
    EXPECT_EQ(def.columnExtent[0], 3960);
    EXPECT_EQ(def.columnExtent[1], 3960);
    EXPECT_EQ(def.columnGap[0], 720);
    DeleteWordPropertySets();
}
