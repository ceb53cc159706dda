// The automatic split of merged cells and fixing the sizes of a band of rows.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVSelectionSet.h"
#include "tables/TableCommandSupport.h"

namespace {
using namespace table_commands_test;

// Two columns of 1000 x 400; the first cell of the first row reaches down over the second row,
// and the third row is whole again:
//   [ tall ][ b ]
//   [      ][ c ]
//   [ d    ][ e ]
std::vector<RowCells> TallCellTable()
{
    return {
        {{{1440, 2000, 2440, 2800}, {u"tall"}}, {{2440, 2000, 3440, 2400}, {u"b"}}},
        {{{2440, 2400, 3440, 2800}, {u"c"}}},
        {{{1440, 2800, 2440, 3200}, {u"d"}}, {{2440, 2800, 3440, 3200}, {u"e"}}},
    };
}

// A 2 x 3 grid whose first row has one cell as wide as two columns.
std::vector<RowCells> WideCellTable()
{
    return {
        {{{1440, 2000, 3440, 2400}, {u"wide", u"second"}}, {{3440, 2000, 4440, 2400}, {u"x"}}},
        {{{1440, 2400, 2440, 2800}, {u"p"}}, {{2440, 2400, 3440, 2800}, {u"q"}}, {{3440, 2400, 4440, 2800}, {u"r"}}},
    };
}

class AutoSplit : public TableCommandDoc {};

TEST_F(AutoSplit, ATallCellAtTheCaretBecomesOneCellPerGridRowAndKeepsItsText)
{
    Open(TallCellTable());
    table_commands::PutCaretInCell(*editor, Cell(2, 0));
    ASSERT_EQ(editor->SetDiagonals(diagonal_kind::kForward), 1);  // a step the split takes out of the history
    Cell(0, 0)->m_minHeight = 800;
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    ASSERT_EQ(editor->OnAutoSplitCells(), 1);
    EXPECT_FALSE(Undo().CanUndo());
    ASSERT_EQ(Table()->GetRowCount(), 3);
    EXPECT_EQ(Table()->GetRow(0)->GetCellCount(), 2);
    ASSERT_EQ(Table()->GetRow(1)->GetCellCount(), 2);
    EXPECT_EQ(Cell(0, 0)->GetRect(), CRect(1440, 2000, 2440, 2400));
    EXPECT_EQ(Cell(1, 0)->GetRect(), CRect(1440, 2400, 2440, 2800));
    EXPECT_EQ(Text(Cell(0, 0)), u"tall\n");
    EXPECT_EQ(Text(Cell(1, 0)), u"\n");
    EXPECT_EQ(Text(Cell(1, 1)), u"c\n");
    // A cell with a minimum height gives each piece its own height as minimum.
    EXPECT_EQ(Cell(0, 0)->m_minHeight, 400);
    EXPECT_EQ(Cell(1, 0)->m_minHeight, 400);
    // The caret stays on the text, now in the first new cell.
    EXPECT_EQ(editor->GetCaretCell(), Cell(0, 0));
    EXPECT_EQ(editor->m_selectionState, 0);
}

TEST_F(AutoSplit, AWideCellInABlockSplitsIntoColumnsThatJoinTheBlock)
{
    Open(WideCellTable());
    Select({{0, 0, 2}});
    ASSERT_EQ(editor->OnAutoSplitCells(), 1);
    ASSERT_EQ(Table()->GetRow(0)->GetCellCount(), 3);
    EXPECT_EQ(Cell(0, 0)->GetRect(), CRect(1440, 2000, 2440, 2400));
    EXPECT_EQ(Cell(0, 1)->GetRect(), CRect(2440, 2000, 3440, 2400));
    EXPECT_EQ(Text(Cell(0, 0)), u"wide\nsecond\n");
    EXPECT_EQ(Text(Cell(0, 1)), u"\n");
    EXPECT_EQ(Text(Cell(0, 2)), u"x\n");
    ASSERT_EQ(editor->m_selectedRows.GetSize(), 1);
    const auto* set = static_cast<KVSelectionSet*>(editor->m_selectedRows[0]);
    ASSERT_EQ(set->GetCount(), 3);
    EXPECT_EQ(set->GetHeadObject(), Cell(0, 0)->m_pFrame);
    EXPECT_EQ(editor->m_anchorCell, Cell(0, 0));
    EXPECT_EQ(editor->m_cursorCell, Cell(0, 2));
}

TEST_F(AutoSplit, WithNothingMergedTheTableStaysButTheHistoryIsEmptied)
{
    Open(Grid(2, 2));
    Select({{0, 0, 2}, {1, 0, 2}});
    ASSERT_EQ(editor->SetDiagonals(diagonal_kind::kForward), 1);
    ASSERT_EQ(editor->SetDiagonals(diagonal_kind::kNone), 1);
    ASSERT_TRUE(Undo().CanUndo());
    ASSERT_EQ(editor->OnAutoSplitCells(), 1);
    EXPECT_FALSE(Undo().CanUndo());
    ExpectFrames("after a split with nothing to split");
}

TEST_F(AutoSplit, WithoutCaretCellOrBlockNothingHappens)
{
    Open(Grid(1, 2));
    EXPECT_EQ(editor->OnAutoSplitCells(), 0);
}

class RowFix : public TableCommandDoc {};

TEST_F(RowFix, InARowATallCellSpansTheCellsOfAllItsRowsAreFixedAndReleasedAgain)
{
    Open(TallCellTable());
    table_commands::PutCaretInCell(*editor, Cell(1, 0));  // "c", beside the tall cell
    ASSERT_EQ(editor->OnFixRowSizes(), 1);
    for (auto [row, index, fixed] : std::initializer_list<std::array<int, 3>>{
             {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {2, 0, 0}, {2, 1, 0}})
        EXPECT_EQ(Cell(row, index)->IsSizeLocked() ? 1 : 0, fixed) << row << " " << index;
    ExpectUndoRestoresFile();
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    ASSERT_EQ(editor->OnFixRowSizes(), 1);
    for (int row = 0; row < 2; ++row)
        for (int index = 0; index < Table()->GetRow(row)->GetCellCount(); ++index)
            EXPECT_FALSE(Cell(row, index)->IsSizeLocked()) << row << " " << index;
}

TEST_F(RowFix, UndoGivesBackCellsOfOneRowThatWereFixedDifferently)
{
    Open(Grid(2, 3));
    Cell(0, 2)->m_flags |= cell_flags::kSizeLocked;
    Rebase();
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    ASSERT_EQ(editor->OnFixRowSizes(), 1);
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(Cell(0, index)->IsSizeLocked()) << index;
    EXPECT_FALSE(Cell(1, 0)->IsSizeLocked());
    ExpectUndoRestoresFile();
}

TEST_F(RowFix, ABlockOfWholeRowsIsToggledFromItsFirstCell)
{
    Open(Grid(3, 2));
    Select({{1, 0, 2}, {2, 0, 2}});
    ASSERT_EQ(editor->OnFixRowSizes(), 1);
    EXPECT_FALSE(Cell(0, 0)->IsSizeLocked());
    for (int row = 1; row < 3; ++row)
        for (int index = 0; index < 2; ++index)
            EXPECT_TRUE(Cell(row, index)->IsSizeLocked()) << row << " " << index;
    ExpectUndoRestoresFile();
}

TEST_F(RowFix, WithoutCaretCellOrBlockNothingIsRecorded)
{
    Open(Grid(1, 2));
    EXPECT_EQ(editor->OnFixRowSizes(), 0);
    EXPECT_FALSE(Undo().CanUndo());
}
}  // namespace
