#include <gtest/gtest.h>

#include <initializer_list>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using namespace tables_test;

// One cell with text margins 50 above and 70 below; its lines use paragraph attribute 1 (space
// 100 before, 30 after) and character attribute 1 (sizes 300 and 280).
struct ExtentFixture {
    ExtentFixture() : finder(20)
    {
        KVParaAtt para;
        para.spaceBefore = 100;
        para.spaceAfter = 30;
        paraIndex = static_cast<WORD>(doc.m_paraAtts->Add(para));
        KVTextAtt text;
        text.sizeWide = 300;
        text.sizeLatin = 280;
        textIndex = static_cast<WORD>(doc.m_textAtts->Add(text));
        frame = MakeTable({0, 0, 1000, 1000}, {{{0, 0, 1000, 1000}}});
        cell = TableOf(frame)->GetFirstCell();
        cell->m_pFrame->m_textMargins = {0, 50, 0, 70};
        lines()->DeleteAll();
    }
    KVLineList* lines() { return cell->m_pFrame->GetLineList(); }
    KVLine* AddLine(LONG height, LONG extra)
    {
        KVLine* line = PlacedLine({u'a'}, 0, height, extra);
        const_cast<KVCharNode*>(line->GetNode(0))->attIndex = textIndex;
        line->m_paraAtt = paraIndex;
        lines()->AddTail(line);
        return line;
    }

    FrameFinder finder;
    CKivDoc doc;
    WORD paraIndex = 0, textIndex = 0;
    std::unique_ptr<KVFrame> frame;
    CTableCell* cell = nullptr;
};

TEST(CellTextExtent, MeasuresTheLineWithMarginsSpacingAndGap)
{
    ExtentFixture f;
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, FALSE), 0);  // no line yet
    f.cell->m_minHeight = 2000;
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, FALSE), 0);  // still no line
    f.cell->m_minHeight = 0;

    f.AddLine(200, 240);
    // 200 + 240 + gap 20 + margins 50 and 70 + spacing 130
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, FALSE), 710);
    // size 300 + 50 + gap 20, + 70 + 130
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, TRUE), 570);
    f.doc.m_flags2 |= 0x40;  // no gap in extents by character size
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, TRUE), 550);
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, FALSE), 710);
    // Without a document: default attributes (size 200, no spacing).
    EXPECT_EQ(f.cell->GetTextExtent(nullptr, FALSE, 0, TRUE), 200 + 50 + 20 + 70);

    f.AddLine(100, 100);
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, TRUE, 0, FALSE), 100 + 100 + 20 + 50 + 70 + 130);
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, FALSE), 710);
}

TEST(CellTextExtent, NeverBelowTheMinimumHeightLimitedByTheAnchorHolder)
{
    ExtentFixture f;
    f.AddLine(200, 240);
    f.cell->m_minHeight = 1500;
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, FALSE), 1500);

    // Anchored in the text of a holder 800 twips high: the minimum height counts up to that.
    KVFrame holder;
    holder.m_kind = frame_kind::kTextFrame;
    holder.m_rect = {0, 0, 5000, 800};
    holder.m_pContent = KVFrame::CreateContent(&holder, holder.m_kind);
    KVLine* anchor = AnchorLine({100});
    holder.GetLineList()->AddTail(anchor);
    f.frame->m_flags[1] |= 1;
    f.frame->m_pAnchorLine = anchor;
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, FALSE), 800);
    f.cell->m_minHeight = 100;
    EXPECT_EQ(f.cell->GetTextExtent(&f.doc, FALSE, 0, FALSE), 710);
    f.frame->m_pAnchorLine = nullptr;
}

TEST(CellTextExtent, RowAndTableExtents)
{
    FrameFinder finder;
    CKivDoc doc;
    auto frame = MakeTable({0, 0, 3000, 1000},
                           {{{0, 0, 1000, 500}, {1000, 0, 2000, 500}, {2000, 0, 3000, 500}}});
    CTableRow* row = TableOf(frame)->GetRow(0);
    row->GetCell(0)->m_pFrame->GetLineList()->DeleteAll();  // extent 0: left out of the smallest
    row->GetCell(1)->m_pFrame->GetLineList()->AddTail(PlacedLine({u'x'}, 0, 300, 100));
    row->GetCell(2)->m_pFrame->GetLineList()->AddTail(PlacedLine({u'y'}, 0, 100, 100));
    EXPECT_EQ(TableOf(frame)->GetMinRowExtent(&doc, 0), 200);
    EXPECT_EQ(row->GetMaxTextExtent(nullptr), -1);
    EXPECT_EQ(row->GetMaxTextExtent(&doc), 200);  // the default character size
    row->GetCell(0)->m_minHeight = 900;
    EXPECT_EQ(row->GetMaxTextExtent(&doc), 200);  // no line: 0 whatever the minimum
    row->GetCell(1)->m_minHeight = 900;
    EXPECT_EQ(row->GetMaxTextExtent(&doc), 900);
}

