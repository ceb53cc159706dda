/*
 * Builds DocInfo record streams in memory and checks what KVHwp5Reader turns them into.
 * ConvertDocInfo reads the records first and fills the face lists and the body's text attributes.
 * Paragraph shapes and styles become document attributes through ConvertParaShape and
 * ConvertStyle, called afterwards with a record's index; the result's index is then in
 * m_paraAttIndex or m_styleIndex. Bullets and numbers take one more step: ConvertParaShape leaves
 * a label line pending and AttachBulletLine moves it into a line list. Tests with a table of cases
 * make a new reader for each case, because a reader carries its body and list counters from call
 * to call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/Exceptions.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"

using namespace hwp5test;

namespace {

// A reader with a fresh body, converting the records given after the standard face table:
// Korean faces "바탕", "굴림"; English faces "Arial", "Times"; one face in the other groups.
class Hwp5DocInfoTest : public ::testing::Test {
protected:
    // The conversion writes into the reader's body, so one has to exist before Convert runs. Tests
    // that make their own reader set it up the same way.
    Hwp5DocInfoTest() { m_reader.m_body = std::make_unique<KVContents>(); }

    // Starts a stream with the records the others depend on. The arguments are announced counts
    // only: the caller appends that many border fill and character shape records itself.
    Bytes FaceTable(DWORD borderFills, DWORD charShapes)
    {
        Bytes s;
        Record(s, 16, 0, DocumentProperties(1));
        // The counts 2, 2, 1, 1, 1, 1, 1 add up to the nine names below. A face record holds no
        // group of its own, so the order of the names and these counts alone decide which group a
        // face falls in.
        Record(s, 17, 0, IdMappings({0, 2, 2, 1, 1, 1, 1, 1, borderFills, charShapes}));
        for (auto name : {u"바탕", u"굴림", u"Arial", u"Times", u"g3", u"g4", u"g5", u"g6", u"g7"})
            Record(s, 19, 1, FaceName(name));
        return s;
    }

    // Hands the records over as a stream that is already unpacked, so neither a compound file nor
    // deflate takes part.
    BOOL Convert(const Bytes& records)
    {
        m_reader.SetCurrentStream(records);
        return m_reader.ConvertDocInfo();
    }

    // Entry 0 exists before the file's shapes are added, so character shape n of the file is text
    // attribute n + 1.
    const KVTextAtt& TextAtt(int i) const { return m_reader.m_body->m_textAtts->GetAt(i); }
    const KVParaAtt& ParaAtt(int i) const { return m_reader.m_body->m_paraAtts->GetAt(i); }
    CString FontName(int i) const { return m_reader.m_body->m_fonts->GetAt(i).logFont.lfFaceName; }

    KVHwp5Reader m_reader;
};

}  // namespace

TEST_F(Hwp5DocInfoTest, FacesAndCountsAreReadAndTheKoreanAndEnglishFacesSelectTheAttributeFaces)
{
    Bytes s = FaceTable(0, 2);
    CharShape a;
    // Each element of faces indexes the list of its own group: faces[0] = 1 is the second Korean
    // face, faces[1] = 0 the first English one.
    a.faces[0] = 1;  // 굴림
    a.faces[1] = 0;
    CharShape b = a;
    b.faces[1] = 1;  // another English face only
    Record(s, 21, 1, CharShapeBody(a));
    Record(s, 21, 1, CharShapeBody(b));
    ASSERT_TRUE(Convert(s));
    EXPECT_EQ(m_reader.m_sectionCount, 1);
    ASSERT_EQ(m_reader.m_koreanFaces.size(), 2u);
    EXPECT_EQ(m_reader.m_koreanFaces[1], CString(u"굴림"));
    ASSERT_EQ(m_reader.m_englishFaces.size(), 2u);
    EXPECT_EQ(m_reader.m_englishFaces[0], CString(u"Arial"));
    // The entry present from the start plus the two shapes. The second shape must get its own
    // attribute although only its English face differs.
    ASSERT_EQ(m_reader.m_body->m_textAtts->GetSize(), 3);
    EXPECT_EQ(FontName(TextAtt(1).faceWide), CString(u"굴림"));
    EXPECT_EQ(FontName(TextAtt(1).faceLatin), CString(u"Arial"));
    EXPECT_EQ(FontName(TextAtt(2).faceWide), CString(u"굴림"));
    EXPECT_EQ(FontName(TextAtt(2).faceLatin), CString(u"Times"));
    // Both English faces found their way into the font table.
    EXPECT_EQ(m_reader.FindOrAddFont(u"arial"), m_reader.FindOrAddFont(u"Arial"));
    // Looking up a face that is already there in other letter case must not grow the table, and an
    // empty name gives font 0.
    const INT_PTR fonts = m_reader.m_body->m_fonts->GetSize();
    m_reader.FindOrAddFont(u"TIMES");
    EXPECT_EQ(m_reader.m_body->m_fonts->GetSize(), fonts);
    EXPECT_EQ(m_reader.FindOrAddFont(u""), 0);
}

// Covers short and overlong records: a field the record does not reach keeps its default, and
// bytes beyond the known fields change nothing.
TEST_F(Hwp5DocInfoTest, CharacterShapesTakeTheirFieldsAsFarAsTheRecordReaches)
{
    CharShape c;
    c.ratios[0] = 80;
    c.ratios[1] = 90;
    c.spacings[0] = -5;
    // 1200 is 12 points, which the attribute holds in twentieths of a point: 12 * 20 = 240.
    // Without the field the size is 10 points, 200.
    c.baseSize = 1200;
    c.attributes = 0x1 | 0x2 | 0x4 | 0x100;
    c.textColour = 0x0000FF;
    c.shadingColour = 0x00FF00;
    struct Case {
        size_t stored;  // record size
        size_t padded;  // bytes really given (a longer record)
        WORD size;
        WORD shape;
        LONG text, back;
    };
    const WORD allShape = text_shape::kItalic | text_shape::kBold | text_shape::kUnderline |
                          text_shape::kOutline;
    // The sizes cut the body at field ends: the base size ends at byte 46, the attributes at 50,
    // the text colour at 56, and the shading colour lies at 60 to 63. The 30-byte record stops
    // inside the relative sizes, so it falls back to size 200 but still has its ratios and
    // spacings, which end at byte 28.
    for (const Case& k : {Case{46, 46, 240, 0, 0, 0xFFFFFF}, Case{50, 50, 240, allShape, 0, 0xFFFFFF},
                          Case{56, 56, 240, allShape, 0xFF, 0xFFFFFF},
                          Case{68, 68, 240, allShape, 0xFF, 0x00FF00},
                          Case{72, 72, 240, allShape, 0xFF, 0x00FF00},
                          Case{30, 30, 200, 0, 0, 0xFFFFFF}}) {
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        Bytes s = FaceTable(0, 1);
        Record(s, 21, 1, CharShapeBody(c, k.padded));
        // An empty record behind the shape shows that the reader steps on by the size in the
        // record header, not by the number of bytes it used.
        Record(s, 27, 0, {});  // the record after it is still found
        reader.SetCurrentStream(s);
        ASSERT_TRUE(reader.ConvertDocInfo()) << k.stored;
        ASSERT_EQ(reader.m_body->m_textAtts->GetSize(), 2) << k.stored;
        const KVTextAtt& att = reader.m_body->m_textAtts->GetAt(1);
        EXPECT_EQ(att.sizeWide, k.size) << k.stored;
        EXPECT_EQ(att.sizeLatin, k.size) << k.stored;
        EXPECT_EQ(att.shape, k.shape) << k.stored;
        EXPECT_EQ(att.textColor, k.text) << k.stored;
        EXPECT_EQ(att.backColor, k.back) << k.stored;
        EXPECT_EQ(att.widthWide, 80) << k.stored;
        EXPECT_EQ(att.widthLatin, 90) << k.stored;
        EXPECT_EQ(att.letterSpacing, -5) << k.stored;
    }
}

TEST_F(Hwp5DocInfoTest, TheEnglishFaceAndItsWidthAndSizeGoToTheSingleByteCharacters)
{
    Bytes s = FaceTable(0, 1);
    CharShape c;
    c.faces[0] = 1;  // 굴림
    c.faces[1] = 1;  // Times
    c.ratios[0] = 95;
    c.ratios[1] = 110;
    c.relativeSizes[0] = 90;
    c.relativeSizes[1] = 80;
    // 1000 is 10 points or 200 twentieths. The relative sizes then act separately: 200 * 90 / 100
    // = 180 for the Korean side and 200 * 80 / 100 = 160 for the English side.
    c.baseSize = 1000;
    Record(s, 21, 1, CharShapeBody(c));
    ASSERT_TRUE(Convert(s));
    const KVTextAtt& att = TextAtt(1);
    EXPECT_EQ(FontName(att.faceWide), CString(u"굴림"));
    EXPECT_EQ(FontName(att.faceLatin), CString(u"Times"));
    EXPECT_EQ(att.widthWide, 95);
    EXPECT_EQ(att.widthLatin, 110);
    EXPECT_EQ(att.sizeWide, 180);   // 90 % of 10 points
    EXPECT_EQ(att.sizeLatin, 160);  // 80 %
}

TEST_F(Hwp5DocInfoTest, AttributeBitsGiveTheStyleBits)
{
    struct Case {
        DWORD bits;
        WORD shape;
    };
    const WORD under = text_shape::kUnderline, strike = text_shape::kStrikeout;
    // Bits 2 and 3 form one field for the line's place, so 0xC is its value 3 and not two lines at
    // once. Bits 18 to 20 are another field: its values 1 (0x40000) and 7 (0x1C0000) both give the
    // one strikeout bit. Underline and strikeout come from different fields and can be set
    // together, as in the last case.
    for (const Case& k : {Case{0x0, 0}, Case{0x1, text_shape::kItalic}, Case{0x2, text_shape::kBold},
                          Case{0x4, under},            // a line below the text
                          Case{0x8, strike},           // through its middle
                          Case{0xC, under},            // above it: the model has only the line below
                          Case{0x24, under},           // a dotted line below
                          Case{0x200, text_shape::kOutline}, Case{0x8000, 1},  // superscript
                          Case{0x10000, 2},                                    // subscript
                          Case{0x40000, strike}, Case{0x1C0000 | 0x4, WORD(strike | under)}}) {
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        Bytes s = FaceTable(0, 1);
        CharShape c;
        c.attributes = k.bits;
        Record(s, 21, 1, CharShapeBody(c));
        reader.SetCurrentStream(s);
        ASSERT_TRUE(reader.ConvertDocInfo()) << std::hex << k.bits;
        EXPECT_EQ(reader.m_body->m_textAtts->GetAt(1).shape, k.shape) << std::hex << k.bits;
    }
}

TEST_F(Hwp5DocInfoTest, WhiteTextClearsTheShadingUnlessALaterShadingColourIsStored)
{
    CharShape c;
    c.textColour = 0xFFFFFF;
    c.shadingColour = 0x123456;
    // The 56-byte record ends right after the text colour, so the white text leaves back colour 0.
    // The 68-byte record also reaches the shading colour, which then replaces that 0. The
    // background is on in both cases.
    for (auto [size, back] : {std::pair<size_t, LONG>{56, 0}, {68, 0x123456}}) {
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        Bytes s = FaceTable(0, 1);
        Record(s, 21, 1, CharShapeBody(c, size));
        reader.SetCurrentStream(s);
        ASSERT_TRUE(reader.ConvertDocInfo());
        const KVTextAtt& att = reader.m_body->m_textAtts->GetAt(1);
        EXPECT_EQ(att.backColor, back) << size;
        EXPECT_EQ(att.backgroundOn, 1) << size;
    }
}

TEST_F(Hwp5DocInfoTest, DamagedTablesFailTheConversion)
{
    struct Case {
        const char* what;
        Bytes records;
    };
    std::vector<Case> cases;
    {
        Bytes s;
        // Six bytes are one and a half counts of four bytes.
        Record(s, 17, 0, Bytes(6, 0));
        cases.push_back({"id mappings not a multiple of 4", s});
    }
    {
        Bytes s;
        Record(s, 17, 0, {});
        cases.push_back({"empty id mappings", s});
    }
    {
        Bytes s;
        Record(s, 99, 0, Bytes(4, 0));
        cases.push_back({"unknown tag", s});
    }
    {
        const BYTE types[4] = {1, 1, 1, 1};
        Bytes body = BorderFillBody(types, 0, 0, LONG{-1});
        // The body is 36 bytes up to and including the fill type, then three fields of 4 bytes.
        // Cut to 40, it keeps the back colour and loses the pattern colour and the hatch.
        body.resize(40);  // a solid fill needs 48 bytes
        Bytes s;
        Record(s, 20, 1, body);
        // This record supplies 12 more bytes, header included, so the 8 missing ones could be read
        // from the stream. The failure therefore has to come from the border fill's own size, not
        // from the end of the data.
        Record(s, 27, 0, Bytes(8, 0));
        cases.push_back({"border fill read past its size", s});
    }
    for (const Case& c : cases) {
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        reader.SetCurrentStream(c.records);
        EXPECT_FALSE(reader.ConvertDocInfo()) << c.what;
    }
}

TEST_F(Hwp5DocInfoTest, ParagraphShapesBecomeParagraphAttributes)
{
    Bytes s = FaceTable(1, 1);
    const BYTE types[4] = {1, 0, 2, 0};  // left and top
    Record(s, 20, 1, BorderFillBody(types, 10, 0x0000FF, LONG{-1}, 0x00FF00));
    Record(s, 21, 1, CharShapeBody(CharShape{}));
    ByteWriter tabs;
    tabs.U32(0x2);  // an automatic tab at the right end: the alignment stays the shape's
    tabs.U32(3);
    // Each stop is position, kind, leader. The stop at 0 is dropped, so 4000 becomes the first tab
    // at 400 and 8000 the second at 800. Kind 7 is no known kind and turns into 0, while leaders 3
    // and 6 turn into the fill characters 0x2026 and 0x3161.
    for (auto [pos, kind, leader] : {std::tuple<LONG, BYTE, BYTE>{0, 1, 0}, {4000, 2, 3}, {8000, 7, 6}}) {
        tabs.I32(pos);
        tabs.U8(kind);
        tabs.U8(leader);
        tabs.U16(0);
    }
    Record(s, 22, 1, tabs.Take());
    ParaShape p;
    p.attribute = (3 << 2) | (1 << 28);  // centre, border on
    // Indents and paragraph distances arrive as a tenth of the stored value, cut towards zero:
    // 2000 becomes 200 and -15 becomes -1, not -2.
    p.left = 2000;
    p.right = -15;
    p.indent = -1000;
    p.before = 300;
    p.after = 700;
    p.lineSpacing = 180;
    // Border fills count from 1, so 1 is the first record. Tab definitions count from 0: the
    // tabDef left at 0 picks the one tab record above.
    p.borderFill = 1;
    Record(s, 25, 1, ParaShapeBody(p));
    ParaShape fixed;
    fixed.attribute = 1 | (1 << 2);  // fixed spacing, left
    fixed.lineSpacing = 1000;
    fixed.tabDef = 7;  // no such tab definition: no tabs
    Record(s, 25, 1, ParaShapeBody(fixed));
    ASSERT_TRUE(Convert(s));

    // Builds the attribute from the stored shape and leaves its index in m_paraAttIndex, which the
    // next call overwrites. Read the index before converting another shape.
    m_reader.ConvertParaShape(0);
    const KVParaAtt& a = ParaAtt(m_reader.m_paraAttIndex);
    EXPECT_EQ(a.GetAlignment(), 2);
    EXPECT_EQ(a.GetSpacingKind(), 1);
    EXPECT_EQ(a.lineSpacing, 180);
    EXPECT_EQ(a.leftIndent, 200);
    EXPECT_EQ(a.rightIndent, -1);
    EXPECT_EQ(a.firstIndent, -100);
    EXPECT_EQ(a.spaceBefore, 30);
    EXPECT_EQ(a.spaceAfter, 70);
    // Tabs from the first stop at 1 or more.
    EXPECT_EQ(a.tabPos[0], 400);
    EXPECT_EQ(a.tabKind[0], 2);
    EXPECT_EQ(a.tabFill[0], 0x2026);
    EXPECT_EQ(a.tabPos[1], 800);
    EXPECT_EQ(a.tabKind[1], 0);
    EXPECT_EQ(a.tabFill[1], 0x3161);
    // The slot after the last stop holds 0, which is also how a paragraph without tabs looks in
    // its first slot.
    EXPECT_EQ(a.tabPos[2], 0);
    // Border: left and top, the top line's style and thickness (1 mm = 56 twips -> 7 * 20).
    EXPECT_EQ(a.byte68, 4 | 1);
    EXPECT_EQ(a.byte69, 2);
    EXPECT_EQ(a.long72, 140);
    EXPECT_EQ(a.long76, 0x0000FF);
    // Hatch -1 with a real back colour gives pattern 255 and puts the colour in color80.
    // BorderHatchesGiveFillPatterns has the same hatch with back colour 0xFF000000, which gives no
    // fill.
    EXPECT_EQ(a.byte70, 255);
    EXPECT_EQ(a.color80, 0x00FF00);

    m_reader.ConvertParaShape(1);
    const KVParaAtt& b = ParaAtt(m_reader.m_paraAttIndex);
    EXPECT_EQ(b.GetAlignment(), 0);
    EXPECT_EQ(b.GetSpacingKind(), 2);
    // A fixed spacing is a length and arrives as a fifth of the stored value, 1000 to 200, unlike
    // the indents. The percentage of the first shape, 180, is kept as it is.
    EXPECT_EQ(b.lineSpacing, 200);
    EXPECT_EQ(b.tabPos[0], 0);
    EXPECT_EQ(b.byte68, KVParaAtt{}.byte68);

    // Only shapes 0 and 1 were stored. A paragraph shape out of range throws, whereas ConvertStyle
    // lets an unknown index pass.
    EXPECT_THROW(m_reader.ConvertParaShape(2), CInvalidArgException);
}

TEST_F(Hwp5DocInfoTest, BorderHatchesGiveFillPatterns)
{
    // No side has a line, so byte68 and long72 must stay 0 and the fill is tested alone.
    const BYTE types[4] = {0, 0, 0, 0};
    struct Case {
        LONG hatch;
        DWORD back;
        BYTE pattern;
        LONG fill, fore;
    };
    // With a hatch of 1 or more the pattern colour goes to color84 and color80 stays -1, although
    // a back colour is stored. Hatch 0 sets neither colour. Hatch -1 with back colour 0xFF000000
    // gives pattern 0 and no fill colour.
    for (const Case& c : {Case{0, 0x00FF00, 0, -1, -1}, Case{1, 0x00FF00, 18, -1, 0x0000AA},
                          Case{5, 0x00FF00, 46, -1, 0x0000AA}, Case{-1, 0xFF000000, 0, -1, 0x0000AA}}) {
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        Bytes s = FaceTable(1, 0);
        Record(s, 20, 1, BorderFillBody(types, 0, 0, c.hatch, c.back, 0x0000AA));
        ParaShape p;
        p.attribute = 1 << 28;
        p.borderFill = 1;
        Record(s, 25, 1, ParaShapeBody(p));
        reader.SetCurrentStream(s);
        ASSERT_TRUE(reader.ConvertDocInfo());
        reader.ConvertParaShape(0);
        const KVParaAtt& a = reader.m_body->m_paraAtts->GetAt(reader.m_paraAttIndex);
        EXPECT_EQ(a.byte70, c.pattern) << c.hatch;
        EXPECT_EQ(a.color80, c.fill) << c.hatch;
        EXPECT_EQ(a.color84, c.fore) << c.hatch;
        EXPECT_EQ(a.byte68, 0) << c.hatch;
        EXPECT_EQ(a.long72, 0) << c.hatch;
    }
}

TEST_F(Hwp5DocInfoTest, StylesAreAddedOnceByTheirLocalName)
{
    Bytes s = FaceTable(0, 0);
    // The next style 3 is expected as 5, so the stored index is moved up by two. Face selector 1
    // picks the second face in both the Korean and the English list.
    Record(s, 26, 1, StyleBody(u"본문", 3, 1));
    Record(s, 26, 1, StyleBody(u"개요 1", 0, 1042));
    Record(s, 26, 1, StyleBody(u"본문"));
    ASSERT_TRUE(Convert(s));
    KVStyleAttArray& styles = *m_reader.m_body->m_styles;
    // The body already has styles of its own, so the checks count from here. m_styleIndex counts
    // from 1, which makes the first added style before + 1.
    const int before = styles.Count();
    m_reader.ConvertStyle(0);
    ASSERT_EQ(styles.Count(), before + 1);
    EXPECT_EQ(m_reader.m_styleIndex, before + 1);
    const KVStyleAtt* added = styles.FindByName(u"본문");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_faceWide, CString(u"굴림"));
    EXPECT_EQ(added->m_faceLatin, CString(u"Times"));
    EXPECT_EQ(added->m_next, 5);
    m_reader.ConvertStyle(2);  // the same local name
    EXPECT_EQ(styles.Count(), before + 1);
    EXPECT_EQ(m_reader.m_styleIndex, before + 1);
    m_reader.ConvertStyle(1);  // a selector that is no face number names no faces
    EXPECT_EQ(styles.Count(), before + 2);
    EXPECT_TRUE(styles.FindByName(u"개요 1")->m_faceWide.IsEmpty());
    // There is no style 9: nothing is thrown and m_styleIndex keeps the value of the call before.
    m_reader.ConvertStyle(9);
    EXPECT_EQ(m_reader.m_styleIndex, before + 2);
}

TEST_F(Hwp5DocInfoTest, ABulletParagraphGetsAWingdingsBulletLineBeforeIt)
{
    Bytes s = FaceTable(0, 1);
    Record(s, 21, 1, CharShapeBody(CharShape{}));
    ByteWriter bullet;
    bullet.Zeros(12);
    // A character from the private range: only its low byte, 0xB7, is kept and shown in Wingdings.
    bullet.U16(0xF0B7);
    Record(s, 24, 1, bullet.Take());
    ParaShape p;
    // Bits 23 and 24 choose the kind of label: 3 takes a bullet, 2 a numbering. The numbering
    // field then counts from 1 within the records of that kind.
    p.attribute = 3u << 23;
    p.numbering = 1;
    Record(s, 25, 1, ParaShapeBody(p));
    ASSERT_TRUE(Convert(s));
    // The runs have to be set before ConvertParaShape, since the label takes its text attribute
    // from them. The 1 here is the attribute of the file's first shape; the numbered paragraphs
    // show it again on their label's first node.
    m_reader.m_runs = {{0, 1}, {5, 0}};
    m_reader.ConvertParaShape(0);
    ASSERT_NE(m_reader.m_pendingBulletLine, nullptr);
    KVLineList lines;
    // Moves the pending line into the list and clears the pointer, so the same label cannot be
    // attached to a second paragraph.
    m_reader.AttachBulletLine(&lines);
    EXPECT_EQ(m_reader.m_pendingBulletLine, nullptr);
    ASSERT_EQ(lines.GetCount(), 1);
    const KVLine* line = lines.GetHead();
    // Counts from 1: bullet index 1 is the definition at position 0 of m_bullets.
    EXPECT_EQ(line->m_bulletIndex, 1);
    EXPECT_EQ(line->m_flags[2] & 0xF0, 0x10);
    EXPECT_EQ(line->m_paraAtt, m_reader.m_paraAttIndex);
    ASSERT_EQ(line->GetNodeCount(), 3);
    EXPECT_EQ(line->GetNode(0)->Code(), 0xB7);
    EXPECT_EQ(line->GetNode(1)->Code(), u' ');
    EXPECT_EQ(line->GetNode(0)->flags, node_flag::kGenerated);
    const KVTextAtt& att = m_reader.m_body->m_textAtts->GetAttOrDefault(line->GetNode(0)->attIndex);
    // The expected name is taken from the font record, since the font table stores that record's
    // face name. The bullet level further down keeps the plain name "Wingdings".
    EXPECT_EQ(FontName(att.faceWide), CString(FindFontRecord(u"Wingdings")->logFont.lfFaceName));
    const KVBullet* b = m_reader.m_body->m_bullets->GetAt(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_first, 11);
    ASSERT_NE(b->GetLevel(0), nullptr);
    EXPECT_EQ(b->GetLevel(0)->m_format, bullet_format::kSymbol);
    EXPECT_EQ(b->GetLevel(0)->m_symbol, 0xB7);
    EXPECT_EQ(b->GetLevel(0)->m_face1, CString(u"Wingdings"));
}

TEST_F(Hwp5DocInfoTest, NumberedParagraphsGetTheirFormatTextAndCountOn)
{
    Bytes s = FaceTable(0, 1);
    Record(s, 21, 1, CharShapeBody(CharShape{}));
    ByteWriter numbering;
    // Each of the seven levels is a 12-byte head followed by its pattern, and the start number
    // comes once after the last level. In a pattern, ^n stands for the number of level n counted
    // from 1.
    for (int level = 0; level < 7; ++level) {
        numbering.Zeros(12);
        String(numbering, level == 0 ? u"^1." : u"^2)");
    }
    numbering.U16(4);
    Record(s, 23, 1, numbering.Take());
    ParaShape p;
    p.attribute = 2u << 23;
    p.numbering = 1;
    Record(s, 25, 1, ParaShapeBody(p));
    ASSERT_TRUE(Convert(s));
    // Each numbered paragraph shows its own number, counted on from the stored start, and keeps
    // it as its counter.
    for (WORD expected : {4, 5}) {
        // The same shape is converted twice with one reader, because the running number lives in
        // the reader: the start number 4 shows first, then 5.
        m_reader.m_runs = {{0, 1}, {3, 0}};
        m_reader.ConvertParaShape(0);
        KVLineList lines;
        m_reader.AttachBulletLine(&lines);
        ASSERT_EQ(lines.GetCount(), 1);
        const KVLine* line = lines.GetHead();
        EXPECT_EQ(line->m_noteNumber, 0) << "a body line, not a note's";
        CString text;
        for (int i = 0; i < line->GetNodeCount(); ++i)
            text += static_cast<WCHAR>(line->GetNode(i)->Code());
        EXPECT_EQ(text, expected == 4 ? CString(u"4.  ") : CString(u"5.  "));
        EXPECT_EQ(line->GetNode(0)->attIndex, 1);
        // The counter the program numbers the next item on from, the file's level, and the
        // numbering's one definition.
        EXPECT_EQ(line->m_numbering, expected);
        EXPECT_EQ(line->m_flags[2] >> 4, 0);
        EXPECT_EQ(line->m_bulletIndex, 1);
        // The list's first item keeps the file's start number when the program numbers again.
        EXPECT_EQ((line->m_flags[3] & line_flag::kNumberRestart) != 0, expected == 4);
    }
    // Two paragraphs of one numbering share a single definition.
    ASSERT_EQ(m_reader.m_body->m_bullets->GetSize(), 1);
    const KVBullet* b = m_reader.m_body->m_bullets->GetAt(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_levelCount, 7);
    EXPECT_EQ(b->m_first, 11);
    // Each level writes its number as the file does: the pattern's texts around it, then the
    // separator makes the second space.
    EXPECT_EQ(b->GetLevel(0)->m_prefix, CString());
    EXPECT_EQ(b->GetLevel(0)->m_suffix, CString(u". "));
    EXPECT_EQ(b->GetLevel(1)->m_suffix, CString(u") "));
    EXPECT_EQ(b->GetLevel(0)->m_format, 0);
}

// A numbering level's format is its own number shape, not the paragraph's level read as one; a
// pattern that shows another level's number, or none, is left as the file writes it.
TEST_F(Hwp5DocInfoTest, NumberingLevelsTakeTheirShapeAndPattern)
{
    Hwp5Numbering numbering;
    // Level i has to show ^(i + 1) and no other number. "제^6장" splits into the prefix "제" and the
    // suffix "장", to which a space is added. "^1.^4" shows two levels and "-" shows none, so
    // neither can be written as prefix, number and suffix, and both get kNone.
    const char16_t* patterns[Hwp5Numbering::kLevels] = {u"^1.", u"^2.", u"(^3)", u"^1.^4", u"-", u"제^6장", u"^7"};
    const BYTE shapes[Hwp5Numbering::kLevels] = {0, 8, 0, 0, 0, 2, 1};
    for (int i = 0; i < Hwp5Numbering::kLevels; ++i) {
        numbering.patterns[static_cast<size_t>(i)] = patterns[i];
        numbering.shapes[static_cast<size_t>(i)] = shapes[i];
    }
    struct Want {
        BYTE format;
        const char16_t* prefix;
        const char16_t* suffix;
    };
    // The formats are translated from the number shapes, not copied: shape 8 becomes 5, 2 becomes
    // 1, 1 becomes 8, and 0 stays 0.
    const Want want[Hwp5Numbering::kLevels] = {{0, u"", u". "},  {5, u"", u". "},           {0, u"(", u") "},
                                               {bullet_format::kNone, u"", u""}, {bullet_format::kNone, u"", u""},
                                               {1, u"제", u"장 "}, {8, u"", u" "}};
    for (int i = 0; i < Hwp5Numbering::kLevels; ++i) {
        SCOPED_TRACE(i);
        const auto level = KVHwp5Reader::NumberingLevel(numbering, i);
        EXPECT_EQ(level->m_format, want[i].format);
        if (want[i].format != bullet_format::kNone) {
            EXPECT_EQ(level->m_prefix, CString(want[i].prefix));
            EXPECT_EQ(level->m_suffix, CString(want[i].suffix));
        }
    }
}

TEST_F(Hwp5DocInfoTest, BulletsOutsideTheSymbolFontsKeepTheirWholeCharacter)
{
    // These lie outside the private range, so cutting them to the low byte would lose the
    // character: 0x2600 would become 0 and 0x2022 a quotation mark.
    for (WORD character : {WORD{0x2600}, WORD{0x25B6}, WORD{0x2022}}) {
        Bytes s = FaceTable(0, 1);
        Record(s, 21, 1, CharShapeBody(CharShape{}));
        ByteWriter bullet;
        bullet.Zeros(12);
        bullet.U16(character);
        Record(s, 24, 1, bullet.Take());
        ParaShape p;
        p.attribute = 3u << 23;
        p.numbering = 1;
        Record(s, 25, 1, ParaShapeBody(p));
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        reader.SetCurrentStream(s);
        ASSERT_TRUE(reader.ConvertDocInfo());
        reader.m_runs = {{0, 1}, {5, 0}};
        reader.ConvertParaShape(0);
        KVLineList lines;
        reader.AttachBulletLine(&lines);
        ASSERT_EQ(lines.GetCount(), 1);
        const KVLine* line = lines.GetHead();
        ASSERT_GE(line->GetNodeCount(), 1);
        EXPECT_EQ(line->GetNode(0)->Code(), character);
        const KVBullet* b = reader.m_body->m_bullets->GetAt(0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetLevel(0)->m_symbol, character);
        // The character is shown in the paragraph's own face, not in a symbol font.
        EXPECT_NE(b->GetLevel(0)->m_face1, CString(u"Wingdings"));
    }
}

TEST_F(Hwp5DocInfoTest, NumbersOfNestedLevelsCountOnAndStartAgainBelow)
{
    Bytes s = FaceTable(0, 1);
    Record(s, 21, 1, CharShapeBody(CharShape{}));
    ByteWriter numbering;
    for (int level = 0; level < 7; ++level) {
        // Level 2 in lower-case letters (shape 5 in bits 5-8 of the head information).
        numbering.U16(level == 1 ? 5u << 5 : 0);
        numbering.Zeros(10);
        String(numbering, level == 0 ? u"^1." : u"^1-^2");
    }
    numbering.U16(0);  // a stored 0 starts at 1
    Record(s, 23, 1, numbering.Take());
    for (int level : {0, 1}) {
        ParaShape p;
        // The level sits above the label kind, from bit 25 on. Shape 0 is thus an item of the
        // first level and shape 1 an item of the second, both in the same numbering.
        p.attribute = (2u << 23) | (DWORD(level) << 25);
        p.numbering = 1;
        Record(s, 25, 1, ParaShapeBody(p));
    }
    ASSERT_TRUE(Convert(s));
    std::vector<CString> texts;
    // Traced through: 1, then a and b below it. The return to the first level counts on to 2 and
    // resets the second level, so the last item is 2-a and not 2-c.
    for (int shape : {0, 1, 1, 0, 1}) {
        m_reader.m_runs = {{0, 1}, {3, 0}};
        m_reader.ConvertParaShape(shape);
        KVLineList lines;
        m_reader.AttachBulletLine(&lines);
        ASSERT_EQ(lines.GetCount(), 1);
        CString text;
        for (int i = 0; i < lines.GetHead()->GetNodeCount(); ++i)
            text += static_cast<WCHAR>(lines.GetHead()->GetNode(i)->Code());
        texts.push_back(text);
    }
    // The second level's pattern "^1-^2" shows the parent's current number in digits and its own
    // in letters. Both spaces at the end are added by the reader, as the pattern has none.
    const std::vector<CString> expected{u"1.  ", u"1-a  ", u"1-b  ", u"2.  ", u"2-a  "};
    EXPECT_EQ(texts, expected);
}
