// Object editing driven by real pointer events through the program's view: drawing with the
// tools, snapping and Shift, clicks below the tolerance, the eight resize handles, the arrow keys,
// drops onto another page, and undo back to the same file.
#include "tests/objedit/PointerEditingTestSupport.h"

#include "tables/KVPointerHitTest.h"

using pointer_test::PointerEditing;
using pointer_test::Streams;

namespace {
// The tests compare these with the code of the record on top of the undo stack, which shows what
// kind of step was recorded and not only that the count went up.
constexpr UINT kNewFrameUndo = 8493;
constexpr UINT kMoveUndo = 8293;
constexpr UINT kResizeUndo = 8294;

// Takes a page coordinate to the device and back, which gives the twip value of the pixel that the
// pointer event carried. A drawn edge is compared with this value, because a raw 1200 or 1800 need
// not fall on a whole pixel.
LONG DeviceTwips(KVKivOp& op, const KVPage* page, LONG pageX) { return DeviceXToPage(op, page, PageXToDevice(op, page, pageX)); }
LONG DeviceTwipsY(KVKivOp& op, const KVPage* page, LONG pageY) { return DeviceYToPage(op, page, PageYToDevice(op, page, pageY)); }
}  // namespace

TEST_F(PointerEditing, ARectangleDrawnWithTheToolIsTheDraggedRectangleInTwipsAndOneUndoStep)
{
    const int frames = FloatingCount();
    const int steps = UndoSteps();
    const POINT a{1200, 1800}, b{3300, 3900};
    // DrawRectangle returns the head of the selection, so a null here can also mean that the new
    // object was not left selected.
    KVFrame* frame = DrawRectangle(a, b);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FloatingCount(), frames + 1);
    EXPECT_EQ(frame->m_kind, frame_kind::kRoundRect);
    const RECT expected{DeviceTwips(Op(), Page(1), a.x), DeviceTwipsY(Op(), Page(1), a.y), DeviceTwips(Op(), Page(1), b.x),
                        DeviceTwipsY(Op(), Page(1), b.y)};
    EXPECT_EQ(frame->m_rect.left, expected.left);
    EXPECT_EQ(frame->m_rect.top, expected.top);
    EXPECT_EQ(frame->m_rect.right, expected.right);
    EXPECT_EQ(frame->m_rect.bottom, expected.bottom);
    EXPECT_EQ(frame->m_pPage, Page(1));
    EXPECT_EQ(Op().m_tool, tool::kSelect) << "back to the selection tool with the new object selected";
    EXPECT_EQ(Op().m_selection->GetCount(), 1);
    ASSERT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Undo().GetUndoStack().top->code, kNewFrameUndo);
    // Undoing the creation takes the frame out of the floating list, so the frame pointer is not
    // read after this; only the count and the selection are.
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(FloatingCount(), frames);
    EXPECT_TRUE(Op().m_selection->IsEmpty());
}

