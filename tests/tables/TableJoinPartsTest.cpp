// Joining the parts of a table cut across pages into its first part, which the table commands
// do before they change a table: every row comes back into the first part, the later parts and
// their anchors go, and the next layout cuts the table again.
#include <gtest/gtest.h>

#include "docmodel/KVTableEditor.h"
#include "tables/TableCommandSupport.h"
#include "tables/KVTableEditorServices.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"
#include "docmodel/KVUndoManager.h"

namespace {
using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

int Rows(const CTable* table)
{
    int n = 0;
    for (const CTableRow* r = table ? table->m_pFirstRow : nullptr; r; r = r->m_pNext)
        ++n;
    return n;
}

int Anchors(Layout& l)
{
    int n = 0;
    for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            n += line->GetNode(i)->kind == node_kind::kAnchor;
    return n;
}

TEST(TableJoinParts, AllRowsComeBackIntoTheFirstPartAndTheNextLayoutCutsItAgain)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 3, 40, 200);
    l.LayOut();
    ASSERT_EQ(PartsOf(l, table).size(), 3u);
    ASSERT_EQ(Anchors(l), 3);
    KVTableEditor* editor = GetTableEditor(l.doc.m_kivOp.get());
    ASSERT_NE(editor, nullptr);
    CTable* first = GetFrameTable(table);
    ASSERT_TRUE(editor->SetCurrentTable(first->m_tableId, table));
    ASSERT_EQ(editor->JoinTableParts(first, nullptr), 1);
    EXPECT_EQ(PartsOf(l, table).size(), 1u);
    EXPECT_EQ(Anchors(l), 1) << "the later parts' anchors are gone";
    EXPECT_EQ(Rows(first), 40);
    EXPECT_EQ(table->m_rect.bottom - table->m_rect.top, 40 * 200);
    EXPECT_EQ(editor->GetCurrentTable(), first);
    for (const CTableRow* r = first->m_pFirstRow; r; r = r->m_pNext)
        for (const CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext)
            EXPECT_EQ(c->GetPieceState(), cell_piece::kWhole);
    l.doc.RelayoutObjectAnchor(table);
    EXPECT_EQ(PartsOf(l, table).size(), 3u);
}

TEST(TableJoinParts, TitleRowsOnACutTableAreRepeatedByEveryPart)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 3, 40, 200);
    l.LayOut();
    ASSERT_EQ(PartsOf(l, table).size(), 3u);
    KVTableEditor* editor = GetTableEditor(l.doc.m_kivOp.get());
    CTable* first = GetFrameTable(table);
    ASSERT_TRUE(editor->SetCurrentTable(first->m_tableId, table));
    table_commands::PutCaretInCell(*editor, first->m_pFirstRow->m_pFirstCell);
    ASSERT_NE(editor->GetCaretCell(), nullptr);
    ASSERT_EQ(editor->OnTitleRow(), 1);
    EXPECT_EQ(first->m_titleRowCount, 1);
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_GE(parts.size(), 3u) << "cut again, every later part repeating the title row";
    for (KVFrame* part : parts)
        EXPECT_EQ(GetFrameTable(part)->m_titleRowCount, 1);
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()));
    EXPECT_EQ(GetFrameTable(GetFirstTablePart(&l.doc, table))->m_titleRowCount, 0);
}

// The width and height of every row's first cell, over all the parts of the table.
void FirstColumn(Layout& l, KVFrame* table, std::vector<LONG>& widths, std::vector<LONG>& heights)
{
    widths.clear();
    heights.clear();
    for (KVFrame* part : PartsOf(l, table))
        for (const CTableRow* r = GetFrameTable(part)->m_pFirstRow; r; r = r->m_pNext) {
            widths.push_back(r->m_pFirstCell->GetWidth());
            heights.push_back(r->m_pFirstCell->GetHeight());
        }
}

// An edge dragged in a later part: the drag's undo record joins the parts first, which let go of
// the part, its frame and its cells' later pieces that the drag still held. The drag carries over
// to the first part and moves the edge of the joined table; undo gives the sizes back.
TEST(TableJoinParts, AnEdgeDraggedInALaterPartMovesTheJoinedTablesEdge)
{
    struct Case {
        int kind;  // 3: the right edge, 2: the bottom edge
        LONG by;
    };
    for (const Case c : {Case{3, 300}, Case{2, 100}}) {
        SCOPED_TRACE(c.kind);
        Layout l(6000, 3000);
        // Rows tall enough for their text, which the drag's re-layout fits them to.
        KVFrame* table = AddTableParagraph(l, 3, 20, 320);
        l.LayOut();
        const std::vector<KVFrame*> parts = PartsOf(l, table);
        ASSERT_GE(parts.size(), 3u);
        KVTableEditor* editor = GetTableEditor(l.doc.m_kivOp.get());
        ASSERT_NE(editor, nullptr);
        CTable* second = GetFrameTable(parts[1]);
        ASSERT_TRUE(editor->SetCurrentTable(second->m_tableId, parts[1]));
        CTableCell* cell = second->m_pFirstRow->m_pFirstCell;
        const int rowsBefore = GetFrameTable(table)->GetRowCount();
        editor->m_dragKind = c.kind;
        editor->m_dragVariant = 0;
        editor->m_dragMode = 0;
        editor->BeginEdgeDrag(&l.doc, parts[1]->m_pPage, cell, FALSE);
        ASSERT_EQ(editor->m_trackPhase, 0);
        editor->m_dragCurrent = editor->m_dragStart + c.by;
        editor->m_trackPhase = 1;
        ASSERT_EQ(editor->DragCellEdge(&l.doc, nullptr, TRUE), 1);
        std::vector<LONG> widths, heights;
        FirstColumn(l, table, widths, heights);
        ASSERT_EQ(heights.size(), 20u);
        for (size_t row = 0; row < heights.size(); ++row) {
            const bool dragged = c.kind == 2 && row == static_cast<size_t>(rowsBefore);
            EXPECT_EQ(widths[row], c.kind == 3 ? 2000 + c.by : 2000) << row;
            EXPECT_EQ(heights[row], dragged ? 320 + c.by : 320) << row;
        }
        ASSERT_TRUE(l.doc.GetUndoManager()->CanUndo());
        ASSERT_TRUE(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()));
        FirstColumn(l, table, widths, heights);
        EXPECT_EQ(widths, std::vector<LONG>(20, 2000));
        EXPECT_EQ(heights, std::vector<LONG>(20, 320));
    }
}

TEST(TableJoinParts, ATableOfOnePartIsJoinedAlreadyAndOtherTablesAreRefused)
{
    Layout l(6000, 30000);
    KVFrame* a = AddTableParagraph(l, 2, 2, 300);
    KVFrame* b = AddTableParagraph(l, 2, 2, 300);
    l.LayOut();
    KVTableEditor* editor = GetTableEditor(l.doc.m_kivOp.get());
    EXPECT_EQ(editor->JoinTableParts(GetFrameTable(a), nullptr), 1);
    EXPECT_EQ(editor->JoinTableParts(GetFrameTable(a), GetFrameTable(b)), 0) << "another table's id";
    EXPECT_EQ(editor->JoinTableParts(nullptr, nullptr), 0);
}

}  // namespace
