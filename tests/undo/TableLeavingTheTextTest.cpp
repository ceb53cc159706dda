// A table that leaves the text (deleted, the deletion redone, or taken in a deleted block of
// text; placed in the text or anchored to its paragraph) goes into the undo record, which frees
// it with its cells once the history lets it go: neither the caret nor the table editor, with its
// block of cells, may still name it then (the random-use run found a press reading the caret's
// line of a cell freed so, after a key ended the editor's block in the table while the record
// kept it, placing the caret in a cell; and, for a table anchored to its paragraph, a key of the
// editor placing the caret in a cell of the deleted table, which a Hangul composition read once
// an undo that could not be taken had cleared the history).
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVCaret.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "platform/ui/Keyboard.h"
#include "tests/tables/TableBlockSupport.h"
#include "undo/FrameRecordSupport.h"
#include "undo/KVUndoFrameRecords.h"

namespace {

using tables_test::TableBlock;

struct Case {
    const char* name;
    bool cellBlock;  // a block of cells is selected (else the caret stands in a cell)
    bool redone;     // the deletion is undone and redone, the state made again in between
    bool floating;   // anchored to its paragraph, not placed in the text: the record is the one
                     // of deleted objects, not of an object in the text
};

class TableLeavingTheText : public ::testing::TestWithParam<Case> {};

TEST_P(TableLeavingTheText, NothingNamesTheTableOnceItIsOut)
{
    const Case c = GetParam();
    KVSelectionSet selection;
    TableBlock t(2, 2);
    t.op.m_selection = &selection;
    if (c.floating) {
        t.table->m_flags[1] &= static_cast<BYTE>(~3);
        t.table->m_anchorKind = anchor_kind::kParagraph;
        t.LayOut();
        ASSERT_FALSE(t.table->IsPlacedInText());
    }
    KVCaret* caret = t.doc.GetCaret();
    auto enter = [&] {
        t.editor.SetCurrentTable(GetFrameTable(t.table)->m_tableId, t.table);
        t.editor.BuildGridLines(0);
        t.CaretInto(t.Cell(1, 0));
        if (c.cellBlock)
            t.SelectBlock(t.Cell(0, 0), t.Cell(1, 1));
        selection.RemoveAll(FALSE);
        selection.AddTail(t.table);
    };
    enter();
    t.op.DeleteSelectedObjects(TRUE);
    if (c.redone) {
        ASSERT_EQ(t.doc.GetUndoManager()->Undo(&t.op), 1);
        enter();
        ASSERT_EQ(t.doc.GetUndoManager()->Redo(&t.op), 1);
    }
    ASSERT_EQ(t.doc.m_bodyFrames->FindByNumber(t.table->m_frameNumber), nullptr) << "the table is out";

    EXPECT_NE(t.editor.GetCurrentTable(), GetFrameTable(t.table));
    EXPECT_EQ(t.editor.m_selectionState, 0);
    ASSERT_NE(caret->m_line, nullptr);
    ASSERT_NE(caret->m_line->m_pOwner, nullptr);
    EXPECT_EQ(caret->m_line->m_pOwner->m_pOwnerFrame, t.Body(1)) << "the caret stands in the body text";
    // A key for the table, then the history let go: the table and its cells are freed.
    t.editor.OnKey(VK_ESCAPE);
    EXPECT_EQ(caret->m_line->m_pOwner->m_pOwnerFrame, t.Body(1));
    t.doc.GetUndoManager()->Clear();
    caret->Update();
    t.op.m_selection = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TableLeavingTheText,
    ::testing::Values(Case{"CaretInACellDeleted", false, false, false}, Case{"CaretInACellRedone", false, true, false},
                      Case{"CellBlockDeleted", true, false, false}, Case{"CellBlockRedone", true, true, false},
                      Case{"FloatingCaretInACellDeleted", false, false, true},
                      Case{"FloatingCaretInACellRedone", false, true, true},
                      Case{"FloatingCellBlockDeleted", true, false, true},
                      Case{"FloatingCellBlockRedone", true, true, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The undo of a new frame and of a frame layout change take a table anchored to its paragraph
// into their records too: the new table itself, and the table the layout change's copy replaces.
// The caret goes out of it, and the table editor, working in it with a block of its cells or not,
// lets go of it.
struct RecordCase {
    const char* name;
    bool frameLayout;  // the frame layout record, else the new-frame record
    bool cellBlock;
};

class TableLeavingTheTextByAnUndo : public ::testing::TestWithParam<RecordCase> {};

TEST_P(TableLeavingTheTextByAnUndo, TheEditorLetsGoOfTheTable)
{
    const RecordCase c = GetParam();
    KVSelectionSet selection;
    TableBlock t(2, 2);
    t.op.m_selection = &selection;
    t.table->m_flags[1] &= static_cast<BYTE>(~3);
    t.table->m_anchorKind = anchor_kind::kParagraph;
    t.LayOut();
    ASSERT_FALSE(t.table->IsPlacedInText());
    KVUndoManager* undo = t.doc.GetUndoManager();
    undo->Clear();
    selection.AddTail(t.table);
    if (c.frameLayout) {
        ASSERT_EQ(PushFrameLayoutUndo(undo, &t.op, &selection), 1);
    } else {
        KVUndoNewFrame* record = CreateNewFrameUndo(undo, &t.op, t.table, FALSE);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(undo->Push(kUndoNewFrameCode, record));
    }
    const CTable* table = GetFrameTable(t.table);
    t.editor.SetCurrentTable(table->m_tableId, t.table);
    t.editor.BuildGridLines(0);
    t.CaretInto(t.Cell(1, 0));
    if (c.cellBlock)
        t.SelectBlock(t.Cell(0, 0), t.Cell(1, 1));

    ASSERT_EQ(undo->Undo(&t.op), 1);
    EXPECT_NE(t.editor.GetCurrentTable(), table);
    EXPECT_EQ(t.editor.m_selectionState, 0);
    KVCaret* caret = t.doc.GetCaret();
    if (caret->m_line && caret->m_line->m_pOwner) {
        EXPECT_FALSE(frame_records::FrameLiesIn(caret->m_line->m_pOwner->m_pOwnerFrame, t.table)) << "the caret left the table";
    }
    // A key for the table, then the history let go: the table and its cells are freed.
    t.editor.OnKey(VK_ESCAPE);
    undo->Clear();
    EXPECT_EQ(t.editor.GetCaretCellAnyMode(), nullptr);
    caret->Update();
    selection.RemoveAll(FALSE);  // the layout change's undo selected the copy, the document's
    t.op.m_selection = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Records, TableLeavingTheTextByAnUndo,
                         ::testing::Values(RecordCase{"NewFrameCaretInACell", false, false},
                                           RecordCase{"NewFrameCellBlock", false, true},
                                           RecordCase{"FrameLayoutCaretInACell", true, false},
                                           RecordCase{"FrameLayoutCellBlock", true, true}),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// A block of text deleted with the table's paragraph takes the table into the block's record: the
// table editor, working in the table (with a block of its cells or not), lets go of it (the
// random-use run found a key's cell command reading the caret's line of a freed cell after undos
// moved the caret by the table the editor still held).
TEST(TableLeavingTheTextInABlock, TheEditorLetsGoOfTheTable)
{
    for (bool cellBlock : {false, true}) {
        SCOPED_TRACE(cellBlock ? "a block of cells" : "the caret in a cell");
        KVSelectionSet selection;
        TableBlock t(2, 2);
        t.op.m_selection = &selection;
        KVLine* tableLine = t.table->m_pAnchorLine;
        ASSERT_NE(tableLine, nullptr);
        KVLine* after = t.AddParagraph(u"cd");
        t.LayOut();
        t.editor.SetCurrentTable(GetFrameTable(t.table)->m_tableId, t.table);
        t.editor.BuildGridLines(0);
        t.CaretInto(t.Cell(1, 0));
        if (cellBlock)
            t.SelectBlock(t.Cell(0, 0), t.Cell(1, 1));
        const CTable* table = GetFrameTable(t.table);

        KVCaret* caret = t.doc.GetCaret();
        caret->SetAnchor(tableLine, 0);
        caret->SetPos(after, 1, caret_mode::kBlock);
        ASSERT_TRUE(caret->DeleteBlock(TRUE));
        ASSERT_EQ(t.doc.m_bodyFrames->FindByNumber(t.table->m_frameNumber), nullptr) << "the table is out";
        EXPECT_NE(t.editor.GetCurrentTable(), table);
        EXPECT_EQ(t.editor.m_selectionState, 0);
        t.doc.GetUndoManager()->Clear();  // the record goes, and the table with it
        EXPECT_EQ(t.editor.GetCaretCellAnyMode(), nullptr);
        t.op.m_selection = nullptr;
    }
}

}  // namespace
