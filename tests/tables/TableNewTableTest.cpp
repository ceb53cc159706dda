// New tables put into the text at the caret, a row added by Tab in the last cell and title rows:
// what each makes, and that undo gives the saved file back byte for byte.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVDBrush.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVDBrush.h"
#include "docmodel/KVTextPos.h"
#include "drawing/KVDrawObj.h"
#include "objedit/ObjectEditing.h"
#include "tables/TableCommandSupport.h"
#include "tests/editing/AttrTablesCut.h"
#include "tests/layout/LayoutFixture.h"
#include "tables/KVUndoTableStructure.h"
#include "undo/KVUndoTextRecords.h"

namespace {
using namespace table_commands_test;

// A new document's body text (its one empty paragraph, or the given paragraphs) saved and opened
// again, the caret in its first line.
class TableInText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source document is built in memory with m_layout. Open saves it and works on the
        // copy read back, so the tests run on a loaded file.
        m_layout = std::make_unique<layout_test::Layout>(9000, 14000);
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's files.
        m_dir = fs::temp_directory_path() / ("table-new-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The documents are let go before the folder that holds their files is deleted.
        m_doc.reset();
        m_layout.reset();
        fs::remove_all(m_dir);
    }
    CString Path(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }

    // Turns the paragraphs into before.mlv and opens that file as m_doc. The same file is the
    // default base for ExpectUndoRestoresFile, so it must hold the state just before the first
    // command a test runs. Paragraphs are added to whatever m_layout already holds, so a second
    // call in one test needs a new m_layout first.
    void Open(std::initializer_list<std::u16string> paragraphs)
    {
        for (const std::u16string& text : paragraphs)
            m_layout->AddParagraph(text);
        m_layout->LayOut();
        m_layout->doc.SetModifiedFlag(TRUE);
        ASSERT_TRUE(m_layout->doc.DoSave(Path("before.mlv")));
        m_layout->doc.OnCloseDocument();
        m_doc = std::make_unique<CKivDoc>();
        ASSERT_TRUE(m_doc->OnOpenDocument(Path("before.mlv")));
        KVKivOp* op = m_doc->m_kivOp.get();
        // The operation object, the document and the caret are tied to one another by hand here.
        // This has to be done before the table editor is fetched through the operation object and
        // before a command uses the caret.
        op->m_document = m_doc.get();
        op->m_caret = m_doc->GetCaret();
        m_doc->GetCaret()->m_context = op;
        // The loaded text is laid out before the caret is put into its first line.
        m_doc->ReflowFrom(First(), nullptr, TRUE);
        editor = GetTableEditor(op);
        ASSERT_NE(editor, nullptr);
        Caret(First(), 0);
    }
    KVLine* First() const { return GetDocFirstLine(m_doc.get()); }
    KVFrame* Body() const { return m_doc->m_bodyPages->GetAt(0)->GetFirstFrame(); }
    void Caret(KVLine* line, int offset) { m_doc->GetCaret()->SetPos(line, offset, caret_mode::kCaret, TRUE); }
    KVUndoManager& Undo() const { return *m_doc->GetUndoManager(); }
    KVKivOp* Op() const { return m_doc->m_kivOp.get(); }

    // Runs the command as the dialog's values would: the choices go into the editor's fields, an
    // id is reserved, and the table is inserted into the text at the caret. The 0 passed to
    // InsertNewTable chooses the place in the text; the test for a table placed as an object
    // passes 1 there. The result is the frame found under the reserved id, and callers check it
    // for null.
    KVFrame* NewTable(int rows, int columns, int heightMode = 0, LONG height = 0)
    {
        editor->m_newTableRows = rows;
        editor->m_newTableColumns = columns;
        editor->m_newTableWidthMode = 0;
        editor->m_newTableHeightMode = heightMode;
        editor->m_newTableHeight = height;
        editor->NewTableId();
        // The id is copied before the insert, so the lookup below does not depend on what the
        // command leaves in the field.
        const int id = editor->m_newTableId;
        editor->InsertNewTable(m_doc.get(), 0, 1);
        return TableFindFrameByIdOfKinds(m_doc.get(), id, KVTableEditor::kAllLists);
    }

