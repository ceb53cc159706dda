// The caret stepping into a table that sits in the text and out of it again, and the view
// scrolling while a block of cells is dragged out past the view's edge.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "app/CKivView.h"
#include "objedit/ObjectEditing.h"
#include "platform/ui/CWnd.h"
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

// A view window of 600 x 320 pixels for a drag that runs past the view's bottom; a scroll step
// shows in the tracking state's last point, which moves with every step.
class ScrollingView {
public:
    ScrollingView()
    {
        EnsureUiApplication();
        m_view = new CKivView;  // deletes itself with its window
        m_view->CreateEx(0, u"KivTestView", nullptr, 0, RECT{0, 0, 600, 320}, nullptr, 0);
        TrackState().last = POINT{0, 0};
    }
    ~ScrollingView()
    {
        if (m_view->m_hWnd)
            m_view->DestroyWindow();
    }
    ScrollingView(const ScrollingView&) = delete;
    ScrollingView& operator=(const ScrollingView&) = delete;
    CKivView* View() { return m_view; }
    // The scroll steps taken so far, added up.
    static POINT Scrolled() { return TrackState().last; }

private:
    CKivView* m_view;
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
    EXPECT_EQ(ScrollingView::Scrolled().y, 0);
    t.editor.OnPointer(nullptr, &t.doc, 5, inB.x, 400, 0);
    EXPECT_GT(ScrollingView::Scrolled().y, 0);
    EXPECT_EQ(ScrollingView::Scrolled().x, 0);
    t.op.m_view = nullptr;
}

}  // namespace
