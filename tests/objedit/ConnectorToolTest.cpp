// The connector tool driven by real pointer events: a drag from a shape's connection point to
// another's glues both ends, a shape moved takes its end along, an end dropped in empty space
// stays free, a click alone draws nothing, a click, a move and a click draw to the second click,
// and undo and redo give back the files saved before and after.
#include "tests/objedit/ConnectorTestSupport.h"

using namespace pointer_test;

namespace {
constexpr UINT kNewFrameUndo = 8493;

class ConnectorTool : public TwoShapes {
protected:
    // A page point as it comes back from the device pixel under it.
    POINT OnGrid(POINT p)
    {
        return POINT{DeviceXToPage(Op(), Page(1), PageXToDevice(Op(), Page(1), p.x)),
                     DeviceYToPage(Op(), Page(1), PageYToDevice(Op(), Page(1), p.y))};
    }
    // The page point under a device pixel of page 1.
    POINT PagePoint(POINT device)
    {
        return POINT{DeviceXToPage(Op(), Page(1), device.x), DeviceYToPage(Op(), Page(1), device.y)};
    }
};

void ExpectAt(POINT actual, POINT expected, const char* what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
}
}  // namespace

TEST_F(ConnectorTool, ADragFromOneShapesConnectionPointToAnothersGluesBothEnds)
{
    ASSERT_EQ(Shape(m_left).m_connectionCount, 4);
    const POINT from = Site(m_left, kRight), to = Site(m_right, kLeft);
    // A pixel off each point: the ends are pulled onto them.
    KVFrame* frame = DrawConnector(POINT{from.x + 10, from.y - 10}, POINT{to.x - 10, to.y + 10});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_kind, frame_kind::kConnector);
    EXPECT_EQ(frame->m_pPage, Page(1));
    KVLinker& connector = Connector(frame);
    EXPECT_EQ(connector.m_startFrameId, Number(m_left));
    EXPECT_EQ(connector.m_endFrameId, Number(m_right));
    EXPECT_EQ(connector.m_startSide, kRight);
    EXPECT_EQ(connector.m_endSide, kLeft);
    EXPECT_EQ(Shape(m_left).FindAttachment(Number(frame)), kRight);
    EXPECT_EQ(Shape(m_right).FindAttachment(Number(frame)), kLeft);
    ExpectAt(End(frame, false), from, "the start lies on the left shape's point");
    ExpectAt(End(frame, true), to, "the end lies on the right shape's point");
    EXPECT_LE(frame->m_rect.left, from.x);
    EXPECT_GE(frame->m_rect.right, to.x);

    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Undo().GetUndoStack().top->code, kNewFrameUndo);
    EXPECT_EQ(Op().m_tool, tool::kSelect);
    EXPECT_EQ(Op().m_selection->GetHeadObject(), frame);
}

TEST_F(ConnectorTool, AGluedShapeMovedTakesTheConnectorEndAlong)
{
    KVFrame* frame = DrawConnector(Site(m_left, kBottom), Site(m_right, kTop));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Connector(frame).m_endFrameId, Number(m_right));
    const POINT start = End(frame, false);
    const RECT before = m_right->m_rect;
    SetSelectTool(Op());
    Op().m_selection->AddTail(m_right);
    // Dragged by its top edge, away from its text.
    const POINT grip = Device(1, (before.left + before.right) / 2 + 300, before.top);
    Drag(grip, POINT{grip.x + 40, grip.y + 20});
    ASSERT_NE(m_right->m_rect.left, before.left) << "the shape moved";
    ExpectAt(End(frame, true), Site(m_right, kTop), "the end follows the moved shape");
    ExpectAt(End(frame, false), start, "the other end stays on its shape");
    EXPECT_EQ(Connector(frame).m_endFrameId, Number(m_right));
}

