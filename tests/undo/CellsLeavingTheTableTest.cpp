// Rows or columns of cells deleted go into the undo record, which frees them once the history
// lets it go: the caret must not stay in one of them, neither after the command nor after its
// redo (the random-use run found a press reading the caret's frame, a cell of a redone row
// deletion, after a save had cleared the history).
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tables/KVUndoTableCells.h"
#include "tests/tables/TableBlockSupport.h"

namespace {

using tables_test::TableBlock;

struct Case {
    const char* name;
    int kind;  // rows or columns
    int row;   // the caret's cell, in the rows or the column that go
    int column;
};

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

class CellsLeavingTheTable : public ::testing::TestWithParam<Case> {};

TEST_P(CellsLeavingTheTable, TheCaretLeavesTheRemovedCellsOnARedo)
{
    const Case c = GetParam();
    KVSelectionSet selection;
    TableBlock t(2, 3);
    t.op.m_selection = &selection;
    KVUndoManager* undo = t.doc.GetUndoManager();
    undo->Clear();
    KVCaret* caret = t.doc.GetCaret();
    t.CaretInto(t.Cell(c.row, c.column));
    ASSERT_EQ(t.editor.OnDeleteCells(c.kind), 1);
    EXPECT_NE(HolderOf(caret->m_line), nullptr);

    ASSERT_EQ(undo->Undo(&t.op), 1);
    CTableCell* doomed = t.Cell(c.row, c.column);
    ASSERT_NE(doomed, nullptr);
    KVFrame* doomedFrame = doomed->m_pFrame;
    t.CaretInto(doomed);
    ASSERT_EQ(caret->m_frame, doomedFrame);
    ASSERT_EQ(undo->Redo(&t.op), 1);

    EXPECT_NE(caret->m_frame, doomedFrame);
    EXPECT_NE(HolderOf(caret->m_line), doomedFrame);
    EXPECT_EQ(HolderOf(caret->m_line), caret->m_frame) << "the caret stands in a cell the table kept";
    // The history lets the record go, and the cells with it; then a press ends the selection,
    // which reads the caret's frame.
    undo->Clear();
    t.op.ClearSelection();
    caret->Update();
    t.op.m_selection = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CellsLeavingTheTable,
                         ::testing::Values(Case{"MiddleRow", cell_delete::kRows, 1, 0},
                                           Case{"LastRow", cell_delete::kRows, 2, 1},
                                           Case{"LastColumn", cell_delete::kColumns, 0, 1},
                                           Case{"FirstColumn", cell_delete::kColumns, 1, 0}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
