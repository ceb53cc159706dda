// Undoing a resize or a new object gives back the very file that was saved before it: every
// stream of the saved document is byte for byte the same.
#include "tests/objedit/PointerEditingTestSupport.h"

using pointer_test::PointerEditing;
using pointer_test::Streams;

TEST_F(PointerEditing, UndoOfAResizeGivesTheSameFile)
{
    KVFrame* frame = DrawRectangle(POINT{1200, 1200}, POINT{2400, 2200});
    ASSERT_NE(frame, nullptr);
    const Streams before = Saved("before-resize.mlv");
    for (int handle : {3, 5, 8}) {
        SetSelectTool(Op());
        Op().m_selection->AddTail(frame);
        const CPoint h = frame->GetHandlePoint(handle);
        const POINT at = Device(1, h.x, h.y);
        const int steps = UndoSteps();
        Drag(at, POINT{at.x + 17, at.y + 11});
        ASSERT_EQ(UndoSteps(), steps + 1) << "handle " << handle;
        ASSERT_TRUE(Undo().Undo(&Op())) << "handle " << handle;
        ExpectSame(before, Saved("after-resize-undo.mlv"), "undoing a resize");
    }
}

// A new object made by a tool and taken back by undo leaves the saved file as it was, for every
// kind of creator.
TEST_F(PointerEditing, UndoOfAnObjectCreatedByToolGivesTheSameFile)
{
    const Streams before = Saved("before-create.mlv");
    for (SHORT t : {tool::kRectangle, tool::kEllipse, tool::kLine, tool::kTextFrame}) {
        const int steps = UndoSteps();
        SetDrawingTool(Op(), t);
        Drag(Device(1, 1500, 1600), Device(1, 3600, 3300));
        ASSERT_EQ(UndoSteps(), steps + 1) << "tool " << t;
        SetSelectTool(Op());
        ASSERT_TRUE(Undo().Undo(&Op())) << "tool " << t;
        ExpectSame(before, Saved("after-create-undo.mlv"), "undoing a new object");
    }
}
