// What a loaded table part looks like once its geometry has been repaired.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Geometry.h"
#include "tests/tables/TableTestSupport.h"

using namespace tables_test;

namespace {
// Follows the m_pNext links from the row's first cell, so the rectangles come back in stored
// order, not sorted by position. The row must not be null; a row without cells gives an empty
// vector.
std::vector<RECT> RowRects(const CTableRow* row)
{
    std::vector<RECT> out;
    for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
        out.push_back(cell->GetRect());
    return out;
}

// Gives one inner vector for each linked row, so a single comparison checks the number of rows,
// the order of the cells and every rectangle together.
std::vector<std::vector<RECT>> Layout(const CTable* table)
{
    std::vector<std::vector<RECT>> out;
    for (const CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        out.push_back(RowRects(row));
    return out;
}
}  // namespace

TEST(TableRepair, WellFormedTableStaysAsItIs)
{
    // The right cell of the first row runs down to 600, so the second row needs only one cell to
    // fill the outline. Such a spanning cell counts as well formed.
    auto frame = MakeTable({0, 0, 2000, 600}, {{{0, 0, 1000, 300}, {1000, 0, 2000, 600}},
                                               {{0, 300, 1000, 600}}});
    // The rectangles are copied out before the repair, which works on the table in place, so the
    // later comparison has an independent state to compare with.
    const auto before = Layout(TableOf(frame));
    TableOf(frame)->RepairAfterLoad();
    EXPECT_EQ(Layout(TableOf(frame)), before);
    EXPECT_EQ(frame->m_rect, (RECT{0, 0, 2000, 600}));
}

// The only cell starts 400 twips right of the frame and 200 below it, so the frame moves by (400,
// 200) and its anchor offset grows from (-100, 100) to (300, 300). With anchorBits 1 the frame
// still moves but the offset stays. With one title row only the horizontal move happens: the top
// stays at 0 and the offset becomes (300, 100).
TEST(TableRepair, FrameMovesToItsFirstCell)
{
    struct Case {
        BYTE anchorBits;
        LONG titleRows;
        RECT frame;
        POINT offset;
    };
    for (auto [anchorBits, titleRows, expectedFrame, expectedOffset] : std::initializer_list<Case>{
             {0, 0, {500, 200, 2500, 800}, {300, 300}},
             {1, 0, {500, 200, 2500, 800}, {-100, 100}},
             {0, 1, {500, 0, 2500, 600}, {300, 100}}}) {
        auto frame = MakeTable({100, 0, 2100, 600}, {{{500, 200, 2500, 800}}});
        frame->m_flags[1] = anchorBits;
        frame->m_anchorOffset = {-100, 100};
        frame->ResetCorners();
        TableOf(frame)->m_titleRowCount = titleRows;
        TableOf(frame)->RepairAfterLoad();
        EXPECT_EQ(frame->m_rect, expectedFrame) << int(anchorBits) << " " << titleRows;
        EXPECT_EQ(frame->m_anchorOffset.x, expectedOffset.x) << int(anchorBits) << " " << titleRows;
        EXPECT_EQ(frame->m_anchorOffset.y, expectedOffset.y) << int(anchorBits) << " " << titleRows;
        // The corner points are relative to the frame's box: a move leaves them.
        POINT corners[4];
        // Corner 2 reads (1000, 1000) although the box measures 2000 by 600, so the points are not
        // twips and hold for any position of the frame.
        frame->GetCorners(corners);
        EXPECT_EQ(corners[2].x, 1000);
        EXPECT_EQ(corners[2].y, 1000);
    }
}

TEST(TableRepair, RowOfZeroWidthCellsDisappears)
{
    // Both cells of the second row have equal left and right sides, at 500 and at 700. With them
    // gone the row is empty and is unlinked too, so one row is left.
    auto frame = MakeTable({0, 0, 2000, 600}, {{{0, 0, 1000, 300}, {1000, 0, 2000, 300}},
                                               {{500, 300, 500, 600}, {700, 300, 700, 600}}});
    TableOf(frame)->RepairAfterLoad();
    // The cells above still met the zero-width cells when their free sides were looked at, so
    // they keep their bottoms.
    EXPECT_EQ(Layout(TableOf(frame)),
              (std::vector<std::vector<RECT>>{{{0, 0, 1000, 300}, {1000, 0, 2000, 300}}}));
}

// At 96 dpi a pixel is 15 twips, so a top of 30 lies two pixels down. Sharing a pixel is not
// enough for a join: the cells must not overlap horizontally either, as 500..1500 does with
// 0..1000.
TEST(TableRepair, RowsOnTheSamePixelBecomeOneRow)
{
    struct Case {
        RECT secondRowCell;
        size_t rows;
    };
    // Tops 0 and 5 twips fall on the same 96-dpi pixel; 30 twips do not.
    for (auto [secondRowCell, rows] : std::initializer_list<Case>{
             {{1000, 5, 2000, 300}, 1},   // beside the first cell: joined
             {{500, 5, 1500, 300}, 2},    // overlapping it: kept apart
             {{1000, 30, 2000, 300}, 2}}) {
        auto frame = MakeTable({0, 0, 2000, 300}, {{{0, 0, 1000, 300}}, {secondRowCell}});
        TableOf(frame)->RepairAfterLoad();
        EXPECT_EQ(static_cast<size_t>(TableOf(frame)->GetRowCount()), rows) << secondRowCell.left;
        // After a join the cell's links have to agree with its new place: two cells in the row,
        // both with one top, and m_pRow pointing at the row that is left.
        if (rows == 1) {
            const CTableRow* row = TableOf(frame)->m_pFirstRow;
            // Has to stop the test on failure, because the lines below follow m_pNext of the first
            // cell.
            ASSERT_EQ(row->GetCellCount(), 2);
            EXPECT_EQ(row->m_pFirstCell->GetLeft(), 0);
            EXPECT_EQ(row->m_pFirstCell->GetTop(), row->m_pFirstCell->m_pNext->GetTop());
            EXPECT_EQ(row->m_pFirstCell->m_pRow, row);
        }
    }
}

TEST(TableRepair, MovedCellTakesTheRowTopAndCellsEndingThereFollow)
{
    // The last row starts 5 twips below the middle one, on the same pixel: the middle row's cell
    // joins it and takes its top, and the cell that ended on the old top follows.
    auto frame = MakeTable({0, 0, 2000, 600},
                           {{{0, 0, 1000, 300}, {1000, 0, 2000, 305}},
                            {{0, 300, 1000, 600}},
                            {{1000, 305, 2000, 600}}});
    TableOf(frame)->RepairAfterLoad();
    // Three rows become two. The left cell of the first row grows from 300 to 305 to stay in touch
    // with the moved cell below it, while its right neighbour already ended at 305.
    EXPECT_EQ(Layout(TableOf(frame)),
              (std::vector<std::vector<RECT>>{{{0, 0, 1000, 305}, {1000, 0, 2000, 305}},
                                              {{0, 305, 1000, 600}, {1000, 305, 2000, 600}}}));
}

TEST(TableRepair, RowsAndCellsComeBackInOrder)
{
    // The rows are stored from the bottom up, and the middle one also has its right cell first, so
    // both the row links and the cell links have to be reordered.
    auto frame = MakeTable({0, 0, 2000, 900}, {{{0, 600, 2000, 900}},
                                               {{1000, 300, 2000, 600}, {0, 300, 1000, 600}},
                                               {{0, 0, 2000, 300}}});
    TableOf(frame)->RepairAfterLoad();
    EXPECT_EQ(Layout(TableOf(frame)),
              (std::vector<std::vector<RECT>>{{{0, 0, 2000, 300}},
                                              {{0, 300, 1000, 600}, {1000, 300, 2000, 600}},
                                              {{0, 600, 2000, 900}}}));
    // Each successor must point back at the node it was reached from. The last node has no
    // successor and is compared with itself, which keeps the loop free of a special case.
    for (const CTableRow* row = TableOf(frame)->m_pFirstRow; row; row = row->m_pNext) {
        EXPECT_EQ(row->m_pNext ? row->m_pNext->m_pPrev : row, row);
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            EXPECT_EQ(cell->m_pNext ? cell->m_pNext->m_pPrev : cell, cell);
    }
}

// In these cases only right and bottom sides move. The cell before a gap widens from 800 to 1000
// while its neighbour stays put, the last cell is stretched from 1800 to the frame's 2000, and a
// bottom of 400 is pulled back to the frame's 300.
TEST(TableRepair, FreeSidesCloseUpToNeighboursAndOutline)
{
    struct Case {
        const char* what;
        std::vector<RECT> cells;  // one row
        RECT frame;
        std::vector<RECT> expected;
    };
    const Case cases[] = {
        {"gap before the next cell", {{0, 0, 800, 300}, {1000, 0, 2000, 300}}, {0, 0, 2000, 300},
         {{0, 0, 1000, 300}, {1000, 0, 2000, 300}}},
        {"last cell short of the right edge", {{0, 0, 1000, 300}, {1000, 0, 1800, 300}},
         {0, 0, 2000, 300}, {{0, 0, 1000, 300}, {1000, 0, 2000, 300}}},
        {"cell beyond the bottom edge", {{0, 0, 1000, 300}, {1000, 0, 2000, 400}},
         {0, 0, 2000, 300}, {{0, 0, 1000, 300}, {1000, 0, 2000, 300}}},
    };
    for (const Case& c : cases) {
        auto frame = MakeTable(c.frame, {});
        // The row is put together by hand from the case's list of cells, then handed to the table
        // as its first row before the repair runs.
        auto* row = new CTableRow(TableOf(frame), 0);
        DWORD number = 1;
        for (const RECT& rect : c.cells)
            CellAt(row, rect, number++);
        TableOf(frame)->SetFirstRow(row);
        TableOf(frame)->RepairAfterLoad();
        ASSERT_EQ(TableOf(frame)->GetRowCount(), 1) << c.what;
        EXPECT_EQ(RowRects(TableOf(frame)->m_pFirstRow), c.expected) << c.what;
    }
}

// The gap from 250 to 300 is closed from above: the upper cell's bottom goes down to 300, and the
// top of the lower cell, which has the same left and right, does not move.
TEST(TableRepair, CellBottomMeetsTheCellOfTheSameSpanBelow)
{
    auto frame = MakeTable({0, 0, 1000, 900}, {{{0, 0, 1000, 250}}, {{0, 300, 1000, 900}}});
    TableOf(frame)->RepairAfterLoad();
    EXPECT_EQ(Layout(TableOf(frame)),
              (std::vector<std::vector<RECT>>{{{0, 0, 1000, 300}}, {{0, 300, 1000, 900}}}));
}
