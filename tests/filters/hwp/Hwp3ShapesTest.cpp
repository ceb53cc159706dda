/*
 * Checks how KVHwp3Reader turns HWP 3.0 character and paragraph shapes into the document's own
 * attributes. The fixture reads no file: it hands the reader an empty body and two lists of face
 * names and calls the conversion methods directly. Converting a character shape also enters its
 * faces in the body's font table, and the attribute holds their indexes. FindOrAddTextAtt and
 * FindOrAddParaAtt then file a finished attribute in the body's tables and return its index.
 * Lengths shrink to 4/5 on the way, so 1800 becomes 1440.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "platform/base/Exceptions.h"

namespace {

// A reader with a fresh body and the face lists a file's face names would give.
class Hwp3ShapesTest : public ::testing::Test {
protected:
    Hwp3ShapesTest()
    {
        // The body has to exist before a character shape is converted, since the font table that
        // receives the faces belongs to it. The second and third Latin names contain 신명조, which
        // the face tests rely on.
        m_reader.m_body = std::make_unique<KVContents>();
        m_reader.m_koreanFaces = {u"바탕", u"돋움", u"궁서"};
        m_reader.m_latinFaces = {u"Arial", u"신명조체", u"HY신명조 Light"};
    }

    KVTextAtt Char(const hwp3::CharShape& shape)
    {
        KVTextAtt att;
        m_reader.ConvertCharShape(att, shape);
        return att;
    }
    KVParaAtt Para(const hwp3::ParaShape& shape, LONG largestLineHeight = 0)
    {
        KVParaAtt att;
        m_reader.ConvertParaShape(att, shape, largestLineHeight);
        return att;
    }
    // Resolves an attribute's face index through the font table, so the tests compare names and do
    // not depend on the order in which faces were entered.
    CString FaceName(WORD index) const { return CString(m_reader.m_body->m_fonts->GetAt(index).logFont.lfFaceName); }

    KVHwp3Reader m_reader;
};

}  // namespace

TEST_F(Hwp3ShapesTest, ACharacterShapeGivesSizeFacesSpacingAndColours)
{
    hwp3::CharShape shape;
    shape.size = 250;  // 10 points
    // Index 0 of these arrays is Korean, index 1 Latin. Both faces are used, but width and spacing
    // come from the Korean entry alone: 80 and -5 are expected, 120 and 7 are dropped.
    shape.fonts[0] = 1;
    shape.fonts[1] = 0;
    shape.widthRatios[0] = 80;
    shape.widthRatios[1] = 120;
    shape.letterSpacings[0] = -5;
    shape.letterSpacings[1] = 7;
    shape.textColour = 4;
    shape.shadeColour = 1;
    shape.shadeRatio = 50;
    const KVTextAtt att = Char(shape);
    EXPECT_EQ(att.sizeWide, 200);
    EXPECT_EQ(att.sizeLatin, 200);
    EXPECT_EQ(FaceName(att.faceWide), CString(u"돋움"));
    EXPECT_EQ(FaceName(att.faceLatin), CString(u"Arial"));
    EXPECT_EQ(att.widthWide, 80);
    EXPECT_EQ(att.letterSpacing, -5);
    EXPECT_EQ(att.textColor, static_cast<LONG>(RGB(255, 0, 0)));
    // Halfway between blue and white: at 50 percent, red and green come to 255 * 50 / 100 = 127.5,
    // rounded to 128, and blue stays 255.
    EXPECT_EQ(att.backColor, static_cast<LONG>(RGB(128, 128, 255)));
    EXPECT_EQ(att.backgroundOn, 1);

    // Without a shade ratio there is no shading, and the other fields keep their defaults.
    shape.shadeRatio = 0;
    KVTextAtt plain = Char(shape);
    EXPECT_EQ(plain.backColor, 0xFFFFFF);
    EXPECT_EQ(plain.backgroundOn, 0);
    // Puts back the fields that a conversion is expected to change. If the result equals a default
    // attribute, no other stored field was touched; a Latin width or spacing kept somewhere would
    // show up here.
    plain.faceWide = plain.faceLatin = 0;
    plain.sizeWide = plain.sizeLatin = kDefaultTextSize;
    plain.widthWide = 0;
    plain.letterSpacing = 0;
    plain.textColor = 0;
    KVTextAtt fresh;
    fresh.SetDefault();
    EXPECT_TRUE(plain.StoredEquals(fresh));
}

TEST_F(Hwp3ShapesTest, AttributeBitsBecomeShapeBits)
{
    struct Case {
        BYTE hwp;
        WORD shape;
    };
    // The lower seven bits are each mapped by themselves, and 0x80 has no counterpart. Combined
    // bits add up: 0xFF gives 0x4000 + 0x8000 + 0x2000 + 0x0080 + 0x0F00 + 0x0001 + 0x0002 =
    // 0xEF83.
    for (auto [hwp, bits] : std::initializer_list<Case>{{0x01, 0x4000}, {0x02, 0x8000}, {0x04, 0x2000},
                                                        {0x08, 0x0080}, {0x10, 0x0F00}, {0x20, 0x0001},
                                                        {0x40, 0x0002}, {0x80, 0}, {0x83, 0xC000},
                                                        {0xFF, 0xEF83}}) {
        hwp3::CharShape shape;
        shape.attributes = hwp;
        EXPECT_EQ(Char(shape).shape, bits) << std::hex << int(hwp);
    }
}

TEST_F(Hwp3ShapesTest, FontBytesBeyondTheirListTakeTheFirstNameAndSerifKoreanLatinFacesBecomeTimes)
{
    struct Case {
        BYTE korean;
        BYTE latin;
        const char16_t* koreanFace;
        const char16_t* latinFace;
    };
    // Both lists hold three names, so 7, 9 and 255 are out of range and fall back to entry 0.
    // Latin entries 1 and 2 exist but carry the Korean serif name 신명조, at the start or further
    // inside, and are replaced.
    for (auto [korean, latin, koreanFace, latinFace] : std::initializer_list<Case>{
             {7, 9, u"바탕", u"Arial"},
             {2, 1, u"궁서", u"Times New Roman"},
             {0, 2, u"바탕", u"Times New Roman"},
             {255, 255, u"바탕", u"Arial"}}) {
        hwp3::CharShape shape;
        shape.fonts[0] = korean;
        shape.fonts[1] = latin;
        const KVTextAtt att = Char(shape);
        EXPECT_EQ(FaceName(att.faceWide), CString(koreanFace)) << int(korean);
        EXPECT_EQ(FaceName(att.faceLatin), CString(latinFace)) << int(latin);
    }
}

TEST_F(Hwp3ShapesTest, FacesAreFoundIgnoringCaseAndLongNamesFindTheirRecordAgain)
{
    KVFontArray& fonts = *m_reader.m_body->m_fonts;
    const INT_PTR before = fonts.GetSize();
    const int arial = m_reader.FindOrAddFont(u"Arial");
    EXPECT_EQ(fonts.GetSize(), before + 1);
    EXPECT_EQ(m_reader.FindOrAddFont(u"ARIAL"), arial);
    // An empty name is answered with index 0 and adds no record, as the total of two new records
    // below shows.
    EXPECT_EQ(m_reader.FindOrAddFont(u""), 0);
    // A record keeps sixteen characters of a name; the same long name finds it again.
    const int longFace = m_reader.FindOrAddFont(u"A very long face name indeed");
    EXPECT_EQ(FaceName(static_cast<WORD>(longFace)), CString(u"A very long face"));
    // The comparison has to stop at the sixteen characters that are stored. Comparing the full
    // name would miss the record and add another one on each call.
    EXPECT_EQ(m_reader.FindOrAddFont(u"A VERY LONG FACE name indeed"), longFace);
    EXPECT_EQ(fonts.GetSize(), before + 2);
    // A record another part of the import added is found as well.
    KVFontRecord record{};
    record.logFont.lfFaceName[0] = u'Q';
    const INT_PTR added = fonts.Add(record);
    // FindOrAddFont did not add this record itself, so the lookup has to search the table and not
    // just the names it has handled before.
    EXPECT_EQ(m_reader.FindOrAddFont(u"q"), added);
}

TEST_F(Hwp3ShapesTest, EqualAttributesAreOneEntryOfTheirTable)
{
    hwp3::CharShape a;
    a.size = 500;
    hwp3::CharShape b = a;
    b.reserved[0] = 9;  // bytes the attribute does not keep
    const WORD first = m_reader.FindOrAddTextAtt(Char(a));
    EXPECT_EQ(m_reader.FindOrAddTextAtt(Char(b)), first);
    // The default entry plus one: the second shape added nothing.
    EXPECT_EQ(m_reader.m_body->m_textAtts->GetSize(), 2);
    KVTextAtt fresh;
    fresh.SetDefault();
    EXPECT_EQ(m_reader.FindOrAddTextAtt(fresh), 0);  // the table's default entry

    // Paragraph attributes follow the same scheme. Entry 0 is there from the start, so the first
    // new attribute gets index 1.
    hwp3::ParaShape p;
    p.alignment = 3;
    const WORD para = m_reader.FindOrAddParaAtt(Para(p));
    EXPECT_EQ(para, 1);
    EXPECT_EQ(m_reader.FindOrAddParaAtt(Para(p)), para);
    EXPECT_EQ(m_reader.m_body->m_paraAtts->GetSize(), 2);
}

TEST_F(Hwp3ShapesTest, ACharacterShapeWithoutFacesIsRefused)
{
    // Empties one list per round. A font byte out of range falls back to the first name, and an
    // empty list has none to offer, so even a default shape throws.
    for (int empty : {0, 1}) {
        KVHwp3Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        reader.m_koreanFaces = {u"바탕"};
        reader.m_latinFaces = {u"Arial"};
        (empty == 0 ? reader.m_koreanFaces : reader.m_latinFaces).clear();
        KVTextAtt att;
        EXPECT_THROW(reader.ConvertCharShape(att, hwp3::CharShape{}), CInvalidArgException) << empty;
    }
}

TEST_F(Hwp3ShapesTest, MarginsAndIndentFitTheBox)
{
    struct Case {
        WORD left;  // HWP units
        SHORT indent;
        BOOL inBox;
        LONG boxWidth;
        SHORT expectedLeft;
        SHORT expectedFirst;
    };
    // Lengths are converted first and then compared with the box: 1800 becomes 1440, which fits a
    // box of 1440 but not one of 1000, where the left margin drops to 0. A hanging indent of -500
    // becomes -400 and leaves 1440 - 400 = 1040. With -2500 the hanging part is 2000 wide: a box
    // of 1999 gives a left margin of 0, while a box of 2000 keeps 1440 - 2000 = -560.
    for (auto [left, indent, inBox, boxWidth, expectedLeft, expectedFirst] : std::initializer_list<Case>{
             {1800, 0, FALSE, 0, 1440, 0},
             {1800, 500, FALSE, 0, 1440, 400},
             {1800, -500, FALSE, 0, 1040, -400},   // a hanging indent takes from the left margin
             {1800, 0, TRUE, 1000, 0, 0},          // a box narrower than the margin
             {1800, 0, TRUE, 1440, 1440, 0},
             {1800, -2500, TRUE, 1999, 0, -2000},  // narrower than the hanging indent
             {1800, -2500, TRUE, 2000, -560, -2000},
         }) {
        hwp3::ParaShape shape;
        shape.leftMargin = left;
        shape.rightMargin = 900;
        shape.indent = indent;
        m_reader.m_inBox = inBox;
        m_reader.m_boxWidth = boxWidth;
        const KVParaAtt att = Para(shape);
        EXPECT_EQ(att.leftIndent, expectedLeft) << indent << " " << boxWidth;
        EXPECT_EQ(att.firstIndent, expectedFirst) << indent << " " << boxWidth;
        // The right margin goes from 900 to 720 and is left alone even where the box is too narrow
        // for the left one.
        EXPECT_EQ(att.rightIndent, 720);
    }
}

TEST_F(Hwp3ShapesTest, LineSpacingIsAPercentageEvenWhenTheFileGivesAHeight)
{
    struct Case {
        WORD word;
        LONG largest;
        SHORT expected;
    };
    // A set top bit means that the other fifteen bits are a height, which becomes a percentage of
    // the largest line height: 500 converts to 400, and 400 of 800 is 50. A height of 1 is rounded
    // from 0.8 back to 1, and 1 of 3 is 33. Without a line height there is nothing to divide by
    // and the result is -1. 0x7FFF over 1 would overflow a SHORT and is capped at 32767.
    for (auto [word, largest, expected] : std::initializer_list<Case>{
             {160, 0, 160}, {100, 900, 100}, {0x8000 | 500, 800, 50}, {0x8000 | 1, 3, 33},
             {0x8000 | 500, 0, -1}, {0xFFFF, 1, 32767}}) {
        hwp3::ParaShape shape;
        shape.lineSpacing = word;
        const KVParaAtt att = Para(shape, largest);
        EXPECT_EQ(att.lineSpacing, expected) << std::hex << word;
        EXPECT_EQ(att.GetSpacingKind(), 1) << std::hex << word;
    }
}

TEST_F(Hwp3ShapesTest, SpacingAlignmentAndTabStops)
{
    struct Case {
        BYTE hwp;
        BYTE options;
    };
    // Values beyond 7, such as 8 and 200, are treated like 4 and give 0xC3.
    for (auto [hwp, options] : std::initializer_list<Case>{{0, 0x00}, {1, 0xC0}, {2, 0xC1}, {3, 0xC2},
                                                           {4, 0xC3}, {5, 0x03}, {6, 0x43}, {7, 0xC5},
                                                           {8, 0xC3}, {200, 0xC3}}) {
        hwp3::ParaShape shape;
        shape.alignment = hwp;
        EXPECT_EQ(Para(shape).options, options) << int(hwp);
    }

    hwp3::ParaShape shape;
    shape.spacingAbove = 1000;
    shape.spacingBelow = 250;
    // Kinds cycle through 0 to 3, fills alternate between 0 and 3 and positions rise, so a stop
    // mixed up with its neighbour is noticed.
    for (int i = 0; i < hwp3::kTabStopCount; ++i)
        shape.tabs[i] = hwp3::TabStop{static_cast<BYTE>(i % 4), static_cast<BYTE>(i % 2 ? 3 : 0),
                                      static_cast<WORD>((i + 1) * 100)};
    const KVParaAtt att = Para(shape);
    EXPECT_EQ(att.spaceBefore, 800);
    EXPECT_EQ(att.spaceAfter, 200);
    // Only the first ten of the forty stops are kept.
    EXPECT_EQ(att.GetTabCount(), KVParaAtt::kMaxTabs);
    for (int i = 0; i < KVParaAtt::kMaxTabs; ++i) {
        // The last stop kept goes from 1000 to 800. A source fill of 3 becomes a full stop, 0
        // stays 0, and the kinds pass unchanged.
        EXPECT_EQ(att.tabPos[i], (i + 1) * 80) << i;
        EXPECT_EQ(att.tabFill[i], i % 2 ? u'.' : 0) << i;
        EXPECT_EQ(att.tabKind[i], i % 4) << i;
    }
}

TEST_F(Hwp3ShapesTest, ShadeAndBorderKindReplaceTheBorderBlock)
{
    struct Case {
        BYTE shadeRatio;
        BYTE kind;
        BYTE style;
        LONG width;
        LONG shade;
    };
    // Kinds 1 to 4 choose a style and a width; kind 5 draws no line, but its shade is still
    // converted. The shade is a grey that darkens with the ratio: 50 gives 127.5, rounded to 128,
    // and 100 gives black, which is 0. No shade is -1, and byte70 is 255 or 0 to match.
    for (auto [shadeRatio, kind, style, width, shade] : std::initializer_list<Case>{
             {0, 1, 1, 5, -1}, {0, 2, 1, 20, -1}, {0, 3, 3, 5, -1}, {0, 4, 6, 5, -1},
             {50, 5, 0, 0, static_cast<LONG>(RGB(128, 128, 128))},
             {100, 2, 1, 20, 0}}) {
        hwp3::ParaShape s;
        s.shadeRatio = shadeRatio;
        s.borderKind = kind;
        const KVParaAtt att = Para(s);
        EXPECT_EQ(att.byte68, 0x0F) << int(kind);
        EXPECT_EQ(att.byte69, style) << int(kind);
        EXPECT_EQ(att.long72, width) << int(kind);
        EXPECT_EQ(att.color80, shade) << int(kind);
        EXPECT_EQ(att.byte70, shadeRatio ? 255 : 0) << int(kind);
        if (style != 0) {
            EXPECT_EQ(att.long76, 0) << int(kind);
        }
    }
    // Neither: the default block.
    KVParaAtt fresh;
    fresh.SetDefault();
    const KVParaAtt none = Para(hwp3::ParaShape{});
    EXPECT_EQ(none.byte68, fresh.byte68);
    EXPECT_EQ(none.byte69, fresh.byte69);
    EXPECT_EQ(none.long72, fresh.long72);
    EXPECT_EQ(none.color80, fresh.color80);
}