    // Saves the document under the given name in the test's folder and returns the file's streams
    // for comparison. It is also called just to write a new base file, in which case the result is
    // ignored.
    Streams Saved(const char* name)
    {
        m_doc->m_bRemember = FALSE;
        EXPECT_TRUE(m_doc->DoSave(Path(name)));
        return StreamsOf(m_dir / name);
    }
    // Undo gives the file back, redo the table, and undo again the file.
    void ExpectUndoRestoresFile(const char* base = "before.mlv")
    {
        // The base must be the file as it was just before the latest command, since one step is
        // undone, not the whole history. The last call is a Redo, so the document is left with the
        // command applied; a test that wants the earlier state afterwards has to call Undo once
        // more.
        const Streams before = StreamsOf(m_dir / base);
        ASSERT_TRUE(Undo().CanUndo());
        ASSERT_TRUE(Undo().Undo(Op()));
        TableCommandDoc::ExpectSame(before, Saved("undone.mlv"), "after undo");
        ASSERT_TRUE(Undo().Redo(Op()));
        // The first redo is kept as a second reference. Comparing it with the later redo shows
        // that a round of undo and redo loses nothing from the record.
        const Streams redone = Saved("redone.mlv");
        ASSERT_TRUE(Undo().Undo(Op()));
        TableCommandDoc::ExpectSame(before, Saved("undone2.mlv"), "after redo and undo");
        ASSERT_TRUE(Undo().Redo(Op()));
        TableCommandDoc::ExpectSame(redone, Saved("redone2.mlv"), "after a second redo");
    }

    // Anchors of table frames in the body text, in flow order.
    std::vector<DWORD> TableAnchors() const
    {
        // An anchor node's value is the number of the frame it holds, so the result can be
        // compared directly with m_frameNumber.
        std::vector<DWORD> out;
        for (KVLine* l = First(); l; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                if (l->GetNode(i)->kind == node_kind::kAnchor)
                    out.push_back(l->GetNode(i)->value);
        return out;
    }
    // Counts the paragraph marks seen while exactly one anchor has been passed, so marks before
    // the first anchor or after the second do not count. For anchor, mark, mark, anchor, mark the
    // result is 2. With a single anchor in the text, every mark after it would be counted.
    int MarksBetweenAnchors() const
    {
        int marks = 0, anchors = 0;
        for (KVLine* l = First(); l; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i) {
                if (l->GetNode(i)->kind == node_kind::kAnchor)
                    ++anchors;
                else if (anchors == 1 && l->GetNode(i)->IsLineFeed())
                    ++marks;
            }
        return marks;
    }

    std::unique_ptr<layout_test::Layout> m_layout;
    fs::path m_dir;
    std::unique_ptr<CKivDoc> m_doc;
    // Belongs to the document now in m_doc and is not owned here. Open fetches it again for each
    // document, and it must not be used once m_doc has been reset.
    KVTableEditor* editor = nullptr;
};

TEST_F(TableInText, AFourByFiveTableFillsTheTextColumnWithOneLineRowsAndEqualColumns)
{
    Open({u""});
    KVFrame* frame = NewTable(4, 5);
    ASSERT_NE(frame, nullptr);
    CTable* table = GetFrameTable(frame);
    ASSERT_EQ(table->GetRowCount(), 4);
    const KVFrame* body = Body();
    const KVParaAtt& para = m_doc->m_paraAtts->GetAttOrDefault(First()->m_paraAtt);
    // The table starts where the first line's text would start, so both the left indent and the
    // first line's indent count, while on the right only the right indent does.
    EXPECT_EQ(frame->m_rect.left, body->m_rect.left + body->m_textMargins.left + para.leftIndent + para.firstIndent);
    EXPECT_EQ(frame->m_rect.right, body->m_rect.right - body->m_textMargins.right - para.rightIndent);
    const LONG width = frame->m_rect.right - frame->m_rect.left;
    const KVTextAtt& att = m_doc->GetCaret()->m_attribute;
    // A character attribute has separate sizes for wide and Latin characters, and the larger one
    // sets the least height of a line.
    const LONG size = std::max(att.sizeWide, att.sizeLatin);
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext) {
        EXPECT_EQ(row->GetCellCount(), 5);
        // The width need not divide by five, so a cell may differ by one unit from the rounded
        // quotient.
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            EXPECT_NEAR(cell->GetWidth(), width / 5, 1);
        EXPECT_GE(row->m_pFirstCell->GetHeight(), size) << "one line of the caret's size";
    }
    EXPECT_TRUE(frame->IsPlacedInText());
    EXPECT_EQ(editor->GetCurrentTable(), table);
    EXPECT_EQ(editor->GetCaretCell(), table->m_pFirstRow->m_pFirstCell) << "the caret steps into the first cell";
    ExpectUndoRestoresFile();
}

