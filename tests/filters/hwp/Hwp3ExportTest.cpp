// The HWP 3.0 writer's blocks, shapes and paragraphs, on bodies built in memory.
#include <gtest/gtest.h>

#include <cstring>

#include "docmodel/KVBorderLineInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVTextAtt.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/Hwp3PictureWriter.h"
#include "filters/hwp/Hwp3TableWriter.h"
#include "filters/hwp/Hwp3WriterShapes.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/HwpUnits.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "platform/base/MulDiv.h"
#include "tables/CTableCell.h"
#include "tests/filters/hwp/Hwp3ExportSupport.h"

using namespace hwp3export;

namespace {

// Builds the Windows COLORREF layout, with red in the low byte: Rgb(0, 0, 255) is 0xFF0000, not
// 0x0000FF.
constexpr COLORREF Rgb(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (b << 16); }
// Twips are 1440 to the inch and the file's units 1800, so a length grows by a quarter: 1440
// becomes 1800 and 800 becomes 1000. The cast keeps 16 bits, so the helper suits lengths below
// about 52,000 twips.
WORD Hwp(LONG twips) { return static_cast<WORD>(MulDiv(twips, 1800, 1440)); }

}  // namespace

// The two sizes differ so that the result shows which one was taken: 240 gives 300 in file units,
// while 200 would have given 250. The size is the first word of the shape.
TEST(Hwp3CharShapeExport, SizeIsTheLargerOfTheTwoSizes)
{
    KVTextAtt att;
    att.SetDefault();
    att.sizeWide = 200;
    att.sizeLatin = 240;
    KVHwp3CharShape builder;
    const auto bytes = builder.Build(att);
    EXPECT_EQ(ReadLEWord(bytes.data(), 0), 300);
    EXPECT_EQ(bytes[9], 100);   // width ratio
    EXPECT_EQ(bytes[16], 0);    // letter spacing
}

// Byte 24 of the built shape holds the index of the text colour. Half green and full green are
// separate cases with different indexes, 2 and 1, and mid grey falls to 0, so a change to the
// colour matching shows up here first.
TEST(Hwp3CharShapeExport, TextColoursBecomePaletteIndexes)
{
    struct Case {
        COLORREF colour;
        BYTE index;
    };
    for (auto [colour, index] : std::initializer_list<Case>{
             {Rgb(0, 128, 0), 2}, {Rgb(0, 255, 255), 3}, {Rgb(0, 255, 0), 1}, {Rgb(128, 128, 128), 0},
             {Rgb(255, 0, 0), 4}, {Rgb(255, 255, 255), 7}}) {
        KVTextAtt att;
        att.SetDefault();
        att.textColor = static_cast<LONG>(colour);
        KVHwp3CharShape builder;
        EXPECT_EQ(builder.Build(att)[24], index) << std::hex << colour;
    }
}

// A tint is split into a palette colour and a percentage: light red (255, 128, 128) becomes index
// 4, the index of pure red, at ratio 50.
TEST(Hwp3CharShapeExport, BackgroundGivesShadeColourAndRatio)
{
    KVTextAtt att;
    att.SetDefault();
    att.backColor = static_cast<LONG>(Rgb(255, 128, 128));
    att.backgroundOn = 1;
    KVHwp3CharShape builder;
    const auto bytes = builder.Build(att);
    EXPECT_EQ(bytes[23], 4);
    EXPECT_EQ(bytes[25], 50);
    // The same builder is used again after the background is switched off, so nothing of the first
    // shape may survive in the second. With no background the shade colour repeats the text colour
    // and the ratio is 0, although backColor still holds the tint.
    att.backgroundOn = 0;
    const auto plain = builder.Build(att);
    EXPECT_EQ(plain[23], plain[24]);
    EXPECT_EQ(plain[25], 0);
}

// Byte 26 collects the attribute bits. 0x1000 alone gives 0x04, a bit that is also part of the
// 0x07 made by the first case, so different model flags can end in the same file bits.
TEST(Hwp3CharShapeExport, AttributeBitsAndReverseVideo)
{
    struct Case {
        WORD shape;
        BYTE bits;
    };
    for (auto [shape, bits] : std::initializer_list<Case>{{0x8000 | 0x4000 | 0x2000, 0x07},
                                                          {0x1000, 0x04},
                                                          {0x0080, 0x08},
                                                          {0x0001, 0x20},
                                                          {0x0002, 0x40}}) {
        KVTextAtt att;
        att.SetDefault();
        att.shape = shape;
        KVHwp3CharShape builder;
        EXPECT_EQ(builder.Build(att)[26], bits) << std::hex << shape;
    }
    // Reverse video has no bit checked here; it shows in the colours, which change places. The
    // blue text colour becomes the shade (index 1 in byte 23), the yellow background becomes the
    // text colour (6 in byte 24), and the ratio is a full 100.
    KVTextAtt reverse;
    reverse.SetDefault();
    reverse.shape = text_shape::kReverse;
    reverse.textColor = static_cast<LONG>(Rgb(0, 0, 255));
    reverse.backColor = static_cast<LONG>(Rgb(255, 255, 0));
    KVHwp3CharShape builder;
    const auto bytes = builder.Build(reverse);
    EXPECT_EQ(bytes[23], 1);
    EXPECT_EQ(bytes[24], 6);
    EXPECT_EQ(bytes[25], 100);
}

