// Where HWP 5.0 objects land on the page: the alignment and offset of an object anchored to the
// paper or the page become anchor offsets and the rectangle they give, in a table of cases and
// in the real file of every alignment, laid out with each object on its own page; and the small
// picture of the real sample file arrives with its data at its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "imaging/KVImgItem.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/dib/PackedDib.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp5LaidOut.h"
#include "tests/filters/hwp/HwpImportSupport.h"

namespace {

// The attribute of an object header: vertical reference and alignment, horizontal reference
// and alignment, in front of the text; bit 0 places it in the text.
DWORD Attribute(int vref, int valign, int href, int halign, bool inText = false)
{
    return DWORD(inText ? 1 : 0) | DWORD(vref) << 3 | DWORD(valign) << 5 | DWORD(href) << 8 |
           DWORD(halign) << 10 | DWORD(6) << 20;
}

constexpr int kPaper = 0, kPage = 1, kColumn = 2, kParagraph = 2, kParagraphH = 3;
constexpr int kNear = 0, kCentre = 1, kFar = 2, kInside = 3, kOutside = 4;

// A4 with side margins of 1134 twips, a top margin of 1134 over a header area of 850 and a
// bottom margin of 850 under a footer area of 850: the text area runs from (1134, 1984) to
// (10772, 15138), 9638 by 13154 twips.
void SetA4Page(KVHwp5Reader& reader)
{
    Hwp5PageSetup& page = reader.m_page;
    page.paperWidth = 11906;
    page.paperHeight = 16838;
    page.leftMargin = page.rightMargin = 1134;
    page.topMargin = 1134;
    page.headerLength = 850;
    page.bottomMargin = 850;
    page.footerLength = 850;
}

// The header of a 2000 by 1000 twips object at an offset given in twips.
Hwp5ObjectHeader Header(DWORD attribute, LONG x, LONG y)
{
    Hwp5ObjectHeader header;
    header.attribute = attribute;
    header.horizontalOffset = x * 5;
    header.verticalOffset = y * 5;
    header.width = 2000 * 5;
    header.height = 1000 * 5;
    return header;
}

struct PlacementCase {
    const char* name;
    DWORD attribute;
    LONG x, y;  // the header's offsets in twips
    BYTE anchorKind;
    POINT offsets;
    POINT topLeft;  // of the frame rectangle on the page
};

class Hwp5PlacementCaseTest : public ::testing::TestWithParam<PlacementCase> {};

}  // namespace