// New cells take their inner margins and vertical alignment from the table settings: without
// the settings' own margins in use 60, 0, 60, 0 and centred; with them, those margins and the
// settings' fill as an outline shape.
TEST_F(TableInText, NewCellsTakeTheTableSettings)
{
    // One set of table settings and the margins the new cells should end up with.
    struct Settings {
        const char* what;
        LONG useMargins;
        RECT margins;
        LONG alignment;
        COLORREF fill;  // -1: none
        RECT expectedMargins;
    };
    // The first case sets margins of 200 on every side but leaves them switched off, so getting
    // 60, 0, 60, 0 shows they were passed over. The alignment is expected in both cases, whether
    // or not the margins are in use.
    for (const Settings& c : std::initializer_list<Settings>{
             {"built-in", 0, {200, 200, 200, 200}, 1, static_cast<COLORREF>(-1), {60, 0, 60, 0}},
             {"own margins and fill", 1, {100, 30, 120, 40}, 2, 0x00FF00, {100, 30, 120, 40}}}) {
        SCOPED_TRACE(c.what);
        KVAppEnv env;
        env.cellDefaults.useMargins = c.useMargins;
        const LONG margins[4] = {c.margins.left, c.margins.top, c.margins.right, c.margins.bottom};
        std::copy(margins, margins + 4, env.cellDefaults.margins);
        env.cellDefaults.cellFlags = c.alignment;
        // With no fill wanted, the settings keep no brush of the test's making, and the cells must
        // then have no outline shape.
        if (c.fill != static_cast<COLORREF>(-1)) {
            auto brush = std::make_shared<KVDBrush>();
            brush->fillKind = KVDBrush::kSolidOrPattern;
            brush->fillMode = 2;
            brush->foreColor = c.fill;
            env.cellDefaults.fill = brush;
        }
        KVAppEnv* saved = GetAppEnv();
        // The settings are swapped in for both the opening and the insert. The old ones are put
        // back before the next assertion that can leave the test, because env is a local object
        // and the global pointer must not outlive it.
        SetAppEnv(&env);
        KVFrame* frame = nullptr;
        {
            Open({u""});
            frame = NewTable(2, 2);
        }
        SetAppEnv(saved);
        ASSERT_NE(frame, nullptr);
        for (CTableRow* row = GetFrameTable(frame)->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                EXPECT_EQ(CRect(cell->m_pFrame->m_textMargins), CRect(c.expectedMargins));
                // The cell's alignment sits in bits 2 and 3 of the frame's flag word, although the
                // settings hold it unshifted. Alignment 2 is stored as 8, and 8 >> 2 & 3 gives 2
                // again.
                EXPECT_EQ((cell->m_pFrame->GetFlagWord() >> 2) & 3, static_cast<DWORD>(c.alignment));
                // The cast gives null both for a missing shape and for one of another type.
                auto* shape = dynamic_cast<KVDrawObj*>(cell->m_pFrame->m_pOutlineShape);
                if (c.fill == static_cast<COLORREF>(-1)) {
                    EXPECT_EQ(shape, nullptr);
                } else {
                    ASSERT_NE(shape, nullptr);
                    EXPECT_EQ(shape->m_brush.foreColor, c.fill);
                }
            }
        ExpectUndoRestoresFile();
        m_doc.reset();
        // Open adds paragraphs to m_layout, whose document has been closed by now, so the next
        // case needs a new one.
        m_layout = std::make_unique<layout_test::Layout>(9000, 14000);
    }
}

