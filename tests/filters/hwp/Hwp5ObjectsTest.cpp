// HWP 5.0 objects in the text: tables with their cells, text boxes with their outline shapes,
// captions, pictures; every text inside them reaches the model, and the text around them stays
// in step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "imaging/KVImgObj.h"
#include "tables/CTable.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"
#include "tests/filters/hwp/Hwp5StoryText.h"

using namespace hwp5test;

namespace {

// Joins the codes of all nodes of a line, control codes and the paragraph mark included. Expected
// strings therefore end in "\n", and an object code that was left as a plain character shows up in
// them.
CString Text(const KVLine* line)
{
    CString text;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        text += static_cast<WCHAR>(line->GetNode(i)->Code());
    return text;
}

// The object header of a control: attribute, offsets, size, order and margins.
Bytes ObjectBody(const char (&id)[5], DWORD width, DWORD height, DWORD attribute = 1, DWORD order = 0)
{
    ByteWriter w;
    // Bit 0, set by default, places the object in the text, so its anchor is found as a node of
    // the line.
    w.U32(attribute);
    w.U32(0);
    w.U32(0);
    w.U32(width);
    w.U32(height);
    w.U32(order);
    w.Zeros(12);
    return CtrlBody(id, w.Take());
}

// The row count is the size of cellsPerRow, and the cells of each row follow as one WORD each: {2,
// 1} writes 2 rows, then 2 and 1. Nothing here ties these numbers to the cell headers written
// afterwards, which lets a test make the two disagree.
Bytes TableBody(std::vector<WORD> cellsPerRow, WORD columns)
{
    ByteWriter w;
    w.U32(0);
    w.U16(static_cast<WORD>(cellsPerRow.size()));
    w.U16(columns);
    w.Zeros(10);
    for (WORD c : cellsPerRow)
        w.U16(c);
    w.U16(1);
    return w.Take();
}

// The tests fill this by position, so the order of the members matters: {1, 0, 4000, 1000, 1, 2}
// is the cell in column 1 of row 0, 4000 by 1000 HWP units, one column wide and two rows high.
struct Cell {
    WORD column, row;
    DWORD width, height;
    WORD columnSpan = 1, rowSpan = 1;
    DWORD attribute = 0;
    // Written once for the top and once for the bottom, so a value of 141 adds 282 HWP units to
    // the height a cell needs.
    WORD topAndBottomMargin = 0;  // each
};

// The list header of a cell: the number of paragraphs that follow it, then place, spans, size,
// margins and border fill. The paragraph count has to match what the caller appends after it.
Bytes CellHeader(const Cell& c, DWORD paragraphs = 1, WORD borderFill = 1)
{
    ByteWriter w;
    w.U32(paragraphs);
    w.U32(c.attribute);
    w.U16(c.column);
    w.U16(c.row);
    w.U16(c.columnSpan);
    w.U16(c.rowSpan);
    w.U32(c.width);
    w.U32(c.height);
    w.Zeros(4);
    w.U16(c.topAndBottomMargin);
    w.U16(c.topAndBottomMargin);
    // Fill numbers count from 1: 1 is the fill with thin lines and 2 the white one without lines,
    // both written by Begin.
    w.U16(borderFill);
    w.Zeros(4);
    return w.Take();
}

// The common part of a SHAPE_COMPONENT of a top-level object, then line and fill information.
Bytes ShapeComponentBody(const char (&id)[5], DWORD width, DWORD height)
{
    ByteWriter w;
    w.U32(CtrlId("gso "));
    w.U32(CtrlId(id));
    w.I32(0);
    w.I32(0);
    w.U16(0);
    w.U16(1);
    // The size is written twice with the same values, so the shape is as large as it was made and
    // nothing scales it.
    w.U32(width);
    w.U32(height);
    w.U32(width);
    w.U32(height);
    w.U32(0);
    w.U16(0);
    w.I32(0);
    w.I32(0);
    w.U16(0);
    w.Zeros(48);
    w.U32(0);   // line colour
    w.I32(0);   // thickness
    w.U32(1);   // line attribute
    w.U8(0);
    w.U32(0);   // no fill
    return w.Take();
}

// The direction picks the side of the object: 0 left, 1 right, 2 top, 3 bottom. As with cells, the
// paragraph count must match the paragraphs the caller appends.
Bytes CaptionHeader(DWORD paragraphs, DWORD direction, DWORD width)
{
    ByteWriter w;
    w.U32(paragraphs);
    w.U32(0);
    w.U32(direction);
    w.U32(width);
    w.U16(850);
    w.U32(width);
    return w.Take();
}

// Bit 5 of the attribute centres the text vertically in the box; the test that passes 0x20 reads
// this back from the frame's flags.
Bytes TextBoxHeader(DWORD paragraphs, DWORD attribute)
{
    ByteWriter w;
    w.U32(paragraphs);
    w.U32(attribute);
    for (WORD m : {283, 283, 141, 141})
        w.U16(m);
    w.U32(0);
    return w.Take();
}

// Only the roundness differs between cases. The test sees it in the type of the outline shape: 200
// for roundness 0, 207 for 20.
Bytes RectangleBody(BYTE roundness)
{
    ByteWriter w;
    w.U8(roundness);
    w.Zeros(32);
    return w.Take();
}

// Runs the reader on record streams built in memory, without files. A test adds records to
// m_section, calls Read, and then looks at the lines and frames in the reader's m_body. Tests that
// go through several cases call Begin before each one, so that nothing of the last case remains in
// the section or the model.
class Hwp5ObjectsTest : public ::testing::Test {
protected:
    Hwp5ObjectsTest() { Begin(); }

