// The table items of the view: their states through the command map's update handlers, and the
// cell selection commands reaching the table editor, in a document with a table opened by the
// program.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "docmodel/KVCaret.h"
#include "platform/ui/Keyboard.h"
#include "tables/KVUndoTableCells.h"
#include "tables/TableCommandSupport.h"
#include "tests/app/ProgramFixture.h"
#include "tests/app/TableDocument.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace {
using namespace app_test;

class TableCommandsInTheView : public Application {
protected:
    // A body line "표 앞의 글" and a 2 x 3 table beside it, or placed in that line after its
    // first character.
    virtual bool TableInText() const { return false; }
    void SetUp() override
    {
        ASSERT_TRUE(P().started);
        ASSERT_TRUE(OpenTextWithTable(P().folder / "table.mlv", {{u"표 앞의 글\n"}}, [this](KVPage* page, KVFrame* table) {
            if (!TableInText())
                return;
            KVLine* line = page->GetFirstFrame()->GetFirstLine();
            line->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, 50});
            table->m_flags[1] |= 1;
            table->m_pAnchorLine = line;
            table->m_anchorIndex = 1;
        }));
        editor = Op()->GetTableEditor();
        ASSERT_NE(editor, nullptr);
        tableFrame = Doc()->m_bodyFrames->GetHead();
        ASSERT_NE(tableFrame, nullptr);
    }
    void TearDown() override
    {
        if (editor)
            editor->EndCellMode(nullptr);
        Doc()->m_flags &= ~DWORD{0x800};
        Doc()->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
    CKivDoc* Doc() { return P().Doc(); }
    CKivView* View() { return P().View(); }
    KVKivOp* Op() { return View()->GetKivOp(); }
    KVCaret* Caret() { return Doc()->GetCaret(); }
    void Command(UINT id) { View()->SendMessage(WM_COMMAND, id, 0); }
    // What the item's update handler asks for; -1 when it leaves the item alone.
    int Enabled(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_enabled ? (*ui.m_enabled ? 1 : 0) : -1;
    }
    CTableCell* Cell(int row, int index) { return editor->GetCellAt(row, index); }
    void CaretInCell(int row, int index)
    {
        ASSERT_TRUE(editor->SetCurrentTable(1, tableFrame));
        if (editor->m_selectionState == 1)
            editor->DropCellSelection();
        Op()->m_tool = 1;
        table_commands::PutCaretInCell(*editor, Cell(row, index));
        ASSERT_EQ(editor->GetCaretCellAnyMode(), Cell(row, index));
    }
    void SelectCells(std::initializer_list<std::array<int, 3>> entries)
    {
        ASSERT_TRUE(editor->SetCurrentTable(1, tableFrame));
        KVCellBlockList block;
        for (const auto& e : entries)
            block.Add(e[0], e[1], e[2]);
        ASSERT_TRUE(editor->SelectCellBlock(&block));
        Caret()->m_mode = caret_mode::kNone;
    }
    int SelectedCells()
    {
        int count = 0;
        for (INT_PTR i = 0; i < editor->m_selectedRows.GetSize(); ++i)
            count += static_cast<KVSelectionSet*>(editor->m_selectedRows[i])->GetCount();
        return editor->m_selectionState == 1 ? count : 0;
    }

    KVTableEditor* editor = nullptr;
    KVFrame* tableFrame = nullptr;
};