TEST_F(TableInText, PlacedAsAnObjectTheTableIsDrawnWithTheTableToolInTheChosenRowsAndColumns)
{
    Open({u""});
    // A mode other than 0 is set first, so the check for 0 below shows that the command reset it.
    Op()->m_mode = 12;
    editor->m_newTableRows = 3;
    editor->m_newTableColumns = 2;
    editor->NewTableId();
    editor->InsertNewTable(m_doc.get(), 1, 1);
    EXPECT_EQ(Op()->m_tool, tool::kTable);
    EXPECT_EQ(Op()->m_mode, 0) << "not the pen, which draws one cell";
    EXPECT_FALSE(Undo().CanUndo()) << "nothing is made until the table is drawn";
    // Stands in for the user's drag. The rows and columns come from the editor's fields set above,
    // not from the rectangle.
    KVFrame* frame = Op()->CreateTableByTool(m_doc->m_bodyPages->GetAt(0), RECT{1000, 3000, 4000, 4500},
                                             KVFrame::kNoOrder);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetFrameTable(frame)->GetRowCount(), 3);
    EXPECT_EQ(GetFrameTable(frame)->GetRow(0)->GetCellCount(), 2);
    // The counter stands one past the id last handed out.
    EXPECT_EQ(GetFrameTable(frame)->m_tableId, editor->m_tableIdCounter - 1) << "the id the command took";
}

TEST_F(TableInText, TypingAfterTheCommandGoesIntoTheFirstCell)
{
    Open({u""});
    KVFrame* frame = NewTable(2, 3);
    ASSERT_NE(frame, nullptr);
    KVCaret* caret = m_doc->GetCaret();
    // The characters go in one at a time at wherever the command left the caret; the test does not
    // move it into the cell itself.
    for (char16_t c : std::u16string(u"표 안"))
        caret->InsertTextRun(c, 1, TRUE);
    CTableCell* first = GetFrameTable(frame)->m_pFirstRow->m_pFirstCell;
    // The newline at the end is the cell's own paragraph mark, which the typed text goes in front
    // of.
    EXPECT_EQ(docbuild::FrameText(first->m_pFrame), u"표 안\n");
    ASSERT_NE(first->m_pFrame->GetFirstLine(), nullptr);
    EXPECT_GE(first->m_pFrame->GetFirstLine()->m_position, 0) << "the cell's line is laid out";
}

TEST_F(TableInText, HeightModeOneGivesExactlyTheEnteredHeight)
{
    Open({u""});
    KVFrame* frame = NewTable(2, 2, 1, 5000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_rect.bottom - frame->m_rect.top, 5000);
    // The entered height is for the whole table and is shared by the rows: 5000 over two rows
    // gives 2500 each.
    EXPECT_EQ(GetFrameTable(frame)->m_pFirstRow->m_pFirstCell->GetHeight(), 2500);
    ExpectUndoRestoresFile();
}

TEST_F(TableInText, ANewTableRightAfterAnotherIsKeptApartByTwoParagraphMarks)
{
    Open({u"글"});
    KVFrame* first = NewTable(2, 2);
    ASSERT_NE(first, nullptr);
    // The caret right after the first table's anchor.
    int index = 0;
    KVLine* line = TableFindAnchorOfFrame(m_doc.get(), first, &index);
    ASSERT_NE(line, nullptr);
    m_doc->m_bRemember = FALSE;
    // The file with only the first table is the base for undoing the second.
    Saved("one.mlv");
    // The index is that of the anchor node, so one more puts the caret directly behind the table.
    Caret(line, index + 1);
    KVFrame* second = NewTable(1, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TableAnchors(), (std::vector<DWORD>{first->m_frameNumber, second->m_frameNumber}));
    // Two marks leave one empty paragraph between the tables, the same gap that splitting a table
    // makes.
    EXPECT_EQ(MarksBetweenAnchors(), 2);
    ExpectUndoRestoresFile("one.mlv");
    // The helper left the second table redone, so the first Undo takes out the second table and
    // the next one the first.
    ASSERT_TRUE(Undo().Undo(Op()));
    ASSERT_TRUE(Undo().Undo(Op()));
    TableCommandDoc::ExpectSame(StreamsOf(m_dir / "before.mlv"), Saved("nothing.mlv"), "after both undone");
}

