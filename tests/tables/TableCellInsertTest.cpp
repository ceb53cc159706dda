// Inserting rows and columns of cells: where the new cells go, what grows instead of being cut,
// the selection after, title rows, and undo giving the saved file back byte for byte.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"
#include "undo/FrameRecordSupport.h"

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

// Undone, the insertion leaves the caret in a cell that stays, whichever new cell it went into:
// left there, it named a line that the record frees with the cells once the next edit empties the
// redo stack. With the caret in a cell when the command ran, it goes back to that cell.
TEST_F(TableInsert, UndoTakesTheCaretOutOfTheNewCells)
{
    struct Case {
        const char* what;
        int direction, position;
        bool block;      // the cell at (1, 1) selected, else the caret in it
        int newRow, newColumn;
    } cases[] = {
        {"rows below the caret's cell", kRows, kSecond, false, 2, 0},
        {"a column right of the caret's cell", kColumns, kSecond, false, 0, 2},
        {"rows above a selected cell", kRows, kFirst, true, 1, 0},
        {"a column left of a selected cell", kColumns, kFirst, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Grid(2, 2));
        if (c.block)
            Select({{1, 1, 1}});
        else
            table_commands::PutCaretInCell(*editor, Cell(1, 1));
        ASSERT_EQ(editor->OnInsertCells(c.direction, c.position), 1);
        PressInCell(Cell(c.newRow, c.newColumn));
        ASSERT_EQ(CaretCellInTable(), Cell(c.newRow, c.newColumn));
        ASSERT_TRUE(Undo().Undo(Op()));
        CTableCell* at = CaretCellInTable();
        EXPECT_NE(at, nullptr);
        if (c.block)
            EXPECT_EQ(editor->m_selectionState, 1) << "the block is selected again";
        else
            EXPECT_EQ(at, Cell(1, 1));
        if (at)
            ForgetHistoryAndSetCaret();
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

// The two ends of the last block of cells outlive the block. When they were new cells, an undone
// insertion takes them out and the history frees them once the next edit empties the redo stack:
// the editor then reads them as gone, and a block deletion that asks the editor to let go of a
// table reads no freed cell (it did, at random use).
TEST_F(TableInsert, TheEndsOfABlockInNewCellsReadAsGoneOnceTheHistoryFreesThem)
{
    Open(Grid(2, 2));
    table_commands::PutCaretInCell(*editor, Cell(1, 1));
    ASSERT_EQ(editor->OnInsertCells(kRows, kSecond), 1);
    editor->m_anchorCell = Cell(2, 0);
    editor->m_cursorCell = Cell(2, 1);
    ASSERT_TRUE(Undo().Undo(Op()));
    ForgetHistoryAndSetCaret();
    EXPECT_EQ(static_cast<CTableCell*>(editor->m_anchorCell), nullptr);
    EXPECT_EQ(static_cast<CTableCell*>(editor->m_cursorCell), nullptr);
    frame_records::TableEditorLetsGoOf(m_doc.get(), Table()->m_pOwnerFrame);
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

namespace {

std::vector<CRect> RectsOf(const CTableRow* row)
{
    std::vector<CRect> rects;
    for (const CTableCell* c = row ? row->m_pFirstCell : nullptr; c; c = c->m_pNext)
        rects.push_back(c->GetRect());
    return rects;
}

// The new rows copy the cells met along the edge they go at, each with its own frame, and are
// left to the caller: the table itself does not change.
TEST_F(TableInsert, NewRowsCopyTheCellsAlongTheirEdge)
{
    Open(TallOnTheLeft());
    const int rows = Rows();
    // Above C's row: the tall A reaches across its top, C starts there; as high as C.
    std::unique_ptr<CTableRow> above(editor->BuildRowAbove(Cell(1, 0)->m_pRow));
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(RectsOf(above.get()), (std::vector<CRect>{{1440, 2400, 2440, 2800}, {2440, 2400, 3440, 2800}}));
    EXPECT_EQ(above->m_pFirstCell->m_minHeight, 400);
    // Below B: A reaches across B's bottom, B ends there; as high as B.
    std::unique_ptr<CTableRow> below(editor->BuildRowBelow(Cell(0, 1)));
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(RectsOf(below.get()), (std::vector<CRect>{{1440, 2400, 2440, 2800}, {2440, 2400, 3440, 2800}}));
    for (const CTableCell* c = below->m_pFirstCell; c; c = c->m_pNext) {
        EXPECT_NE(c->m_pFrame, nullptr);
        EXPECT_NE(c->m_pFrame, Cell(0, 0)->m_pFrame);
        EXPECT_EQ(Text(c), u"\n") << "a copy is empty";
    }
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Cell(0, 0)->GetRect(), (CRect{1440, 2000, 2440, 2800}));
}

TEST_F(TableInsert, CopiedRowsAreStackedFromTheRowsTopOrBottom)
{
    struct Case {
        BOOL above;
        LONG firstTop;
    } cases[] = {{TRUE, 2000}, {FALSE, 2400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        Open(Grid(2, 2));
        CTableRow* first = editor->BuildCopiedRows(Cell(0, 0)->m_pRow, 3, c.above);
        ASSERT_NE(first, nullptr);
        std::vector<CTableRow*> made;
        for (CTableRow* r = first; r; r = r->m_pNext)
            made.push_back(r);
        ASSERT_EQ(made.size(), 3u);
        for (size_t i = 0; i < made.size(); ++i) {
            const LONG top = c.firstTop + static_cast<LONG>(i) * 400;
            EXPECT_EQ(RectsOf(made[i]), (std::vector<CRect>{{1440, top, 2440, top + 400}, {2440, top, 3440, top + 400}}))
                << i;
        }
        EXPECT_EQ(Rows(), 2);
        for (CTableRow* r : made)
            delete r;
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

TEST_F(TableInsert, ColumnCellsCopyTheCellCoveringTheEdgeInEveryRow)
{
    // Row 0: 1000 + 1000 wide; row 1: one cell 600 wide and one 1400 wide.
    const std::vector<RowCells> rows = {
        {{{1440, 2000, 2440, 2400}, {u"a"}}, {{2440, 2000, 3440, 2400}, {u"b"}}},
        {{{1440, 2400, 2040, 2800}, {u"c"}}, {{2040, 2400, 3440, 2800}, {u"d"}}}};
    struct Case {
        BOOL after;
        std::vector<CRect> copies;
    } cases[] = {
        // Left of b (x 2440): b, and in row 1 d, which covers that x; all 1000 wide.
        {FALSE, {{2440, 2000, 3440, 2400}, {2040, 2400, 3040, 2800}}},
        // Right of b (x 3440): after b and after d.
        {TRUE, {{3440, 2000, 4440, 2400}, {3440, 2400, 4440, 2800}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Open(rows);
        std::unique_ptr<CPtrArray> made(editor->BuildColumnCells(Cell(0, 1), c.after));
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetSize(), 2);
        const CTableCell* sources[] = {Cell(0, 1), Cell(1, 1)};
        for (INT_PTR i = 0; i < made->GetSize(); ++i) {
            auto* copy = static_cast<CTableCell*>(made->GetAt(i));
            EXPECT_EQ(copy->GetRect(), c.copies[i]) << i;
            EXPECT_EQ(copy->m_pPrev, sources[i]) << "the copy knows the cell it goes beside";
            copy->m_pPrev = nullptr;
            delete copy;
        }
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

}  // namespace

namespace {

// The places of the objects anchored in the selected cells' text, in device pixels and a little
// larger, for repainting after an edit of the block; cells outside the block add nothing.
TEST_F(TableInsert, TheObjectsAnchoredInTheBlocksCellsGiveTheirPlaces)
{
    Open(Grid(2, 2));
    KVFrame* holder = Cell(0, 1)->m_pFrame;
    KVLine* line = holder->GetLineList()->GetHead();
    KVFrame* object = m_doc->NewFrame(frame_kind::kRectangle);
    object->SetRect(RECT{3000, 2100, 3300, 2300}, TRUE);
    object->SetPage(holder->m_pPage, 0);
    ASSERT_NE(Op()->InsertAnchoredObject(line, line->GetNodeCount() - 1, object, FALSE, KVFrame::kNoOrder), nullptr);
    line->m_flags[0] |= line_flag::kHasAnchors;
    object->SetRect(RECT{3000, 2100, 3300, 2300}, TRUE);
    std::vector<RECT> rects;
    editor->AddAnchoredObjectRects(&rects);
    EXPECT_TRUE(rects.empty()) << "no block";
    Select({{0, 0, 1}, {1, 0, 2}});
    editor->AddAnchoredObjectRects(&rects);
    EXPECT_TRUE(rects.empty()) << "the object's cell is not selected";
    Select({{0, 1, 1}});
    editor->AddAnchoredObjectRects(&rects);
    ASSERT_EQ(rects.size(), 1u);
    RECT plain = object->m_rect;
    RECT grown{plain.left - 120, plain.top - 120, plain.right + 120, plain.bottom + 120};
    PageRectToDevice(*Op(), object->m_pPage, plain);
    PageRectToDevice(*Op(), object->m_pPage, grown);
    EXPECT_EQ(CRect(rects[0]), CRect(grown));
    EXPECT_LT(rects[0].left, plain.left);
    EXPECT_GT(rects[0].bottom, plain.bottom);
}

}  // namespace
