/*
 * Checks the read-only lookups of a table and its rows: by point, by row top, by vertical edge, by
 * horizontal span, by content and by a dividing edge. Each test builds its own small table with
 * MakeTable, which numbers the cell frames from 1000 in the order the cells are listed. Answers
 * are therefore compared as frame numbers, with NumberOf turning a missing cell into 0. The cells
 * and rows found belong to the table, so the frame returned by MakeTable has to live as long as
 * they are used.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "docmodel/KVSelectionSet.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using namespace tables_test;

// A 2 x 2 table whose left cell spans both rows:
//   +------+-----+      x 0..1000 | 1000..2000, y 0..500 | 500..1000
//   | 1000 | 1001|
//   |      +-----+
//   |      | 1002|
//   +------+-----+
std::unique_ptr<KVFrame> Spanning(LONG dx = 0)
{
    // The shift is applied to the frame and to the cells alike, so positions relative to the frame
    // are the same for any dx.
    return MakeTable({dx, 0, dx + 2000, 1000},
                     {{{dx, 0, dx + 1000, 1000}, {dx + 1000, 0, dx + 2000, 500}},
                      {{dx + 1000, 500, dx + 2000, 1000}}});
}

// Maps null to 0, so a search without a result can stand in the same table of expected numbers as
// one with a result.
DWORD NumberOf(const CTableCell* cell) { return cell ? cell->m_pFrame->m_frameNumber : 0; }

// The outline is widened by 30 twips, with the near limit included and the far one excluded: -30
// hits and -31 misses, 2029 hits and 2030 misses.
TEST(TableSearch, HitTestWidensTheOutlineAndGivesSharedEdgesToTheLaterCell)
{
    auto frame = Spanning();
    const CTable* table = TableOf(frame);
    struct Case { LONG x, y; DWORD expected; int row, index; };
    for (auto [x, y, expected, row, index] : std::initializer_list<Case>{
             {10, 10, 1000, 0, 0},
             {1000, 100, 1001, 0, 1},   // on the shared edge: the cell on the right
             {1500, 500, 1002, 1, 0},   // on the shared edge: the cell below
             {2000, 700, 1002, 1, 0},   // on the table's right edge
             {2029, 1029, 1002, 1, 0},  // within 30 twips outside the corner
             {-30, -30, 1000, 0, 0},
             {2030, 700, 0, -1, -1},
             {500, -31, 0, -1, -1}}) {
        // Both start at -1, the value expected after a miss, so a miss may either leave them alone
        // or set them to -1.
        int r = -1, c = -1;
        EXPECT_EQ(NumberOf(table->HitTestCell(x, y, &r, &c)), expected) << x << "," << y;
        EXPECT_EQ(r, row) << x << "," << y;
        EXPECT_EQ(c, index) << x << "," << y;
    }
}

TEST(TableSearch, RowsByTopAndCellsOnAVerticalEdge)
{
    auto frame = Spanning();
    const CTable* table = TableOf(frame);
    // Only an exact top matches: 250 lies inside the first row and still finds nothing.
    EXPECT_EQ(table->FindRowByTop(500), table->GetRow(1));
    EXPECT_EQ(table->FindRowByTop(0), table->GetRow(0));
    EXPECT_EQ(table->FindRowByTop(250), nullptr);
    // The edge searched is a cell's left side: x 1000 finds the right-hand cells, not 1000, whose
    // right side is there. The flag decides which end of the side counts. With 0 the top belongs
    // to the cell and the bottom does not, so (1000, 500) gives 1002; with 1 it is the reverse, so
    // the same point gives 1001 and y 0 finds nothing.
    struct Case { LONG x, y; int flag; DWORD expected; };
    for (auto [x, y, flag, expected] : std::initializer_list<Case>{
             {1000, 0, 0, 1001}, {1000, 500, 0, 1002}, {1000, 500, 1, 1001}, {1000, 0, 1, 0},
             {1000, 1000, 1, 1002}, {1000, 1000, 0, 0}, {0, 999, 0, 1000}, {500, 100, 0, 0}}) {
        EXPECT_EQ(NumberOf(table->FindCellOnVerticalEdge(x, y, flag)), expected) << x << "," << y << "," << flag;
    }
}

TEST(TableSearch, HorizontalSearchesAreRelativeToEachTableFrame)
{
    auto here = Spanning();
    auto moved = Spanning(5000);  // the same table, 5000 twips to the right
    const CTableRow* top = TableOf(here)->GetRow(0);
    const CTableRow* movedBottom = TableOf(moved)->GetRow(1);
    // The moved cell starts at 6000, which is 1000 from its own frame, and so matches 1001, at
    // 1000 in the unshifted table.
    EXPECT_EQ(NumberOf(top->FindCellAtX(movedBottom->GetCell(0))), 1001u);
    EXPECT_EQ(NumberOf(top->FindCellWithSameSpan(movedBottom->GetCell(0))), 1001u);
    EXPECT_EQ(NumberOf(movedBottom->FindCellWithSameSpan(top->GetCell(0))), 0u);
    EXPECT_EQ(NumberOf(movedBottom->FindCellAtX(top->GetCell(0))), 0u);  // nothing at x 0 there
    // Finds the first cell whose left side is at x or further right: 0 gives 1000, 1 already
    // passes on to 1001, and 1001 is beyond the last left side. The x is relative to the frame, so
    // 1000 also works in the shifted table.
    EXPECT_EQ(NumberOf(top->FindCellFromX(0)), 1000u);
    EXPECT_EQ(NumberOf(top->FindCellFromX(1)), 1001u);
    EXPECT_EQ(NumberOf(top->FindCellFromX(1001)), 0u);
    EXPECT_EQ(NumberOf(TableOf(moved)->GetRow(0)->FindCellFromX(1000)), 1001u);
}

TEST(TableSearch, RowMeasures)
{
    auto frame = Spanning();
    const CTableRow* top = TableOf(frame)->GetRow(0);
    // The row's cells are 1000 and 500 high, so the spanning cell does not set the minimum.
    EXPECT_EQ(top->GetMinCellHeight(), 500);
    EXPECT_EQ(top->GetMinCellTop(), 0);
    EXPECT_EQ(top->GetTotalWidth(), 2000);
    EXPECT_EQ(TableOf(frame)->GetRow(1)->GetMinCellTop(), 500);
    // A row without cells measures 0 instead of returning some starting value of the minimum
    // search.
    CTableRow empty;
    EXPECT_EQ(empty.GetTotalWidth(), 0);
    EXPECT_EQ(empty.GetMinCellHeight(), 0);
}

TEST(TableSearch, BottomCellsInLeftEdgeOrder)
{
    // The bottom row's cells are stored out of order; the spanning cell of the first row also
    // reaches the bottom.
    auto frame = MakeTable({0, 0, 3000, 1000},
                           {{{0, 0, 1000, 1000}, {1000, 0, 3000, 500}},
                            {{2000, 500, 3000, 1000}, {1000, 500, 2000, 1000}}});
    CPtrArray cells;
    TableOf(frame)->CollectBottomCells(cells);
    std::vector<DWORD> numbers;
    for (INT_PTR i = 0; i < cells.GetSize(); ++i)
        numbers.push_back(NumberOf(static_cast<CTableCell*>(cells[i])));
    // 1001 ends at 500 and is left out. The others start at 0, 1000 and 2000, which puts 1003
    // before 1002.
    EXPECT_EQ(numbers, (std::vector<DWORD>{1000, 1003, 1002}));
}

TEST(TableSearch, LastCellWithTextSearchesBackwards)
{
    auto frame = Spanning();
    CTable* table = TableOf(frame);
    // Every line is removed first, so that the lines added below are the only ones the search can
    // meet.
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            cell->m_pFrame->GetLineList()->DeleteAll();
    EXPECT_EQ(table->GetLastCellWithText(), nullptr);
    // A bare line is enough for a cell to count. Lines are added from the first cell to the last,
    // so each addition must change the answer; a forward search would stay at 1000.
    table->GetRow(0)->GetCell(0)->m_pFrame->GetLineList()->AddTail(new KVLine);
    EXPECT_EQ(NumberOf(table->GetLastCellWithText()), 1000u);
    table->GetRow(0)->GetCell(1)->m_pFrame->GetLineList()->AddTail(new KVLine);
    EXPECT_EQ(NumberOf(table->GetLastCellWithText()), 1001u);
    table->GetRow(1)->GetCell(0)->m_pFrame->GetLineList()->AddTail(new KVLine);
    EXPECT_EQ(NumberOf(table->GetLastCellWithText()), 1002u);
}

TEST(TableSearch, CellFramesSortedByAnEdge)
{
    auto frame = MakeTable({0, 0, 3000, 1000},
                           {{{0, 0, 1000, 1000}, {1000, 0, 2000, 500}, {2000, 0, 3000, 400}},
                            {{1000, 500, 2000, 500}, {2000, 400, 3000, 1000}}});
    KVSelectionSet above, below;
    // Both sets are required: without the second one the call returns false.
    EXPECT_FALSE(TableOf(frame)->SplitCellsAtEdge(&above, nullptr, 500));
    ASSERT_TRUE(TableOf(frame)->SplitCellsAtEdge(&above, &below, 500));
    auto numbers = [](const KVSelectionSet& set) {
        std::vector<DWORD> n;
        for (KVSelectionNode* node = set.GetHeadNode(); node; node = set.GetNextNode(node))
            n.push_back(node->m_object->m_frameNumber);
        return n;
    };
    // 1002 ends above the edge and goes nowhere; the empty 1003 lies on it.
    EXPECT_EQ(numbers(above), (std::vector<DWORD>{1000, 1001, 1003, 1004}));
    EXPECT_EQ(numbers(below), (std::vector<DWORD>{}));
    KVSelectionSet above2, below2;
    TableOf(frame)->SplitCellsAtEdge(&above2, &below2, 400);
    // At 400, 1002 ends exactly on the edge and counts as above, as do 1000 and 1001, which cross
    // it. 1004 starts on the edge and counts as below.
    EXPECT_EQ(numbers(above2), (std::vector<DWORD>{1000, 1001, 1002}));
    EXPECT_EQ(numbers(below2), (std::vector<DWORD>{1003, 1004}));
    // The nodes refer to frames that still belong to the table. The set called below is already
    // empty.
    above.RemoveAll(FALSE);
    above2.RemoveAll(FALSE);
    below2.RemoveAll(FALSE);
}

}  // namespace