TEST_F(TableInText, TitleRowsRunToTheEndOfTheCaretsBandAndTheCommandSwitchesThemOff)
{
    Open({u""});
    KVFrame* frame = NewTable(4, 2);
    ASSERT_NE(frame, nullptr);
    CTable* table = GetFrameTable(frame);
    m_doc->m_bRemember = FALSE;
    Saved("table.mlv");
    // Row 1 is the second row, and title rows are counted from the top down to the caret's row,
    // which gives 2.
    table_commands::PutCaretInCell(*editor, editor->GetCellAt(1, 0));
    ASSERT_EQ(editor->OnTitleRow(), 1);
    EXPECT_EQ(table->m_titleRowCount, 2);
    ExpectUndoRestoresFile("table.mlv");
    ASSERT_EQ(editor->OnTitleRow(), 1);
    EXPECT_EQ(table->m_titleRowCount, 0) << "a second time switches them off";
    // Undoing the switch-off must bring back the earlier count of 2, not just any title rows.
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(table->m_titleRowCount, 2);
}

TEST_F(TableInText, SplittingATableAndJoiningItAgainAreUndoneToTheSavedFile)
{
    Open({u""});
    KVFrame* frame = NewTable(4, 2);
    ASSERT_NE(frame, nullptr);
    const int id = GetFrameTable(frame)->m_tableId;
    m_doc->m_bRemember = FALSE;
    Saved("table.mlv");
    // The split is made above the caret's row, so in row 0 there would be nothing left for the
    // upper table, and the command returns 0.
    table_commands::PutCaretInCell(*editor, editor->GetCellAt(0, 0));
    EXPECT_EQ(editor->OnSplitTable(), 0) << "not at the first row";
    // With the caret in row 2, rows 0 and 1 stay in the old frame and rows 2 and 3 move to a new
    // one.
    table_commands::PutCaretInCell(*editor, editor->GetCellAt(2, 1));
    ASSERT_EQ(editor->OnSplitTable(), 1);
    EXPECT_EQ(GetFrameTable(frame)->GetRowCount(), 2);
    ASSERT_EQ(TableAnchors().size(), 2u);
    EXPECT_EQ(MarksBetweenAnchors(), 2);
    // After the split the caret is in the lower table, so the editor's current table id leads to
    // its frame.
    KVFrame* lower = TableFindFrameByIdOfKinds(m_doc.get(), editor->GetCurrentTableId(), KVTableEditor::kAllLists);
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(GetFrameTable(lower)->m_tableId, id);
    EXPECT_EQ(GetFrameTable(lower)->GetRowCount(), 2);
    // The caret keeps its cell: row 2, column 1 of the old table is now row 0, column 1 of the
    // lower one.
    EXPECT_EQ(editor->GetCaretCell(), GetFrameTable(lower)->m_pFirstRow->m_pFirstCell->m_pNext);
    {
        SCOPED_TRACE("split");
        ExpectUndoRestoresFile("table.mlv");
    }
    // The helper ended on a redo, so the tables are split at this point and this file can be the
    // base for the join.
    Saved("split.mlv");

    // The two tables, separated by one empty paragraph, join again.
    table_commands::PutCaretInCell(*editor, GetFrameTable(frame)->m_pFirstRow->m_pFirstCell);
    ASSERT_EQ(editor->OnJoinTables(), 1);
    EXPECT_EQ(GetFrameTable(frame)->GetRowCount(), 4);
    EXPECT_EQ(TableAnchors().size(), 1u);
    SCOPED_TRACE("join");
    ExpectUndoRestoresFile("split.mlv");
}