TEST_F(TableCommandsInTheView, InBodyTextANewTableMayBeMadeButNoCellsMerged)
{
    editor->EndCellMode(nullptr);
    Caret()->SetPos(Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
    EXPECT_EQ(Enabled(4400), 1);
    EXPECT_EQ(Enabled(4408), 0);
    EXPECT_EQ(Enabled(4401), 0);  // insert cells needs a table
    EXPECT_EQ(Enabled(4489), 1);
    EXPECT_EQ(Enabled(4429), 0);  // chart: no table
}

TEST_F(TableCommandsInTheView, TwoCellsOfARowMayBeMergedAndTheExportItemsFollowTheSelection)
{
    SelectCells({{0, 0, 2}});
    EXPECT_EQ(Enabled(4408), 1);
    EXPECT_EQ(Enabled(4429), 1);
    EXPECT_EQ(Enabled(4431), 1);
    EXPECT_EQ(Enabled(4485), 1);
    CaretInCell(1, 1);
    EXPECT_EQ(Enabled(4401), 1);  // insert cells with the caret in a cell
}

TEST_F(TableCommandsInTheView, AReadOnlyDocumentDisablesEveryTableItem)
{
    CaretInCell(0, 0);
    Doc()->m_flags |= 0x800;
    for (UINT id : {4400u, 4401u, 4408u, 4429u, 4485u, 4489u, 4496u, 4498u})
        EXPECT_EQ(Enabled(id), 0) << id;
}

TEST_F(TableCommandsInTheView, CtrlAltAWithTheCaretInACellSelectsTheWholeTable)
{
    CaretInCell(1, 2);
    Command(4488);
    EXPECT_EQ(editor->GetCellSelectionKind(), 6);
    EXPECT_EQ(SelectedCells(), 6);
    // 4485 ends the selection; the caret is back in text.
    Command(4485);
    EXPECT_EQ(editor->m_selectionState, 0);
    EXPECT_NE(Caret()->m_mode, caret_mode::kNone);
}

TEST_F(TableCommandsInTheView, SelectCurrentCellDoesNothingWithTheSelectToolAndSelectsTheCellElse)
{
    CaretInCell(0, 1);
    Op()->m_tool = 0;
    Command(4487);
    EXPECT_EQ(editor->m_selectionState, 0);
    Op()->m_tool = 1;
    Command(4487);
    EXPECT_EQ(SelectedCells(), 1);
    // Again without a caret cell: the block's cell is selected anew and the extension waits.
    Caret()->m_mode = caret_mode::kNone;
    Command(4487);
    EXPECT_EQ(SelectedCells(), 1);
    EXPECT_EQ(editor->m_pendingExtension, 1);
}

TEST_F(TableCommandsInTheView, ShiftRightExtendsTheTextInACellAndTheCellBlockWithoutACaret)
{
    CaretInCell(0, 0);
    Command(4490);  // Shift+Right
    EXPECT_EQ(Caret()->m_mode, caret_mode::kBlock);
    EXPECT_EQ(editor->m_selectionState, 0);
    SelectCells({{0, 0, 1}});
    Command(4490);
    EXPECT_EQ(SelectedCells(), 2);
    Command(4492);  // Shift+Down
    EXPECT_EQ(SelectedCells(), 4);
    Command(4494);  // Shift+End: to the end of the row
    EXPECT_EQ(SelectedCells(), 6);
}

TEST_F(TableCommandsInTheView, DeleteOnACellBlockEmptiesItsCellsAsOneUndoStep)
{
    SelectCells({{1, 0, 2}});
    Op()->m_tool = 1;
    View()->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(docbuild::FrameText(Cell(1, 0)->m_pFrame), u"\n");
    EXPECT_EQ(editor->m_selectionState, 1);  // the block stays selected
    EXPECT_EQ(docbuild::FrameText(Cell(1, 2)->m_pFrame), u"r1c2\n");
    ASSERT_TRUE(Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_EQ(docbuild::FrameText(Cell(1, 0)->m_pFrame), u"r1c0\n");
}

TEST_F(TableCommandsInTheView, APressInACellPutsTheCaretThereAndTypingGoesIntoTheCell)
{
    editor->EndCellMode(nullptr);
    View()->m_mode = view_mode::kEdit;
    Op()->m_tool = 1;
    CTableCell* cell = GetFrameTable(tableFrame)->GetFirstCell()->m_pNext;
    POINT p{cell->GetLeft() + 300, cell->GetTop() + 200};
    PagePointToDevice(*Op(), cell->m_pFrame->m_pPage, p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    View()->SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(Caret()->GetFrame(), cell->m_pFrame);
    EXPECT_EQ(Op()->m_tool, 1);
    View()->SendMessage(WM_CHAR, 'q', 1);
    // The press lay past the cell's text: the letter goes at its end.
    EXPECT_EQ(docbuild::FrameText(cell->m_pFrame), u"r0c1q\n");
}

// Cells selected by a drag stay selected when the pointer then moves over them with no button held
// and a right press asks for their menu, which offers to cut and copy them: the text's pointer
// handler, which had not seen the release the table took, took the move for a drag, put the
// caret back into the cell under it with the cells still selected, and the cell menu showed Cut
// and Copy disabled.
TEST_F(TableCommandsInTheView, TheMenuOfCellsSelectedByADragOffersToCutAndCopyThem)
{
    ASSERT_TRUE(editor->SetCurrentTable(1, tableFrame));
    CTableCell* first = Cell(0, 0);
    CTableCell* second = Cell(0, 1);
    editor->EndCellMode(nullptr);
    View()->m_mode = view_mode::kEdit;
    Op()->m_tool = 1;
    auto at = [&](CTableCell* cell) {
        POINT p{cell->GetLeft() + 300, cell->GetTop() + 200};
        PagePointToDevice(*Op(), cell->m_pFrame->m_pPage, p);
        return MAKELPARAM(p.x, p.y);
    };
    const LPARAM from = at(first), to = at(second);
    View()->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, to);
    View()->PostMessage(WM_LBUTTONUP, 0, to);
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, from);
    RunUntil([&] { return editor->m_selectionState == 1; }, 2000);
    ASSERT_EQ(SelectedCells(), 2);
    ASSERT_EQ(Caret()->m_mode, caret_mode::kNone);

    // The pointer goes back over the first cell, no button held, and presses the right one there.
    View()->SendMessage(WM_MOUSEMOVE, 0, from);
    EXPECT_EQ(SelectedCells(), 2) << "a move without a button held is no drag";
    P().menus.shown.clear();
    View()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, from);
    View()->SendMessage(WM_RBUTTONUP, 0, from);
    EXPECT_EQ(SelectedCells(), 2) << "the cells stay selected";
    EXPECT_EQ(Caret()->m_mode, caret_mode::kNone);
    ASSERT_FALSE(P().menus.shown.empty());
    for (UINT id : {57634u, 57635u}) {
        bool enabled = false;
        for (const MenuItemView& item : P().menus.shown.back().items)
            if (item.id == id)
                enabled = item.enabled;
        EXPECT_TRUE(enabled) << id;
    }
}