    // A new reader of a document information with border fill 1 (thin lines on every side) and
    // 2 (no lines, a white solid fill), and a new section.
    void Begin()
    {
        Bytes info = StandardDocInfo();
        const BYTE lines[4] = {1, 1, 1, 1};
        // The order of these two records gives the fills their numbers, which the cell headers
        // refer to; swapping them would swap the borders the tests expect.
        Record(info, 20, 1, BorderFillBody(lines, 1, 0x000000));
        const BYTE none[4] = {0, 0, 0, 0};
        Record(info, 20, 1, BorderFillBody(none, 0, 0, LONG{-1}, 0xFFFFFF));
        m_reader = std::make_unique<KVHwp5Reader>();
        // The contents that ConvertDocInfo and ReadSection fill must be in place before either of
        // them runs.
        m_reader->m_body = std::make_unique<KVContents>();
        m_reader->SetCurrentStream(info);
        EXPECT_TRUE(m_reader->ConvertDocInfo());
        m_section = SectionBuilder{};
        m_section.SectionStart(PageDef{}, OneColumn());
    }

    // Switches the reader from the document information to the section, so Begin must have run
    // before. A failed assertion ends only this function and not the test that called it.
    void Read()
    {
        m_reader->SetCurrentStream(m_section.bytes);
        ASSERT_TRUE(m_reader->ReadSection());
    }
    // Lists the lines of the first frame on the first page without the very first line, which
    // belongs to the paragraph that SectionStart writes. Index 0 is thus the first line of what
    // the test itself added.
    std::vector<const KVLine*> BodyLines()
    {
        std::vector<const KVLine*> lines;
        const KVLineList* list = m_reader->m_body->m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
        for (KVLine* line = list->GetHead(); line; line = list->GetNext(line))
            if (line != list->GetHead())
                lines.push_back(line);
        return lines;
    }
    // Finds the frame anchored at a node of the line, whose value is the frame number. Nodes count
    // from 0 and characters take one each: after "표" the table is node 1. A number without a frame
    // gives null, which the callers check before they use the result.
    KVFrame* Anchored(const KVLine* line, int node)
    {
        const KVCharNode* n = line->GetNode(node);
        EXPECT_EQ(n->kind, node_kind::kAnchor);
        return m_reader->m_body->m_bodyFrames->FindByNumber(n->value);
    }
    // Collects the text of a frame and of what it holds, in story order. Spaces do not appear in
    // it, so "표 설명" is compared as "표설명".
    std::u16string StoryText(const KVFrame* frame)
    {
        storytext::Walker w;
        w.anchored = m_reader->m_body->m_bodyFrames.get();
        std::u16string out;
        w.Frame(frame, out);
        return out;
    }
    // A table of cells, each holding one paragraph of its text, after the paragraph "표".
    void Table(const std::vector<WORD>& cellsPerRow, WORD columns, const std::vector<Cell>& cells,
               const std::vector<std::u16string>& texts, WORD borderFill = 1)
    {
        // The records must come in this order: the paragraph with code 11, the object header, the
        // TABLE record, then for each cell its list header and its paragraphs. The loop runs over
        // cells, so texts needs an entry for each of them.
        m_section.Paragraph(u"표" + Control(11, CtrlId("tbl ")) + u"끝");
        m_section.ControlRecord(ObjectBody("tbl ", 8000, 2000));
        m_section.ControlData(77, TableBody(cellsPerRow, columns));
        for (size_t i = 0; i < cells.size(); ++i) {
            m_section.ControlData(72, CellHeader(cells[i], 1, borderFill));
            SectionBuilder text = m_section.Nested();
            text.Paragraph(texts[i]);
            // Nested returns a builder with bytes of its own, so they have to be appended here,
            // right behind the cell's header; otherwise the header would announce a paragraph that
            // never comes.
            m_section.bytes.insert(m_section.bytes.end(), text.bytes.begin(), text.bytes.end());
        }
    }