TEST_P(Hwp5PlacementCaseTest, AlignmentAndOffsetGiveTheAnchorOffsetsAndTheRectangle)
{
    const PlacementCase& c = GetParam();
    KVHwp5Reader reader;
    SetA4Page(reader);
    const Hwp5ObjectHeader header = Header(c.attribute, c.x, c.y);
    KVFrame frame;
    frame.SetRect(header.Rect(), TRUE);
    reader.PlaceObject(header, &frame);
    EXPECT_EQ(frame.m_anchorKind, c.anchorKind);
    EXPECT_EQ(frame.m_anchorOffset.x, c.offsets.x);
    EXPECT_EQ(frame.m_anchorOffset.y, c.offsets.y);
    EXPECT_EQ(frame.m_rect.left, c.topLeft.x);
    EXPECT_EQ(frame.m_rect.top, c.topLeft.y);
    EXPECT_EQ(frame.m_rect.right - frame.m_rect.left, 2000);
    EXPECT_EQ(frame.m_rect.bottom - frame.m_rect.top, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hwp5PlacementCaseTest,
    ::testing::Values(
        PlacementCase{"PaperTopLeft", Attribute(kPaper, kNear, kPaper, kNear), 300, 400, 0, {300, 400}, {300, 400}},
        // Centred on a paper 16838 high, 1000 high: 7919.
        PlacementCase{"PaperCentre", Attribute(kPaper, kCentre, kPaper, kCentre), 0, 0, 0, {4953, 7919}, {4953, 7919}},
        // From the far edges the offsets count inwards.
        PlacementCase{"PaperBottomRight", Attribute(kPaper, kFar, kPaper, kFar), 100, 200, 0, {9806, 15638},
                      {9806, 15638}},
        PlacementCase{"PageTopLeft", Attribute(kPage, kNear, kPage, kNear), 567, 567, 1, {567, 567}, {1701, 2551}},
        // Centred in the text area, then moved by the offsets.
        PlacementCase{"PageCentreMoved", Attribute(kPage, kCentre, kPage, kCentre), -567, -567, 1, {3252, 5510},
                      {4386, 7494}},
        // Right: 11906 - 2000 - 1134 - 1134 = 7638; the bottom edge meets the text area's.
        PlacementCase{"PageBottomRight", Attribute(kPage, kFar, kPage, kFar), 0, 0, 1, {7638, 12154}, {8772, 14138}},
        PlacementCase{"PageBottomRightInwards", Attribute(kPage, kFar, kPage, kFar), 567, 567, 1, {7071, 11587},
                      {8205, 13571}},
        // Inside is the binding side (the left), outside the other.
        PlacementCase{"PageInside", Attribute(kPage, kNear, kPage, kInside), 567, 0, 1, {567, 0}, {1701, 1984}},
        PlacementCase{"PageOutside", Attribute(kPage, kNear, kPage, kOutside), 567, 0, 1, {7071, 0}, {8205, 1984}},
        PlacementCase{"ColumnCentre", Attribute(kPage, kNear, kColumn, kCentre), 0, 0, 1, {3819, 0}, {4953, 1984}},
        // Anchored to the paragraph: placed by the layout from its line, the rectangle as read;
        // across, aligned in the paragraph's room (here without margins, the text area's width).
        PlacementCase{"Paragraph", Attribute(kParagraph, kFar, kParagraphH, kFar), 567, -100, 2, {7071, 0},
                      {567, -100}},
        PlacementCase{"ParagraphLeft", Attribute(kParagraph, kNear, kParagraphH, kNear), 567, 100, 2, {567, 100},
                      {567, 100}},
        // In the text: placed on its line like a character.
        PlacementCase{"InText", Attribute(kPage, kCentre, kPage, kCentre, true), 0, 0, 1, {3819, 6077}, {0, 0}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(Hwp5PlacementTest, AnObjectAlignedToItsParagraphLiesBetweenTheParagraphMargins)
{
    // The anchor paragraph has margins of 300 (left) and 200 (right) twips: its room is
    // 9638 - 500 = 9138 twips wide, from 300 right of the column's edge.
    struct Case {
        int halign;
        LONG x;
        LONG offset;
    };
    for (const Case& c : {Case{kNear, 0, 300}, Case{kNear, 100, 400}, Case{kCentre, 0, 300 + 9138 / 2 - 1000},
                          Case{kFar, 100, 300 + 9138 - 2000 - 100}}) {
        KVHwp5Reader reader;
        SetA4Page(reader);
        Hwp5ParaShape shape;
        shape.leftMargin = 300;
        shape.rightMargin = 200;
        reader.m_paraShapes = {Hwp5ParaShape{}, shape};
        reader.m_paraShapeNumber = 1;
        const Hwp5ObjectHeader header = Header(Attribute(kParagraph, kNear, kParagraphH, c.halign), c.x, 0);
        KVFrame frame;
        frame.SetRect(header.Rect(), TRUE);
        reader.PlaceObject(header, &frame);
        EXPECT_EQ(frame.m_anchorKind, anchor_kind::kParagraph);
        EXPECT_EQ(frame.m_anchorOffset.x, c.offset) << c.halign << " " << c.x;
    }
}

TEST(Hwp5PlacementTest, AGroupMovesWithItsMembers)
{
    KVHwp5Reader reader;
    SetA4Page(reader);
    KVContents body;
    const Hwp5ObjectHeader header = Header(Attribute(kPage, kNear, kPage, kNear), 0, 0);
    std::unique_ptr<KVFrame> group(HwpNewFrame(body, nullptr, frame_kind::kGroup, header.Rect(), FALSE, TRUE));
    ASSERT_NE(group->GetMemberList(), nullptr);
    KVFrame* member = HwpNewFrame(body, nullptr, frame_kind::kRectangle, RECT{100, 200, 600, 700}, FALSE, FALSE);
    group->GetMemberList()->AddTail(member);
    reader.PlaceObject(header, group.get());
    EXPECT_EQ(group->m_rect.left, 1134);
    EXPECT_EQ(group->m_rect.top, 1984);
    EXPECT_EQ(member->m_rect.left, 1234);
    EXPECT_EQ(member->m_rect.top, 2184);
    EXPECT_EQ(member->m_rect.right, 1734);
}

namespace {

class Hwp5RealPlacementTest : public NativeImportTest {
protected:
    Hwp5RealPlacementTest() : NativeImportTest("hwp5placement") {}

    bool OpenLaidOut(const char* name, CKivDoc& doc) { return OpenRealHwp5LaidOut(name, Path("placed.mlv"), doc); }
};

// What the label of each text box of aligns.hwp says, in page order, one a page: the side it
// is aligned to and its distance from there in mm (towards the page's centre from the right
// and the bottom).
struct LabelledPlace {
    const char* label;
    char side;  // l left, c centre, r right, t top, m middle, b bottom
    int mm;
};

constexpr LabelledPlace kAlignsPages[] = {
    {"left 0", 'l', 0},    {"left 10", 'l', 10},  {"center 0", 'c', 0},  {"center -10", 'c', -10},
    {"right 0", 'r', 0},   {"right 10", 'r', 10}, {"inside 0", 'l', 0},  {"inside 0", 'l', 10},
    {"outside 0", 'r', 0}, {"outside 10", 'r', 10}, {"top 0", 't', 0},   {"top 10", 't', 10},
    {"middle 0", 'm', 0},  {"middle -10", 'm', -10}, {"bottom 0", 'b', 0}, {"bottom 10", 'b', 10},
};

int PageIndex(const CKivDoc& doc, const KVPage* page)
{
    for (int i = 0; i < doc.m_bodyPages->GetSize(); ++i)
        if (doc.m_bodyPages->GetAt(i) == page)
            return i;
    return -1;
}

}  // namespace

TEST_F(Hwp5RealPlacementTest, EachAlignedObjectOfTheRealFileLiesWhereItsAlignmentSays)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("aligns.hwp", doc))
        GTEST_SKIP() << "no data folder";
    ASSERT_EQ(doc.m_bodyPages->GetSize(), 16);
    // The text boxes in the order of their paragraphs (frame numbers grow as they are read).
    std::vector<const KVFrame*> boxes16;
    for (const KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
        if (f->m_kind == frame_kind::kTextFrame)
            boxes16.push_back(f);
    std::sort(boxes16.begin(), boxes16.end(),
              [](const KVFrame* a, const KVFrame* b) { return a->m_frameNumber < b->m_frameNumber; });
    ASSERT_EQ(boxes16.size(), std::size(kAlignsPages));
    const LONG mm10 = 567;  // 10 mm in twips, as the file stores it (2835 HWP units)
    for (size_t i = 0; i < boxes16.size(); ++i) {
        const KVFrame* box = boxes16[i];
        const LabelledPlace& want = kAlignsPages[i];
        SCOPED_TRACE(want.label);
        ASSERT_NE(box->GetFirstLine(), nullptr);
        EXPECT_EQ(LineText(box->GetFirstLine()), CString::FromUtf8(want.label) + u"\n");
        EXPECT_EQ(PageIndex(doc, box->m_pPage), static_cast<int>(i));
        const KVPage* page = doc.m_bodyPages->GetAt(static_cast<int>(i));
        const KVPageDef& def = *page->m_pageDef;
        const LONG left = def.leftMargin, top = def.topMargin;
        const LONG right = page->m_paper->m_width - def.rightMargin;
        const LONG bottom = page->m_paper->m_height - def.bottomMargin;
        const RECT r = box->m_rect;
        const LONG d = want.mm * mm10 / 10;
        // Each object is aligned on one axis and at the near edge on the other.
        const bool horizontal = want.side == 'l' || want.side == 'c' || want.side == 'r';
        if (horizontal)
            EXPECT_EQ(r.top, top);
        else
            EXPECT_EQ(r.left, left);
        switch (want.side) {
        case 'l': EXPECT_EQ(r.left, left + d); break;
        case 'r': EXPECT_EQ(r.right, right - d); break;
        case 't': EXPECT_EQ(r.top, top + d); break;
        case 'b': EXPECT_EQ(r.bottom, bottom - d); break;
        case 'c': EXPECT_NEAR((r.left + r.right) / 2, (left + right) / 2 + d, 1); break;
        case 'm': EXPECT_NEAR((r.top + r.bottom) / 2, (top + bottom) / 2 + d, 1); break;
        }
    }
}

TEST_F(Hwp5RealPlacementTest, TheSmallPictureAfterTheLastTextHasItsDataAtItsSize)
{
    // The picture after "다음 페이지" is the second bin-data entry, stored as "BIN0003.png": a
    // 16 x 16 picture of a light grey page with a blue band, 1200 HWP units square in the file.
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("sample-5017.hwp", doc))
        GTEST_SKIP() << "no data folder";
    const KVImgObj* picture = nullptr;
    for (const KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
        if (auto* p = dynamic_cast<const KVImgObj*>(f); p && p->m_fileName == CString(u"BIN0003.png"))
            picture = p;
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsPlacedInText());
    EXPECT_EQ(picture->m_rect.right - picture->m_rect.left, 240);
    EXPECT_EQ(picture->m_rect.bottom - picture->m_rect.top, 240);
    ASSERT_GT(picture->m_imageId, 0);
    // Its data is read from the document's image stream as the view would read it.
    ASSERT_EQ(doc.LoadImageFromStorage(docfile::kImageStack, doc.m_imageStack.get(), picture->m_imageId), 1);
    KVImgItem* item = doc.m_imageStack->FindItem(picture->m_imageId);
    ASSERT_NE(item, nullptr);
    const PackedDib dib = item->GetDIB();
    ASSERT_NE(dib, nullptr);
    const DibInfoHeader h = DibHeader(dib);
    EXPECT_EQ(h.biWidth, 16);
    EXPECT_EQ(std::abs(h.biHeight), 16);
    // Its pixels are the picture's, not a stand-in: the band at (4, 5) is blue (121, 197, 249).
    ASSERT_TRUE(h.biCompression == kBiRgb && (h.biBitCount == 24 || h.biBitCount == 32)) << h.biBitCount;
    const int stride = (16 * h.biBitCount + 31) / 32 * 4;
    const int row = h.biHeight > 0 ? 15 - 5 : 5;
    const BYTE* bgr = DibRows(dib) + row * stride + 4 * (h.biBitCount / 8);
    EXPECT_GT(int{bgr[0]}, int{bgr[2]} + 80);
}

TEST_F(Hwp5RealPlacementTest, TablesOfConsecutiveParagraphsStandOneBelowTheOther)
{
    // Each of the file's two tables of fills is the only content of its paragraph, anchored to it
    // and keeping the lines beside it free: the second paragraph is pushed below the first table,
    // and its table goes with it instead of lying over the first one.
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("borderfill.hwp", doc))
        GTEST_SKIP() << "no data folder";
    std::vector<const KVFrame*> tables;
    for (const KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
        if (f->m_kind == frame_kind::kTable)
            tables.push_back(f);
    ASSERT_EQ(tables.size(), 2u);
    const CRect first = tables[0]->GetOuterRect(), second = tables[1]->GetOuterRect();
    EXPECT_GE(second.top, first.bottom);
    // The paragraph after them starts below the second one.
    const KVFrame* body = doc.m_bodyPages->GetAt(0)->GetFirstFrame();
    ASSERT_NE(body, nullptr);
    const KVLine* last = body->GetLastLine();
    ASSERT_NE(last, nullptr);
    EXPECT_GE(body->m_rect.top + last->m_position - last->m_height, second.bottom);
}

TEST_F(Hwp5RealPlacementTest, TheSampleTableAnchoredToItsParagraphStartsAtTheParagraphMargin)
{
    // The table with the caption "표 3 2x2짜리표" floats in a paragraph indented by 1500 HWP units
    // (300 twips); aligned left with no offset to that paragraph, it starts at the indent, as the
    // text of the paragraphs around it does, and its caption with it.
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    if (!OpenLaidOut("sample-5017.hwp", doc))
        GTEST_SKIP() << "no data folder";
    const KVFrame* body = doc.m_bodyPages->GetAt(0)->GetFirstFrame();
    ASSERT_NE(body, nullptr);
    const KVFrame* table = nullptr;
    const KVFrame* caption = nullptr;
    for (const KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f)) {
        if (f->IsPlacedInText())
            continue;
        if (f->m_kind == frame_kind::kTable)
            table = f;
        else if (f->m_kind == frame_kind::kTextFrame && LineText(f->GetFirstLine()).Find(u"짜리표") >= 0)
            caption = f;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_rect.left, body->m_rect.left + 300);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->m_rect.left, body->m_rect.left + 300);
}
