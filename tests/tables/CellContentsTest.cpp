// What a block of selected cells holds, replaced: Delete empties the cells, a paste of copied
// cells fills them; both are one undo step that gives the saved file back.
#include "docmodel/KVCharNode.h"
#include "docmodel/LineNodes.h"
#include "docmodel/ProcessFlags.h"
#include "tables/Cloning.h"
#include "tables/KVUndoDeleteSelection.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace {
using namespace table_commands_test;

class CellContents : public TableCommandDoc {
protected:
    void DeleteBlock() { ASSERT_EQ(Op()->DeleteSelection(TRUE, 1), 1); }
    void NoCaret() { Op()->m_caret->m_mode = caret_mode::kNone; }

    // A drag from a cell's text into other cells selects the cells and leaves the caret showing
    // nothing, with the anchor it pressed on. An anchor is kept up only while the caret shows a
    // block: an empty line the layout removes under it is freed, and the anchor still names it.
    // The commands that replace the cells' text must not read that line.
    KVLine* SelectCellsLeavingAnAnchorOnAFreedLine()
    {
        KVLineList* body = m_doc->m_bodyPages->GetAt(0)->GetFirstFrame()->GetLineList();
        auto* emptied = new KVLine;
        body->AddTail(emptied);
        KVCaret* caret = Op()->m_caret;
        caret->SetPos(body->GetHead(), 0, caret_mode::kCaret);
        caret->m_anchorLine = emptied;
        Select({{0, 0, 2}});
        NoCaret();
        EXPECT_TRUE(RemoveEmptyLine(emptied, caret, FALSE));
        return body->GetHead();
    }
};

// A copied block of one row: the cells' texts side by side.
std::unique_ptr<KVFrame> CopiedRow(std::initializer_list<const char16_t*> texts)
{
    std::initializer_list<RECT> none{};
    auto frame = tables_test::MakeTable({0, 0, 2000, 400}, {none});
    CTableRow* row = tables_test::TableOf(frame)->m_pFirstRow;
    LONG x = 0;
    DWORD number = 5000;
    for (const char16_t* text : texts) {
        CTableCell* cell = tables_test::CellAt(row, {x, 0, x + 1000, 400}, number++);
        docbuild::FillLines(cell->m_pFrame, {{std::u16string(text) + u"\n"}});
        x += 1000;
    }
    return frame;
}

TEST_F(CellContents, DeleteEmptiesTheSelectedCellsAndUndoGivesTheFileBack)
{
    Open(Grid(3, 3));
    const WORD markAtt = Cell(0, 0)->m_pFrame->GetLastLine()->GetLastNode()->attIndex;
    Select({{0, 0, 2}, {1, 0, 2}});
    NoCaret();
    DeleteBlock();
    for (auto [row, index] : std::initializer_list<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        const KVFrame* frame = Cell(row, index)->m_pFrame;
        EXPECT_EQ(Text(Cell(row, index)), u"\n") << row << index;
        // One empty line that keeps the paragraph mark of the text it replaced.
        ASSERT_EQ(frame->GetFirstLine(), frame->GetLastLine());
        EXPECT_EQ(frame->GetFirstLine()->GetLastNode()->attIndex, markAtt);
    }
    EXPECT_EQ(Text(Cell(0, 2)), u"r0c2\n");
    EXPECT_EQ(Text(Cell(2, 0)), u"r2c0\n");
    // The block stays selected, without a caret.
    EXPECT_EQ(editor->m_selectionState, 1);
    EXPECT_EQ(Op()->m_caret->m_mode, caret_mode::kNone);
    ASSERT_TRUE(Undo().CanUndo());
    EXPECT_EQ(Undo().GetUndoStack().top->code, kUndoDeleteSelectionCode);
    ExpectUndoRestoresFile();
    // After the last redo the cells are empty again.
    EXPECT_EQ(Text(Cell(1, 1)), u"\n");
}