// The result is a percentage in every mode. In mode 1 the value is taken as it is, with 120
// standing in for 0. In mode 0 the value comes on top of the font height: 100 on a size of 1000 is
// a tenth more, so 110.
TEST(Hwp3ParaShapeExport, LineSpacingByItsMode)
{
    struct Case {
        BYTE kind;
        SHORT value;
        WORD fontSize;
        WORD written;
    };
    // The fixed heights of modes 2 and 3 are value * 100 / size: 360 on 1000 is 36 and 300 on 200
    // is 150. The last cases pin the edges: a zero height or a zero font size gives 100, 32000 on
    // 10 would be 320000 and stops at 0x7FFF, and 1 on 1000 would round to 0 and is raised to 1.
    for (auto [kind, value, fontSize, written] : std::initializer_list<Case>{
             {1, 0, 1000, 120}, {1, 160, 1000, 160}, {0, 100, 1000, 110}, {0, 0, 1000, 100},
             // A fixed height as the percentage of the font size it is, never bit 15 set.
             {2, 360, 1000, 36}, {3, 360, 1000, 36}, {2, 300, 200, 150}, {2, 0, 200, 100},
             {2, 360, 0, 100}, {2, 32000, 10, 0x7FFF}, {2, 1, 1000, 1}}) {
        KVParaAtt para;
        para.spacingKind = kind;
        para.lineSpacing = value;
        KVTextAtt text;
        text.SetDefault();
        text.sizeWide = fontSize;
        EXPECT_EQ(KVHwp3ParaShape::LineSpacing(para, text), written) << int(kind) << " " << value;
    }
}

// The tab table starts at byte 12 with 40 entries of four bytes, the kind first and the position
// in the second word. It ends at 172, where the column count follows.
TEST(Hwp3ParaShapeExport, TabStopsAlignmentAndMargins)
{
    KVParaAtt para;
    // An interval of 800 twips is 1000 file units. With no stops set, the 40 entries are filled
    // from this interval, entry i at 1000 * i, so the first lies at 0 and the last at 39000.
    para.tabInterval = 800;
    para.leftIndent = 1440;
    para.firstIndent = -720;
    // The alignment sits in the low four bits of options, and the upper four are kept. Model value
    // 2 is expected as 3 in byte 11.
    para.options = static_cast<BYTE>((para.options & 0xF0) | 2);
    KVTextAtt text;
    text.SetDefault();
    KVHwp3ParaShape builder;
    const auto bytes = builder.Build(para, text, 0, 500);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ReadLEWord(bytes.data(), 12 + 4 * static_cast<size_t>(i) + 2), 1000 * i) << i;
    EXPECT_EQ(ReadLEWord(bytes.data(), 0), 1800);
    // The first-line indent is read back as a signed word, because a hanging indent is negative:
    // -720 twips become -900.
    EXPECT_EQ(ReadLEShort(bytes.data(), 4), -900);
    EXPECT_EQ(bytes[11], 3);
    EXPECT_EQ(bytes[172], 1);  // no column setting: one column, no gap
    EXPECT_EQ(ReadLEWord(bytes.data(), 174), 0);

    // The model's first own stop lands in table entry 1, at byte 16, not in entry 0. The second
    // one is therefore checked at byte 20.
    para.tabPos[0] = 1440;
    para.tabKind[0] = tab_kind::kRight;
    para.tabPos[1] = 2880;
    para.tabKind[1] = tab_kind::kVerticalLine;
    const auto own = builder.Build(para, text, 2, 500);
    EXPECT_EQ(ReadLEWord(own.data(), 12 + 4 + 2), 1800);
    EXPECT_EQ(own[12 + 4], 1);
    EXPECT_EQ(own[12 + 8], 0);  // a kind above 3 is written as left
    EXPECT_EQ(own[172], 2);
    // The gap is passed in file units already and is written unchanged. The first call passed the
    // same 500 but 0 columns, and there the gap came out as 0.
    EXPECT_EQ(ReadLEWord(own.data(), 174), 500);
}

// For style 1 the width decides: 0 draws nothing, up to 19 is kind 1, and 20 starts kind 2. The
// pairs 10 and 19 against 20 fix that limit. The other styles map by number, and 0 and 10, just
// outside the range of 1 to 9, give no border.
TEST(Hwp3TableExport, BorderKindsByStyleAndWidth)
{
    struct Case {
        LONG style, width;
        BYTE kind;
    };
    for (auto [style, width, kind] : std::initializer_list<Case>{
             {1, 0, 0}, {1, 10, 1}, {1, 19, 1}, {1, 20, 2}, {2, 10, 3}, {5, 6, 3}, {6, 6, 4}, {9, 6, 4}, {0, 6, 0}, {10, 6, 0}}) {
        KVBorderLineInfo line;
        line.style = style;
        line.width = width;
        EXPECT_EQ(KVHwp3TableWriter::BorderKind(line), kind) << style << " " << width;
    }
}

