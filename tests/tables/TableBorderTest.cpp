// How neighbouring cells share an edge and where thick lines meet: the segments and ends that
// the table painter resolves before it draws a side.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVDrawContext.h"
#include "tables/TablePainting.h"
#include "tests/tables/TableTestSupport.h"

namespace {

using tables_test::MakeTable;
using tables_test::TableOf;

// Builds small tables in memory, gives their cells border lines and checks what is resolved for
// one side of one cell, without painting anything. The results come back in two ways: a list of
// segments, each with its line, its neighbour and its extent along the side, and a rectangle whose
// corners may be moved by thick crossing lines. The last test asks the comparison of two lines
// directly.
KVDrawContext Screen(LONG zoom = 100)
{
    KVDrawContext context;
    context.m_dpiX = context.m_dpiY = 96;
    context.m_zoom = zoom;
    return context;
}

KVBorderLineInfo Line(LONG style, LONG width, COLORREF colour = 0)
{
    KVBorderLineInfo line;
    SetBorderLine(&line, colour, 0xFFFFFF, style, width, 2);
    return line;
}

// Two cells side by side in one row, 1000 x 500 each.
struct SideBySide {
    // Members are initialised in the order they are declared, so the frame has to stand before the
    // two cells read out of its table.
    std::unique_ptr<KVFrame> frame = MakeTable({0, 0, 2000, 500}, {{{0, 0, 1000, 500}, {1000, 0, 2000, 500}}});
    CTableCell* a = TableOf(frame)->GetFirstCell();
    CTableCell* b = a->m_pNext;
};

// The shared edge is stored twice, as the right line of one cell and the left line of the other.
// The first two cases swap the lines, so always taking the cell's own line, or always the
// neighbour's, would fail one of them. In the third both styles are solid and only the thickness
// check tells 30 from 6.
TEST(ResolveCellBorder, TheThickerOfTwoLinesOnASharedEdgeIsPaintedWhicheverCellHasIt)
{
    KVDrawContext context = Screen();
    struct Case {
        KVBorderLineInfo aRight, bLeft;
        LONG expectedStyle;
    };
    for (const Case& c : {Case{Line(border_style::kDouble, 45), Line(border_style::kSolid, 6), border_style::kDouble},
                          Case{Line(border_style::kSolid, 6), Line(border_style::kDouble, 45), border_style::kDouble},
                          Case{Line(border_style::kSolid, 30), Line(border_style::kSolid, 6), border_style::kSolid}}) {
        SideBySide t;
        t.a->m_borders.Line(KVCellBorders::kRight) = c.aRight;
        t.b->m_borders.Line(KVCellBorders::kLeft) = c.bLeft;
        std::vector<KVBorderSegment> segments;
        RECT r{};
        ResolveCellBorder(&r, &context, border_side::kRight, t.a, &segments);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0].line.style, c.expectedStyle);
        // The neighbour is the cell across the edge even when the cell's own line wins.
        EXPECT_EQ(segments[0].neighbour, t.b);
        EXPECT_EQ(GetBorderLineThickness(&segments[0].line),
                  std::max(GetBorderLineThickness(&c.aRight), GetBorderLineThickness(&c.bLeft)));
    }
}

TEST(ResolveCellBorder, OfEqualLinesOnABottomSideTheColouredOneWins)
{
    KVDrawContext context = Screen();
    // Style and width are equal, so colour alone decides. Red (0x0000FF in a COLORREF) beats black
    // from either cell, and black beats a line without colour.
    for (auto [own, below, expected] : std::initializer_list<std::tuple<COLORREF, COLORREF, COLORREF>>{
             {0x000000, 0x0000FF, 0x0000FF}, {0x0000FF, 0x000000, 0x0000FF}, {KVBorderLineInfo::kNoColor, 0, 0}}) {
        auto frame = MakeTable({0, 0, 1000, 1000}, {{{0, 0, 1000, 500}}, {{0, 500, 1000, 1000}}});
        CTableCell* top = TableOf(frame)->GetFirstCell();
        CTableCell* bottom = TableOf(frame)->GetLastCell();
        top->m_borders.Line(KVCellBorders::kBottom) = Line(border_style::kSolid, 6, own);
        bottom->m_borders.Line(KVCellBorders::kTop) = Line(border_style::kSolid, 6, below);
        std::vector<KVBorderSegment> segments;
        RECT r{};
        ResolveCellBorder(&r, &context, border_side::kBottom, top, &segments);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0].line.lineColor, expected) << own << " " << below;
    }
}

// The side from 0 to 1000 is cut at 400, where the second neighbour starts, and the segments meet
// there without a gap. That neighbour is in the next row, so following the links of the tall
// cell's own row would not reach it.
TEST(ResolveCellBorder, ARightSideIsDividedByTheCellsStartingOnIt)
{
    KVDrawContext context = Screen();
    // A tall cell on the left, two cells of half its height on its right.
    auto frame = MakeTable({0, 0, 2000, 1000}, {{{0, 0, 1000, 1000}, {1000, 0, 2000, 400}},
                                                {{1000, 400, 2000, 1000}}});
    CTableCell* tall = TableOf(frame)->GetFirstCell();
    std::vector<KVBorderSegment> segments;
    RECT r{};
    ResolveCellBorder(&r, &context, border_side::kRight, tall, &segments);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].start, 0);
    EXPECT_EQ(segments[0].end, 400);
    EXPECT_EQ(segments[1].start, 400);
    EXPECT_EQ(segments[1].end, 1000);
}

TEST(ResolveCellBorder, OnlyLinesWiderThanTwoPixelsMoveTheCorners)
{
    // At 100 % and 96 dots per inch two pixels are 30 twips: a 30-twip bottom line leaves the
    // left side alone, a 45-twip one shortens it by half its width.
    KVDrawContext context = Screen();
    // The limit itself does not count as wider: 30 leaves the bottom at 500. For 45 the half is 22
    // in whole twips, giving 500 - 22 = 478.
    for (auto [width, expectedBottom] : std::initializer_list<std::pair<LONG, LONG>>{{30, 500}, {45, 478}}) {
        SideBySide t;
        t.a->m_borders.Line(KVCellBorders::kBottom) = Line(border_style::kSolid, width);
        RECT r{};
        ResolveCellBorder(&r, &context, border_side::kLeft, t.a, nullptr);
        EXPECT_EQ(r.bottom, expectedBottom) << width;
        EXPECT_EQ(r.top, 0);
    }
}

// True means that the second line is to be taken over the first, so swapping the arguments of the
// first check turns the answer round.
TEST(IsBorderLinePreferred, BlackGivesWayToAColourAndNoColourToBlack)
{
    EXPECT_TRUE(IsBorderLinePreferred(Line(1, 6, 0), Line(1, 6, 0xFF)));
    EXPECT_FALSE(IsBorderLinePreferred(Line(1, 6, 0xFF), Line(1, 6, 0)));
    EXPECT_TRUE(IsBorderLinePreferred(Line(1, 6, KVBorderLineInfo::kNoColor), Line(1, 6, 0)));
    // With different styles the colour no longer carries the second line through, though the same
    // two colours did at equal style.
    EXPECT_FALSE(IsBorderLinePreferred(Line(1, 6, 0), Line(2, 6, 0xFF)));
}

}  // namespace