// Cells whose text has no paragraph end to keep, as stored files hold them: one without lines
// (as the Word import left a cell the file gave no text) and one whose only line holds no node
// (as Delete then left such a cell). Delete gives each an empty paragraph all the same, and undo
// gives every cell back as it was.
TEST_F(CellContents, DeleteGivesACellWithoutAParagraphEndAnEmptyParagraph)
{
    struct Case {
        const char* shape;
        void (*make)(KVLineList*);
    };
    const Case cases[] = {
        {"no line", [](KVLineList* lines) { lines->DeleteAll(); }},
        {"one line without nodes",
         [](KVLineList* lines) {
             lines->DeleteAll();
             lines->AddTail(new KVLine);
         }},
        {"text", [](KVLineList*) {}},
    };
    Open(Grid(2, std::size(cases)));
    for (int index = 0; index < static_cast<int>(std::size(cases)); ++index)
        cases[index].make(Cell(0, index)->m_pFrame->GetLineList());
    Rebase();
    Select({{0, 0, static_cast<int>(std::size(cases))}});
    NoCaret();
    DeleteBlock();
    for (int index = 0; index < static_cast<int>(std::size(cases)); ++index) {
        SCOPED_TRACE(cases[index].shape);
        const KVFrame* frame = Cell(0, index)->m_pFrame;
        EXPECT_EQ(Text(Cell(0, index)), u"\n");
        const KVLine* line = frame->GetFirstLine();
        EXPECT_TRUE(line && line == frame->GetLastLine() && line->GetNodeCount() == 1 &&
                    line->GetLastNode()->IsLineFeed())
            << "one line holding only a paragraph end";
    }
    ExpectUndoRestoresFile();
}

TEST_F(CellContents, DeleteDoesNotReadTheAnchorOfACaretShowingNoBlock)
{
    Open(Grid(2, 2));
    KVLine* caretLine = SelectCellsLeavingAnAnchorOnAFreedLine();
    DeleteBlock();
    EXPECT_EQ(Text(Cell(0, 1)), u"\n");
    EXPECT_EQ(Op()->m_caret->m_line, caretLine);
    ExpectUndoRestoresFile();
}