TEST(CellTextExtent, SmallestFirstRowMinimumLimitedByTheAnchorHolder)
{
    auto frame = MakeTable({0, 0, 3000, 1000},
                           {{{0, 0, 1000, 500}, {1000, 0, 2000, 500}, {2000, 0, 3000, 500}},
                            {{0, 500, 3000, 1000}}});
    CTable* table = TableOf(frame);
    EXPECT_EQ(table->GetMinFirstRowHeight(), 0);
    table->GetRow(0)->GetCell(1)->m_minHeight = 700;
    table->GetRow(0)->GetCell(2)->m_minHeight = 400;
    table->GetRow(1)->GetCell(0)->m_minHeight = 100;  // not the first row
    EXPECT_EQ(table->GetMinFirstRowHeight(), 400);

    KVFrame holder;
    holder.m_kind = frame_kind::kCellText;
    holder.m_rect = {0, 0, 5000, 300};
    holder.m_pContent = KVFrame::CreateContent(&holder, holder.m_kind);
    KVLine* anchor = AnchorLine({100});
    holder.GetLineList()->AddTail(anchor);
    frame->m_flags[1] |= 2;
    frame->m_pAnchorLine = anchor;
    EXPECT_EQ(table->GetMinFirstRowHeight(), 299);
    frame->m_pAnchorLine = nullptr;
}

// Cut position. Left column: A (0..1000) over C (1000..2000); right: B spans 0..2000 with lines
// of layout height 300 at 0, 300, 600, 900, 1200.
struct CutFixture {
    CutFixture()
    {
        frame = MakeTable({0, 0, 2000, 2000},
                          {{{0, 0, 1000, 1000}, {1000, 0, 2000, 2000}}, {{0, 1000, 1000, 2000}}});
        CTable* table = TableOf(frame);
        a = table->GetRow(0)->GetCell(0);
        b = table->GetRow(0)->GetCell(1);
        c = table->GetRow(1)->GetCell(0);
        for (CTableCell* cell : {a, b, c})
            cell->m_pFrame->GetLineList()->DeleteAll();
        for (LONG top : {0, 300, 600, 900, 1200})
            b->m_pFrame->GetLineList()->AddTail(PlacedLine({u'b'}, top, 0, 300));
        c->m_pFrame->GetLineList()->AddTail(PlacedLine({u'c'}, 0, 0, 400));
    }
    LONG Cut(LONG y, LONG lower, BOOL withMargin = FALSE, BOOL stop = FALSE)
    {
        TableOf(frame)->FindCutPosition(&doc, &y, lower, withMargin, stop);
        return y;
    }
    FrameFinder finder;
    CKivDoc doc;
    std::unique_ptr<KVFrame> frame;
    CTableCell *a, *b, *c;
};

TEST(CutPosition, BelowTheLastLineThatFitsInEveryCrossingCell)
{
    CutFixture f;
    // Boundary 1000; B's line ending at 1500 runs past 1300 (cut 1200), C's first line too
    // (cut at its top, 1000): the lower of the cells' cuts loses.
    EXPECT_EQ(f.Cut(1300, 0), 1200);
    // Nothing below y in B: its last line walked.
    EXPECT_EQ(f.Cut(1600, 0), 1500);
    // The lower bound keeps the cut from moving higher.
    EXPECT_EQ(f.Cut(1300, 1250), 1250);
    // With the bottom text margin the lines end 100 lower.
    f.b->m_pFrame->m_textMargins.bottom = 100;
    EXPECT_EQ(f.Cut(1300, 0, TRUE), 1300);
    EXPECT_EQ(f.Cut(1300, 0, FALSE), 1200);
}

TEST(CutPosition, MinimumHeightsStopAtTheBoundary)
{
    CutFixture f;
    f.c->m_minHeight = 500;
    EXPECT_EQ(f.Cut(1300, 0), 1000);
    EXPECT_EQ(f.Cut(1600, 0), 1500);  // the minimum fits above y
}

TEST(CutPosition, LinesHoldingTablesAreCutWhereAsked)
{
    CutFixture f;
    auto* line = const_cast<KVLine*>(f.b->m_pFrame->GetLineList()->GetTail());
    line->m_flags[1] = line_flag::kHasTable;
    EXPECT_EQ(f.Cut(1300, 0), 1300);
}

TEST(CutPosition, StopFlagLeavesAPositionAtOrBelowTheBottom)
{
    CutFixture f;
    EXPECT_EQ(f.Cut(2000, 0, FALSE, TRUE), 2000);
    EXPECT_EQ(f.Cut(2500, 0, FALSE, TRUE), 2500);
    EXPECT_EQ(f.Cut(1300, 0, FALSE, TRUE), 1200);
    // An unplaced line ends the walk.
    f.b->m_pFrame->GetLineList()->GetHead()->m_position = KVLine::kUnplaced;
    EXPECT_EQ(f.Cut(1300, 0), 1000);
}

}  // namespace
