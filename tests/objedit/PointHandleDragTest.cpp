// Shape-edit mode driven by real pointer events: a connector's inner handle slides only across
// its segment, a connector end released on another shape's connection point lands on it and is
// glued there, a pie's arc end moves the end that was pressed; and the guide lines of a page
// dragged, merged and removed.
#include "tests/objedit/ConnectorTestSupport.h"

#include "objedit/KVObjectCreation.h"
#include "objedit/KVPointEditing.h"
#include "tables/KVPointerHitTest.h"

using namespace pointer_test;

namespace {
// The code expected on top of the undo stack after a handle has been dragged.
constexpr UINT kPointEditUndo = 8487;

// The tests share one pattern: draw an object, put it into shape-edit mode with ShapeEdit, find a
// handle's device position with DeviceOf and drag from there with pointer events.
class PointHandles : public TwoShapes {
protected:
    // The point is passed by value and converted in place, so the caller's frame point is
    // unchanged.
    POINT DeviceOf(KVFrame* frame, POINT framePoint)
    {
        FramePointToDevice(Op(), *frame, framePoint.x, framePoint.y);
        return framePoint;
    }
    // The points are copied into a vector, so they stay valid after the array returned by the
    // connector is freed. They are in frame coordinates and have to be converted before they are
    // compared on the page or pressed. Their index is the handle number that the hit test reports.
    std::vector<POINT> HandlesOf(KVFrame* frame)
    {
        int n = 0;
        auto h = Connector(frame).GetHandlePoints(&n);
        return std::vector<POINT>(h.get(), h.get() + n);
    }
    void ShapeEdit(KVFrame* frame)
    {
        SetSelectTool(Op());
        Op().m_selection->AddTail(frame);
        SetEditMode(Op(), edit_mode::kShapeEdit);
        // Cleared last, so the undo steps counted later come from the drag and not from drawing
        // the object.
        Undo().Clear();
    }
};

TEST_F(PointHandles, AConnectorsInnerHandleMovesOnlyAcrossItsSegment)
{
    // From the left box's right side to the right box's left side: right, down, right.
    KVFrame* frame = DrawConnector(Site(m_left, kRight), Site(m_right, kLeft));
    ASSERT_NE(frame, nullptr);
    std::vector<POINT> handles = HandlesOf(frame);
    ASSERT_GE(handles.size(), 3u);
    int inner = -1;
    // The first and last handles are the connector's ends and are skipped. Direction 1 marks a
    // vertical segment, which can only slide sideways.
    for (int i = 1; i + 1 < static_cast<int>(handles.size()); ++i)
        if (Connector(frame).GetSegmentDirection(i) == 1)
            inner = i;
    ASSERT_GE(inner, 1) << "a vertical inner segment";
    ShapeEdit(frame);
    // Positions are compared on the page, because a frame point only has meaning relative to its
    // frame, and the edit may change the frame itself.
    const POINT pageBefore = drawframe::FrameToPage(*frame, handles[static_cast<size_t>(inner)]);
    const POINT from = DeviceOf(frame, handles[static_cast<size_t>(inner)]);
    KVPointerEvent& e = PointerEvent();
    e.devicePoint = from;
    // Hit-tested before the drag, to be sure that the press will take this handle and not
    // something lying near it.
    ASSERT_EQ(HitTestPointer(Op(), e), 1);
    ASSERT_EQ(e.handle, inner);
    EXPECT_EQ(e.hitKind, hit_kind::kVertex);
    // The pen moves both ways, 12 pixels right and 20 down. Only the sideways part may reach the
    // segment.
    Drag(from, POINT{from.x + 12, from.y + 20});
    const std::vector<POINT> after = HandlesOf(frame);
    ASSERT_EQ(after.size(), handles.size());
    const POINT pageAfter = drawframe::FrameToPage(*frame, after[static_cast<size_t>(inner)]);
    EXPECT_GT(pageAfter.x, pageBefore.x) << "the segment moved sideways";
    EXPECT_EQ(pageAfter.y, pageBefore.y) << "and not along itself";
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Undo().GetUndoStack().top->code, kPointEditUndo);
}