// A cell reaching across the row where the table is split stays whole in the upper table, whose
// cells along the cut reach down as far; the lower table starts with an empty cell in its place.
// Undo gives the cells their bottoms back, drops the empty cell and brings the rows back up.
TEST_F(TableInText, SplittingBelowACellThatReachesAcrossIsUndoneToTheSavedFile)
{
    Open({u""});
    KVFrame* frame = NewTable(4, 2);
    ASSERT_NE(frame, nullptr);
    KVCellBlockList block;
    // The block is given by row and column: column 0 in rows 1 and 2. Merged, they form one cell
    // that crosses the line between rows 1 and 2, where the table is split below.
    block.Add(1, 0, 1);
    block.Add(2, 0, 1);
    ASSERT_TRUE(editor->SelectCellBlock(&block));
    ASSERT_EQ(editor->OnMergeCells(), 1);
    editor->ClearCellSelection();
    CTableCell* tall = editor->GetCellAt(1, 0);
    ASSERT_NE(tall, nullptr);
    const LONG tallBottom = tall->GetBottom();
    CTableCell* beside = editor->GetCellAt(1, 1);
    const LONG besideBottom = beside->GetBottom();
    // Makes sure the merged cell really reaches below its neighbour; otherwise the check after the
    // split would prove nothing.
    ASSERT_LT(besideBottom, tallBottom);
    m_doc->m_bRemember = FALSE;
    Saved("merged.mlv");
    table_commands::PutCaretInCell(*editor, editor->GetCellAt(2, 0));
    ASSERT_EQ(editor->OnSplitTable(), 1);
    EXPECT_EQ(GetFrameTable(frame)->GetRowCount(), 2);
    EXPECT_EQ(beside->GetBottom(), tallBottom) << "the upper table's cells along the cut reach as far down";
    KVFrame* lower = TableFindFrameByIdOfKinds(m_doc.get(), editor->GetCurrentTableId(), KVTableEditor::kAllLists);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(GetFrameTable(lower)->m_pFirstRow->GetCellCount(), 2) << "an empty cell under the tall one";
    ExpectUndoRestoresFile("merged.mlv");
    ASSERT_TRUE(Undo().Undo(Op()));
    // The same cell object is read before the split and after the undo, so undo must restore the
    // cell in place and not put a new one there.
    EXPECT_EQ(beside->GetBottom(), besideBottom);
    EXPECT_EQ(GetFrameTable(frame)->GetRowCount(), 4);
}

TEST_F(TableInText, TablesWithTextBetweenThemDoNotJoin)
{
    Open({u"", u"글"});
    KVFrame* frame = NewTable(2, 2);
    ASSERT_NE(frame, nullptr);
    KVLine* last = First();
    while (GetNextLineInFlow(last))
        last = GetNextLineInFlow(last);
    // One before the node count is the place in front of the closing paragraph mark. The second
    // table therefore comes after the letter, which stays between the two tables.
    Caret(last, last->GetNodeCount() - 1);
    ASSERT_NE(NewTable(2, 2), nullptr);
    table_commands::PutCaretInCell(*editor, GetFrameTable(frame)->m_pFirstRow->m_pFirstCell);
    EXPECT_EQ(editor->OnJoinTables(), 0);
}