TEST(Hwp3TableExport, EdgesOneOrTwoUnitsApartAreMadeEqual)
{
    using Box = KVHwp3TableWriter::CellBox;
    // A two by two table with small gaps: the first column ends at 1000 and the second starts at
    // 1001, and the rows meet at 500 and 502. The left and top edges of the later cells are
    // expected to stay where they are, so a gap can be closed only by moving the edge of the cell
    // before.
    std::vector<Box> boxes{{0, 0, 1000, 500}, {1001, 0, 1000, 500}, {0, 502, 1000, 500}, {1001, 502, 999, 500}};
    KVHwp3TableWriter::SnapEdges(boxes);
    EXPECT_EQ(boxes[1].x, 1001);
    EXPECT_EQ(boxes[2].y, 502);
    EXPECT_EQ(boxes[3].x, 1001);
    // Three units apart stay apart.
    std::vector<Box> apart{{0, 0, 1000, 500}, {1003, 0, 1000, 500}};
    // This pins the tolerance: with a gap of three neither the left edge of the second box nor the
    // width of the first may change.
    KVHwp3TableWriter::SnapEdges(apart);
    EXPECT_EQ(apart[1].x, 1003);
    EXPECT_EQ(apart[0].width, 1000);
}

// The shade of a cell record is the fill of the cell frame's outline shape; a cell without a
// fill is white.
TEST(Hwp3TableExport, CellShadeFromTheFillOfItsOutline)
{
    // A fillKind of -1 means that the test attaches no outline shape at all, which is a different
    // path from an outline whose brush says no fill. Both must end in white, the second although
    // its colours are red.
    struct Case {
        const char* what;
        LONG fillKind;
        int8_t fillMode;
        COLORREF fore, back, expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"no outline", -1, 0, 0, 0, Rgb(255, 255, 255)},
             {"solid red", KVDBrush::kSolidOrPattern, 2, Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(255, 0, 0)},
             {"back colour solid", KVDBrush::kSolidOrPattern, 1, Rgb(0, 0, 0), Rgb(0, 0, 255), Rgb(0, 0, 255)},
             {"pattern on green", KVDBrush::kSolidOrPattern, 20, Rgb(0, 0, 0), Rgb(0, 128, 0), Rgb(0, 128, 0)},
             {"no fill", KVDBrush::kNoFill, 2, Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(255, 255, 255)}}) {
        KVHwp3Writer writer;
        KVFrame table;
        table.m_kind = frame_kind::kTable;
        CTableCell cell;
        cell.m_pFrame = new KVFrame;
        cell.m_pFrame->m_kind = frame_kind::kCellText;
        if (c.fillKind >= 0) {
            auto* outline = new KVTemplate;
            outline->m_brush.fillKind = c.fillKind;
            outline->m_brush.fillMode = c.fillMode;
            outline->m_brush.foreColor = c.fore;
            outline->m_brush.backColor = c.back;
            cell.m_pFrame->m_pOutlineShape = outline;
            // The frame holds the outline as a pointer together with a class tag, so both are set,
            // the tag taken from the object itself.
            cell.m_pFrame->m_outlineShapeTag = outline->m_classTag;
        }
        KVHwp3TableWriter tableWriter(writer, &table, 0);
        BYTE record[27];
        tableWriter.BuildCellRecord(cell, {0, 0, 100, 100}, record);
        // The expected colour goes through the same conversion as the writer's, so this test
        // checks which brush colour is chosen and not how a colour is turned into a word and a
        // shade. The word is stored low byte first at 2, the shade at 24.
        WORD colour = 0;
        BYTE shade = 0;
        RgbToHwpColor(c.expected, colour, shade);
        EXPECT_EQ(record[2] | (record[3] << 8), colour) << c.what;
        EXPECT_EQ(record[24], shade) << c.what;
    }
}