TEST_F(ConnectorTool, AStraightConnectorIsGluedAtBothEndsAndFollowsEitherShape)
{
    // A shape right below the left one: the connector between them is one straight segment.
    KVFrame* below = DrawShape(POINT{1000, 3600}, POINT{2500, 4800});
    ASSERT_NE(below, nullptr);
    ASSERT_EQ(Site(m_left, kBottom).x, Site(below, kTop).x);
    KVFrame* frame = DrawConnector(Site(m_left, kBottom), Site(below, kTop));
    ASSERT_NE(frame, nullptr);
    KVLinker& connector = Connector(frame);
    int n = 0;
    connector.GetPointBuffer(&n);
    ASSERT_EQ(n, 2) << "one straight segment";
    EXPECT_EQ(connector.m_startFrameId, Number(m_left));
    EXPECT_EQ(connector.m_endFrameId, Number(below));
    EXPECT_EQ(Shape(below).FindAttachment(Number(frame)), kTop);
    for (KVFrame* moved : {below, m_left}) {
        SetSelectTool(Op());
        Op().m_selection->AddTail(moved);
        // Dragged by its left edge, away from its handles and its text.
        const RECT r = moved->m_rect;
        const POINT grip = Device(1, r.left, (r.top + r.bottom) / 2 + 300);
        Drag(grip, POINT{grip.x + 30, grip.y + 10});
        ASSERT_NE(moved->m_rect.left, r.left);
        ExpectAt(End(frame, false), Site(m_left, kBottom), "the start stays on the upper shape");
        ExpectAt(End(frame, true), Site(below, kTop), "the end stays on the lower shape");
    }
}

TEST_F(ConnectorTool, AnEndDroppedAwayFromEveryConnectionPointStaysFree)
{
    struct Case {
        const char* what;
        bool fromShape;
        POINT from, to;
    };
    // The last drag is short and level: its route leaves the rectangle of its two ends.
    const Case cases[] = {
        {"from a shape into empty space", true, Site(m_left, kRight), POINT{3600, 5200}},
        {"from empty space to empty space", false, POINT{1200, 5600}, POINT{3000, 6400}},
        {"a short route that bends outside", false, POINT{6000, 5600}, POINT{6200, 5650}},
    };
    for (const Case& c : cases) {
        KVFrame* frame = DrawConnector(c.from, c.to);
        ASSERT_NE(frame, nullptr) << c.what;
        KVLinker& connector = Connector(frame);
        EXPECT_EQ(connector.m_startFrameId, c.fromShape ? Number(m_left) : 0) << c.what;
        EXPECT_EQ(connector.m_endFrameId, 0) << c.what;
        ExpectAt(End(frame, false), OnGrid(c.from), c.what);
        ExpectAt(End(frame, true), OnGrid(c.to), c.what);
        int n = 0;
        const POINT* points = connector.GetPointBuffer(&n);
        for (int i = 0; i < n; ++i) {
            const POINT p = drawframe::FrameToPage(*frame, points[i]);
            EXPECT_TRUE(p.x >= frame->m_rect.left && p.x <= frame->m_rect.right && p.y >= frame->m_rect.top &&
                        p.y <= frame->m_rect.bottom)
                << c.what << ": route point " << i << " lies in the frame";
        }
    }
    KVFrame* bent = LastFloating();
    EXPECT_LT(bent->m_rect.left, OnGrid(POINT{6000, 0}).x) << "the route bends out on the left";
    EXPECT_GT(bent->m_rect.right, OnGrid(POINT{6200, 0}).x) << "and on the right";
    EXPECT_GT(bent->m_rect.bottom, OnGrid(POINT{0, 5650}).y) << "and below";
    EXPECT_EQ(Shape(m_left).FindAttachment(Number(LastFloating())), 0);
}

TEST_F(ConnectorTool, AClickAloneDrawsNothingAndASecondClickGivesTheOtherEnd)
{
    const int frames = FloatingCount();
    SetDrawingTool(Op(), tool::kConnector);
    const POINT a = Device(1, 1500, 5200);
    Press(a);
    Release(POINT{a.x + 1, a.y});
    // Pointer messages near the start are passed over, so the cancel comes from farther off.
    Post(QEvent::MouseButtonPress, POINT{a.x + 60, a.y}, Qt::RightButton, Qt::RightButton);
    Settle();
    EXPECT_EQ(FloatingCount(), frames) << "a click and a cancel";
    EXPECT_EQ(UndoSteps(), 0);

    // A click, then a click elsewhere: the connector runs between the two.
    SetDrawingTool(Op(), tool::kConnector);
    Press(a);
    Release(a);
    const POINT b{a.x + 90, a.y + 60};
    Post(QEvent::MouseMove, b, Qt::NoButton, Qt::NoButton);
    Post(QEvent::MouseButtonPress, b, Qt::LeftButton, Qt::LeftButton);
    Release(b);
    Settle();
    Settle();
    ASSERT_EQ(FloatingCount(), frames + 1);
    KVFrame* frame = LastFloating();
    EXPECT_EQ(frame->m_kind, frame_kind::kConnector);
    ExpectAt(End(frame, true), POINT{DeviceXToPage(Op(), Page(1), b.x), DeviceYToPage(Op(), Page(1), b.y)},
             "the second click");
    EXPECT_EQ(UndoSteps(), 1);
}

