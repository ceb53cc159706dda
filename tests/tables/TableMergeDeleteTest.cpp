// Merging a block of cells and deleting the rows or columns a block covers, each one undo step
// that gives the saved file back byte for byte.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVBookmark.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTypesetInfo.h"
#include "tables/KVUndoTableCells.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"
#include "tests/EditingUndoHandlersEnvironment.h"

namespace {
using namespace table_commands_test;

// Merges and deletes cells in small tables of known geometry and checks rectangles, text, row
// counts and title rows. Grid cells are 1000 wide and 400 high, starting at left 1440 and top
// 2000, with text such as r0c1, so each expected rectangle can be worked out by hand. A test opens
// a table, calls Rebase if it then changed cells directly, selects a block and runs the command.
// ExpectUndoRestoresFile then checks the way back and leaves the command redone, which is why some
// tests undo once more afterwards.
class TableMerge : public TableCommandDoc {};
class TableDelete : public TableCommandDoc {};

TEST_F(TableMerge, TwoCellsSideBySideJoinTheirTextAndAnEmptyKeptCellLosesItsLine)
{
    std::vector<RowCells> rows = Grid(2, 2);
    // The kept cell holds one empty line; were it carried into the merge, the expected text would
    // start with a line break.
    rows[0][0].lines = {u""};
    rows[0][1].lines = {u"오른쪽", u"둘째"};
    Open(rows);
    // The outer right line belongs to the cell that disappears, so the merged cell has to take its
    // width over.
    Cell(0, 1)->m_borders.Line(KVCellBorders::kRight).width = 45;
    Rebase();
    Select({{0, 0, 2}});
    ASSERT_EQ(editor->OnMergeCells(), 1);
    CTableCell* kept = Cell(0, 0);
    EXPECT_EQ(Text(kept), u"오른쪽\n둘째\n");
    EXPECT_EQ(kept->GetRect(), (CRect{1440, 2000, 3440, 2400}));
    EXPECT_EQ(kept->m_borders.Line(KVCellBorders::kRight).width, 45);
    EXPECT_EQ(Table()->GetRowCount(), 2);
    EXPECT_EQ(Table()->m_pFirstRow->GetCellCount(), 1);
    EXPECT_EQ(editor->m_selectionState, 0);
    ExpectUndoRestoresFile();
}

TEST_F(TableMerge, ATwoByTwoBlockInATwoColumnTableDropsTheSecondRow)
{
    Open(Grid(3, 2));
    Select({{0, 0, 2}, {1, 0, 2}});
    ASSERT_EQ(editor->OnMergeCells(), 1);
    // Both cells of row 1 go into the kept cell, which leaves that row without cells, so it is
    // removed: 3 rows become 2 and the old row 2 is now row 1.
    EXPECT_EQ(Table()->GetRowCount(), 2);
    CTableCell* kept = Cell(0, 0);
    EXPECT_EQ(kept->GetRect(), (CRect{1440, 2000, 3440, 2800}));
    EXPECT_EQ(kept->m_minHeight, 800) << "the full block height";
    EXPECT_EQ(Text(kept), u"r0c0\nr0c1\nr1c0\nr1c1\n");
    EXPECT_EQ(Text(Cell(1, 0)), u"r2c0\n");
    ExpectUndoRestoresFile();
}

TEST_F(TableMerge, ABlockStartingInTheTitleRowsCarriesThemToTheMergedCellsEnd)
{
    // The second argument is the number of title rows. The merged cell covers rows 0 and 1, so a
    // count of 1 would end the title inside it; the count grows to 2.
    Open(Grid(4, 2), 1);
    Select({{0, 0, 1}, {1, 0, 1}});
    ASSERT_EQ(editor->OnMergeCells(), 1);
    EXPECT_EQ(Table()->m_titleRowCount, 2);
    ExpectUndoRestoresFile();
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(Table()->m_titleRowCount, 1);
}

// A merge undo that cannot find where its rows or cells go back fails before it changes
// anything: the table stays as merged, and the record, deleted with the history, frees only the
// cells it still holds out of the table (the sanitizers see a double delete otherwise).
TEST_F(TableMerge, AnUndoThatCannotPutItsRowsBackChangesNothing)
{
    struct Tamper {
        const char* what;
        void (*apply)(KVUndoCellMerge&);
    };
    for (const Tamper& t : std::initializer_list<Tamper>{
             {"the row before the last removed row is gone",
              [](KVUndoCellMerge& r) { r.m_removedRowIndexes.back() = 40; }},
             {"a block row past the table's end", [](KVUndoCellMerge& r) {
                  // The entries are copied out, changed and added again. The last one, row 3,
                  // becomes row 33 in a table that had 4 rows.
                  std::vector<KVCellBlockEntry> entries;
                  for (int j = 0; j < r.m_block.GetCount(); ++j)
                      entries.push_back(*r.m_block.GetAt(j));
                  entries.back().rowIndex += 30;
                  r.m_block.Clear();
                  for (const KVCellBlockEntry& e : entries)
                      r.m_block.Add(e.rowIndex, e.firstCell, e.cellCount);
              }}}) {
        SCOPED_TRACE(t.what);
        // With a single column, merging rows 1 to 3 empties rows 2 and 3. The record then holds
        // two removed rows, and the table keeps 2 of its 4.
        Open(Grid(4, 1));
        Select({{1, 0, 1}, {2, 0, 1}, {3, 0, 1}});
        ASSERT_EQ(editor->OnMergeCells(), 1);
        ASSERT_EQ(Table()->GetRowCount(), 2);
        const KVUndoNode* node = Undo().GetUndoStack().top;
        ASSERT_NE(node, nullptr);
        auto* record = dynamic_cast<KVUndoCellMerge*>(node->record);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->m_removedRows.size(), 2u);
        t.apply(*record);
        // Taken after the merge and before the undo, so even a partial change by the failed undo
        // shows up in the comparison.
        const std::vector<BYTE> merged = Frames();
        EXPECT_EQ(Undo().Undo(Op()), 0);
        EXPECT_TRUE(Frames() == merged) << "the failed undo changed the table";
        EXPECT_EQ(Table()->GetRowCount(), 2);
        Undo().Clear();  // what the view's command does after a failed undo
        // Reading the merged text after the history is cleared shows that the kept cell did not go
        // with the record.
        EXPECT_EQ(Text(Cell(1, 0)), u"r1c0\nr2c0\nr3c0\n");
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

TEST_F(TableMerge, OneCellIsNotMerged)
{
    Open(Grid(2, 2));
    Select({{0, 0, 1}});
    EXPECT_EQ(editor->OnMergeCells(), 0);
    EXPECT_FALSE(Undo().CanUndo());
}

// The rows or columns deleted take along the objects anchored in their cells' text and the
// bookmarks that lie in it; undo gives both back, redo takes them out again.
TEST_F(TableDelete, RemovedCellsTakeTheirObjectsAndBookmarksAlong)
{
    struct Deletion {
        const char* what;
        int kind;
        std::array<int, 3> block;  // the selection: {row, first cell, count}
        std::array<int, 2> holder;  // the cell whose text holds them: {row, index}
    };
    // Kind 2 deletes rows and kind 3 columns. The column case selects one cell of row 0 only, yet
    // cell 1 goes from the other rows as well.
    for (const Deletion& d : std::initializer_list<Deletion>{
             {"rows", 2, {1, 0, 2}, {1, 1}}, {"columns", 3, {0, 1, 1}, {0, 1}}}) {
        SCOPED_TRACE(d.what);
        Open(Grid(3, 2));
        KVFrame* holder = Cell(d.holder[0], d.holder[1])->m_pFrame;
        KVLine* line = holder->GetLineList()->GetHead();
        ASSERT_NE(line, nullptr);
        // A bookmark around the cell's first two characters.
        line->EnsureNodes().InsertAt(2, KVCharNode{node_kind::kBookmark, 2, 0, 7});
        // The end mark went in first, at index 2; inserting this start mark first would have moved
        // the text by one and put the end mark after only one character.
        line->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kBookmark, 1, 0, 7});
        line->m_flags[0] |= line_flag::kHasBookmarks;
        KVBkMkArray* bookmarks = m_doc->m_typesetInfo->m_bookmarks;
        // The nodes in the text carry only the number 7; the name is kept in the document's list
        // under the same number, so both have to go and come back together.
        bookmarks->Add(new KVBookmark(7, u"셀 안의 책갈피"));
        // A rectangle placed at the end of the cell's text.
        KVFrame* object = m_doc->NewFrame(frame_kind::kRectangle);
        object->SetRect(RECT{0, 0, 300, 200}, TRUE);
        object->SetPage(holder->m_pPage, 0);
        ASSERT_NE(Op()->InsertAnchoredObject(line, line->GetNodeCount() - 1, object, FALSE, KVFrame::kNoOrder), nullptr);
        // The object is looked up by number from here on, since the pointer may not outlive the
        // deletion.
        const DWORD number = object->m_frameNumber;
        Rebase();
        Select({d.block});
        ASSERT_EQ(editor->OnDeleteCells(d.kind), 1);
        EXPECT_EQ(m_doc->GetAnchoredFrameList()->FindByNumber(number), nullptr) << "the object stayed";
        EXPECT_EQ(bookmarks->FindById(7), nullptr) << "the bookmark stayed";
        ExpectUndoRestoresFile();
        EXPECT_EQ(m_doc->GetAnchoredFrameList()->FindByNumber(number), nullptr) << "redone: the object stayed";
        EXPECT_EQ(bookmarks->FindById(7), nullptr) << "redone: the bookmark stayed";
        // The table stands redone at this point, so this undo has to bring back the object and the
        // bookmark a second time.
        ASSERT_TRUE(Undo().Undo(Op()));
        EXPECT_NE(m_doc->GetAnchoredFrameList()->FindByNumber(number), nullptr);
        EXPECT_NE(bookmarks->FindById(7), nullptr);
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

TEST_F(TableDelete, TheMiddleRowOfThreeGoesAndTheThirdMovesUp)
{
    Open(Grid(3, 3));
    Select({{1, 0, 3}});
    ASSERT_EQ(editor->OnDeleteCells(2), 1);
    EXPECT_EQ(Table()->GetRowCount(), 2);
    // Rows start at 2000, 2400 and 2800. The third moves up by the deleted 400, and the frame's
    // bottom goes from 3200 to 2800.
    EXPECT_EQ(Cell(1, 0)->GetTop(), 2400);
    EXPECT_EQ(Text(Cell(1, 2)), u"r2c2\n");
    EXPECT_EQ(tableFrame->m_rect.bottom, 2800);
    ExpectUndoRestoresFile();
}

// Layout fits a cell's rectangle to its text and leaves its corner points where they were: the
// moves of a row deletion and of its undo must not map those points onto the rectangle.
TEST_F(TableDelete, UndoOfARowDeletionGivesBackCornerPointsLayoutLeftApart)
{
    Open(Grid(3, 3));
    for (CTableRow* row = Table()->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            const CRect r = cell->GetRect();
            // The lower corners stand 20 above the rectangle's bottom. A move that rebuilt them
            // from the rectangle would lose those 20, and the restored file would differ.
            const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom - 20}, {r.left, r.bottom - 20}};
            cell->m_pFrame->SetCorners(corners);
        }
    Rebase();
    // Deleting the first row makes both rows below it move, up by the deletion and down again by
    // its undo.
    Select({{0, 0, 3}});
    ASSERT_EQ(editor->OnDeleteCells(2), 1);
    EXPECT_EQ(Table()->GetRowCount(), 2);
    ExpectUndoRestoresFile();
}

