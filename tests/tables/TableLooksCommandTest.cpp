// The diagonal commands and fixing every cell size, each one undo step.
#include "tests/tables/TableCommandTestSupport.h"

#include "tables/TableCommandSupport.h"

namespace {
using namespace table_commands_test;

// Sets and removes cell diagonals and toggles the lock on the table's cell sizes, through the
// editor commands. The commands take their cells from a selected block or, without one, from the
// cell at the caret; with neither, SetDiagonals returns 0 and records nothing.
class TableLooks : public TableCommandDoc {};

TEST_F(TableLooks, DiagonalsOfABlockComeAndGoAsOneStep)
{
    Open(Grid(2, 3));
    Select({{0, 1, 2}, {1, 1, 2}});
    ASSERT_EQ(editor->SetDiagonals(diagonal_kind::kBoth), 1);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Cell(r, 0)->m_pDiagonals, nullptr);
        for (int c = 1; c < 3; ++c) {
            ASSERT_NE(Cell(r, c)->m_pDiagonals, nullptr);
            EXPECT_EQ(Cell(r, c)->m_pDiagonals->kind, diagonal_kind::kBoth);
        }
    }
    ExpectUndoRestoresFile();
}

TEST_F(TableLooks, NoDiagonalsTakesACellsRecordAwayAndUndoGivesItBack)
{
    Open(Grid(2, 2));
    KVCellDiagonalInfo reverse;
    InitCellDiagonals(&reverse);
    reverse.kind = diagonal_kind::kReverse;
    // The last check looks for this width, so undo has to bring back the old record's values and
    // not merely some record.
    reverse.reverse.width = 45;
    Cell(1, 1)->SetDiagonals(&reverse);
    Rebase();
    table_commands::PutCaretInCell(*editor, Cell(1, 1));
    ASSERT_NE(editor->GetCaretCell(), nullptr);
    ASSERT_EQ(editor->SetDiagonals(diagonal_kind::kNone), 1);
    EXPECT_EQ(Cell(1, 1)->m_pDiagonals, nullptr);
    ExpectUndoRestoresFile();
    // The file check leaves the command redone, so one more undo is needed to see the record
    // again.
    ASSERT_TRUE(Undo().Undo(Op()));
    ASSERT_NE(Cell(1, 1)->m_pDiagonals, nullptr);
    EXPECT_EQ(Cell(1, 1)->m_pDiagonals->reverse.width, 45);
}

TEST_F(TableLooks, WithoutCellsNothingChanges)
{
    Open(Grid(1, 2));
    EXPECT_EQ(editor->SetDiagonals(diagonal_kind::kForward), 0);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(TableLooks, FixingAllSizesTogglesAndUndoes)
{
    Open(Grid(2, 2));
    Select({{0, 0, 1}});
    ASSERT_EQ(editor->OnFixAllSizes(), 1);
    EXPECT_TRUE(Table()->m_flags & table_flags::kSizesLocked);
    ExpectUndoRestoresFile();
    // The same command on a locked table clears the flag, and the block selected above still
    // serves.
    ASSERT_EQ(editor->OnFixAllSizes(), 1);
    EXPECT_FALSE(Table()->m_flags & table_flags::kSizesLocked);
}
}  // namespace