// An undone or redone step of typing in a cell ends a block of cells selected since: the caret
// shows in the cell it typed in and what is typed next goes there. The block stayed selected and
// drawn, the caret hidden, and the next key typed into the block's first cell.
TEST_F(TableCommandsInTheView, TypingUndoneOrRedoneInACellEndsABlockOfCellsSelectedSince)
{
    struct Case {
        const char* name;
        UINT step;
    };
    View()->m_mode = view_mode::kEdit;
    for (const Case& c : {Case{"undone", 57643}, Case{"redone", 57644}}) {
        SCOPED_TRACE(c.name);
        CaretInCell(1, 0);
        const std::u16string before = docbuild::FrameText(Cell(1, 0)->m_pFrame);
        View()->SendMessage(WM_CHAR, 'q', 1);
        ASSERT_EQ(docbuild::FrameText(Cell(1, 0)->m_pFrame), u"q" + before);
        if (c.step == 57644)
            Command(57643);
        SelectCells({{0, 0, 2}});
        ASSERT_EQ(SelectedCells(), 2);
        Command(c.step);
        EXPECT_EQ(editor->m_selectionState, 0) << "the block of cells ends";
        EXPECT_EQ(Caret()->m_mode, caret_mode::kCaret);
        EXPECT_EQ(Caret()->GetFrame(), Cell(1, 0)->m_pFrame);
        EXPECT_TRUE(Caret()->m_systemCaretShown);
        View()->SendMessage(WM_CHAR, 'z', 1);
        EXPECT_EQ(docbuild::FrameText(Cell(1, 0)->m_pFrame), (c.step == 57643 ? u"z" : u"qz") + before);
        EXPECT_EQ(docbuild::FrameText(Cell(0, 0)->m_pFrame), u"r0c0\n");
        Doc()->GetUndoManager()->Clear();
    }
}