    // Owns the whole model through m_body. Begin replaces it, so lines and frames taken from an
    // earlier reader must not be used after that.
    std::unique_ptr<KVHwp5Reader> m_reader;
    SectionBuilder m_section;
};

}  // namespace

TEST_F(Hwp5ObjectsTest, ATableBecomesATableFrameWithItsCellsAndTheirText)
{
    Table({2, 2}, 2, {{0, 0, 4000, 1000}, {1, 0, 4000, 1000}, {0, 1, 4000, 1000}, {1, 1, 4000, 0}},
          {u"A0", u"B0", u"A1", u"B1"});
    m_section.Paragraph(u"다음");
    Read();
    const auto lines = BodyLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Text(lines[1]), CString(u"다음\n"));
    // The four nodes are "표", the table's anchor, "끝" and the paragraph mark: the table takes a
    // single node, and the text behind it keeps its place.
    ASSERT_EQ(lines[0]->GetNodeCount(), 4);
    KVFrame* frame = Anchored(lines[0], 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_kind, frame_kind::kTable);
    auto* table = dynamic_cast<CTable*>(frame->m_pContent);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), 2);
    // Cells of 4000 x 1000 HWP units are 800 x 200 twips; the height 0 of the last cell counts
    // as 282 units but its row is the first cell's.
    struct Expect { int row, cell; RECT rect; const char16_t* text; };
    for (const Expect& e : {Expect{0, 0, {0, 0, 800, 200}, u"A0\n"}, Expect{0, 1, {800, 0, 1600, 200}, u"B0\n"},
                            Expect{1, 0, {0, 200, 800, 400}, u"A1\n"}, Expect{1, 1, {800, 200, 1600, 400}, u"B1\n"}}) {
        CTableCell* cell = table->GetRow(e.row)->GetCell(e.cell);
        ASSERT_NE(cell, nullptr);
        KVFrame* cf = cell->m_pFrame;
        EXPECT_EQ(cf->m_kind, frame_kind::kCellText);
        // Cell and frame point at each other; this checks the way back from the frame.
        EXPECT_EQ(cf->m_pCell, cell);
        EXPECT_EQ(cf->m_rect.left, e.rect.left) << CString(e.text).ToUtf8();
        EXPECT_EQ(cf->m_rect.top, e.rect.top) << CString(e.text).ToUtf8();
        EXPECT_EQ(cf->m_rect.right, e.rect.right) << CString(e.text).ToUtf8();
        EXPECT_EQ(cf->m_rect.bottom, e.rect.bottom) << CString(e.text).ToUtf8();
        EXPECT_EQ(Text(cf->GetFirstLine()), CString(e.text));
        EXPECT_EQ(cell->m_borders.Line(KVCellBorders::kLeft).style, 1);
    }
    EXPECT_EQ(frame->m_rect.right, 1600);
    EXPECT_EQ(frame->m_rect.bottom, 400);
}

