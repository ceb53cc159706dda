// Keys in a table laid out in the text: Tab from cell to cell, Tab in the last cell adding a row
// that copies the borders of the row above, the arrows leaving a cell at the edges of its text.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;

struct TableWithCaret : Layout {
    KVFrame* table = nullptr;
    KVTableEditor& editor = doc.m_tableEditor;
    TableWithCaret() : Layout(6000, 20000)
    {
        table = AddTableParagraph(*this, 2, 2, 400);
        LayOut();
        editor.SetViewContext(doc.m_kivOp.get());
    }
    CTable* Table() const { return GetFrameTable(table); }
    KVCaret* Caret() { return doc.GetCaret(); }
    void CaretInto(CTableCell* cell, int offset = 0)
    {
        Caret()->SetPos(cell->m_pFrame->GetFirstLine(), offset, caret_mode::kCaret);
    }
    CTableCell* CaretCell() { return editor.GetCaretCellAnyMode(); }
};

constexpr UINT kTab = 9;
constexpr UINT kLeft = 37;
constexpr UINT kRight = 39;
constexpr UINT kDown = 40;

TEST(TableKeys, TabGoesToTheNextCellAcrossRows)
{
    TableWithCaret t;
    CTableCell* first = t.Table()->GetFirstCell();
    t.CaretInto(first);
    EXPECT_EQ(t.editor.OnTabKey(kTab, t.Caret()), 1);
    EXPECT_EQ(t.CaretCell(), first->m_pNext);
    EXPECT_EQ(t.editor.OnTabKey(kTab, t.Caret()), 1);
    EXPECT_EQ(t.CaretCell(), t.Table()->GetRow(1)->m_pFirstCell);
    // Other typed characters go to the text.
    EXPECT_EQ(t.editor.OnTabKey(u'a', t.Caret()), 0);
}

TEST(TableKeys, TabInTheLastCellAppendsARowCopyingTheBordersAndEntersIt)
{
    TableWithCaret t;
    CTableCell* last = t.Table()->GetLastCell();
    SetBorderLine(&last->m_borders.Line(KVCellBorders::kBottom), 0x0000FF, 0xFFFFFF, 6, 45, 2);
    const LONG bottom = t.table->m_rect.bottom;
    t.CaretInto(last);
    EXPECT_EQ(t.editor.OnTabKey(kTab, t.Caret()), 1);
    ASSERT_EQ(t.Table()->GetRowCount(), 3);
    CTableRow* added = t.Table()->GetLastRow();
    ASSERT_EQ(added->GetCellCount(), 2);
    EXPECT_EQ(t.CaretCell(), added->m_pFirstCell);
    EXPECT_EQ(t.Caret()->m_offset, 0);
    const KVBorderLineInfo& copied = added->GetLastCell()->m_borders.Line(KVCellBorders::kBottom);
    EXPECT_EQ(copied.lineColor, 0x0000FFu);
    EXPECT_EQ(copied.style, 6);
    EXPECT_EQ(added->m_pFirstCell->GetTop(), bottom);
    EXPECT_EQ(added->m_pFirstCell->GetHeight(), last->GetHeight());
    EXPECT_EQ(t.table->m_rect.bottom, bottom + last->GetHeight());
    EXPECT_EQ(added->m_pFirstCell->m_pFrame->m_pCell, added->m_pFirstCell);
}

TEST(TableKeys, ArrowsLeaveACellOnlyAtTheEdgesOfItsText)
{
    TableWithCaret t;
    CTableCell* first = t.Table()->GetFirstCell();
    // "x" and its paragraph end: offset 0 is the start, offset 1 the end of the text.
    t.CaretInto(first, 0);
    EXPECT_EQ(t.editor.OnKey(kRight), 0);  // inside the text: the caret moves itself
    t.CaretInto(first, 1);
    EXPECT_EQ(t.editor.OnKey(kRight), 1);
    EXPECT_EQ(t.CaretCell(), first->m_pNext);
    t.CaretInto(first->m_pNext, 1);
    EXPECT_EQ(t.editor.OnKey(kLeft), 0);
    t.CaretInto(first->m_pNext, 0);
    EXPECT_EQ(t.editor.OnKey(kLeft), 1);
    EXPECT_EQ(t.CaretCell(), first);
    EXPECT_EQ(t.editor.OnKey(kDown), 1);
    EXPECT_EQ(t.CaretCell(), t.Table()->GetRow(1)->m_pFirstCell);
}

}  // namespace