// A column put on the left of a table that then reaches past its holder's text brings the
// table back to the width it had, its cells scaled; a column on the right does not.
TEST_F(TableInText, ColumnsOnTheLeftScaleAWidenedTableBackToItsWidth)
{
    struct Case {
        const char* what;
        // The command code for the side on which the column is added, as named by the case.
        int position;
        bool scaled;
    } cases[] = {{"left", 8805, true}, {"right", 8806, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open({u""});
        KVFrame* frame = NewTable(2, 4);
        ASSERT_NE(frame, nullptr);
        const LONG full = frame->m_rect.right - frame->m_rect.left;
        // Three of the four columns stay: the table leaves room for one column in the text.
        KVCellBlockList last;
        last.Add(0, 3, 1);
        last.Add(1, 3, 1);
        ASSERT_TRUE(editor->SelectCellBlock(&last));
        ASSERT_EQ(editor->OnDeleteCells(3), 1);
        const LONG narrow = frame->m_rect.right - frame->m_rect.left;
        ASSERT_LT(narrow, full);
        Saved("narrow.mlv");
        table_commands::PutCaretInCell(*editor, editor->GetCellAt(0, 0));
        ASSERT_EQ(editor->OnInsertCells(112, c.position), 1);
        CTable* table = GetFrameTable(frame);
        EXPECT_EQ(table->m_pFirstRow->GetCellCount(), 4);
        // With a text column 8000 wide, for example, four columns of 2000 shrink to 6000 when one
        // is deleted. A column added on the right brings the table to 8000 again; one added on the
        // left is scaled back into 6000.
        EXPECT_EQ(frame->m_rect.right - frame->m_rect.left, c.scaled ? narrow : full);
        EXPECT_EQ(table->m_pFirstRow->m_pFirstCell->GetLeft(), frame->m_rect.left);
        // The fourth cell of the last row must end at the frame's edge, so the scaling may not
        // leave a gap or an overhang in either row.
        EXPECT_EQ(table->GetLastRow()->m_pFirstCell->m_pNext->m_pNext->m_pNext->GetRight(), frame->m_rect.right);
        ExpectUndoRestoresFile("narrow.mlv");
        m_doc.reset();
        m_layout = std::make_unique<layout_test::Layout>(9000, 14000);
    }
}

// A character change over a range from a cell of a table cut across two pages into the text
// after the table: undo gives the cell's text its old attribute with the table left cut, and
// the saved file is the one before the change (the attribute it added stays in its table).
TEST_F(TableInText, AnAttributeUndoFromACellOfACutTableCutsTheTableAgain)
{
    Open({u"", u"글"});
    // Seventy rows are more than one page holds. The assertion on the second part guards this,
    // since the rest of the test needs a cell on the later page.
    KVFrame* frame = NewTable(70, 2);
    ASSERT_NE(frame, nullptr);
    KVFrame* second = GetNextTablePart(m_doc.get(), frame);
    ASSERT_NE(second, nullptr) << "the table runs over two pages";
    Saved("table.mlv");
    KVLine* cellLine = GetFrameTable(second)->m_pFirstRow->m_pFirstCell->m_pFrame->GetFirstLine();
    KVLine* after = nullptr;
    for (KVLine* l = First(); l && !after; l = GetNextLineInFlow(l))
        if (l->GetNodeCount() > 0 && l->GetNode(0)->value == u'글')
            after = l;
    ASSERT_NE(cellLine, nullptr);
    ASSERT_NE(after, nullptr);
    const WORD old = cellLine->GetNode(0)->attIndex;
    // The sizes are taken before the bold attribute is added. Undo leaves that attribute in its
    // table, so a plain save would differ from table.mlv even with the text restored.
    const stream_test::AttrTableSizes tables = stream_test::AttrTableSizes::Of(*m_doc);
    // The record has to be made while the nodes still carry their old attribute, because that is
    // what undo brings back.
    KVUndoAttrChange* record = CreateAttrChangeUndo(&Undo(), m_doc.get(), cellLine, after, 0, 1);
    ASSERT_NE(record, nullptr);
    KVTextAtt bold = m_doc->m_textAtts->GetAttOrDefault(old);
    // Flipping the bit gives an attribute that differs from the old one whether or not the text
    // was bold already.
    bold.shape ^= text_shape::kBold;
    const WORD changed = static_cast<WORD>(m_doc->m_textAtts->FindOrAdd(bold));
    for (int i = 0; i < cellLine->GetNodeCount(); ++i)
        (*cellLine->m_pNodes)[i].attIndex = changed;
    ASSERT_TRUE(Undo().Push(undo_code::kCharAttr, record));
    ASSERT_TRUE(Undo().Undo(Op()));
    // The table's parts are looked up again from the first frame after undo and again after redo.
    // The pointers to the second part and its line from before are not used any more, since the
    // table may have been cut anew.
    KVFrame* cut = GetNextTablePart(m_doc.get(), frame);
    ASSERT_NE(cut, nullptr) << "the table stays cut";
    KVLine* back = GetFrameTable(cut)->m_pFirstRow->m_pFirstCell->m_pFrame->GetFirstLine();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNode(0)->attIndex, old);
    TableCommandDoc::ExpectSame(StreamsOf(m_dir / "table.mlv"),
                                stream_test::WithAttrTablesCutTo(*m_doc, tables, [&] { return Saved("undone.mlv"); }),
                                "after undo");
    ASSERT_TRUE(Undo().Redo(Op()));
    back = GetFrameTable(GetNextTablePart(m_doc.get(), frame))->m_pFirstRow->m_pFirstCell->m_pFrame->GetFirstLine();
    EXPECT_EQ(back->GetNode(0)->attIndex, changed);
}