TEST_F(PointerEditing, ShiftDrawsASquareAndTheGridPullsBothCorners)
{
    // Shift cuts the longer side to the shorter one.
    KVFrame* square = DrawRectangle(POINT{1500, 1500}, POINT{2700, 1900});
    ASSERT_NE(square, nullptr);
    SetDrawingTool(Op(), tool::kRectangle);
    // The drag is 90 pixels wide and 30 high, so with Shift the width has to come down to 30
    // pixels as well, and both sides are compared with the twips of 30.
    const POINT from = Device(1, 600, 2200);
    Drag(from, POINT{from.x + 90, from.y + 30}, Qt::ShiftModifier);
    KVFrame* shifted = Op().m_selection->GetHeadObject();
    ASSERT_NE(shifted, nullptr);
    // If the second drag drew nothing, the selection could still hold the first object, and the
    // checks below would then look at the wrong frame.
    ASSERT_NE(shifted, square);
    EXPECT_EQ(shifted->m_rect.right - shifted->m_rect.left, shifted->m_rect.bottom - shifted->m_rect.top);
    EXPECT_EQ(shifted->m_rect.bottom - shifted->m_rect.top, DeviceToDocY(Op(), 30));

    // The 2 mm grid (113 twips) takes both corners to its lines.
    Op().m_options.Set(10, 1);
    Op().m_options.Set(11, 2);
    SetDrawingTool(Op(), tool::kRectangle);
    const POINT start = Device(1, 1000, 600);
    Drag(start, POINT{start.x + 77, start.y + 41});
    KVFrame* snapped = Op().m_selection->GetHeadObject();
    ASSERT_NE(snapped, nullptr);
    for (LONG v : {snapped->m_rect.left, snapped->m_rect.top, snapped->m_rect.right, snapped->m_rect.bottom})
        EXPECT_LE(std::abs(v - 113 * ((v + 56) / 113)), 8) << v << " lies on the grid within a device pixel";

    // A guide line within twice the tolerance takes the corner exactly.
    Op().m_options.Set(10, 0);
    // The grid is off by now, so that only the guide can pull the corner.
    Op().m_options.Set(2, 1);
    // A copy of the page's guides, kept because the list is overwritten with a single guide at
    // 2000.
    KVGuideList saved = Page(1)->m_verticalGuides;
    Page(1)->m_verticalGuides.count = 1;
    Page(1)->m_verticalGuides.pos[0] = 2000;
    SetDrawingTool(Op(), tool::kEllipse);
    // The press lies 60 twips right of the guide, so a left edge near 2000 can only come from
    // snapping. Only that edge is checked, as the guide is vertical.
    const POINT near = Device(1, 2000 + 60, 1200);
    Drag(near, POINT{near.x + 60, near.y + 50});
    KVFrame* ellipse = Op().m_selection->GetHeadObject();
    // Put back before the assertion, which would leave the test on failure with the changed guides
    // still on the page.
    Page(1)->m_verticalGuides = saved;
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->m_kind, frame_kind::kEllipse);
    EXPECT_NEAR(ellipse->m_rect.left, 2000, 8);
}