// The kind is judged from the content, not from a file name. The two BM cases differ only in
// length: four bytes are accepted and three are not, so a short buffer must give -1 and not a
// guess. Bytes that match nothing give -1 as well.
TEST(Hwp3PictureExport, PictureKindsFromTheirFirstBytes)
{
    struct Case {
        std::vector<BYTE> bytes;
        int kind;
    };
    const std::vector<Case> cases{
        {{0xFF, 0xD8, 0xFF, 0xE0}, 11},
        {{'G', 'I', 'F', '8', '9', 'a'}, 7},
        {{0xD7, 0xCD, 0xC6, 0x9A, 0}, 24},
        {{'B', 'M', 0, 0}, 0},
        {{40, 0, 0, 0, 1}, 0},
        {{0x89, 'P', 'N', 'G'}, 18},
        {{' ', ' ', '0', '\r', '\n', 'S', 'E', 'C', 'T', 'I', 'O', 'N'}, 5},
        {{'G', 'X', '2', 0}, 8},
        {{'B', 'M', 0}, -1},
        {{1, 2, 3, 4, 5}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KVHwp3PictureWriter::SniffPictureKind(c.bytes.data(), c.bytes.size()), c.kind);
    // A null pointer must be refused even when the length claims ten bytes.
    EXPECT_EQ(KVHwp3PictureWriter::SniffPictureKind(nullptr, 10), -1);
    std::string dxf = "AutoCAD Binary DXF\r\n";
    // The last two bytes are appended one by one because the string built from the literal would
    // stop at a zero. With them the mark is 22 bytes long, and it gives the same kind 5 as the
    // text form of DXF above.
    dxf.push_back('\x1A');
    dxf.push_back('\0');
    EXPECT_EQ(KVHwp3PictureWriter::SniffPictureKind(reinterpret_cast<const BYTE*>(dxf.data()), dxf.size()), 5);
}

TEST(Hwp3PictureExport, HatchesAndLineStyles)
{
    struct Case {
        int code;
        DWORD hatch;
    };
    // Each hatch value is 0x1000000 plus a number from 0 to 5. The codes do not follow the order
    // of those numbers, so the mapping cannot be replaced by an offset.
    for (auto [code, hatch] : std::initializer_list<Case>{{12, 0x1000002}, {25, 0x1000003}, {27, 0x1000001},
                                                          {31, 0x1000000}, {40, 0x1000004}, {3, 0x1000005}})
        EXPECT_EQ(KVHwp3PictureWriter::MapHatch(code), hatch) << code;
    // Pens 2 and 3 change places in the file's numbering, giving 2 and 1, while 4 and 5 simply
    // move down by one. Pens 1 and 6 both end as style 0.
    for (auto [pen, style] : std::initializer_list<std::pair<LONG, LONG>>{{1, 0}, {2, 2}, {3, 1}, {4, 3}, {5, 4}, {6, 0}})
        EXPECT_EQ(KVHwp3PictureWriter::MapLineStyle(pen), style) << pen;
}

TEST(Hwp3Export, EmptyDocumentLayout)
{
    const Bytes file = Write(NewBody());
    static const BYTE kSignature[30] = {0x48, 0x57, 0x50, 0x20, 0x44, 0x6F, 0x63, 0x75, 0x6D, 0x65,
                                        0x6E, 0x74, 0x20, 0x46, 0x69, 0x6C, 0x65, 0x20, 0x56, 0x33,
                                        0x2E, 0x30, 0x30, 0x20, 0x1A, 0x01, 0x02, 0x03, 0x04, 0x05};
    // The checks below read at fixed offsets up to kExtraAt, so a shorter file has to stop the
    // test here.
    ASSERT_GT(file.size(), kExtraAt);
    EXPECT_EQ(std::memcmp(file.data(), kSignature, 30), 0);
    const BYTE* info = file.data() + kDocInfoAt;
    for (size_t at : {28, 30, 70, 98})
        EXPECT_EQ(info[at], 1) << at;
    EXPECT_EQ(ReadLEWord(info, 100), 1);
    EXPECT_EQ(info[110], 0x29);
    EXPECT_EQ(info[124], 0);  // never compressed
    EXPECT_EQ(info[125], 1);
    // This word is the length of the extra block. StylesAt adds it to find the face names, and the
    // loop further down may start at kExtraAt because it is 0.
    EXPECT_EQ(ReadLEWord(info, 126), 0);
    EXPECT_EQ(ReadLEWord(info, 96), 0);
    EXPECT_EQ(ReadLEWord(info, 22), 0);
    for (size_t i = kSummaryAt; i < kExtraAt; ++i)
        ASSERT_EQ(file[i], 0) << i;
    // Seven face groups, each listing the font table.
    size_t at = kExtraAt;
    // The count of the first group is the reference for all seven. Each group is a count word
    // followed by 40 bytes a face.
    const WORD fonts = ReadLEWord(file.data(), at);
    EXPECT_GT(fonts, 0);
    for (int g = 0; g < 7; ++g) {
        EXPECT_EQ(ReadLEWord(file.data(), at), fonts) << g;
        at += 2 + 40 * size_t{fonts};
    }
    const size_t text = TextAt(file);
    // An empty text is just the terminator of the paragraph list, a header of 43 zero bytes,
    // followed by 8 more zero bytes that close the file. Other tests lean on the same ending when
    // they compare their position plus 8 with the file size.
    ASSERT_EQ(file.size(), text + 43 + 8);
    for (size_t i = text; i < file.size(); ++i)
        EXPECT_EQ(file[i], 0) << i;
}

TEST(Hwp3Export, PaperFollowsItsOrientation)
{
    // Millimetres to twips is mm * 1440 / 25.4, written with both factors times ten to stay in
    // integers: 297 mm is about 16838 twips.
    const LONG width = MulDiv(297, 1440 * 10, 254), height = MulDiv(210, 1440 * 10, 254);
    for (BYTE landscape : {BYTE(1), BYTE(0)}) {
        auto body = NewBody();
        KVPaperSize& paper = *body->m_bodyPages->GetAt(0)->m_paper;
        // The model keeps 297 by 210 in both passes and only the flag changes. For the upright
        // sheet the writer therefore has to exchange the two lengths, so that the word at 6 gets
        // the 210 mm side.
        paper.m_width = width;
        paper.m_height = height;
        paper.m_landscape = landscape;
        paper.m_kind = 2;
        const Bytes file = Write(std::move(body));
        const BYTE* info = file.data() + kDocInfoAt;
        EXPECT_EQ(info[4], 5);
        EXPECT_EQ(info[5], landscape);
        EXPECT_EQ(ReadLEWord(info, 6), Hwp(landscape ? width : height));
        EXPECT_EQ(ReadLEWord(info, 8), Hwp(landscape ? height : width));
    }
}

TEST(Hwp3Export, PaperKinds)
{
    // Paper kinds have their own numbers in the file. Kinds 0 and 9, outside the model's range
    // used here, fall back to 3, while 6 and 8 share 0.
    for (auto [model, hwp] : std::initializer_list<std::pair<BYTE, BYTE>>{
             {1, 8}, {2, 5}, {3, 6}, {4, 4}, {5, 7}, {6, 0}, {8, 0}, {0, 3}, {9, 3}}) {
        auto body = NewBody();
        body->m_bodyPages->GetAt(0)->m_paper->m_kind = model;
        EXPECT_EQ(Write(std::move(body))[kDocInfoAt + 4], hwp) << int(model);
    }
}

TEST(Hwp3Export, HeaderLengthFromTheHeaderAndTheMargin)
{
    // The header frame runs from 10 mm to 15 mm. With a top margin of 20 mm its length is what
    // lies between its top and the margin, 10 mm. With a margin of 10 mm that difference would be
    // 0, and the frame's own 5 mm are written.
    const LONG mm10 = MulDiv(10, 1440 * 10, 254), mm5 = MulDiv(5, 1440 * 10, 254), mm20 = MulDiv(20, 1440 * 10, 254);
    struct Case {
        LONG margin;
        WORD length;
    };
    // A margin below the header's bottom takes the header's height.
    for (auto [margin, length] : std::initializer_list<Case>{{mm20, Hwp(mm20 - mm10)}, {mm10, Hwp(mm5)}}) {
        auto body = NewBody();
        KVPage* page = body->m_bodyPages->GetAt(0);
        page->m_pageDef->topMargin = static_cast<WORD>(margin);
        page->m_objectList->AddFrame(
            docbuild::MakeTextFrame(frame_kind::kHeader, 1, RECT{1134, mm10, 10000, mm10 + mm5}, {{u"머리\n"}}),
            KVFrame::kNoOrder);
        const Bytes file = Write(std::move(body));
        // The distance from the paper's edge to the header is the frame's top and does not depend
        // on the margin.
        EXPECT_EQ(ReadLEWord(file.data(), kDocInfoAt + 10), Hwp(mm10));
        EXPECT_EQ(ReadLEWord(file.data(), kDocInfoAt + 18), length);
    }
}

TEST(Hwp3Export, LongFaceNameFillsItsField)
{
    auto body = NewBody();
    KVFontRecord record{};
    const std::u16string name = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";  // 32 units: the field's room
    // One unit of the 32 is left out so that the zeroed record still ends in a zero. The last
    // letter copied is then 'e' at index 30, which the check on the written field relies on.
    std::memcpy(record.logFont.lfFaceName, name.data(), 2 * std::min<size_t>(name.size(), 31));
    (*body->m_fonts)[0] = record;
    // A Korean face encodes to two bytes a character: 21 of them are 42 bytes.
    KVFontRecord korean{};
    const std::u16string hangul = u"가나다라마바사아자차카타파하가나다라마바사";
    // The 21 characters fit the model's field with room for the final zero. In the file they need
    // 42 bytes for a field of 40, so the name is cut and fills the field with no zero left, which
    // the last loop checks.
    std::memcpy(korean.logFont.lfFaceName, hangul.data(), 2 * hangul.size());
    (*body->m_fonts)[1] = korean;
    const Bytes file = Write(std::move(body));
    // Skips the count word of the first group; the faces follow at 40 bytes each, so the second
    // one starts at group + 40.
    const size_t group = kExtraAt + 2;
    EXPECT_EQ(file[group + 30], 'e');
    EXPECT_EQ(file[group + 31], 0);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_NE(file[group + 40 + i], 0) << i;
}

TEST(Hwp3Export, AtMost160StylesAndNamesFillTheirField)
{
    auto body = NewBody();
    while (body->m_styles->Count() < 200)
        body->m_styles->Add(new KVStyleAtt);
    // Twenty letters are exactly the room of the name field, so no closing zero is written after
    // them.
    body->m_styles->StyleAt(0)->m_name = u"ABCDEFGHIJKLMNOPQRST";
    const Bytes file = Write(std::move(body));
    const size_t styles = StylesAt(file);
    EXPECT_EQ(ReadLEWord(file.data(), styles), 160);
    EXPECT_EQ(std::memcmp(file.data() + styles + 2, "ABCDEFGHIJKLMNOPQRST", 20), 0);
    // TextAt works from the written count, so this also shows that 160 records of 238 bytes really
    // follow the count and not all 200.
    EXPECT_EQ(file.size(), TextAt(file) + 43 + 8);
}

TEST(Hwp3Export, TextUnitsOfTabsControlsAndLineFeeds)
{
    // Unit 7 is a control character that has no counterpart in the file; it becomes a blank
    // instead of being dropped, and so still counts as one unit.
    auto body = NewBody({{u"a\tb\x07\n"}});
    const Bytes file = Write(std::move(body));
    size_t at = TextAt(file);
    const auto paras = ReadParagraphs(file, at);
    ASSERT_EQ(paras.size(), 1u);
    const Paragraph& p = paras[0];
    EXPECT_EQ(p.units, 8);  // a, tab (4), b, blank, paragraph end
    EXPECT_TRUE(p.ownShape);
    EXPECT_EQ(p.segments, 1);
    EXPECT_EQ(ReadLEWord(p.segmentBytes.data(), 12), 10);
    // The tab is an eight-byte control: its code, four zero bytes and the code again. That is why
    // it counts as four of the eight units.
    const Bytes expected{'a', 0, 9, 0, 0, 0, 0, 0, 9, 0, 'b', 0, 32, 0, 13, 0};
    EXPECT_EQ(p.stream, expected);
    // The header word at 7 marks which controls the paragraph holds. The tab, code 9, sets bit 9,
    // and the note number below, code 18, sets bit 18.
    EXPECT_EQ(ReadLEDWord(p.header.data(), 7), 0x200u);
    EXPECT_EQ(at + 8, file.size());
}

TEST(Hwp3Export, NoteNumberTakesSixUnits)
{
    auto body = NewBody({{u"x\n"}});
    KVLine* line = BodyFrame(*body)->GetFirstLine();
    // The mark is put in front of the text as a node of its own kind, carrying the number 3 where
    // a text node carries its character.
    line->InsertNode(0, KVCharNode{node_kind::kNote, node_flag::kFootnoteMark, 0, 3});
    const Bytes file = Write(std::move(body));
    size_t at = TextAt(file);
    const auto paras = ReadParagraphs(file, at);
    ASSERT_EQ(paras.size(), 1u);
    EXPECT_EQ(paras[0].units, 8);
    // The number control takes four units: code 18, the type 1 for a footnote, the number 3 and
    // the code again. The writer adds a closing bracket (41) and a blank, which makes six, and
    // with x and the paragraph end the count is 8.
    const Bytes expected{18, 0, 1, 0, 3, 0, 18, 0, 41, 0, 32, 0, 'x', 0, 13, 0};
    EXPECT_EQ(paras[0].stream, expected);
    EXPECT_EQ(ReadLEDWord(paras[0].header.data(), 7), 0x40000u);
}

TEST(Hwp3Export, CharacterShapesOnlyWhenAttributesDiffer)
{
    auto body = NewBody();
    KVTextAtt bold;
    bold.SetDefault();
    bold.shape = text_shape::kBold;
    const WORD boldIndex = static_cast<WORD>(body->m_textAtts->FindOrAdd(bold));
    // The line "ab" has no line feed, so it joins the next one: the second paragraph has two
    // lines, hence two segments, and its attribute changes at the line break.
    docbuild::FillLines(BodyFrame(*body), {{u"one\n", 0}, {u"ab", 0}, {u"c\n", boldIndex}});
    const Bytes file = Write(std::move(body));
    size_t at = TextAt(file);
    const auto paras = ReadParagraphs(file, at);
    ASSERT_EQ(paras.size(), 2u);
    // One attribute: the shape in the header and no entries.
    EXPECT_EQ(paras[0].header[5], 0);
    // The character shape of 31 bytes starts at byte 12 of the header with its size; the default
    // size of 200 is written as 250.
    EXPECT_EQ(ReadLEWord(paras[0].header.data(), 12), 250);
    EXPECT_TRUE(paras[0].shapeEntries.empty());
    // Two: zeros in the header, a shape for the first unit and one where the run changes.
    const Paragraph& two = paras[1];
    EXPECT_EQ(two.header[5], 1);
    for (size_t i = 12; i < 43; ++i)
        EXPECT_EQ(two.header[i], 0) << i;
    // Each unit has an entry: a 0 followed by a 31-byte shape, or a single 1 for the same shape as
    // before. Here a takes 32 bytes, b one, c 32 and the paragraph end one. The shape of c
    // therefore starts at 34, after its flag at 33.
    ASSERT_EQ(two.shapeEntries.size(), 32u + 1 + 32 + 1);
    EXPECT_EQ(two.shapeEntries[0], 0);
    EXPECT_EQ(two.shapeEntries[32], 1);
    EXPECT_EQ(two.shapeEntries[33], 0);
    EXPECT_EQ(two.shapeEntries[33 + 1 + 26], 0x02);  // bold
    EXPECT_EQ(two.segments, 2);
    // The second paragraph has the same paragraph attribute and style: no shape of its own.
    EXPECT_FALSE(two.ownShape);
}

TEST(Hwp3Export, ParagraphWithoutItsEndGetsOne)
{
    auto body = NewBody({{u"tail"}});
    const Bytes file = Write(std::move(body));
    size_t at = TextAt(file);
    const auto paras = ReadParagraphs(file, at);
    ASSERT_EQ(paras.size(), 1u);
    EXPECT_EQ(paras[0].units, 5);
    EXPECT_EQ(paras[0].stream.back(), 0);
    // The stream ends with the code 13, low byte first, although the line came without a line
    // feed. The added end counts as a unit, which makes four letters 5.
    EXPECT_EQ(paras[0].stream[paras[0].stream.size() - 2], 13);
}

TEST(Hwp3Export, PageBreakAndColumnBreakFlags)
{
    auto body = NewBody({{u"a\n"}, {u"b\n"}, {u"c\n"}});
    KVLineList* lines = BodyFrame(*body)->GetLineList();
    const_cast<KVCharNode*>(lines->GetAt(1, nullptr)->GetLastNode())->flags = node_flag::kPageBreak;
    const_cast<KVCharNode*>(lines->GetAt(2, nullptr)->GetLastNode())->flags = node_flag::kColumnBreak;
    // The flags are assigned and not added, so if both indexes led to the same line the second
    // would have replaced the first. This guards the setup before anything is written.
    ASSERT_NE(lines->GetAt(1, nullptr), lines->GetAt(2, nullptr));
    const Bytes file = Write(std::move(body));
    size_t at = TextAt(file);
    const auto paras = ReadParagraphs(file, at);
    ASSERT_EQ(paras.size(), 3u);
    // Byte 6 of the header carries the break: 2 for a page, 1 for a column and 0 for none.
    EXPECT_EQ(paras[0].header[6], 2);
    EXPECT_EQ(paras[1].header[6], 1);
    EXPECT_EQ(paras[2].header[6], 0);
}

namespace {

// Ruby attributes: flags of the ruby byte (bit 0 base, 1 ruby text, 2 group start, 3 group end)
// and the ruby mode (0 and 1 stacked).
WORD RubyAtt(KVContents& body, BYTE flags, int mode = 0)
{
    KVTextAtt att;
    att.SetDefault();
    att.rubyFlags = flags;
    // The mode sits above the low twelve bits of the ruby word, so mode 2 is 0x2000. Nodes carry
    // the index returned here, and asking again for the same flags and mode can give the same
    // index.
    att.ruby = static_cast<WORD>(mode << 12);
    return static_cast<WORD>(body.m_textAtts->FindOrAdd(att));
}

// Puts the characters on the line as they are, one node each, so that every one can have its own
// ruby attribute. A line feed is just another node here; the caller has to set the line's
// paragraph-end flag itself.
void AddNodes(KVLine* line, std::u16string_view text, WORD att)
{
    for (char16_t c : text)
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, att, c});
}