// Works on the ready-made grid document instead of a table inserted into text.
class TableTabRow : public TableCommandDoc {};

TEST_F(TableTabRow, TabInTheLastCellAddsARowCopyingTheCellsAboveAndUndoTakesItOut)
{
    Open(Grid(2, 2));
    // The border is set directly, without an undo step, so the base has to be renewed before the
    // command; undo is then compared with a file that already has this border.
    Cell(1, 1)->m_borders.Line(KVCellBorders::kBottom).width = 30;
    Rebase();
    ASSERT_TRUE(editor->AppendRowAtEnd(Cell(1, 1)));
    ASSERT_EQ(Table()->GetRowCount(), 3);
    // The new row starts at the old bottom edge, 2800, and takes over the height of 400 and the
    // column's edges, 2440 and 3440, from the cell above. The frame grows with it to 3200.
    EXPECT_EQ(Cell(2, 1)->GetRect(), (CRect{2440, 2800, 3440, 3200}));
    EXPECT_EQ(tableFrame->m_rect.bottom, 3200);
    ExpectUndoRestoresFile();
    // The helper left the row added, so one more Undo is needed to see the two rows again.
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(Table()->GetRowCount(), 2);
    EXPECT_EQ(tableFrame->m_rect.bottom, 2800);
}

TEST_F(TableTabRow, TitleRowsOfATableOutsideTheTextFlowAreRefused)
{
    Open(Grid(2, 2));
    table_commands::PutCaretInCell(*editor, Cell(0, 0));
    EXPECT_EQ(editor->OnTitleRow(), 0);
    // A refused command must leave no empty step behind in the undo history.
    EXPECT_FALSE(Undo().CanUndo());
}

}  // namespace

namespace {
using namespace table_commands_test;

// Draws tables with the tool on a page that already holds a grid table.
class TableByTool : public TableCommandDoc {};

TEST_F(TableByTool, TheToolsTableFillsItsRectangleAndTakesTheCaret)
{
    Open(Grid(1, 1));
    editor->m_newTableRows = 2;
    editor->m_newTableColumns = 3;
    KVPage* page = m_doc->m_bodyPages->GetAt(0);
    // The rectangle is given from its lower right corner to its upper left, as when dragging
    // backwards. It must come out ordered: 4000, 6000, 1000, 5000 becomes 1000, 5000, 4000, 6000.
    KVFrame* frame = Op()->CreateTableByTool(page, RECT{4000, 6000, 1000, 5000}, KVFrame::kNoOrder);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_kind, frame_kind::kTable);
    EXPECT_FALSE(frame->IsPlacedInText());
    EXPECT_EQ(CRect(frame->m_rect), CRect(1000, 5000, 4000, 6000));
    CTable* table = GetFrameTable(frame);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetRow(0)->GetCellCount(), 3);
    // The rectangle is 3000 wide, so each of the three columns gets 1000.
    EXPECT_EQ(table->GetFirstCell()->GetWidth(), 1000);
    EXPECT_NE(table->m_tableId, 1) << "a table id of its own";
    EXPECT_EQ(editor->GetCaretCell(), table->GetFirstCell());
    // Without a page nothing can be placed, and the call returns null.
    EXPECT_EQ(Op()->CreateTableByTool(nullptr, RECT{0, 0, 10, 10}, KVFrame::kNoOrder), nullptr);
}
}  // namespace
