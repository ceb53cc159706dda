// The caret stepping into a table that sits in the text and out of it again, and the view
// scrolling while a block of cells is dragged out past the view's edge.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVLine.h"
#include "editing/KVCaret.h"
#include "objedit/ProvisionalViewServices.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/KVTableEditorServices.h"
#include "tests/tables/TableBlockSupport.h"

namespace {
using tables_test::TableBlock;

struct StepFixture : TableBlock {
    StepFixture() : TableBlock(2, 2)
    {
        anchor = TableFindAnchorOfFrame(&doc, table, &anchorOffset);
        doc.GetCaret()->m_context = &op;
        op.m_caret = doc.GetCaret();
    }
    KVCaret* Caret() { return doc.GetCaret(); }
    KVLine* anchor = nullptr;
    int anchorOffset = 0;
};

TEST(StepIntoTablePart, ForwardAtTheAnchorEntersTheFirstCellAndBackwardThereLeavesBeforeIt)
{
    StepFixture t;
    ASSERT_NE(t.anchor, nullptr);
    KVLine* first = t.Cell(0, 0)->m_pFrame->GetFirstLine();
    KVLine* later = t.Cell(1, 1)->m_pFrame->GetFirstLine();
    t.editor.ForgetCurrentTable();
    ASSERT_EQ(t.op.StepIntoTablePartForward(t.anchor, t.anchorOffset), 1);
    EXPECT_EQ(t.Caret()->m_line, first);
    EXPECT_EQ(t.Caret()->m_offset, 0);
    EXPECT_EQ(t.editor.GetCurrentTable(), GetFrameTable(t.table));
    // Not at the start of a cell's text, or in a cell that is not the first, nothing happens.
    EXPECT_EQ(t.op.StepIntoTablePartBackward(first, 1), 0);
    EXPECT_EQ(t.op.StepIntoTablePartBackward(later, 0), 0);
    // At the start of the first cell, backward goes to the anchor's own place and the table is
    // no longer current.
    ASSERT_EQ(t.op.StepIntoTablePartBackward(first, 0), 1);
    EXPECT_EQ(t.Caret()->m_line, t.anchor);
    EXPECT_EQ(t.Caret()->m_offset, t.anchorOffset);
    EXPECT_EQ(t.editor.GetCurrentTable(), nullptr);
}

TEST(StepIntoTablePart, BackwardAfterTheAnchorEntersTheEndOfTheLastCellAndForwardThereLeavesAfterIt)
{
    StepFixture t;
    ASSERT_NE(t.anchor, nullptr);
    ASSERT_EQ(t.op.StepIntoTablePartBackward(t.anchor, t.anchorOffset + 1), 1);
    KVLine* last = t.Cell(1, 1)->m_pFrame->GetLastLine();
    EXPECT_EQ(t.Caret()->m_line, last);
    EXPECT_EQ(t.Caret()->m_offset, last->GetNodeCount() - 1);  // before the paragraph mark
    ASSERT_EQ(t.op.StepIntoTablePartForward(last, last->GetNodeCount() - 1), 1);
    EXPECT_EQ(t.Caret()->m_line, t.anchor);
    EXPECT_EQ(t.Caret()->m_offset, t.anchorOffset + 1);
    // Inside a cell's text forward does nothing.
    EXPECT_EQ(t.op.StepIntoTablePartForward(last, 0), 0);
}

// The view's client area and scrolling, for a drag that runs past the view's bottom.
class ScrollingView {
public:
    ScrollingView() : m_saved(ViewServices())
    {
        s_scrolls = {};
        ViewServices().getClientRect = [](CKivView*, RECT* out) {
            *out = RECT{0, 0, 600, 320};
            return TRUE;
        };
        ViewServices().scrollBy = [](CKivView*, int dx, int dy, BOOL) { s_scrolls.push_back(POINT{dx, dy}); };
    }
    ~ScrollingView() { ViewServices() = m_saved; }
    CKivView* View() { return reinterpret_cast<CKivView*>(this); }
    inline static std::vector<POINT> s_scrolls;

private:
    KVViewServices m_saved;
};

TEST(CellPointer, DraggingABlockPastTheViewsBottomScrollsDownAndInsideItDoesNot)
{
    TableBlock t(2, 3);
    ScrollingView view;
    t.op.m_view = view.View();
    t.op.UpdateDocExtent(t.doc.m_bodyPages.get());
    const CRect a = t.Cell(0, 0)->GetRect();
    const CRect b = t.Cell(0, 1)->GetRect();
    const POINT inA = t.Device(1, a.left + 300, a.top + 150);
    const POINT inB = t.Device(1, b.left + 300, b.top + 150);
    ASSERT_LT(inB.y, 290);
    ASSERT_LT(inB.x, 570);
    t.Press(inA);
    t.editor.OnPointer(nullptr, &t.doc, 5, inB.x, inB.y, 0);
    EXPECT_TRUE(ScrollingView::s_scrolls.empty());
    t.editor.OnPointer(nullptr, &t.doc, 5, inB.x, 400, 0);
    ASSERT_FALSE(ScrollingView::s_scrolls.empty());
    EXPECT_GT(ScrollingView::s_scrolls.back().y, 0);
    EXPECT_EQ(ScrollingView::s_scrolls.back().x, 0);
    t.op.m_view = nullptr;
}

}  // namespace