struct WrittenRuby {
    WORD position = 0;
    std::u16string base, ruby;
};

// The ruby fields of a written character stream, in order.
std::vector<WrittenRuby> RubyFields(const Bytes& stream)
{
    // Steps over plain characters and simple controls and stops at code 5. Its head is eight
    // bytes: the code, a length of four bytes and the code again. Failures use EXPECT, since
    // googletest's fatal assertions cannot be used in a function that returns a value.
    std::vector<WrittenRuby> out;
    for (size_t at = 0; at + 2 <= stream.size();) {
        const WORD code = ReadLEWord(stream.data(), at);
        if (code != 5) {
            at += code < 32 && code != 13 ? 2 + ControlTail(code) : 2;
            continue;
        }
        const DWORD length = ReadLEDWord(stream.data(), at + 2);
        EXPECT_EQ(ReadLEWord(stream.data(), at + 6), 5);
        const BYTE* field = stream.data() + at + 8;
        EXPECT_EQ(ReadLEWord(field, 0), 1);  // field kind: ruby
        // The two byte counts stand in the fixed part of 46 bytes and include the closing zero
        // word: a base of two characters has 6. An empty text still has its 2 bytes.
        const DWORD a = ReadLEDWord(field, 34), b = ReadLEDWord(field, 38);
        EXPECT_EQ(length, 46 + a + b);
        WrittenRuby f;
        f.position = ReadLEWord(field, 6);
        auto text = [&](size_t from, DWORD bytes) {
            std::u16string s;
            for (size_t i = 0; i + 2 <= bytes; i += 2)
                s.push_back(static_cast<char16_t>(ReadLEWord(field, from + i)));
            EXPECT_TRUE(!s.empty() && s.back() == 0);  // each text ends with a zero word
            if (!s.empty())
                s.pop_back();
            return s;
        };
        f.base = text(46, a);
        f.ruby = text(46 + a, b);
        out.push_back(f);
        at += 8 + length;
    }
    return out;
}

}  // namespace

