// Undoing a drag that took frames onto another page puts them back on the page they came from,
// and the saved file is the one before the drag; redo takes them over again.
#include "tests/objedit/PointerEditingTestSupport.h"

using pointer_test::PointerEditing;
using pointer_test::Streams;

TEST_F(PointerEditing, UndoOfADropOnTheNextPageTakesTheFrameBackToItsPage)
{
    View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst, 0);  // 10 %: pages 1 and 2 in view
    Settle();
    ASSERT_GE(Op().m_lastVisiblePage, 2);
    KVFrame* frame = DrawRectangle(POINT{1500, 1500}, POINT{3000, 2700});
    ASSERT_NE(frame, nullptr);
    const RECT old = frame->m_rect;
    const Streams before = Saved("before-page-move.mlv");
    SetSelectTool(Op());
    Drag(Device(1, 2200, 2100), Device(2, 2200, 2100), Qt::NoModifier, 6);
    ASSERT_EQ(frame->m_pPage, Page(2));
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(frame->m_pPage, Page(1));
    EXPECT_EQ(frame->m_rect.left, old.left);
    EXPECT_EQ(frame->m_rect.top, old.top);
    ASSERT_TRUE(Undo().Redo(&Op()));
    EXPECT_EQ(frame->m_pPage, Page(2)) << "redo takes it over again";
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(frame->m_pPage, Page(1));
    ExpectSame(before, Saved("after-page-move-undo.mlv"), "undoing a drop on the next page");
}