// A new table undone in the view shows the caret again where the table was made, in the text
// line: the caret stood there, hidden, until a key moved it.
TEST_F(TableCommandsInTheView, ANewTableUndoneShowsTheCaretWhereItStood)
{
    View()->m_mode = view_mode::kEdit;
    editor->EndCellMode(nullptr);
    Op()->m_tool = 1;
    KVLine* body = Doc()->GetFirstTextLine();
    Caret()->SetPos(body, 2, caret_mode::kCaret);
    editor->m_newTableRows = 2;
    editor->m_newTableColumns = 2;
    editor->m_newTableWidthMode = 0;
    editor->m_newTableHeightMode = 0;
    editor->NewTableId();
    editor->InsertNewTable(Doc(), 0, 1);
    ASSERT_NE(Caret()->m_line, body) << "the caret went into the new table";
    Command(57643);
    EXPECT_EQ(Caret()->m_mode, caret_mode::kCaret);
    EXPECT_EQ(Caret()->m_line, Doc()->GetFirstTextLine());
    EXPECT_EQ(Caret()->m_offset, 2);
    EXPECT_TRUE(Caret()->m_systemCaretShown);
    Doc()->GetUndoManager()->Clear();
}

TEST_F(TableCommandsInTheView, RowBandFixAndAutoSplitReachTheTableEditor)
{
    CaretInCell(1, 1);
    EXPECT_EQ(Enabled(4415), 1);
    Command(4415);
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(Cell(1, index)->IsSizeLocked()) << index;
    EXPECT_FALSE(Cell(0, 0)->IsSizeLocked());
    ASSERT_TRUE(Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_FALSE(Cell(1, 1)->IsSizeLocked());
    // Nothing merged: the split is disabled; a merged pair is split again by 4409.
    EXPECT_EQ(Enabled(4409), 0);
    SelectCells({{0, 0, 2}});
    Command(4408);
    ASSERT_EQ(GetFrameTable(tableFrame)->GetRow(0)->GetCellCount(), 2);
    CaretInCell(0, 0);
    EXPECT_EQ(Enabled(4409), 1);
    Command(4409);
    EXPECT_EQ(GetFrameTable(tableFrame)->GetRow(0)->GetCellCount(), 3);
    EXPECT_FALSE(Doc()->GetUndoManager()->CanUndo());
}

TEST_F(TableCommandsInTheView, TheRowAndTableJumpsMoveTheCaretInsideTheTable)
{
    struct Case { UINT id; int fromRow, fromIndex, toRow, toIndex; };
    for (const Case& c : std::initializer_list<Case>{
             {4513, 1, 2, 1, 0}, {4516, 0, 0, 0, 2}, {4514, 1, 1, 0, 1}, {4515, 0, 2, 1, 2}}) {
        CaretInCell(c.fromRow, c.fromIndex);
        Command(c.id);
        EXPECT_EQ(editor->GetCaretCell(), Cell(c.toRow, c.toIndex)) << c.id;
    }
    // From a block the jump starts at the block's anchor cell.
    SelectCells({{0, 1, 2}});
    Command(4515);
    EXPECT_EQ(editor->m_selectionState, 0);
    EXPECT_EQ(editor->GetCaretCell(), Cell(1, 1));
}

TEST_F(TableCommandsInTheView, ShiftWithTheCaretKeysAndCtrlAltAReachTheCellsThroughTheAccelerators)
{
    auto key = [&](int k, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(View()->GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, modifiers);
        QCoreApplication::sendEvent(View()->GetWidget(), &release);
    };
    View()->m_mode = view_mode::kEdit;
    SelectCells({{0, 0, 1}});
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(SelectedCells(), 2);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectedCells(), 4);
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(SelectedCells(), 6);
    CaretInCell(1, 1);
    key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(editor->GetCellSelectionKind(), 6);
}