TEST_F(CellContents, WithoutUndoTheCellsAreEmptiedAllTheSame)
{
    Open(Grid(2, 2));
    Select({{0, 0, 2}});
    NoCaret();
    g_undoSuspended = 1;
    Op()->DeleteSelection(TRUE, 1);
    g_undoSuspended = 0;
    EXPECT_EQ(Text(Cell(0, 0)), u"\n");
    EXPECT_EQ(Text(Cell(0, 1)), u"\n");
    EXPECT_EQ(Text(Cell(1, 0)), u"r1c0\n");
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(CellContents, DeleteChangesNothingInAReadOnlyDocument)
{
    Open(Grid(2, 2));
    Select({{0, 0, 1}});
    NoCaret();
    m_doc->m_flags |= 0x800;
    Op()->DeleteSelection(TRUE, 1);
    m_doc->m_flags &= ~DWORD{0x800};
    EXPECT_EQ(Text(Cell(0, 0)), u"r0c0\n");
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(CellContents, ACopiedBlockIsRepeatedOverALargerSelectionAndUndoGivesTheFileBack)
{
    Open(Grid(3, 4));
    Select({{0, 0, 4}, {1, 0, 4}, {2, 0, 4}});
    auto copied = CopiedRow({u"가", u"B"});
    ASSERT_EQ(editor->PasteIntoCells(m_doc.get(), tables_test::TableOf(copied), nullptr), 1);
    for (int row = 0; row < 3; ++row)
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(Text(Cell(row, index)), index % 2 ? u"B\n" : u"가\n") << row << index;
    EXPECT_EQ(Undo().GetUndoStack().top->code, kUndoDeleteSelectionCode);
    ExpectUndoRestoresFile();
    EXPECT_EQ(Text(Cell(2, 3)), u"B\n");
}

TEST_F(CellContents, APasteDoesNotReadTheAnchorOfACaretShowingNoBlock)
{
    Open(Grid(2, 2));
    KVLine* caretLine = SelectCellsLeavingAnAnchorOnAFreedLine();
    auto copied = CopiedRow({u"가"});
    ASSERT_EQ(editor->PasteIntoCells(m_doc.get(), tables_test::TableOf(copied), nullptr), 1);
    EXPECT_EQ(Text(Cell(0, 1)), u"가\n");
    EXPECT_EQ(Op()->m_caret->m_line, caretLine);
    ExpectUndoRestoresFile();
}

// A paste whose undo record cannot be made still pastes, but no older step may then be applied
// across the unrecorded change: the history goes.
TEST_F(CellContents, APasteWithoutItsUndoRecordEmptiesTheHistory)
{
    Open(Grid(2, 2));
    Select({{1, 0, 2}});
    ASSERT_EQ(editor->OnMergeCells(), 1);  // an older step
    ASSERT_TRUE(Undo().CanUndo());
    Select({{0, 0, 1}});
    // A selected row that names no cell: the record cannot say which cells it kept.
    auto* stray = new KVSelectionSet;
    stray->AddTail(m_doc->m_bodyPages->GetAt(0)->GetFirstFrame());
    editor->m_selectedRows.Add(stray);
    auto copied = CopiedRow({u"X"});
    ASSERT_EQ(editor->PasteIntoCells(m_doc.get(), tables_test::TableOf(copied), nullptr), 1);
    EXPECT_EQ(Text(Cell(0, 0)), u"X\n");
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(CellContents, PastingIntoABlockWithALockedCellChangesNothing)
{
    Open(Grid(2, 2));
    Select({{0, 0, 2}});
    Cell(0, 1)->m_pFrame->m_flags[2] |= 0x04;
    auto copied = CopiedRow({u"X"});
    EXPECT_EQ(editor->PasteIntoCells(m_doc.get(), tables_test::TableOf(copied), nullptr), 0);
    EXPECT_EQ(Text(Cell(0, 0)), u"r0c0\n");
    EXPECT_FALSE(Undo().CanUndo());
    // Without a block or without copied cells there is nothing to paste either.
    Cell(0, 1)->m_pFrame->m_flags[2] &= ~BYTE{0x04};
    EXPECT_EQ(editor->PasteIntoCells(m_doc.get(), nullptr, nullptr), 0);
    editor->DropCellSelection();
    EXPECT_EQ(editor->PasteIntoCells(m_doc.get(), tables_test::TableOf(copied), nullptr), 0);
}

TEST_F(CellContents, ACopyKeptInTheDocumentTakesANewTableIdAndACopyForAPasteKeepsIt)
{
    Open(Grid(1, 2));
    const int next = m_doc->m_tableEditor.GetTableIdCounter();
    std::unique_ptr<KVFrame> kept(m_doc->CloneFrameForCopy(tableFrame, nullptr));
    std::unique_ptr<KVFrame> pasted(m_doc->CloneFrameForPaste(tableFrame, nullptr, nullptr));
    ASSERT_NE(GetFrameTable(kept.get()), nullptr);
    ASSERT_NE(GetFrameTable(pasted.get()), nullptr);
    EXPECT_EQ(GetFrameTable(kept.get())->m_tableId, next);
    EXPECT_EQ(GetFrameTable(pasted.get())->m_tableId, Table()->m_tableId);
    EXPECT_EQ(docbuild::FrameText(GetFrameTable(kept.get())->GetFirstCell()->m_pFrame), u"r0c0\n");
    EXPECT_EQ(GetFrameTable(kept.get())->m_redrawRect.left, Table()->m_redrawRect.left);
}

}  // namespace