TEST_F(PointerEditing, APressReleasedWithinTheToleranceIsAClick)
{
    // The rectangle tool ignores a release near the press: the next click gives the other corner.
    SetDrawingTool(Op(), tool::kRectangle);
    const POINT a = Device(1, 1500, 2000);
    // Press only notes the point. The event is sent by Settle, when the moves and releases below
    // are already queued for the tracker's message loop.
    Press(a);
    MoveHeld(POINT{a.x + 2, a.y + 1});
    Release(POINT{a.x + 2, a.y + 1});
    const POINT b{a.x + 80, a.y + 60};
    Post(QEvent::MouseMove, b, Qt::NoButton, Qt::NoButton);
    // The second press is posted directly, since another call of Press would overwrite the first
    // one, which is still pending.
    Post(QEvent::MouseButtonPress, b, Qt::LeftButton, Qt::LeftButton);
    Release(b);
    Settle();
    // The first Settle sends the pending press and runs the queue; this one finds no press pending
    // and only lets the remaining events through.
    Settle();
    KVFrame* rect = Op().m_selection->GetHeadObject();
    ASSERT_NE(rect, nullptr);
    // The width counts from the first press at a. Had the release two pixels away been taken as
    // the start, it would be 78 pixels and not 80.
    EXPECT_EQ(rect->m_rect.right - rect->m_rect.left, DeviceToDocX(Op(), 80));

    // A tap with the text-frame tool makes a frame that grows with its text.
    const int frames = FloatingCount();
    SetTextFrameTool(Op());
    const POINT t = Device(1, 600, 2700);
    Press(t);
    Release(POINT{t.x + 1, t.y});
    Settle();
    ASSERT_EQ(FloatingCount(), frames + 1);
    KVFrame* textFrame = LastFloating();
    EXPECT_EQ(textFrame->m_kind, frame_kind::kTextFrame);
    EXPECT_NE(textFrame->m_flags[1] & 0x20, 0) << "grows with its text";

    // With the selection tool a press on a frame and a release on the spot selects without
    // moving it.
    SetSelectTool(Op());
    // A copy, because rect points to the live frame and would show any move on both sides of the
    // comparison.
    const RECT kept = rect->m_rect;
    const POINT inside = Device(1, (kept.left + kept.right) / 2, (kept.top + kept.bottom) / 2);
    const int steps = UndoSteps();
    Press(inside);
    Release(inside);
    Settle();
    EXPECT_EQ(Op().m_selection->GetHeadObject(), rect);
    EXPECT_EQ(rect->m_rect.left, kept.left);
    // A click that moves nothing must not leave an empty step in the history.
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(PointerEditing, EachOfTheEightHandlesResizesItsSides)
{
    KVFrame* frame = DrawRectangle(POINT{1200, 1200}, POINT{2400, 2200});
    ASSERT_NE(frame, nullptr);
    // The factors are 1 for a side that moves with the pointer and 0 for one that stays. Handles 1
    // to 4 are the corners, clockwise from the top left, and move two sides; 5 to 8 are the top,
    // right, bottom and left middles and move one.
    struct Case {
        int handle;
        int dl, dt, dr, db;  // which sides follow the pointer
    };
    // The distances differ so that a mix-up of the two axes shows in the result.
    const LONG px = 12, py = 9;
    for (const Case& c : {Case{1, 1, 1, 0, 0}, Case{2, 0, 1, 1, 0}, Case{3, 0, 0, 1, 1}, Case{4, 1, 0, 0, 1},
                          Case{5, 0, 1, 0, 0}, Case{6, 0, 0, 1, 0}, Case{7, 0, 0, 0, 1}, Case{8, 1, 0, 0, 0}}) {
        SetSelectTool(Op());
        Op().m_selection->AddTail(frame);
        const RECT old = frame->m_rect;
        const CPoint h = frame->GetHandlePoint(c.handle);
        const POINT at = Device(1, h.x, h.y);
        const int steps = UndoSteps();
        Drag(at, POINT{at.x + px, at.y + py});
        ASSERT_EQ(UndoSteps(), steps + 1) << "handle " << c.handle;
        EXPECT_EQ(Undo().GetUndoStack().top->code, kResizeUndo);
        const LONG tx = DeviceToDocX(Op(), px), ty = DeviceToDocY(Op(), py);
        // For handle 8 only the left side is expected to move, by the twips of 12 pixels, and the
        // other three stay. The margin of 16 twips takes up the rounding of the handle's position
        // to whole pixels.
        EXPECT_NEAR(frame->m_rect.left, old.left + c.dl * tx, 16) << "handle " << c.handle;
        EXPECT_NEAR(frame->m_rect.top, old.top + c.dt * ty, 16) << "handle " << c.handle;
        EXPECT_NEAR(frame->m_rect.right, old.right + c.dr * tx, 16) << "handle " << c.handle;
        EXPECT_NEAR(frame->m_rect.bottom, old.bottom + c.db * ty, 16) << "handle " << c.handle;
        // The undo has to restore the rectangle exactly, without the margin, which also gives the
        // next handle the same starting rectangle.
        ASSERT_TRUE(Undo().Undo(&Op()));
        EXPECT_EQ(frame->m_rect.left, old.left);
        EXPECT_EQ(frame->m_rect.top, old.top);
        EXPECT_EQ(frame->m_rect.right, old.right);
        EXPECT_EQ(frame->m_rect.bottom, old.bottom);
    }
}

TEST_F(PointerEditing, ArrowKeysMoveTheSelectionByAPixelAndARunIsOneUndoStep)
{
    KVFrame* frame = DrawRectangle(POINT{1200, 1200}, POINT{2400, 2200});
    ASSERT_NE(frame, nullptr);
    const Streams before = Saved("before-nudge.mlv");
    const RECT old = frame->m_rect;
    // Counted after the save, because a save that the document remembers forgets the undo history.
    const int steps = UndoSteps();
    ASSERT_EQ(Op().m_tool, tool::kSelect);
    ASSERT_EQ(Op().m_selection->GetHeadObject(), frame);
    // Key 39 is the right arrow and 40 the down arrow. Five steps right and one down must join
    // into one record although the direction changes.
    for (int i = 0; i < 5; ++i)
        View()->SendMessage(WM_KEYDOWN, 39, 1);
    View()->SendMessage(WM_KEYDOWN, 40, 1);
    EXPECT_EQ(frame->m_rect.left, old.left + DeviceToDocX(Op(), 5));
    EXPECT_EQ(frame->m_rect.top, old.top + DeviceToDocY(Op(), 1));
    ASSERT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Undo().GetUndoStack().top->code, kMoveUndo);
    // A single undo has to take back all six key presses. It comes before the next save, which
    // would drop the history.
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(frame->m_rect.left, old.left);
    EXPECT_EQ(frame->m_rect.top, old.top);
    ExpectSame(before, Saved("after-nudge-undo.mlv"), "undoing the nudges");

    // At the paper's right edge the right arrow does nothing.
    const LONG width = Page(1)->m_paper->m_width;
    RECT edge = frame->m_rect;
    // Shifts the frame until its right side lies on the paper's edge: with a width of 12000 and a
    // right side at 2400 the shift is 9600.
    OffsetRect(&edge, width - edge.right, 0);
    frame->SetRect(edge, TRUE);
    Op().m_selection->RemoveAll(FALSE);
    Op().m_selection->AddTail(frame);
    const LONG right = frame->m_rect.right;
    View()->SendMessage(WM_KEYDOWN, 39, 1);
    EXPECT_EQ(frame->m_rect.right, right);
}