class TableInTheText : public TableCommandsInTheView {
protected:
    bool TableInText() const override { return true; }
    void Key(UINT key) { View()->SendMessage(WM_KEYDOWN, key, 1); }
};

TEST_F(TableInTheText, RightBeforeTheTableStepsIntoItsFirstCellAndLeftThereStepsBackOut)
{
    editor->EndCellMode(nullptr);
    Op()->m_tool = 1;
    KVLine* body = Doc()->GetFirstTextLine();
    ASSERT_EQ(body->GetNode(1)->kind, node_kind::kAnchor);
    Caret()->SetPos(body, 1, caret_mode::kCaret);
    Key(VK_RIGHT);
    EXPECT_EQ(Caret()->GetFrame(), Cell(0, 0)->m_pFrame);
    EXPECT_EQ(Caret()->m_offset, 0);
    EXPECT_EQ(editor->GetCurrentTableId(), 1);
    // Left at the start of the first cell: back before the table's anchor.
    Key(VK_LEFT);
    EXPECT_EQ(Caret()->m_line, body);
    EXPECT_EQ(Caret()->m_offset, 1);
}

// Rows deleted from a table in the text take their height out of the line that holds it, and
// their undo gives it back, as their redo takes it out again: the line kept its height, and the
// text after the table stayed where it was below an empty band.
TEST_F(TableInTheText, DeletedRowsTakeTheirHeightOutOfTheTablesLine)
{
    KVLine* line = tableFrame->m_pAnchorLine;
    ASSERT_NE(line, nullptr);
    const LONG tableHeight = tableFrame->GetHeight();
    const LONG lineHeight = line->m_height;
    ASSERT_GE(lineHeight, tableHeight);
    CaretInCell(1, 0);
    Doc()->GetUndoManager()->Clear();
    ASSERT_EQ(editor->OnDeleteCells(cell_delete::kRows), 1);
    const LONG removed = tableHeight - tableFrame->GetHeight();
    ASSERT_GT(removed, 0);
    EXPECT_EQ(line->m_height, lineHeight - removed) << "after the deletion";
    ASSERT_TRUE(Doc()->GetUndoManager()->Undo(Op()));
    EXPECT_EQ(tableFrame->GetHeight(), tableHeight);
    EXPECT_EQ(line->m_height, lineHeight) << "after its undo";
    ASSERT_TRUE(Doc()->GetUndoManager()->Redo(Op()));
    EXPECT_EQ(line->m_height, lineHeight - removed) << "after its redo";
}

TEST_F(TableInTheText, RightAtTheEndOfTheLastCellLeavesTheTableAfterItsAnchor)
{
    ASSERT_TRUE(editor->SetCurrentTable(1, tableFrame));
    Op()->m_tool = 1;
    KVLine* last = Cell(1, 2)->m_pFrame->GetLastLine();
    Caret()->SetPos(last, last->GetNodeCount() - 1, caret_mode::kCaret);
    Key(VK_RIGHT);
    EXPECT_EQ(Caret()->m_line, Doc()->GetFirstTextLine());
    EXPECT_EQ(Caret()->m_offset, 2);
}

}  // namespace