TEST_F(Hwp5ObjectsTest, RowsGrowToTheTextOfTheirCellsAboveTheStoredHeights)
{
    // Stored cell heights are the least ones: a row is as high as its tallest cell's last line
    // (its place and height) with the cell's inner margins; a cell spanning rows grows the last
    // of them. HWP units, 5 to a twip.
    struct Case {
        const char* name;
        std::vector<WORD> cellsPerRow;
        std::vector<Cell> cells;
        std::vector<std::vector<std::pair<DWORD, DWORD>>> lines;  // per cell: (y, height)
        std::vector<LONG> rowTops;  // twips, with the table's bottom last
    };
    // In the second case the taller cell ends at 1600 + 1000, plus margins of 2 x 141: 2882 units,
    // or 576 twips; the next row adds 2000 units, giving 976. In the third the spanning cell needs
    // 6400 + 1000 = 7400 units, or 1480 twips; the first row keeps its 200 and the second takes
    // the other 1280.
    const Case cases[] = {
        {"stored heights hold", {1, 1}, {{0, 0, 4000, 2000}, {0, 1, 4000, 2000}}, {{{0, 1000}}, {{0, 1000}}}, {0, 400, 800}},
        {"the taller cell of a row", {2, 1},
         {{0, 0, 4000, 282, 1, 1, 0, 141}, {1, 0, 4000, 282, 1, 1, 0, 141}, {0, 1, 4000, 2000}},
         {{{0, 1000}}, {{0, 1000}, {1600, 1000}}, {{0, 1000}}},
         {0, 576, 976}},
        {"a spanning cell grows its last row", {2, 1},
         {{0, 0, 4000, 1000}, {1, 0, 4000, 1000, 1, 2}, {0, 1, 4000, 1000}},
         {{{0, 1000}}, {{0, 1000}, {6400, 1000}}, {{0, 1000}}},
         {0, 200, 1480}},
    };
    for (const Case& c : cases) {
        Begin();
        m_section.Paragraph(u"표" + Control(11, CtrlId("tbl ")));
        m_section.ControlRecord(ObjectBody("tbl ", 8000, 2000));
        m_section.ControlData(77, TableBody(c.cellsPerRow, 2));
        for (size_t i = 0; i < c.cells.size(); ++i) {
            m_section.ControlData(72, CellHeader(c.cells[i]));
            SectionBuilder text = m_section.Nested();
            const auto& l = c.lines[i];
            // Writes one or two lines for a cell; a third one in the table of cases would be left
            // out.
            if (l.size() == 1)
                text.ParagraphAt(u"a", {l[0]});
            else
                text.ParagraphAt(u"a", {l[0], l[1]});
            m_section.bytes.insert(m_section.bytes.end(), text.bytes.begin(), text.bytes.end());
        }
        Read();
        KVFrame* frame = Anchored(BodyLines()[0], 1);
        ASSERT_NE(frame, nullptr) << c.name;
        auto* table = dynamic_cast<CTable*>(frame->m_pContent);
        ASSERT_NE(table, nullptr) << c.name;
        // The first cell of a row stands at the row's top, so one cell is enough to check each
        // row.
        for (int r = 0; r < table->GetRowCount(); ++r)
            EXPECT_EQ(table->GetRow(r)->GetCell(0)->m_pFrame->m_rect.top, c.rowTops[static_cast<size_t>(r)])
                << c.name << " row " << r;
        // The object header says 2000 units, which is 400 twips, in every case. The expected
        // bottoms of 800, 976 and 1480 show that the rows decide the height of the frame.
        EXPECT_EQ(frame->m_rect.bottom, c.rowTops.back()) << c.name;
    }
}

