// Editing the text of a cell: the row grows when the text needs more room and shrinks again
// when it needs less, the rows below and the table frame following.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineNodes.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellResizer.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;

KVLine* FirstLine(CTableCell* cell) { return cell->m_pFrame->GetFirstLine(); }

void Type(KVLine* line, int count)
{
    for (int i = 0; i < count; ++i)
        line->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kText, 0, 0, u'a'});
    MarkLineForLayout(line);
}

TEST(CellRelayout, TheRowGrowsWithTheTextAndShrinksBackWhenTheTextGoes)
{
    Layout l(6000, 20000);
    KVFrame* table = AddTableParagraph(l, 2, 3, 400);
    l.LayOut();
    CTable* t = GetFrameTable(table);
    CTableCell* cell = t->GetFirstCell();
    CTableCell* neighbour = cell->m_pNext;
    CTableCell* below = t->GetRow(1)->m_pFirstCell;
    const LONG height = cell->GetHeight();
    const LONG belowTop = below->GetTop();
    const LONG tableBottom = table->m_rect.bottom;

    // 80 half-size characters of 100 twips need three lines in a cell 3000 twips wide.
    Type(FirstLine(cell), 80);
    l.doc.RelayoutAfterEdit(FirstLine(cell), FirstLine(cell), edit_kind::kInserted, 0, l.doc.m_kivOp.get());
    const LONG need = GetCellTextHeight(&l.doc, table, cell->m_pFrame, TRUE);
    EXPECT_GT(need, height);
    EXPECT_EQ(cell->GetHeight(), need);
    EXPECT_EQ(neighbour->GetBottom(), cell->GetBottom());  // the whole row grows
    const LONG grown = need - height;
    EXPECT_EQ(below->GetTop(), belowTop + grown);
    EXPECT_EQ(table->m_rect.bottom, tableBottom + grown);

    // Inserting never shrinks; removing the text brings the row back to what its text needs.
    KVLineList* lines = cell->m_pFrame->GetLineList();
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        for (int i = line->GetNodeCount() - 1; i >= 0; --i)
            if (line->GetNode(i)->Code() == u'a')
                line->EnsureNodes().RemoveAt(i);
        MarkLineForLayout(line);
    }
    KVLine* first = FirstLine(cell);
    l.doc.RelayoutAfterEdit(first, first, edit_kind::kInserted, 0, l.doc.m_kivOp.get());
    EXPECT_EQ(cell->GetHeight(), need);
    first = FirstLine(cell);  // the lines the edit emptied are gone
    l.doc.RelayoutAfterEdit(first, first, edit_kind::kRemoved, 0, l.doc.m_kivOp.get());
    const LONG small = GetCellTextHeight(&l.doc, table, cell->m_pFrame, TRUE);
    EXPECT_LT(cell->GetHeight(), need);
    EXPECT_GE(cell->GetHeight(), small);
    EXPECT_EQ(below->GetTop(), cell->GetBottom());
}

TEST(CellRelayout, ACellWithItsSizeLockedKeepsItsRow)
{
    Layout l(6000, 20000);
    KVFrame* table = AddTableParagraph(l, 2, 2, 400);
    l.LayOut();
    CTableCell* cell = GetFrameTable(table)->GetFirstCell();
    cell->m_flags |= cell_flags::kSizeLocked;
    const LONG height = cell->GetHeight();
    Type(FirstLine(cell), 80);
    l.doc.RelayoutAfterEdit(FirstLine(cell), FirstLine(cell), edit_kind::kInserted, 0, l.doc.m_kivOp.get());
    EXPECT_EQ(cell->GetHeight(), height);
}

TEST(CellResizer, AnEdgeMovedByDyMovesEveryCellBelowAndTheTableBottom)
{
    Layout l(6000, 20000);
    KVFrame* table = AddTableParagraph(l, 2, 3, 400);
    l.LayOut();
    CTable* t = GetFrameTable(table);
    CTableCell* cell = t->GetFirstCell();
    const LONG lastTop = t->GetLastCell()->GetTop();
    const LONG bottom = table->m_rect.bottom;
    KVCellResizer resizer(cell);
    ASSERT_EQ(resizer.LocateCell(), 1);
    resizer.MoveEdge(cell->GetBottom(), 250, 0, 0, 0);
    EXPECT_EQ(cell->GetHeight(), 650);
    EXPECT_EQ(cell->m_pNext->GetHeight(), 650);
    EXPECT_EQ(t->GetLastCell()->GetTop(), lastTop + 250);
    EXPECT_EQ(table->m_rect.bottom, bottom + 250);
    // A cell whose text fits needs no growth.
    EXPECT_EQ(resizer.GetGrowth(), -1);
}

}  // namespace
