// Inserting rows and columns of cells: where the new cells go, what grows instead of being cut,
// the selection after, title rows, and undo giving the saved file back byte for byte.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"

namespace {
using namespace table_commands_test;

constexpr int kRows = 111, kColumns = 112, kFirst = 8805, kSecond = 8806;

class TableInsert : public TableCommandDoc {
protected:
    void TearDown() override
    {
        TableCommandChoosers().chooseInsertion = nullptr;
        TableCommandDoc::TearDown();
    }
    int Rows() const { return Table()->GetRowCount(); }
};

TEST_F(TableInsert, WithTheCaretInACellTheDialogsFirstChoiceAddsOneRowBelowAndSelectsIt)
{
    Open(Grid(2, 2));
    table_commands::PutCaretInCell(*editor, Cell(0, 1));
    TableCommandChoosers().chooseInsertion = [](KVTableEditor*, int* d, int* p, int* n) {
        *d = kRows;
        *p = kSecond;
        *n = 1;
        return 1;
    };
    ASSERT_EQ(editor->OnInsertCells(-1, -1), 1);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(1, 0)->GetRect(), (CRect{1440, 2400, 2440, 2800}));
    EXPECT_EQ(Cell(2, 0)->GetTop(), 2800);
    EXPECT_EQ(Text(Cell(1, 0)), u"\n") << "a new cell is empty";
    EXPECT_EQ(tableFrame->m_rect.bottom, 3200);
    EXPECT_EQ(editor->m_selectionState, 1);
    ASSERT_EQ(editor->m_selectedRows.GetSize(), 1);
    EXPECT_EQ(static_cast<KVSelectionSet*>(editor->m_selectedRows[0])->GetCount(), 2);
    ExpectUndoRestoresFile();
}

TEST_F(TableInsert, ATwoByThreeBlockWithRepeatTwoInsertsSixColumnsOnEitherSide)
{
    struct Case {
        int position;
    } cases[] = {{kFirst}, {kSecond}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Open(Grid(2, 3, 500));
        Select({{0, 0, 3}, {1, 0, 3}});
        static int position;
        position = c.position;
        TableCommandChoosers().chooseInsertion = [](KVTableEditor*, int* d, int* p, int* n) {
            *d = kColumns;
            *p = position;
            *n = 2;
            return 1;
        };
        ASSERT_EQ(editor->OnInsertCells(-1, -1), 1);
        EXPECT_EQ(Table()->m_pFirstRow->GetCellCount(), 9);
        EXPECT_EQ(tableFrame->m_rect.right - tableFrame->m_rect.left, 4500);
        EXPECT_EQ(Text(editor->GetCellAt(0, c.position == kFirst ? 6 : 0)), u"r0c0\n");
        ExpectUndoRestoresFile();
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

// An object anchored in a cell's text stays with its cell when columns push the cell aside, and
// undo and redo move it back and forth with the cell.
TEST_F(TableInsert, ObjectsInCellsMovedByNewColumnsGoAlong)
{
    struct Case {
        const char* what;
        int position;
        int holderColumn;  // the cell holding the object, in the first row
        LONG moved;        // how far the object moves
    } cases[] = {{"left of the first column, object in the second", kFirst, 1, 1000},
                 {"right of the first column, object in the second", kSecond, 1, 1000},
                 {"right of the first column, object in the first", kSecond, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Grid(2, 2));
        KVFrame* holder = Cell(0, c.holderColumn)->m_pFrame;
        KVLine* line = holder->GetLineList()->GetHead();
        ASSERT_NE(line, nullptr);
        KVFrame* object = m_doc->NewFrame(frame_kind::kRectangle);
        object->SetRect(RECT{0, 0, 300, 200}, TRUE);
        object->SetPage(holder->m_pPage, 0);
        ASSERT_NE(Op()->InsertAnchoredObject(line, line->GetNodeCount() - 1, object, FALSE, KVFrame::kNoOrder), nullptr);
        const DWORD number = object->m_frameNumber;
        // The line laid out with the object on it, as the view leaves it.
        line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] & ~line_flag::kNeedsLayout) | line_flag::kXPositionsValid);
        line->m_xPositions.assign(static_cast<size_t>(line->GetNodeCount()) + 1, holder->m_rect.left + 100);
        line->m_position = holder->m_rect.top + 50;
        object->SetRect(RECT{holder->m_rect.left + 100, holder->m_rect.top + 50, holder->m_rect.left + 400,
                             holder->m_rect.top + 250}, TRUE);
        Rebase();
        const LONG left = object->m_rect.left;
        Select({{0, 0, 1}});
        ASSERT_EQ(editor->OnInsertCells(kColumns, c.position), 1);
        KVFrame* found = m_doc->GetAnchoredFrameList()->FindByNumber(number);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_rect.left, left + c.moved);
        ExpectUndoRestoresFile();
        EXPECT_EQ(m_doc->GetAnchoredFrameList()->FindByNumber(number)->m_rect.left, left + c.moved) << "redone";
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

