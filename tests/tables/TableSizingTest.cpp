// The cell sizing commands: equal, bigger, smaller and chosen sizes, each one undo step.
#include "tests/tables/TableCommandTestSupport.h"

#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"

namespace {
using namespace table_commands_test;

// The choosers are reached through a function that returns a shared object, so a callback set by
// one test would otherwise still be there in the next.
class TableSizing : public TableCommandDoc {
protected:
    void TearDown() override
    {
        TableCommandChoosers() = KVTableCommandChoosers();
        TableCommandDoc::TearDown();
    }
};

// Two rows of 400 and 600, two columns of 1000 and 1500.
std::vector<RowCells> Uneven()
{
    // The columns start at 1440 and the rows at 2000, so the table ends at 3940 and 3000.
    return {{{{1440, 2000, 2440, 2400}, {u"a"}}, {{2440, 2000, 3940, 2400}, {u"b"}}},
            {{{1440, 2400, 2440, 3000}, {u"c"}}, {{2440, 2400, 3940, 3000}, {u"d"}}}};
}

TEST_F(TableSizing, BiggerWithBothUnequalAsksAndTakesOnlyTheWidthsWhenHeightsAreUnticked)
{
    Open(Uneven());
    // Answers the question in place of a dialog: the two flags say which measures to change, and
    // returning 1 lets the command go on.
    TableCommandChoosers().chooseSizeAdjust = [](KVTableEditor*, int* heights, int* widths) {
        *heights = 0;
        *widths = 1;
        return 1;
    };
    Select({{0, 0, 2}, {1, 0, 2}});
    ASSERT_EQ(editor->OnBiggerCells(0, 0), 1);
    // Both columns take the wider width of 1500, giving sides at 1440, 2940 and 4440. The rows
    // keep their heights of 400 and 600, and the frame's right side follows.
    EXPECT_EQ(Cell(0, 0)->GetRect(), (CRect{1440, 2000, 2940, 2400}));
    EXPECT_EQ(Cell(1, 1)->GetRect(), (CRect{2940, 2400, 4440, 3000}));
    EXPECT_EQ(tableFrame->m_rect.right, 4440);
    ExpectUndoRestoresFile();
}

TEST_F(TableSizing, SmallerMakesEveryGridRowAsLowAsTheLowest)
{
    Open(Uneven());
    // Only the first column is selected, yet the whole second row drops from 600 to 400, because a
    // grid row has one height for all its cells. The frame's bottom moves up with it, from 3000 to
    // 2800.
    Select({{0, 0, 1}, {1, 0, 1}});
    ASSERT_EQ(editor->OnSmallerCells(1, 0), 1);
    EXPECT_EQ(Cell(1, 0)->GetRect(), (CRect{1440, 2400, 2440, 2800}));
    EXPECT_EQ(Cell(1, 1)->GetRect(), (CRect{2440, 2400, 3940, 2800}));
    EXPECT_EQ(tableFrame->m_rect.bottom, 2800);
    ExpectUndoRestoresFile();
}

TEST_F(TableSizing, EqualisingThreeCellsOf1000And1000And1001Gives1001And1000And1000)
{
    // The widths add up to 3001, which is three times 1000 with 1 left over. The first column
    // takes the spare twip, so the total width is kept.
    Open({{{{1440, 2000, 2440, 2400}, {u"a"}}, {{2440, 2000, 3440, 2400}, {u"b"}}, {{3440, 2000, 4441, 2400}, {u"c"}}}});
    Select({{0, 0, 3}});
    ASSERT_EQ(editor->MakeSameSize(2), 1);
    EXPECT_EQ(Cell(0, 0)->GetWidth(), 1001);
    EXPECT_EQ(Cell(0, 1)->GetWidth(), 1000);
    EXPECT_EQ(Cell(0, 2)->GetWidth(), 1000);
    ExpectUndoRestoresFile();
}

TEST_F(TableSizing, SameHeightWithOneSelectedRowDoesNothing)
{
    Open(Uneven());
    Select({{0, 0, 2}});
    // Heights can only be evened out between rows. With a single row selected the call returns 0
    // and leaves no undo step, although the table's two rows differ.
    EXPECT_EQ(editor->MakeSameSize(1), 0);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(TableSizing, CellSizeSetsTheCaretCellsRowAndColumnAndUnchangedValuesRecordNothing)
{
    Open(Uneven());
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    // Accepts without touching the values it was given, so the command has nothing to change and
    // must not record a step.
    TableCommandChoosers().chooseCellSize = [](KVTableEditor*, LONG*, LONG*, int*, int*) { return 1; };
    EXPECT_EQ(editor->OnCellSize(), 0) << "the same values";
    EXPECT_FALSE(Undo().CanUndo());
    TableCommandChoosers().chooseCellSize = [](KVTableEditor*, LONG* h, LONG* w, int*, int*) {
        *h = 500;
        *w = 0;  // 1 mm
        return 1;
    };
    ASSERT_EQ(editor->OnCellSize(), 1);
    // A width of 0 is raised to 57 twips, about 1 mm, so the column ends at 1497. The second
    // column keeps its 1500 and moves left, and the second row keeps its 600 and moves down to
    // 2500.
    EXPECT_EQ(Cell(0, 0)->GetRect(), (CRect{1440, 2000, 1497, 2500}));
    EXPECT_EQ(Cell(1, 1)->GetRect(), (CRect{1497, 2500, 2997, 3100}));
    ExpectUndoRestoresFile();
}
}  // namespace

namespace {
// Row 0: A (rows 0-1) and B; row 1: C beside A; row 2 under both. Rows 400, 400, 200 high.
std::vector<RowCells> TallCellOnTheLeft()
{
    // A belongs to the first row only, so the second row stores just C, although it covers two
    // grid columns.
    return {{{{1440, 2000, 2440, 2800}, {u"A"}}, {{2440, 2000, 3440, 2400}, {u"B"}}},
            {{{2440, 2400, 3440, 2800}, {u"C"}}},
            {{{1440, 2800, 2440, 3000}, {u"D"}}, {{2440, 2800, 3440, 3000}, {u"E"}}}};
}

// Texts a tenth of their cells' heights, so that the average counts.
LONG LowText(CKivDoc*, KVPage*, KVFrame*, KVFrame* cell, BOOL) { return cell->GetHeight() / 10; }

TEST_F(TableSizing, GridMeasuresCountColumnsAverageWidthsAndEvenOutRows)
{
    Open(TallCellOnTheLeft());
    EXPECT_EQ(editor->CountGridColumns(Table()), 2);
    Select({{0, 0, 2}});
    EXPECT_EQ(editor->GetAverageColumnWidth(), 1000);
    // The block is dropped and the selection state reset before the caret is placed, so that the
    // next average is taken from the caret's cell and not from the selection.
    editor->ClearCellSelection();
    editor->SetSelectionState(0);
    table_commands::PutCaretInCell(*editor, Cell(1, 0));
    EXPECT_EQ(editor->GetAverageColumnWidth(), 1000) << "the caret's cell alone";

    struct RowCase {
        const char* what;
        int first, last;
        LONG (*text)(CKivDoc*, KVPage*, KVFrame*, KVFrame*, BOOL);
        LONG height;
        int lastGridRow;
    };
    // Row 0 alone is extended to grid row 1 because A reaches there: (400 + 400) / 2 = 400. Rows 1
    // and 2 average (400 + 200) / 2 = 300. In the last case C's text is 400 high, more than that
    // average, and sets the height.
    for (const RowCase& c : std::initializer_list<RowCase>{
             {"A reaches the second row", 0, 0, LowText, 400, 1},
             {"rows 1 and 2", 1, 2, LowText, 300, 2},
             {"no lower than the tallest text of a cell on one grid row", 1, 2, nullptr, 400, 2}}) {
        SCOPED_TRACE(c.what);
        // A null text in the case means that the text fills its cell. The plus turns the lambda
        // into a plain function pointer, the same type as c.text.
        TableEditorServices().getCellTextHeight = c.text ? c.text : +[](CKivDoc*, KVPage*, KVFrame*, KVFrame* cell, BOOL) {
            return cell->GetHeight();
        };
        // Starts at a value no case expects, so the call has to write the last grid row itself.
        int last = -1;
        EXPECT_EQ(editor->GetUniformRowHeight(editor->GetRowAt(Table(), c.first), editor->GetRowAt(Table(), c.last), &last),
                  c.height);
        EXPECT_EQ(last, c.lastGridRow);
    }
    // Without a first row the answer is -1, which cannot be mistaken for a height.
    EXPECT_EQ(editor->GetUniformRowHeight(nullptr, Table()->m_pFirstRow, nullptr), -1);
}
}  // namespace