// After a click the tool follows the pointer, the button up, to the next click: a move alone ends
// nothing, and the wait for what comes after it makes up no release.
TEST_F(ConnectorTool, AClickAMoveWaitedOnAndAClickDrawToTheSecondClick)
{
    struct Case {
        const char* what;
        SHORT tool;
        BYTE kind;
    };
    for (const Case& c : {Case{"line", tool::kLine, frame_kind::kLine},
                          Case{"connector", tool::kConnector, frame_kind::kConnector}}) {
        const int frames = FloatingCount();
        SetDrawingTool(Op(), c.tool);
        const POINT a = Device(1, 1500, 5200), b{a.x + 60, a.y + 30}, end{a.x + 120, a.y + 70};
        Press(a);
        Release(a);
        // Once the tool has taken the click's release the pointer moves on to b; once it has
        // taken that move, with nothing more on its way, the hand goes on to the end and clicks.
        WhenSeen([a] { return Taken(WM_LBUTTONUP, a); },
                 [this, b, end] {
                     Hover(b);
                     WhenSeen([b] { return Taken(WM_MOUSEMOVE, b); },
                              [this, end] {
                                  Hover(end);
                                  PostPress(end);
                                  Release(end);
                              });
                 });
        Settle();
        Settle();
        ASSERT_EQ(FloatingCount(), frames + 1) << c.what;
        KVFrame* frame = LastFloating();
        ASSERT_EQ(frame->m_kind, c.kind) << c.what;
        const POINT start = PagePoint(a), last = PagePoint(end);
        if (c.tool == tool::kConnector) {
            ExpectAt(End(frame, false), start, c.what);
            ExpectAt(End(frame, true), last, "the connector ends at the second click");
        } else {
            ExpectAt(POINT{frame->m_rect.left, frame->m_rect.top}, start, c.what);
            ExpectAt(POINT{frame->m_rect.right, frame->m_rect.bottom}, last, "the line ends at the second click");
        }
        EXPECT_EQ(Op().m_tool, tool::kSelect) << c.what;
    }
}

TEST_F(ConnectorTool, UndoAndRedoOfAGluedConnectorGiveTheFilesSavedBeforeAndAfter)
{
    const Streams before = SavedCopy("before-connector.mlv");
    KVFrame* frame = DrawConnector(Site(m_left, kRight), Site(m_right, kTop));
    ASSERT_NE(frame, nullptr);
    const LONG number = Number(frame);
    ASSERT_EQ(Shape(m_right).FindAttachment(number), kTop);
    const Streams after = SavedCopy("after-connector.mlv");
    for (int round = 0; round < 2; ++round) {
        SetSelectTool(Op());
        ASSERT_TRUE(Undo().Undo(&Op()));
        EXPECT_EQ(Shape(m_left).FindAttachment(number), 0) << "the shapes forget the connector";
        EXPECT_EQ(Shape(m_right).FindAttachment(number), 0);
        EXPECT_FALSE(Shape(m_left).HasAttachments());
        ExpectSame(before, SavedCopy("connector-undone.mlv"), "undoing the connector");
        ASSERT_TRUE(Undo().Redo(&Op()));
        EXPECT_EQ(Shape(m_left).FindAttachment(number), kRight) << "the glue comes back";
        EXPECT_EQ(Shape(m_right).FindAttachment(number), kTop);
        ExpectSame(after, SavedCopy("connector-redone.mlv"), "redoing the connector");
    }
}