// Row 0: A spans rows 0 and 1 on the left, B; row 1: C; row 2: D, E.
std::vector<RowCells> SpanningTable()
{
    // A spanning cell is listed only in the row where it starts. Row 1 therefore holds just C, at
    // index 0 although it stands in the right column.
    return {{{{1440, 2000, 2440, 2800}, {u"A"}}, {{2440, 2000, 3440, 2400}, {u"B"}}},
            {{{2440, 2400, 3440, 2800}, {u"C"}}},
            {{{1440, 2800, 2440, 3200}, {u"D"}}, {{2440, 2800, 3440, 3200}, {u"E"}}}};
}

TEST_F(TableDelete, ACellSpanningTheDeletedRowIsShortenedAndStaysInItsRow)
{
    Open(SpanningTable());
    // The minimum height matches the two rows that A spans, so losing one row of 400 must leave
    // 400.
    Cell(0, 0)->m_minHeight = 800;
    Rebase();
    // Only C is selected, but deleting rows takes the whole of row 1, including the lower half of
    // A.
    Select({{1, 0, 1}});
    ASSERT_EQ(editor->OnDeleteCells(2), 1);
    EXPECT_EQ(Table()->GetRowCount(), 2);
    EXPECT_EQ(Cell(0, 0)->GetRect(), (CRect{1440, 2000, 2440, 2400}));
    EXPECT_EQ(Cell(0, 0)->m_minHeight, 400);
    EXPECT_EQ(Text(Cell(1, 1)), u"E\n");
    EXPECT_EQ(Cell(1, 1)->GetTop(), 2400);
    ExpectUndoRestoresFile();
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(Cell(0, 0)->m_minHeight, 800) << "the shortened cell's minimum height comes back";
}