TEST_F(Hwp5ObjectsTest, SpansHeaderRowsAndFillsOfCells)
{
    // Bit 18 of the attribute marks a cell of a header row. Rows 0 and 1 each have it on their
    // first cell, and the other cell of row 1 does not, so one marked cell is enough to make the
    // title row count 2.
    Cell wide{0, 0, 8000, 1000, 2, 1, 1u << 18};
    Cell second{0, 1, 4000, 1000, 1, 1, 1u << 18};
    Table({1, 2, 2}, 2, {wide, second, {1, 1, 4000, 1000}, {0, 2, 4000, 1000}, {1, 2, 4000, 1000}},
          {u"머리", u"a", u"b", u"c", u"d"}, 2);
    Read();
    KVFrame* frame = Anchored(BodyLines()[0], 1);
    ASSERT_NE(frame, nullptr);
    auto* table = dynamic_cast<CTable*>(frame->m_pContent);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_titleRowCount, 2);
    const KVFrame* spanning = table->GetRow(0)->GetCell(0)->m_pFrame;
    // The cell spans both columns: 8000 units are 1600 twips, the full width of the table.
    EXPECT_EQ(spanning->m_rect.right, 1600);
    // A white solid fill is the cell frame's outline shape; the sides without lines have none.
    ASSERT_NE(spanning->m_pOutlineShape, nullptr);
    EXPECT_EQ(table->GetRow(0)->GetCell(0)->m_borders.Line(KVCellBorders::kTop).style, 0);
    EXPECT_EQ(StoryText(frame), u"머리abcd");
}

TEST_F(Hwp5ObjectsTest, ATableCaptionKeepsItsTextBesideTheTable)
{
    m_section.Paragraph(u"x" + Control(11, CtrlId("tbl ")));
    m_section.ControlRecord(ObjectBody("tbl ", 4000, 1000));
    // Captions and cells use the same record tag, 72. What makes this one a caption is its place
    // before the TABLE record; written after it, it would stand where the first cell is expected.
    m_section.ControlData(72, CaptionHeader(1, 3, 4000));
    SectionBuilder caption = m_section.Nested();
    caption.Paragraph(u"표 설명");
    m_section.bytes.insert(m_section.bytes.end(), caption.bytes.begin(), caption.bytes.end());
    m_section.ControlData(77, TableBody({1}, 1));
    m_section.ControlData(72, CellHeader({0, 0, 4000, 1000}));
    SectionBuilder cell = m_section.Nested();
    cell.Paragraph(u"칸");
    m_section.bytes.insert(m_section.bytes.end(), cell.bytes.begin(), cell.bytes.end());
    Read();
    const KVLine* line = BodyLines()[0];
    ASSERT_EQ(line->GetNodeCount(), 4);  // x, the table, its caption, the paragraph mark
    KVFrame* table = Anchored(line, 1);
    // The caption is a frame of its own, anchored right behind the table, and not a part of the
    // table's frame.
    KVFrame* captionFrame = Anchored(line, 2);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(captionFrame, nullptr);
    EXPECT_EQ(captionFrame->m_kind, frame_kind::kTextFrame);
    EXPECT_EQ(StoryText(table), u"칸");
    EXPECT_EQ(StoryText(captionFrame), u"표설명");
}