// Row 0: A (tall, rows 0-1) and B; row 1: C beside A.
std::vector<RowCells> TallOnTheLeft()
{
    return {{{{1440, 2000, 2440, 2800}, {u"A"}}, {{2440, 2000, 3440, 2400}, {u"B"}}},
            {{{2440, 2400, 3440, 2800}, {u"C"}}}};
}

TEST_F(TableInsert, ARowAboveACellBesideATallCellGrowsTheTallCellInstead)
{
    Open(TallOnTheLeft());
    ASSERT_EQ(editor->OnInsertCells(kRows, kFirst), 0) << "no caret cell and no block";
    Select({{1, 0, 1}});
    ASSERT_EQ(editor->OnInsertCells(kRows, kFirst), 1);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(0, 0)->GetRect(), (CRect{1440, 2000, 2440, 3200})) << "A grows by the new row";
    EXPECT_EQ(Cell(1, 0)->GetRect(), (CRect{2440, 2400, 3440, 2800})) << "one new cell, beside A";
    EXPECT_EQ(Cell(2, 0)->GetTop(), 2800);
    EXPECT_EQ(Text(Cell(2, 0)), u"C\n");
    ExpectUndoRestoresFile();
}

TEST_F(TableInsert, RowsBelowTheFirstOfTwoTitleRowsAreTitleRowsToo)
{
    Open(Grid(4, 2), 2);
    Select({{0, 0, 2}});
    ASSERT_EQ(editor->OnInsertCells(kRows, kSecond), 1);
    EXPECT_EQ(Table()->m_titleRowCount, 3);
    ExpectUndoRestoresFile();
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(Table()->m_titleRowCount, 2);
}

TEST_F(TableInsert, ColumnsWithoutRoomAskAndYesDividesTheCellInstead)
{
    // A table wider than the paper has no room for a column.
    std::vector<RowCells> rows = {{{{1440, 2000, 20000, 2400}, {u"a"}}, {{20000, 2000, 40000, 2400}, {u"b"}}}};
    Open(rows);
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    RecordingMessageBoxPresenter boxes;
    boxes.Answer(IDYES);
    static int divisions;
    divisions = 0;
    TableCommandChoosers().chooseDivision = [](KVTableEditor*, KVDivideChoice*) {
        ++divisions;
        return 0;
    };
    EXPECT_EQ(editor->OnInsertCells(kColumns, kSecond), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(divisions, 1) << "the division's dialog was asked";
    EXPECT_EQ(Table()->m_pFirstRow->GetCellCount(), 2);
    TableCommandChoosers().chooseDivision = nullptr;
}

TEST_F(TableInsert, CancelledOrWithoutATableNothingHappens)
{
    Open(Grid(2, 2));
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    TableCommandChoosers().chooseInsertion = [](KVTableEditor*, int*, int*, int*) { return 0; };
    EXPECT_EQ(editor->OnInsertCells(-1, -1), 0);
    EXPECT_FALSE(Undo().CanUndo());
    editor->ForgetCurrentTable();
    EXPECT_EQ(editor->OnInsertCells(kRows, kSecond), 0);
}

}  // namespace