TEST_F(TableDelete, DeletingTheFirstRowJoinsTheMovedUpRowIntoTheSpanningCellsRow)
{
    Open(SpanningTable());
    // B is the only cell that goes. A starts in the deleted row but reaches into the next, so it
    // is kept at a height of 400, and C moves up from 2400 to 2000 to stand beside it as cell 1 of
    // row 0.
    Select({{0, 1, 1}});
    ASSERT_EQ(editor->OnDeleteCells(2), 1);
    ASSERT_EQ(Table()->GetRowCount(), 2);
    EXPECT_EQ(Table()->m_pFirstRow->GetCellCount(), 2);
    EXPECT_EQ(Text(Cell(0, 0)), u"A\n");
    EXPECT_EQ(Text(Cell(0, 1)), u"C\n");
    EXPECT_EQ(Cell(0, 1)->GetRect(), (CRect{2440, 2000, 3440, 2400}));
    EXPECT_EQ(Cell(0, 0)->GetBottom(), 2400);
    ExpectUndoRestoresFile();
}

TEST_F(TableDelete, TitleRowsShrinkByTheDeletedOnesOrToTheFirstDeletedIndex)
{
    struct Case {
        int first, count;
        LONG expected;
    };
    // Each table has 3 title rows. Deleting rows 0 and 1 leaves 3 - 2 = 1. Deleting rows 1 to 3
    // takes two title rows and one ordinary row, so the count is again 1; subtracting all three
    // would give 0.
    for (const Case& c : {Case{0, 2, 1}, Case{1, 3, 1}}) {
        Open(Grid(5, 2), 3);
        KVCellBlockList block;
        for (int r = c.first; r < c.first + c.count; ++r)
            block.Add(r, 0, 2);
        ASSERT_TRUE(editor->SelectCellBlock(&block));
        ASSERT_EQ(editor->OnDeleteCells(2), 1);
        EXPECT_EQ(Table()->m_titleRowCount, c.expected) << c.first;
        ExpectUndoRestoresFile();
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

TEST_F(TableDelete, TheLastColumnGoesAndTheFrameNarrows)
{
    Open(Grid(2, 3));
    // One cell of row 0 names the column, and the cell below it goes too. The frame's right edge
    // moves from 4440 to 3440.
    Select({{0, 2, 1}});
    ASSERT_EQ(editor->OnDeleteCells(3), 1);
    EXPECT_EQ(tableFrame->m_rect.right, 3440);
    EXPECT_EQ(Table()->m_pFirstRow->GetCellCount(), 2);
    EXPECT_EQ(Cell(1, 1)->GetRect(), (CRect{2440, 2400, 3440, 2800}));
    ExpectUndoRestoresFile();
}

TEST_F(TableDelete, AMiddleColumnUnderAWideCellNarrowsItAndMovesTheRightCellsLeft)
{
    // The deleted column runs from 2440 to 3440. The wide cell above loses 1000 of its 2000, R and
    // c move left by 1000, and the third row holds nothing but a cell of that column.
    Open({{{{1440, 2000, 3440, 2400}, {u"wide"}}, {{3440, 2000, 4440, 2400}, {u"R"}}},
          {{{1440, 2400, 2440, 2800}, {u"a"}}, {{2440, 2400, 3440, 2800}, {u"b"}}, {{3440, 2400, 4440, 2800}, {u"c"}}},
          {{{2440, 2800, 3440, 3200}, {u"only"}}}});
    Select({{1, 1, 1}});
    ASSERT_EQ(editor->OnDeleteCells(3), 1);
    EXPECT_EQ(Cell(0, 0)->GetRect(), (CRect{1440, 2000, 2440, 2400}));
    EXPECT_EQ(Cell(0, 1)->GetRect(), (CRect{2440, 2000, 3440, 2400}));
    EXPECT_EQ(Cell(1, 1)->GetRect(), (CRect{2440, 2400, 3440, 2800}));
    EXPECT_EQ(Table()->GetRowCount(), 2) << "a row only of deleted cells goes";
    ExpectUndoRestoresFile();
}

TEST_F(TableDelete, WithoutABlockTheChooserDecidesAndCancelChangesNothing)
{
    Open(Grid(2, 2));
    // A kind of -1 leaves the choice to this hook, whose answer 0 means cancel and 3 means
    // columns. One cell of a 2 by 2 table fills neither a row nor a column, so the command has to
    // ask.
    TableCommandChoosers().chooseDeletion = [](KVTableEditor*) { return 0; };
    Select({{0, 0, 1}});
    EXPECT_EQ(editor->OnDeleteCells(-1), 0);
    EXPECT_FALSE(Undo().CanUndo());
    TableCommandChoosers().chooseDeletion = [](KVTableEditor*) { return 3; };
    // No new selection is made, so the cancelled call must have left the block in place.
    ASSERT_EQ(editor->OnDeleteCells(-1), 1);
    EXPECT_EQ(Table()->m_pFirstRow->GetCellCount(), 1);
    // The hook is not part of the document and would otherwise still answer in later tests.
    TableCommandChoosers().chooseDeletion = nullptr;
    ExpectUndoRestoresFile();
}

TEST_F(TableDelete, CancellingTheQuestionLeavesTheCaretInItsCell)
{
    Open(Grid(2, 2));
    TableCommandChoosers().chooseDeletion = [](KVTableEditor*) { return 0; };
    // No block is selected here; the command starts from the caret, which has to be in the same
    // cell after the cancel.
    table_commands::PutCaretInCell(*editor, Cell(1, 1));
    EXPECT_EQ(editor->OnDeleteCells(-1), 0);
    TableCommandChoosers().chooseDeletion = nullptr;
    EXPECT_EQ(editor->GetCaretCell(), Cell(1, 1));
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(TableDelete, WholeRowsOrColumnsAreDeletedWithoutAQuestion)
{
    struct Case {
        std::vector<std::array<int, 3>> block;
        int rows, cellsInFirstRow;
    };
    // The first block is the whole of row 1, leaving 2 rows of 3 cells. The second is cell 2 of
    // each row, the whole last column, leaving 3 rows of 2.
    const Case cases[] = {{{{1, 0, 3}}, 2, 3}, {{{0, 2, 1}, {1, 2, 1}, {2, 2, 1}}, 3, 2}};
    for (const Case& c : cases) {
        Open(Grid(3, 3));
        // Being asked at all is the failure, so the hook reports it and then answers with a
        // cancel.
        TableCommandChoosers().chooseDeletion = [](KVTableEditor*) {
            ADD_FAILURE() << "asked";
            return 0;
        };
        KVCellBlockList block;
        for (const auto& e : c.block)
            block.Add(e[0], e[1], e[2]);
        ASSERT_TRUE(editor->SelectCellBlock(&block));
        EXPECT_EQ(editor->OnDeleteCells(-1), 1);
        TableCommandChoosers().chooseDeletion = nullptr;
        EXPECT_EQ(Table()->GetRowCount(), c.rows);
        EXPECT_EQ(Table()->m_pFirstRow->GetCellCount(), c.cellsInFirstRow);
        ExpectUndoRestoresFile();
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

TEST_F(TableDelete, TheWholeTableGoesAsAnObjectAndItsUndoSelectsItWhole)
{
    Open(Grid(2, 2));
    KVSelectionSet objects;  // the view's selected objects
    Op()->m_selection = &objects;
    // The block covers every cell, so the table's frame itself leaves the body and the editor is
    // left without a current table.
    Select({{0, 0, 2}, {1, 0, 2}});
    ASSERT_EQ(editor->OnDeleteCells(-1), 1);
    EXPECT_EQ(m_doc->m_bodyFrames->GetCount(), 0);
    EXPECT_EQ(editor->GetCurrentTable(), nullptr);
    ASSERT_TRUE(Undo().Undo(Op()));
    ASSERT_EQ(m_doc->m_bodyFrames->GetCount(), 1);
    EXPECT_EQ(editor->m_selectionState, 1);
    EXPECT_EQ(editor->GetCellSelectionKind(), 6);
    ExpectFrames("after undo");
    // The set is a local variable, so it is emptied and unhooked before it goes out of scope;
    // otherwise the document's operations would keep a pointer to it.
    objects.RemoveAll(FALSE);
    Op()->m_selection = nullptr;
}

TEST_F(TableDelete, TheOnlyCellAtTheCaretTakesItsTableAlong)
{
    Open(Grid(1, 1));
    KVSelectionSet objects;
    Op()->m_selection = &objects;
    // No block and no chooser are set: the only cell is a whole row, a whole column and the whole
    // table at once, so its deletion removes the frame from the body.
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    ASSERT_EQ(editor->OnDeleteCells(-1), 1);
    EXPECT_EQ(m_doc->m_bodyFrames->GetCount(), 0);
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(m_doc->m_bodyFrames->GetCount(), 1);
    objects.RemoveAll(FALSE);
    Op()->m_selection = nullptr;
}
}  // namespace