// The group's first base character writes the field with both texts; its other characters
// write nothing. Stacked ruby text drawn in mode 0 gives the position 1, mode 1 the position 0.
TEST(Hwp3Export, RubyGroupIsOneFieldOfItsBaseAndRubyText)
{
    for (const int mode : {0, 1}) {
        auto body = NewBody();
        KVLine* line = docbuild::MakeLine({u""});
        BodyFrame(*body)->GetLineList()->AddTail(line);
        AddNodes(line, u"a", 0);
        // 0x05 is a base character that opens the group, and 0x0A further down is a ruby character
        // that closes it. The mode is given to the ruby characters alone, so the written position
        // must come from them.
        AddNodes(line, u"가", RubyAtt(*body, 0x05));
        AddNodes(line, u"나", RubyAtt(*body, 0x01));
        AddNodes(line, u"x", RubyAtt(*body, 0x02, mode));
        AddNodes(line, u"y", RubyAtt(*body, 0x0A, mode));
        AddNodes(line, u"b\n", 0);
        // The nodes were added by hand, so the line is marked as the end of its paragraph here.
        line->m_flags[0] |= line_flag::kParaEnd;
        const Bytes file = Write(std::move(body));
        size_t at = TextAt(file);
        const auto paras = ReadParagraphs(file, at);
        ASSERT_EQ(paras.size(), 1u);
        const Paragraph& p = paras[0];
        EXPECT_EQ(p.units, 7) << mode;  // a, the field (4), b, paragraph end
        // Ruby does not follow the one-bit pattern of the tab and the note number: a control with
        // code 5 sets bits 8 and 10.
        EXPECT_EQ(ReadLEDWord(p.header.data(), 7), 0x500u);
        EXPECT_EQ(p.header[5], 1);
        const auto fields = RubyFields(p.stream);
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0].position, mode == 0 ? 1 : 0);
        EXPECT_EQ(fields[0].base, (std::u16string{static_cast<char16_t>(NodeCodeToHwp(u'가')),
                                                  static_cast<char16_t>(NodeCodeToHwp(u'나'))}));
        EXPECT_EQ(fields[0].ruby, u"xy");
        // a, the 8 bytes of the control's head, the 46 fixed bytes and the two texts, b, 13.
        ASSERT_EQ(p.stream.size(), 2 + 8 + 46 + 6 + 6 + 2 + 2);
        EXPECT_EQ(p.stream[0], 'a');
        EXPECT_EQ(ReadLEWord(p.stream.data(), p.stream.size() - 4), 'b');
        // The field's first unit carries the shape of the base character, its three others
        // none, and b its own again.
        ASSERT_EQ(p.shapeEntries.size(), 32u + 32 + 3 + 32 + 1);
        // The entry of a fills bytes 0 to 31, the first unit of the field 32 to 63, its other
        // three units 64 to 66, and the flag of b stands at 67.
        EXPECT_EQ(p.shapeEntries[32], 0);
        EXPECT_EQ(Bytes(p.shapeEntries.begin() + 64, p.shapeEntries.begin() + 68), (Bytes{1, 1, 1, 0}));
    }
}

