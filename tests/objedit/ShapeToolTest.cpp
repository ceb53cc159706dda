// Shapes drawn with the autoshape tool as a hand draws them: the new shape's text is laid out and
// painted at once, not left for the first pointer over it.
#include <QImage>

#include "docmodel/KVLine.h"
#include "platform/ui/WindowInternal.h"
#include "tests/objedit/ConnectorTestSupport.h"

using namespace pointer_test;

using ShapeTool = TwoShapes;

TEST_F(ShapeTool, AShapeDrawnHasItsTextLaidOutAndPaintedAtOnce)
{
    struct Case {
        const char* what;
        LONG type;
        LONG left;
    };
    // Paragraph marks shown: an empty line laid out shows its mark.
    const int marks = Op().m_options.Get(4);
    Op().m_options.Set(4, 1);
    const QImage& screen = View()->m_hWnd->backing;
    for (const Case& c : {Case{"a flowchart box", kProcessBox, 1000}, Case{"a text frame without an outline", 0, 3000},
                          Case{"a placard", 300, 5000}}) {
        SetDrawingTool(Op(), kShapeTool);
        Op().m_autoShapeType = c.type;
        const POINT a = Device(1, c.left, 5000), b = Device(1, c.left + 1500, 6200);
        Drag(a, b);
        KVFrame* frame = LastFloating();
        ASSERT_EQ(frame->m_kind, frame_kind::kTextFrame) << c.what;
        const KVLine* first = frame->GetFirstLine();
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_GE(first->m_position, 0) << c.what << ": the first line is placed";
        EXPECT_EQ(first->m_flags[2] & line_flag::kNeedsLayout, 0) << c.what;
        EXPECT_NE(first->m_flags[2] & line_flag::kXPositionsValid, 0) << c.what;
        // The screen (without the selection's marks) and the file as the drawing left them are
        // those of the shape's text laid out and painted again.
        SetSelectTool(Op());
        Settle();
        const QImage drawn = screen.copy(a.x, a.y, b.x - a.x, b.y - a.y);
        const Streams saved = SavedCopy("shape-drawn.mlv");
        Doc()->ReflowFrame(frame);
        Doc()->InvalidateFrame(frame);
        Settle();
        EXPECT_EQ(screen.copy(a.x, a.y, b.x - a.x, b.y - a.y), drawn) << c.what << ": the screen showed its text";
        ExpectSame(saved, SavedCopy("shape-laid-out.mlv"), c.what);
    }
    Op().m_options.Set(4, marks);
}
