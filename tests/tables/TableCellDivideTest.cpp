// Dividing cells into rows and columns: widths and heights of the pieces, the table growing
// for cells too small, cells covering several grid rows divided along the grid, and the history
// emptied.
#include "tests/tables/TableCommandTestSupport.h"

#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"

namespace {
using namespace table_commands_test;

// Divides cells of small tables and checks the resulting rectangles, texts and limits. The counts
// are passed as rows, then columns; passing -1 for both leaves the choice to a chooser callback,
// which is handed the limits, fills in the counts and returns 0 to cancel. Tests install their own
// chooser, so it is cleared after each one, or it would still be set in the next test.
class TableDivide : public TableCommandDoc {
protected:
    void TearDown() override
    {
        TableCommandChoosers().chooseDivision = nullptr;
        TableCommandDoc::TearDown();
    }
    std::vector<LONG> Widths(int row) const
    {
        std::vector<LONG> out;
        for (CTableCell* c = editor->GetRowAt(Table(), row)->m_pFirstCell; c; c = c->m_pNext)
            out.push_back(c->GetWidth());
        return out;
    }
};

TEST_F(TableDivide, ColumnsGetEqualWidthsTheLastOnesATwipMoreAndTheHistoryIsEmptied)
{
    // The first cell is 1685 - 1440 = 245 wide, an odd width: halves of 122 leave one twip over,
    // which goes to the last column.
    std::vector<RowCells> rows = {{{{1440, 2000, 1685, 2400}, {u"a"}}, {{1685, 2000, 2685, 2400}, {u"b"}}}};
    Open(rows);
    table_commands::PutCaretInCell(*editor, Cell(0, 1));
    // Puts a step into the history first, so that finding it empty later is the work of the
    // division.
    ASSERT_EQ(editor->SetDiagonals(1), 1);
    ASSERT_TRUE(Undo().CanUndo());
    Select({{0, 0, 1}});
    ASSERT_EQ(editor->OnDivideCells(1, 2), 1);
    EXPECT_EQ(Widths(0), (std::vector<LONG>{122, 123, 1000}));
    EXPECT_FALSE(Undo().CanUndo()) << "a division cannot be undone";
    EXPECT_EQ(Text(Cell(0, 0)), u"a\n");
    EXPECT_EQ(Text(Cell(0, 1)), u"\n");
    EXPECT_EQ(Cell(0, 0)->m_minHeight, 400) << "columns only still fix the height";
    // This is the old second cell, which was not divided but shares the row.
    EXPECT_EQ(Cell(0, 2)->m_minHeight, 400);
}

TEST_F(TableDivide, ACellTooNarrowForItsColumnsWidensTheTable)
{
    std::vector<RowCells> rows = {{{{1440, 2000, 1540, 2400}, {u""}}, {{1540, 2000, 2540, 2400}, {u""}}}};
    Open(rows);
    Select({{0, 0, 1}});
    ASSERT_EQ(editor->OnDivideCells(1, 1), 1);
    EXPECT_EQ(editor->OnDivideCells(1, 2), 0) << "100 twips offer one column only";
    KVDivideChoice seen;
    // A lambda without captures can still reach a static, so this pointer leads it to the local
    // copy.
    static KVDivideChoice* seenAt;
    seenAt = &seen;
    TableCommandChoosers().chooseDivision = [](KVTableEditor*, KVDivideChoice* c) {
        *seenAt = *c;
        c->columns = 1;
        c->rows = 2;
        return 1;
    };
    ASSERT_EQ(editor->OnDivideCells(-1, -1), 1);
    EXPECT_EQ(seen.maxColumns, 1);
    EXPECT_EQ(seen.columns, 1);
    EXPECT_EQ(seen.maxRows, 3) << "400 / 120";
    EXPECT_EQ(Table()->GetRowCount(), 2);
}

// The cut follows an existing grid line at 2400 instead of the middle at 2600, so the pieces are
// 400 and 800 high and the table keeps its three rows.
TEST_F(TableDivide, ACellOverThreeGridRowsDividedInTwoCoversOneAndTwo)
{
    // A on the left over rows 0-2, B, C, D on the right.
    std::vector<RowCells> rows = {{{{1440, 2000, 2440, 3200}, {u"A"}}, {{2440, 2000, 3440, 2400}, {u"B"}}},
                                  {{{2440, 2400, 3440, 2800}, {u"C"}}},
                                  {{{2440, 2800, 3440, 3200}, {u"D"}}}};
    Open(rows);
    Select({{0, 0, 1}});
    ASSERT_EQ(editor->OnDivideCells(2, 1), 1);
    EXPECT_EQ(Cell(0, 0)->GetRect(), (CRect{1440, 2000, 2440, 2400}));
    EXPECT_EQ(Cell(1, 0)->GetRect(), (CRect{1440, 2400, 2440, 3200}));
    // The lower piece now stands first in this row, which moves C to index 1.
    EXPECT_EQ(Text(Cell(1, 1)), u"C\n");
    EXPECT_EQ(Table()->GetRowCount(), 3);
    EXPECT_EQ(editor->m_selectionState, 1);
}

TEST_F(TableDivide, CancelledChangesNothing)
{
    Open(Grid(2, 2));
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    TableCommandChoosers().chooseDivision = [](KVTableEditor*, KVDivideChoice*) { return 0; };
    EXPECT_EQ(editor->OnDivideCells(-1, -1), 0);
    ExpectFrames("after a cancelled division");
}

}  // namespace
