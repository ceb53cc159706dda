/*
 * Feeds built HWP 5.0 section records to KVHwp5Reader and checks the pages, column bands, frames
 * and line breaks it makes of them. SectionBuilder collects the records of one section, and the
 * reader turns them into the body and master pages of its KVContents. A reader that is to read a
 * section needs its m_body first, then the document information, then the section, whose
 * paragraphs use the shapes defined there. The records give lengths in HWP units, 7200 to the
 * inch, and the pages hold twips, so 5 units make 1 twip. The later tests read cut, changed and
 * huge input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"

using namespace hwp5test;

namespace {

// A4 with 30 mm sides, 20 mm top, 15 mm bottom and 15 mm header and footer: the body text
// runs from 850 + 1134 to 16838 - 850 - 850, 13154 twips.
constexpr LONG kA4Capacity = 13154;

// The code that ends a line counts as text and comes out as a newline, so an expected text must
// include it, as in "5\n".
CString TextOf(const KVLine* line)
{
    CString text;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        text += static_cast<WCHAR>(line->GetNode(i)->Code());
    return text;
}

class Hwp5SectionsTest : public ::testing::Test {
protected:
    // The body must exist and the document information must be converted before a test reads its
    // section. The check is an EXPECT because a gtest ASSERT returns from its function, which does
    // not compile in a constructor.
    Hwp5SectionsTest()
    {
        m_reader.m_body = std::make_unique<KVContents>();
        m_reader.SetCurrentStream(StandardDocInfo());
        EXPECT_TRUE(m_reader.ConvertDocInfo());
    }

    // Puts the section in place of the document information as the stream to read; what
    // ConvertDocInfo took from the earlier stream stays in the reader. The reader's result is
    // handed on unchecked, since some tests expect FALSE.
    BOOL ReadSection(const SectionBuilder& section)
    {
        m_reader.SetCurrentStream(section.bytes);
        return m_reader.ReadSection();
    }

    KVPageArray& BodyPages() { return *m_reader.m_body->m_bodyPages; }
    KVPageArray& MasterPages() { return *m_reader.m_body->m_masterPages; }

    // Steps through the list that owns each line, so the frame's first line is enough to start
    // from. A frame without lines gives an empty text.
    static CString FrameText(const KVFrame* frame)
    {
        CString text;
        for (KVLine* line = frame->GetFirstLine(); line; line = line->m_pOwner->GetNext(line))
            for (int i = 0; i < line->GetNodeCount(); ++i)
                text += static_cast<WCHAR>(line->GetNode(i)->Code());
        return text;
    }

    KVHwp5Reader m_reader;
};

}  // namespace

TEST_F(Hwp5SectionsTest, TheFirstColumnDefinitionMakesAMasterAndABodyPageWithOneColumn)
{
    SectionBuilder s;
    // With false the section definition brings no master page, so the column definition has to
    // make the master page as well as the body page.
    s.SectionStart(PageDef{}, OneColumn(), false, u"첫");
    s.Paragraph(u"둘째 문단");
    ASSERT_TRUE(ReadSection(s));
    ASSERT_EQ(MasterPages().GetSize(), 1);
    ASSERT_EQ(BodyPages().GetSize(), 1);
    const KVPage* page = BodyPages().GetAt(0);
    EXPECT_EQ(page->m_pageNumber, 1);
    EXPECT_EQ(page->m_masterNumber, 1);
    EXPECT_EQ(page->m_flags & 1, 1u);
    EXPECT_EQ(page->m_paper->m_width, 11906);
    EXPECT_EQ(page->m_paper->m_height, 16838);
    EXPECT_EQ(page->m_paper->m_kind, 0);
    const KVPageDef& def = *page->m_pageDef;
    EXPECT_EQ(def.topMargin, 850 + 1134);
    EXPECT_EQ(def.bottomMargin, 850 + 850);
    EXPECT_EQ(def.leftMargin, 1701);
    EXPECT_EQ(def.rightMargin, 1701);
    EXPECT_EQ(def.columnCount[0], 1);
    // A column count of 0 marks a band that is not in use. Band 0 is then the only one and takes
    // the whole text height.
    EXPECT_EQ(def.columnCount[1], 0);
    EXPECT_EQ(def.blockExtent[0], kA4Capacity);
    EXPECT_EQ(def.columnExtent[0], 11906 - 2 * 1701);
    EXPECT_EQ(def.columnOrder[0], 1);
    ASSERT_EQ(page->m_bodyList->GetCount(), 1);
    const KVFrame* frame = page->m_bodyList->GetHead();
    EXPECT_EQ(frame->m_kind, frame_kind::kBodyText);
    EXPECT_EQ(frame->m_rect.left, 1701);
    EXPECT_EQ(frame->m_rect.top, 1984);
    EXPECT_EQ(frame->m_rect.right, 11906 - 1701);
    EXPECT_EQ(frame->m_rect.bottom, 16838 - 1700);
    EXPECT_EQ(m_reader.m_pageCapacity, kA4Capacity);
    // Text before the first column definition has no frame to go to; the rest of that
    // paragraph and the next one do.
    EXPECT_EQ(FrameText(frame), CString(u"첫\n둘째 문단\n"));
    EXPECT_EQ(m_reader.m_columnDef, nullptr);  // freed at the end of the section
}

TEST_F(Hwp5SectionsTest, AMasterPageInTheSectionDefinitionLeavesOnlyTheBodyPageToTheColumns)
{
    SectionBuilder s;
    // With true the section definition already holds a master page. If the column definition made
    // another, the master count below would be 2.
    s.SectionStart(PageDef{}, OneColumn(), true, u"본문");
    ASSERT_TRUE(ReadSection(s));
    ASSERT_EQ(MasterPages().GetSize(), 1);
    ASSERT_EQ(BodyPages().GetSize(), 1);
    // The master page has no column frames and its text was dropped.
    EXPECT_EQ(MasterPages().GetAt(0)->m_bodyList->GetCount(), 0);
    EXPECT_EQ(FrameText(BodyPages().GetAt(0)->m_bodyList->GetHead()), CString(u"본문\n"));
}

TEST_F(Hwp5SectionsTest, ColumnsOfTheSameWidthShareTheTextWidth)
{
    PageDef page;
    page.left = page.right = 5670;  // 1134 twips
    SectionBuilder s;
    // The gap of 2835 units is 567 twips. The text width is 11906 - 2 * 1134 = 9638; less the gap
    // it is 9071, and half of that, rounded down, is 4535. Because the columns share one width,
    // the stored width of 0 plays no part.
    s.SectionStart(page, ColumnDefinitionBody(2, 2835, true, {0}, 1, 4, 0x112233));
    ASSERT_TRUE(ReadSection(s));
    ASSERT_EQ(BodyPages().GetSize(), 1);
    const KVPage* p = BodyPages().GetAt(0);
    const KVPageDef& def = *p->m_pageDef;
    EXPECT_EQ(def.columnCount[0], 2);
    EXPECT_EQ(def.columnExtent[0], 4535);
    EXPECT_EQ(def.columnExtent[1], 4535);
    EXPECT_EQ(def.columnGap[1], 567);
    EXPECT_EQ(def.columnOrder[1], 2);
    EXPECT_EQ(def.columnLineStyle, 1);
    EXPECT_EQ(def.columnLineWidth, 14);
    EXPECT_EQ(def.columnLineColor, 0x112233);
    ASSERT_EQ(p->m_bodyList->GetCount(), 2);
    const KVFrame* first = p->m_bodyList->GetHead();
    const KVFrame* second = p->m_bodyList->GetNext(first);
    EXPECT_EQ(first->m_rect.left, 1134);
    EXPECT_EQ(first->m_rect.right, 1134 + 4535);
    EXPECT_EQ(second->m_rect.left, 1134 + 4535 + 567);
    EXPECT_EQ(second->m_rect.right, 1134 + 4535 + 567 + 4535);
    // Line heights are counted through the columns one after another, so two columns hold twice
    // the height of one.
    EXPECT_EQ(m_reader.m_pageCapacity, 2 * kA4Capacity);
    EXPECT_EQ(m_reader.m_columnFrame, first);
}

TEST_F(Hwp5SectionsTest, ColumnsOfStoredWidthsKeepThemOnLaterPages)
{
    SectionBuilder s;
    // The widths 20000 and 15000 are HWP units and become 4000 and 3000 twips. They must be found
    // again on the second page, which is made by a page break and not by a definition of its own.
    s.SectionStart(PageDef{}, ColumnDefinitionBody(2, 2835, false, {20000, 15000}));
    s.Paragraph(u"긴 문단", {5 * 2 * kA4Capacity});  // fills this page: one more page
    ASSERT_TRUE(ReadSection(s));
    ASSERT_EQ(BodyPages().GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        const KVPageDef& def = *BodyPages().GetAt(i)->m_pageDef;
        EXPECT_EQ(def.columnExtent[0], 4000) << i;
        EXPECT_EQ(def.columnExtent[1], 3000) << i;
        EXPECT_EQ(BodyPages().GetAt(i)->m_bodyList->GetCount(), 2) << i;
    }
}

TEST_F(Hwp5SectionsTest, PagesBreakByTheHeightOfTheLinesRead)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    // 2.5 pages of line height (HWP units: 5 per twip) after the first paragraph's 200 twips.
    s.Paragraph(u"가", {static_cast<DWORD>(5 * (kA4Capacity * 5 / 2 - 200))});
    ASSERT_TRUE(ReadSection(s));
    EXPECT_EQ(BodyPages().GetSize(), 3);
    // The lines add up to 200 + 32685 = 32885 twips. Two full pages take 2 * 13154 = 26308 of
    // them, and the 6577 left over are the running height on page three.
    EXPECT_EQ(m_reader.m_runningHeight, kA4Capacity / 2);
    EXPECT_EQ(m_reader.m_bandHeight, 0);
    EXPECT_EQ(BodyPages().GetAt(2)->m_pageNumber, 3);
    // Only lines of percent spacing are counted.
    KVHwp5Reader fixed;
    // Reads the same section bytes with a paragraph shape whose spacing is not a percentage. Its
    // lines add nothing to the height, so the text that took three pages above stays on one.
    fixed.m_body = std::make_unique<KVContents>();
    fixed.SetCurrentStream(StandardDocInfo(1, ParaShape{1, 0, 0, 0, 0, 0, 1000}));
    ASSERT_TRUE(fixed.ConvertDocInfo());
    fixed.SetCurrentStream(s.bytes);
    ASSERT_TRUE(fixed.ReadSection());
    EXPECT_EQ(fixed.m_body->m_bodyPages->GetSize(), 1);
}

TEST_F(Hwp5SectionsTest, ColumnBandsStackOnAPageUntilTheSixthStartsANewPage)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    // A page holds six bands. The section's own definition takes band 0 and the first five of this
    // loop take bands 1 to 5, so the sixth has to open a second page.
    for (int band = 1; band <= 6; ++band)
        s.ColumnParagraph(ColumnDefinitionBody(2, 0, true, {100}), u"단", {1000, 1000});
    ASSERT_TRUE(ReadSection(s));
    ASSERT_EQ(BodyPages().GetSize(), 2);
    const KVPage* first = BodyPages().GetAt(0);
    const KVPageDef& def = *first->m_pageDef;
    // Band 0 held the first paragraph (200 twips): the second's lines follow the definition at
    // its start into band 1. The odd line count adds the last line once more before the text
    // turns into two columns.
    EXPECT_EQ(def.columnCount[0], 1);
    EXPECT_EQ(def.blockExtent[0], 400);
    for (int band = 1; band < 6; ++band)
        EXPECT_EQ(def.columnCount[band], 2) << band;
    // Each later band held two lines of 200 in two columns: 200 high.
    EXPECT_EQ(def.blockExtent[1], 200);
    // The last band takes what the others left of the text height: 13154 - 400 - 800 = 11954
    // twips.
    EXPECT_EQ(def.blockExtent[5], kA4Capacity - 400 - 4 * 200);
    EXPECT_EQ(def.blockLineColor, -1);
    // One frame for band 0, two for each later band, stacked below each other.
    ASSERT_EQ(first->m_bodyList->GetCount(), 1 + 5 * 2);
    const KVFrame* top = first->m_bodyList->GetHead();
    const KVFrame* next = first->m_bodyList->GetNext(top);
    EXPECT_EQ(top->m_rect.bottom, 1984 + 400);
    EXPECT_EQ(next->m_rect.top, 1984 + 400);
    EXPECT_EQ(next->m_rect.bottom, 1984 + 600);
    EXPECT_EQ(BodyPages().GetAt(1)->m_pageDef->columnCount[0], 2);
}

TEST_F(Hwp5SectionsTest, ABandStillEmptyTakesTheShapeOfTheNextColumnDefinition)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    // One and a half pages: the break leaves the second page's band with nothing counted in it.
    s.Paragraph(u"가", {static_cast<DWORD>(5 * (kA4Capacity * 3 / 2 - 200))});
    // The lines so far add up to 19731 twips, past the 13154 of page one, so this definition
    // arrives on page two. It must reshape band 0 there and not open band 1, which is why
    // columnCount[1] stays 0 below.
    s.ColumnParagraph(ColumnDefinitionBody(3, 0, true, {0}, 1, 4, 0x112233), u"셋", {1000});
    ASSERT_TRUE(ReadSection(s));
    ASSERT_EQ(BodyPages().GetSize(), 2);
    const KVPage* second = BodyPages().GetAt(1);
    const KVPageDef& def = *second->m_pageDef;
    EXPECT_EQ(def.columnCount[0], 3);
    EXPECT_EQ(def.columnCount[1], 0);
    EXPECT_EQ(def.blockExtent[0], kA4Capacity);
    EXPECT_EQ(def.columnLineWidth, 14);
    EXPECT_EQ(def.columnLineColor, 0x112233);
    // Three columns over the whole body; the first is still the frame the page's text went to.
    ASSERT_EQ(second->m_bodyList->GetCount(), 3);
    const KVFrame* first = second->m_bodyList->GetHead();
    // The existing column frame is kept and narrowed, not replaced, so that text already sent to
    // it is not lost.
    EXPECT_EQ(m_reader.m_columnFrame, first);
    EXPECT_EQ(FrameText(first), CString(u"셋\n"));
    EXPECT_EQ(first->m_rect.left, 1701);
    for (const KVFrame* f = first; f; f = second->m_bodyList->GetNext(f)) {
        EXPECT_EQ(f->m_rect.top, 1984);
        EXPECT_EQ(f->m_rect.bottom, 1984 + kA4Capacity);
        EXPECT_EQ(f->m_rect.right - f->m_rect.left, def.columnExtent[0]);
    }
    // The capacity has to follow the new shape: 3 * 13154 = 39462 twips in place of the 13154 for
    // one column.
    EXPECT_EQ(m_reader.m_pageCapacity, 3 * kA4Capacity);
    // The text goes on on the same page: the line before carries no page break.
    const KVLine* before = BodyPages().GetAt(0)->m_bodyList->GetHead()->GetLineList()->GetTail();
    EXPECT_FALSE(before->GetNode(before->GetNodeCount() - 1)->IsPageBreak());
}

TEST_F(Hwp5SectionsTest, ABandOpenedOnAPageGivesThePageItsDividerAndNoPageBreak)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn(), false, u"한 단");
    s.ColumnParagraph(ColumnDefinitionBody(2, 0, true, {0}, 1, 4, 0x112233), u"두 단", {1000, 1000});
    // A later band without a divider leaves the page's line as it was.
    s.ColumnParagraph(ColumnDefinitionBody(3, 0, true, {0}), u"세 단", {1000});
    ASSERT_TRUE(ReadSection(s));
    ASSERT_EQ(BodyPages().GetSize(), 1);
    const KVPageDef& def = *BodyPages().GetAt(0)->m_pageDef;
    EXPECT_EQ(def.columnCount[1], 2);
    EXPECT_EQ(def.columnCount[2], 3);
    // The page definition has one divider for all its bands, so band 1 sets it for the page. The
    // width code 4 of the record becomes 14 twips.
    EXPECT_EQ(def.columnLineStyle, 1);
    EXPECT_EQ(def.columnLineWidth, 14);
    EXPECT_EQ(def.columnLineColor, 0x112233);
    const KVLineList& lines = *BodyPages().GetAt(0)->m_bodyList->GetHead()->GetLineList();
    for (const KVLine* line = lines.GetHead(); line; line = lines.GetNext(line))
        EXPECT_FALSE(line->GetNode(line->GetNodeCount() - 1)->IsPageBreak()) << TextOf(line).ToUtf8();
}

TEST_F(Hwp5SectionsTest, OnlyAColumnDefinitionWithoutRoomForABandBreaksThePage)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    // Each paragraph's text is the number of its band, so the line in front of the page break can
    // be told by its text.
    for (int band = 1; band <= 6; ++band)
        s.ColumnParagraph(ColumnDefinitionBody(2, 0, true, {100}), std::u16string(1, u'0' + band), {1000});
    ASSERT_TRUE(ReadSection(s));
    ASSERT_EQ(BodyPages().GetSize(), 2);
    // Bands 1 to 5 stack on the first page; the sixth definition starts the second, so the
    // line of the fifth ends with a page break and no other line does.
    const KVLineList& lines = *BodyPages().GetAt(0)->m_bodyList->GetHead()->GetLineList();
    // The comparison works both ways: the line "5\n" must have the break, and a break on any other
    // line of this list fails too.
    for (const KVLine* line = lines.GetHead(); line; line = lines.GetNext(line))
        EXPECT_EQ(line->GetNode(line->GetNodeCount() - 1)->IsPageBreak(), TextOf(line) == CString(u"5\n"))
            << TextOf(line).ToUtf8();
}

TEST_F(Hwp5SectionsTest, PaperKindsAndTurnedPages)
{
    struct Case {
        LONG widthMm, heightMm;
        bool landscape;
        BYTE kind;
    };
    // The kind goes by the size before turning: the landscape case of 210 x 297 still has kind 0.
    // The 100 x 100 sheet matches none of the other sizes here and gets 6.
    for (const Case& c : {Case{210, 297, true, 0}, Case{257, 364, false, 3}, Case{335, 279, false, 14},
                          Case{216, 279, false, 4}, Case{182, 257, false, 2}, Case{216, 355, false, 5},
                          Case{297, 420, false, 1}, Case{100, 100, false, 6}}) {
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        // Converts millimetres to twips with 1440 twips and 25.4 mm to the inch, rounding to the
        // nearest: 210 mm is 11905.5 and gives 11906.
        const LONG width = MulDiv(c.widthMm, 14400, 254), height = MulDiv(c.heightMm, 14400, 254);
        reader.m_page.paperWidth = width;
        reader.m_page.paperHeight = height;
        reader.m_page.attribute = c.landscape ? 1 : 0;
        reader.m_page.gutter = 300;
        // NewPage works from m_page, so neither document information nor a section is read here;
        // m_body is needed to take the page.
        reader.NewPage(1);
        ASSERT_EQ(reader.m_body->m_bodyPages->GetSize(), 1);
        const KVPaperSize& paper = *reader.m_body->m_bodyPages->GetAt(0)->m_paper;
        EXPECT_EQ(paper.m_kind, c.kind) << c.widthMm << "x" << c.heightMm;
        EXPECT_EQ(paper.m_landscape, c.landscape ? 1 : 0);
        EXPECT_EQ(paper.m_width, c.landscape ? height : width);
        EXPECT_EQ(paper.m_height, c.landscape ? width : height);
        // No left margin was set on m_page, so the 300 here comes from the gutter.
        EXPECT_EQ(paper.m_margins.left, 300);
    }
    EXPECT_EQ(MulDiv(297, 14400, 254), 16838);
}

TEST_F(Hwp5SectionsTest, PageBreakBitsMarkTheLineBefore)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    s.Paragraph(u"가");
    s.Paragraph(u"나", {1000}, 0x04);  // page break before this paragraph
    s.Paragraph(u"다", {1000}, 0x08);  // column break before this one
    ASSERT_TRUE(ReadSection(s));
    const KVFrame* frame = BodyPages().GetAt(0)->m_bodyList->GetHead();
    const KVLineList& lines = *frame->GetLineList();
    ASSERT_EQ(lines.GetCount(), 4);  // the section's first paragraph, then the three
    // The file sets the break bit on the paragraph after the break, but the model marks the end of
    // the line before it. So the 0x04 of the third paragraph shows on the second, and the 0x08 of
    // the fourth on the third.
    const KVLine* first = lines.GetNext(lines.GetHead());
    const KVLine* second = lines.GetNext(first);
    EXPECT_TRUE(first->GetNode(first->GetNodeCount() - 1)->IsPageBreak());
    EXPECT_TRUE(second->GetNode(second->GetNodeCount() - 1)->IsColumnBreak());
}

TEST_F(Hwp5SectionsTest, DamagedSectionsEndWithoutReadingOutsideTheirData)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, ColumnDefinitionBody(8, 100, false, {1, 2, 3, 4, 5, 6, 7, 8}));
    s.Paragraph(u"가나다", {1000, 2000});
    // Tries each length from an empty section to one byte short of the whole. Every cut gets its
    // own reader, so pages and state left by one cannot reach the next.
    for (size_t cut = 0; cut < s.bytes.size(); ++cut) {
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        reader.SetCurrentStream(StandardDocInfo());
        ASSERT_TRUE(reader.ConvertDocInfo());
        Bytes damaged(s.bytes.begin(), s.bytes.begin() + cut);
        reader.SetCurrentStream(damaged);
        // CInvalidArgException is an accepted end for a cut record; another exception type would
        // fail the test.
        try {
            reader.ReadSection();
        } catch (const CInvalidArgException&) {
        }
        // Pages made before the data ran out stay in the body. The definition asks for 8 columns,
        // so a higher count could not have come from the section's bytes.
        for (int i = 0; i < reader.m_body->m_bodyPages->GetSize(); ++i)
            EXPECT_LE(reader.m_body->m_bodyPages->GetAt(i)->m_pageDef->columnCount[0], 8);
    }
}

TEST_F(Hwp5SectionsTest, ChangedBytesInDocInfoAndSectionsNeverReadOutsideTheData)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, ColumnDefinitionBody(3, 100, false, {1000, 2000, 3000}), true, u"가");
    s.ColumnParagraph(ColumnDefinitionBody(2, 0, true, {100}), u"나다", {1000, 1000});
    s.Paragraph(u"라", {50000}, 0x05);
    const Bytes docInfo = StandardDocInfo();
    // A fixed seed gives the same numbers on each run and platform, so a failing round can be
    // repeated.
    std::mt19937 random(99);
    for (int round = 0; round < 600; ++round) {
        // Both streams are copied anew, so changes do not pile up over the rounds. Rounds 0, 3, 6
        // and so on change the document information, the others the section.
        Bytes info = docInfo, section = s.bytes;
        Bytes& target = round % 3 ? section : info;
        for (int i = 0; i < 1 + round % 4; ++i)
            target[random() % target.size()] = static_cast<BYTE>(random());
        KVHwp5Reader reader;
        reader.m_body = std::make_unique<KVContents>();
        try {
            reader.SetCurrentStream(info);
            // The result is ignored on purpose: the section is then also read with whatever a
            // damaged document information left behind.
            reader.ConvertDocInfo();
            reader.SetCurrentStream(section);
            reader.ReadSection();
        } catch (const CInvalidArgException&) {
        }
    }
}

TEST_F(Hwp5SectionsTest, HugeCountsAndHeightsEndTheSectionInsteadOfGrowingWithoutEnd)
{
    // Margins that leave one twip of text: one tall line would ask for millions of pages.
    PageDef narrow;
    narrow.header = narrow.footer = 0;
    narrow.top = 0;
    narrow.bottom = 84188 - 5;
    SectionBuilder s;
    s.SectionStart(narrow, OneColumn());
    // The line is 0x7FFFFFF0 / 5 = 429496726 twips high, and on a page with one twip of text that
    // means about as many pages.
    s.Paragraph(u"가", {0x7FFFFFF0});
    EXPECT_FALSE(ReadSection(s));
    // The limit counts body and master pages together, and reaching it makes ReadSection return
    // FALSE while the pages made so far stay.
    EXPECT_EQ(BodyPages().GetSize() + MasterPages().GetSize(), KVHwp5Reader::kMaxPages);

    // A face count far beyond the records there ends at the end of the stream.
    Bytes info;
    Record(info, 16, 0, DocumentProperties(1));
    Record(info, 17, 0, IdMappings({0, 0xFFFFFFFF, 0xFFFFFFFF}));
    Record(info, 19, 1, FaceName(u"바탕"));
    // The tab definition claims 0xFFFFFFFF tabs but has only 16 bytes after the count, so the
    // count cannot be used as a size to read or reserve.
    ByteWriter tabs;
    tabs.U32(0);
    tabs.U32(0xFFFFFFFF);
    tabs.Zeros(16);
    Record(info, 22, 1, tabs.Take());
    KVHwp5Reader reader;
    reader.m_body = std::make_unique<KVContents>();
    reader.SetCurrentStream(info);
    reader.ConvertDocInfo();
    EXPECT_LE(reader.m_koreanFaces.size(), 4u);
}

TEST_F(Hwp5SectionsTest, ALowerPageLimitEndsTheSectionThere)
{
    PageDef narrow;
    narrow.header = narrow.footer = 0;
    narrow.top = 0;
    narrow.bottom = 84188 - 5;
    SectionBuilder s;
    s.SectionStart(narrow, OneColumn());
    s.Paragraph(u"가", {0x7FFFFFF0});
    // A limit of 1 is below the two pages that the first column definition makes, so it must hold
    // there too; 37 is reached while the tall line breaks pages.
    for (int limit : {1, 37}) {
        KVHwp5Reader reader;
        reader.SetMaxPages(limit);
        reader.m_body = std::make_unique<KVContents>();
        reader.SetCurrentStream(StandardDocInfo());
        ASSERT_TRUE(reader.ConvertDocInfo());
        reader.SetCurrentStream(s.bytes);
        EXPECT_FALSE(reader.ReadSection()) << limit;
        EXPECT_EQ(reader.m_body->m_bodyPages->GetSize() + reader.m_body->m_masterPages->GetSize(), limit);
    }
}