// A caption stands on the side of the table its header names, 850 HWP units (170 twips) away:
// above and below as wide as the table, at the left and the right in its own width from the
// table's top, never over the table.
TEST_F(Hwp5ObjectsTest, ATableCaptionStandsOnTheSideItsHeaderNames)
{
    struct Case {
        const char* name;
        DWORD direction;
    };
    // Each case begins anew, since the position of the caption is checked against the table of the
    // same reader.
    for (const Case& c : {Case{"left", 0}, Case{"right", 1}, Case{"top", 2}, Case{"bottom", 3}}) {
        Begin();
        m_section.Paragraph(u"x" + Control(11, CtrlId("tbl ")));
        m_section.ControlRecord(ObjectBody("tbl ", 4000, 1000));
        // Two paragraphs are announced and two follow. The width of 2000 units, 400 twips, differs
        // from the table's 800, so the checks can tell which of the two widths the caption took.
        m_section.ControlData(72, CaptionHeader(2, c.direction, 2000));
        SectionBuilder caption = m_section.Nested();
        caption.Paragraph(u"표 설명");
        caption.Paragraph(u"둘째 줄");
        m_section.bytes.insert(m_section.bytes.end(), caption.bytes.begin(), caption.bytes.end());
        m_section.ControlData(77, TableBody({1}, 1));
        m_section.ControlData(72, CellHeader({0, 0, 4000, 1000}));
        SectionBuilder cell = m_section.Nested();
        cell.Paragraph(u"칸");
        m_section.bytes.insert(m_section.bytes.end(), cell.bytes.begin(), cell.bytes.end());
        Read();
        const KVLine* line = BodyLines()[0];
        ASSERT_EQ(line->GetNodeCount(), 4) << c.name;
        const KVFrame* table = Anchored(line, 1);
        const KVFrame* captionFrame = Anchored(line, 2);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(captionFrame, nullptr);
        EXPECT_EQ(StoryText(captionFrame), u"표설명둘째줄") << c.name;
        const RECT t = table->m_rect, r = captionFrame->m_rect;
        EXPECT_EQ(t.right - t.left, 800) << c.name;
        EXPECT_GT(r.bottom - r.top, 0) << c.name;
        switch (c.direction) {
        case 0:
            EXPECT_EQ(r.right, t.left - 170) << c.name;
            EXPECT_EQ(r.right - r.left, 400) << c.name;
            EXPECT_EQ(r.top, t.top) << c.name;
            break;
        case 1:
            EXPECT_EQ(r.left, t.right + 170) << c.name;
            EXPECT_EQ(r.right - r.left, 400) << c.name;
            EXPECT_EQ(r.top, t.top) << c.name;
            break;
        case 2:
            EXPECT_EQ(r.bottom, t.top - 170) << c.name;
            EXPECT_EQ(r.left, t.left) << c.name;
            EXPECT_EQ(r.right, t.right) << c.name;
            break;
        // Direction 3, below the table.
        default:
            EXPECT_EQ(r.top, t.bottom + 170) << c.name;
            EXPECT_EQ(r.left, t.left) << c.name;
            EXPECT_EQ(r.right, t.right) << c.name;
            break;
        }
        // The caption and the table share no area.
        const bool apart = r.right <= t.left || r.left >= t.right || r.bottom <= t.top || r.top >= t.bottom;
        EXPECT_TRUE(apart) << c.name;
    }
}

TEST_F(Hwp5ObjectsTest, ARectangleWithATextBoxIsATextFrameWithAnOutlineAndItsCaption)
{
    for (BYTE roundness : {0, 20}) {
        Begin();
        m_section.Paragraph(Control(11, CtrlId("gso ")));
        m_section.ControlRecord(ObjectBody("gso ", 10000, 5000));
        m_section.ControlData(72, CaptionHeader(1, 3, 10000));
        SectionBuilder caption = m_section.Nested();
        caption.Paragraph(u"그림 캡션");
        m_section.bytes.insert(m_section.bytes.end(), caption.bytes.begin(), caption.bytes.end());
        m_section.ControlData(76, ShapeComponentBody("$rec", 10000, 5000));
        // The text box's list header and the rectangle record are written at level 3, beneath the
        // shape component they belong to. The caption's header has the same tag but is written as
        // data of the control, ahead of the shape component.
        Record(m_section.bytes, 72, 3, TextBoxHeader(1, 0x20));
        SectionBuilder box = m_section.Nested();
        // The paragraphs of the text box go at the level of their list header, so the level that
        // Nested chose is replaced.
        box.level = 3;
        box.Paragraph(u"글상자");
        m_section.bytes.insert(m_section.bytes.end(), box.bytes.begin(), box.bytes.end());
        Record(m_section.bytes, 79, 3, RectangleBody(roundness));
        m_section.Paragraph(u"뒤");
        Read();
        const auto lines = BodyLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(Text(lines[1]), CString(u"뒤\n"));
        // A shape with a caption becomes one group with a single anchor, unlike a table, whose
        // caption has an anchor of its own. The caption is the first member and the text box the
        // last, which is why the box is taken from the tail and the caption's text comes first in
        // the story.
        KVFrame* group = Anchored(lines[0], 0);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->m_kind, frame_kind::kGroup);
        ASSERT_EQ(group->GetMemberList()->GetCount(), 2);
        const KVFrame* box2 = group->GetMemberList()->GetTail();
        EXPECT_EQ(box2->m_kind, frame_kind::kTextFrame);
        auto* outline = dynamic_cast<const KVTemplate*>(box2->m_pOutlineShape);
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->GetShapeType(), roundness ? 207 : 200);
        // A shape of the basic family, with its outline built.
        EXPECT_NE(dynamic_cast<const KVBorder*>(outline), nullptr);
        EXPECT_GT(outline->m_outline.GetSize(), 0);
        // The shape's line (solid, thickness code 0) is the outline's pen; it has no fill.
        EXPECT_EQ(outline->m_pen.style, 1);
        // The thinnest line still gets a pen with a width, 5, and not 0.
        EXPECT_EQ(outline->m_pen.width, 5);
        EXPECT_EQ(outline->m_brush.fillKind, KVDBrush::kNoFill);
        // Attribute bit 5: centred.
        EXPECT_EQ((box2->m_flags[0] >> 2) & 3, 1);
        EXPECT_EQ(StoryText(group), u"그림캡션글상자");
    }
}