// A group goes on over the lines of its paragraph; a group whose end mark is missing ends where
// the next group starts, each writing its own texts; a ruby group in a mode drawn beside its
// base (2) keeps its ruby text as characters.
TEST(Hwp3Export, RubyGroupsOverLinesAndWithoutTheirEnd)
{
    auto body = NewBody();
    KVLineList* lines = BodyFrame(*body)->GetLineList();
    KVLine* first = docbuild::MakeLine({u""});
    KVLine* second = docbuild::MakeLine({u""});
    // Only the second line ends the paragraph, so both lines are written as one with two segments,
    // and the first group spans them.
    second->m_flags[0] = line_flag::kParaEnd;
    lines->AddTail(first);
    lines->AddTail(second);
    AddNodes(first, u"가", RubyAtt(*body, 0x05));
    AddNodes(first, u"나", RubyAtt(*body, 0x01));
    AddNodes(second, u"x", RubyAtt(*body, 0x0A));
    AddNodes(second, u"다", RubyAtt(*body, 0x05));
    AddNodes(second, u"y", RubyAtt(*body, 0x02));  // no end mark
    AddNodes(second, u"라", RubyAtt(*body, 0x05));
    AddNodes(second, u"z", RubyAtt(*body, 0x0A, 2));
    AddNodes(second, u"\n", 0);
    const Bytes file = Write(std::move(body));
    size_t at = TextAt(file);
    const auto paras = ReadParagraphs(file, at);
    ASSERT_EQ(paras.size(), 1u);
    // Three fields of four units each, then z as a plain character and the paragraph end: 14
    // units.
    EXPECT_EQ(paras[0].units, 4 + 4 + 4 + 1 + 1);
    EXPECT_EQ(paras[0].segments, 2);
    const auto fields = RubyFields(paras[0].stream);
    ASSERT_EQ(fields.size(), 3u);
    const auto hwp = [](std::u16string_view s) {
        std::u16string out;
        for (char16_t c : s)
            out.push_back(static_cast<char16_t>(NodeCodeToHwp(c)));
        return out;
    };
    EXPECT_EQ(fields[0].base, hwp(u"가나"));
    EXPECT_EQ(fields[0].ruby, u"x");
    EXPECT_EQ(fields[1].base, hwp(u"다"));
    EXPECT_EQ(fields[1].ruby, u"y");
    EXPECT_EQ(fields[2].base, hwp(u"라"));
    // The third group still becomes a field, with an empty ruby text, because its z is kept in the
    // stream, as the last check shows.
    EXPECT_EQ(fields[2].ruby, u"");
    EXPECT_EQ(ReadLEWord(paras[0].stream.data(), paras[0].stream.size() - 4), 'z');
}