TEST_F(PointHandles, AConnectorEndReleasedNearAConnectionPointLandsOnItAndIsGlued)
{
    KVFrame* frame = DrawConnector(POINT{1200, 5600}, POINT{3000, 6400});
    ASSERT_NE(frame, nullptr);
    // A frame number of 0 means that the end is glued to nothing, which is the state the drag has
    // to change.
    ASSERT_EQ(Connector(frame).m_endFrameId, 0);
    ShapeEdit(frame);
    const std::vector<POINT> handles = HandlesOf(frame);
    const POINT from = DeviceOf(frame, handles.back());
    const POINT site = Site(m_right, kBottom);
    const POINT to = Device(1, site.x, site.y);
    // Released two pixels right of and one above the connection point, so the exact equality
    // checked below can only come from snapping.
    Drag(from, POINT{to.x + 2, to.y - 1});
    KVLinker& connector = Connector(frame);
    EXPECT_EQ(connector.m_endFrameId, Number(m_right)) << "glued to the shape";
    EXPECT_EQ(connector.m_endSide, kBottom);
    // The glue is recorded on both sides: the connector names the shape and the side, and the
    // shape finds the connector by its number.
    EXPECT_EQ(Shape(m_right).FindAttachment(Number(frame)), kBottom);
    const POINT end = End(frame, true);
    EXPECT_EQ(end.x, site.x) << "exactly on the connection point";
    EXPECT_EQ(end.y, site.y);
    EXPECT_EQ(connector.m_startFrameId, 0) << "the other end stays free";

    // Released away from every point the end stays free where it was let go.
    const POINT again = DeviceOf(frame, HandlesOf(frame).front());
    Drag(again, POINT{again.x - 30, again.y + 10});
    EXPECT_EQ(Connector(frame).m_startFrameId, 0);
}

// Each arc end is dragged in turn by a quarter turn, and every time the other end has to stay. The
// ends are the points 0 and count - 2, and the centre is the last point.
TEST_F(PointHandles, APiesPressedArcEndMovesAndTheOtherStays)
{
    RemoveFloatingObjects();
    // The document may have no default attributes; the pie then keeps those of a newly constructed
    // object.
    const KVGrapAtt* defaults = Doc()->GetDefaultGrapAtt();
    KVGrapAtt att;
    if (defaults)
        att.CopyFrom(*defaults);
    // Centre, then the two arc ends.
    const KVPointList points{POINT{3000, 3000}, POINT{4500, 3000}, POINT{3000, 1500}};
    KVFrame* pie = CreatePie(Op(), Page(1), points, att);
    ASSERT_NE(pie, nullptr);
    Op().InsertFloatingObject(TRUE, pie, Page(1), 0, 2, KVFrame::kNoOrder);
    ShapeEdit(pie);
    int n = 0;
    auto before = DrawObjectOf(pie)->GetPoints(&n);
    ASSERT_GE(n, 3);
    for (int pressed : {0, n - 2}) {
        int count = 0;
        // Read again in each round, because the previous drag has already moved one of the ends.
        auto now = DrawObjectOf(pie)->GetPoints(&count);
        const POINT keepOnPage = drawframe::FrameToPage(*pie, now[pressed == 0 ? count - 2 : 0]);
        const POINT movedBefore = drawframe::FrameToPage(*pie, now[pressed == 0 ? 0 : count - 2]);
        const POINT from = DeviceOf(pie, now[pressed == 0 ? 0 : count - 2]);
        KVPointerEvent& e = PointerEvent();
        e.devicePoint = from;
        ASSERT_EQ(HitTestPointer(Op(), e), 1) << pressed;
        ASSERT_EQ(e.handle, pressed == 0 ? 0 : count - 2);
        // A quarter turn round the centre (the last point).
        const POINT c = drawframe::FrameToPage(*pie, now[count - 1]);
        // An offset (dx, dy) from the centre becomes (dy, -dx). With page y growing downwards, an
        // end 1500 to the right of the centre is dragged to 1500 above it.
        const POINT to = Device(1, c.x + (movedBefore.y - c.y), c.y - (movedBefore.x - c.x));
        Drag(from, to);
        int after = 0;
        auto moved = DrawObjectOf(pie)->GetPoints(&after);
        const POINT kept = drawframe::FrameToPage(*pie, moved[pressed == 0 ? after - 2 : 0]);
        const POINT went = drawframe::FrameToPage(*pie, moved[pressed == 0 ? 0 : after - 2]);
        // The differences in x and y are added together. The 30 twips leave room for rounding
        // between page and device units, while a real quarter turn moves an end far beyond the 200
        // asked for below.
        EXPECT_LE(std::abs(kept.x - keepOnPage.x) + std::abs(kept.y - keepOnPage.y), 30)
            << "the end not pressed stays (pressed " << pressed << ")";
        EXPECT_GT(std::abs(went.x - movedBefore.x) + std::abs(went.y - movedBefore.y), 200)
            << "the pressed end moved (pressed " << pressed << ")";
    }
}