TEST_F(PointerEditing, DraggingTheSelectionMovesItAndADropOnTheNextPageReanchorsIt)
{
    KVFrame* frame = DrawRectangle(POINT{1500, 1500}, POINT{3000, 2700});
    ASSERT_NE(frame, nullptr);
    const Streams before = Saved("before-move.mlv");
    // Two saves with nothing done between them must agree, or a difference after the undo could
    // come from saving itself.
    ExpectSame(before, Saved("before-move-again.mlv"), "saved twice without a change");
    const RECT old = frame->m_rect;
    const POINT inside = Device(1, 2200, 2100);
    const int steps = UndoSteps();
    Drag(inside, POINT{inside.x + 20, inside.y + 10});
    ASSERT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Undo().GetUndoStack().top->code, kMoveUndo);
    EXPECT_EQ(frame->m_rect.left, old.left + DeviceToDocX(Op(), 20));
    EXPECT_EQ(frame->m_rect.top, old.top + DeviceToDocY(Op(), 10));
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(frame->m_rect.left, old.left);
    ExpectSame(before, Saved("after-move-undo.mlv"), "undoing the move");

    // At 10 % the first pages are side by side or one below the other in the window.
    View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst, 0);
    Settle();
    // Page 2 has to be in the window, because the drop point is on it and Drag expects both ends
    // inside the client area.
    ASSERT_GE(Op().m_lastVisiblePage, 2);
    SetSelectTool(Op());
    const Streams beforeDrop = Saved("before-drop.mlv");
    // Device points depend on the zoom, so both ends are worked out only after it has changed.
    const POINT from = Device(1, 2200, 2100);
    const POINT to = Device(2, 2200, 2100);
    Drag(from, to, Qt::NoModifier, 6);
    EXPECT_EQ(frame->m_pPage, Page(2));
    ASSERT_NE(frame->m_pAnchorLine, nullptr);
    // Goes from the anchor line through its owner to the frame that holds the text, whose page
    // shows where the object is anchored.
    KVFrame* holder = frame->m_pAnchorLine->m_pOwner ? frame->m_pAnchorLine->m_pOwner->m_pOwnerFrame : nullptr;
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->m_pPage, Page(2)) << "anchored in the text of the page it was dropped on";
    ASSERT_TRUE(Undo().Undo(&Op()));
    // Undoing a move keeps the frame itself, so the same pointer can be checked for its return to
    // page 1.
    EXPECT_EQ(frame->m_pPage, Page(1));
    ExpectSame(beforeDrop, Saved("after-drop-undo.mlv"), "undoing the drop on the next page");
}

TEST_F(PointerEditing, HoveringAnObjectInTheTextToolSwitchesToTheSelectionTool)
{
    KVFrame* frame = DrawRectangle(POINT{1200, 1200}, POINT{2400, 2200});
    ASSERT_NE(frame, nullptr);
    // Drawing ended in the selection tool, so the text tool is set here; otherwise the check on
    // the tool would pass without any switch.
    SetTextTool(Op(), View(), FALSE);
    // The point is on the frame's left side, halfway down, and no button is held.
    Hover(Device(1, 1200, 1700));
    Settle();
    EXPECT_EQ(Op().m_tool, tool::kSelect);
    EXPECT_EQ(PointerEvent().hitKind, hit_kind::kFloating);
    EXPECT_EQ(PointerEvent().object, frame);
}
