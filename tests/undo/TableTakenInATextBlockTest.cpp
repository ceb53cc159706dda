// A table placed in the text goes into the undo record of a deleted block of text with its
// anchor node. While the record keeps it, it names the record's line that holds its anchor, not
// the text's line the anchor left, which the layout removes once it is empty (asked for its
// neighbouring parts, the table read that freed line); and the table editor names none of its
// cells, even when it has gone on into another table since its last block of cells there
// (ending that block again placed the caret in the record's table, freed with the history).
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVUndoManager.h"
#include "tests/tables/TableBlockSupport.h"
#include "undo/FrameRecordSupport.h"

namespace {

using table_layout_test::AddTableParagraph;
using tables_test::TableBlock;

// Whether the line is one of the document's body text, found without reading it.
bool IsBodyLine(layout_test::Layout& l, const KVLine* line)
{
    for (KVLine* x = l.First(); x; x = GetNextLineInFlow(x))
        if (x == line)
            return true;
    return false;
}

// Deletes the table's paragraph (its anchor and its paragraph end) as a block, with undo; the
// emptied line goes at the layout.
void DeleteTheTablesParagraph(layout_test::Layout& l, KVFrame* table)
{
    KVLine* line = table->m_pAnchorLine;
    ASSERT_NE(line, nullptr);
    KVLine* next = GetNextLineInFlow(line);
    ASSERT_NE(next, nullptr);
    KVCaret* caret = l.doc.GetCaret();
    caret->SetAnchor(line, 0);
    caret->SetPos(next, 0, caret_mode::kBlock);
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    l.LayOut();
    ASSERT_FALSE(IsBodyLine(l, line)) << "the emptied line is gone";
    ASSERT_EQ(l.doc.m_bodyFrames->FindByNumber(table->m_frameNumber), nullptr) << "the table is out";
}

TEST(TableTakenInATextBlock, NamesTheLineItsAnchorWentToAndFindsNoNeighbour)
{
    TableBlock t(2, 2);
    t.AddParagraph(u"cd");
    t.LayOut();
    DeleteTheTablesParagraph(t, t.table);

    KVLine* line = t.table->m_pAnchorLine;
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(IsBodyLine(t, line));
    ASSERT_LT(t.table->m_anchorIndex, line->GetNodeCount());
    EXPECT_EQ(line->GetNode(t.table->m_anchorIndex)->value, t.table->m_frameNumber);
    EXPECT_EQ(GetPrevTablePart(&t.doc, t.table), nullptr);
    EXPECT_EQ(GetNextTablePart(&t.doc, t.table), nullptr);

    // Undone, it stands in the text again, at its anchor.
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(&t.op), 1);
    t.LayOut();
    ASSERT_EQ(t.doc.m_bodyFrames->FindByNumber(t.table->m_frameNumber), t.table);
    ASSERT_NE(t.table->m_pAnchorLine, nullptr);
    ASSERT_TRUE(IsBodyLine(t, t.table->m_pAnchorLine));
    EXPECT_EQ(t.table->m_pAnchorLine->GetNode(t.table->m_anchorIndex)->value, t.table->m_frameNumber);
}

TEST(TableTakenInATextBlock, TheEditorForgetsTheCellsOfItsLastBlockThere)
{
    TableBlock t(2, 2);
    KVFrame* other = AddTableParagraph(t, 2, 2, 400);
    t.AddParagraph(u"cd");
    t.LayOut();
    // A block of cells in the first table, ended there; then the caret into the other table.
    t.SelectBlock(t.Cell(0, 0), t.Cell(1, 1));
    t.editor.EndCellSelection(nullptr);
    ASSERT_EQ(t.editor.m_anchorCell, t.Cell(0, 0));
    t.editor.SetCurrentTable(GetFrameTable(other)->m_tableId, other);
    t.editor.BuildGridLines(0);

    DeleteTheTablesParagraph(t, t.table);
    EXPECT_EQ(t.editor.GetCurrentTable(), GetFrameTable(other));
    EXPECT_EQ(t.editor.m_anchorCell, nullptr);
    EXPECT_EQ(t.editor.m_cursorCell, nullptr);

    // Ending the block (the command of the soft keys) leaves the caret out of the table.
    t.editor.EndCellSelection(nullptr);
    KVCaret* caret = t.doc.GetCaret();
    if (caret->m_line && caret->m_line->m_pOwner) {
        EXPECT_FALSE(frame_records::FrameLiesIn(caret->m_line->m_pOwner->m_pOwnerFrame, t.table));
    }
    // The history let go: the table and its cells are freed.
    t.doc.GetUndoManager()->Clear();
    caret->Update();
}

}  // namespace