// Puts two vertical guides, 200 twips apart, on page 1 and removes the horizontal ones, so nothing
// else can be hit as a guide. The page's own guide lists are saved first and restored in TearDown.
class GuideDrag : public PointerEditing {
protected:
    void SetUp() override
    {
        PointerEditing::SetUp();
        RemoveFloatingObjects();
        // Saved ahead of the assertions below, because googletest runs TearDown even after a
        // failed SetUp, and it must then have the real lists to write back.
        m_saved = Page(1)->m_verticalGuides;
        m_savedH = Page(1)->m_horizontalGuides;
        KVFrame* body = Page(1)->m_bodyList ? Page(1)->m_bodyList->GetHead() : nullptr;
        ASSERT_NE(body, nullptr);
        // Guides in the left margin, clear of the text and of the strip left of it.
        m_x = body->m_rect.left - 900;
        ASSERT_GT(m_x, 200);
        m_y = body->m_rect.top + 1500;
        Page(1)->m_horizontalGuides.count = 0;
        Page(1)->m_verticalGuides.count = 2;
        Page(1)->m_verticalGuides.pos[0] = m_x;
        Page(1)->m_verticalGuides.pos[1] = m_x + 200;
    }
    void TearDown() override
    {
        // Restored before the base class cleans up, while the page can still be reached.
        Page(1)->m_verticalGuides = m_saved;
        Page(1)->m_horizontalGuides = m_savedH;
        PointerEditing::TearDown();
    }
    KVGuideList& Guides() { return Page(1)->m_verticalGuides; }
    KVGuideList m_saved, m_savedH;
    LONG m_x = 0, m_y = 0;
};

TEST_F(GuideDrag, AGuideIsHitOnlyWithoutToolAndUnlocked)
{
    KVPointerEvent& e = PointerEvent();
    // The press is 20 twips beside the first guide and 180 from the second. The handle reported is
    // 1 for pos[0], so guides are numbered from one.
    e.devicePoint = Device(1, m_x + 20, m_y);
    ASSERT_EQ(HitTestPointer(Op(), e), 1);
    EXPECT_EQ(e.hitKind, hit_kind::kVerticalGuide);
    EXPECT_EQ(e.handle, 1);
    Op().m_options.Set(3, 1);
    e.devicePoint = Device(1, m_x + 20, m_y);
    HitTestPointer(Op(), e);
    EXPECT_EQ(e.hitKind, hit_kind::kNone) << "locked guides are not hit";
    // The option is switched back so that the lock does not outlast this test.
    Op().m_options.Set(3, 0);
}

// One guide is dragged to three kinds of places, and the number of guides left tells the outcome:
// 2 after a plain move, 1 after a merge or a removal. In the table, first is the expected position
// of the first guide relative to m_x.
TEST_F(GuideDrag, ADraggedGuideMovesMergesWithAnotherOrGoesWhenDroppedOutside)
{
    struct Case {
        const char* what;
        LONG dropX;  // page twips; 0 drops outside the view
        LONG count;
        LONG first;
    };
    const Case cases[] = {
        {"moved along the margin", -100, 2, -100},
        {"dropped onto the other guide", 200 + 10, 1, 200},
        {"dropped beyond the view's edge", 0, 1, 200},
    };
    for (const Case& c : cases) {
        // Every case starts from the same two guides, since the one before may have merged or
        // removed one.
        Guides().count = 2;
        Guides().pos[0] = m_x;
        Guides().pos[1] = m_x + 200;
        const POINT from = Device(1, m_x, m_y);
        if (c.dropX) {
            const POINT to = Device(1, m_x + c.dropX, m_y);
            Drag(from, to);
            // A moved guide stands where the pen was let go, and the pen stands on whole pixels,
            // so the expected value is converted back from the device position. After a merge it
            // is the other guide's exact place: dropped at 210, the guide ends at 200.
            const LONG expected = c.count == 2 ? DeviceXToPage(Op(), Page(1), to.x) : m_x + c.first;
            EXPECT_EQ(Guides().count, c.count) << c.what;
            EXPECT_EQ(Guides().pos[0], expected) << c.what;
        } else {
            RECT client{};
            View()->GetClientRect(&client);
            Press(from);
            // A small move inside the view comes first, so the drag is under way before the pen
            // passes the left edge and is released 30 pixels beyond it.
            MoveHeld(POINT{from.x - 10, from.y});
            MoveHeld(POINT{client.left - 30, from.y});
            Release(POINT{client.left - 30, from.y});
            Settle();
            EXPECT_EQ(Guides().count, c.count) << c.what;
            EXPECT_EQ(Guides().pos[0], m_x + c.first) << c.what << ": the later guide moved down";
        }
    }
    // A press without a move changes nothing.
    Guides().count = 2;
    Guides().pos[0] = m_x;
    Guides().pos[1] = m_x + 200;
    const POINT at = Device(1, m_x, m_y);
    Drag(at, at);
    EXPECT_EQ(Guides().count, 2);
    // The position must be exactly the old one. A guide rewritten from the pen's pixel could
    // differ by rounding.
    EXPECT_EQ(Guides().pos[0], m_x);
}

}  // namespace