// When the table can't be built, its code stays in the line as an ordinary character, no frame is
// left in the model, and reading goes on with the next paragraph.
TEST_F(Hwp5ObjectsTest, DamagedTablesLeaveThePlainCodeAndTheTextAfterThem)
{
    struct Case {
        const char* what;
        Bytes table;
        bool cell;
    };
    // An empty body means that no TABLE record is written at all. The second case announces three
    // cells and gives none; the third announces one cell, but a record with tag 87 stands where
    // its list header, tag 72, should be.
    for (const Case& c : {Case{"no TABLE record", {}, false}, Case{"a row count without cells", TableBody({3}, 2), false},
                          Case{"a cell header of another record", TableBody({1}, 1), true}}) {
        Begin();
        m_section.Paragraph(u"a" + Control(11, CtrlId("tbl ")) + u"b");
        m_section.ControlRecord(ObjectBody("tbl ", 8000, 2000));
        if (!c.table.empty())
            m_section.ControlData(77, c.table);
        if (c.cell)
            m_section.ControlData(87, Bytes(10, 0));
        m_section.Paragraph(u"다음");
        Read();
        const auto lines = BodyLines();
        ASSERT_EQ(lines.size(), 2u) << c.what;
        // Code 11 is "\x0B". The literal is split after it because the "b" that follows is a hex
        // digit and would be read as part of the escape.
        EXPECT_EQ(Text(lines[0]), CString(u"a\x0B" u"b\n")) << c.what;
        EXPECT_EQ(Text(lines[1]), CString(u"다음\n")) << c.what;
        // A frame begun for the damaged table must not stay behind in the list, where no node
        // would refer to it.
        EXPECT_TRUE(m_reader->m_body->m_bodyFrames->IsEmpty()) << c.what;
    }
}

TEST_F(Hwp5ObjectsTest, CellsOfHugeSizesStayInsideTheCoordinateRange)
{
    // The first table announces one cell but is given two, the second announces both. 0xF0000000
    // units are 805306368 twips, a negative number if read as signed, and two such cells side by
    // side exceed 32 bits while still in HWP units.
    Table({1}, 2, {{0, 0, 0xF0000000u, 0xF0000000u}, {1, 0, 0xF0000000u, 0xF0000000u}}, {u"a", u"b"});
    Table({2}, 2, {{0, 0, 0xF0000000u, 0xF0000000u}, {1, 0, 0xF0000000u, 0xF0000000u}}, {u"a", u"b"});
    // So high a table makes more pages than a document may have: the section ends there.
    m_reader->SetCurrentStream(m_section.bytes);
    // Called directly and not through Read, which asserts success; this section need not be read
    // to its end.
    m_reader->ReadSection();
    // Every frame in the list is checked on all four sides and in both directions, since an
    // overflow could also turn a coordinate negative.
    for (KVFrame* f = m_reader->m_body->m_bodyFrames->GetHead(); f; f = m_reader->m_body->m_bodyFrames->GetNext(f)) {
        for (LONG v : {f->m_rect.left, f->m_rect.top, f->m_rect.right, f->m_rect.bottom}) {
            EXPECT_LE(v, kHwpMaxCoordinate);
            EXPECT_GE(v, -kHwpMaxCoordinate);
        }
    }
}
