// The adjust handles (diamonds) of autoshapes dragged with the pointer in shape-edit mode: the
// second click shows them, each family reshapes by its handle and the frame follows, one undo
// step takes it back, and no handle of any family throws out of the drag.
#include "tests/objedit/ConnectorTestSupport.h"

#include "autoshapes/BlockArrow.h"
#include "autoshapes/KVAutoShapeFamilies.h"
#include "layout/KVSelectionMarks.h"
#include "objedit/KVPointEditing.h"
#include "objedit/KVSnapping.h"
#include "tables/KVPointerHitTest.h"

using pointer_test::ConnectorEditing;

namespace {
constexpr UINT kAdjustUndo = 8489;

class AdjustHandles : public ConnectorEditing {
protected:
    void SetUp() override
    {
        ConnectorEditing::SetUp();
        RemoveFloatingObjects();
    }
    void TearDown() override
    {
        SetSelectTool(Op());
        RemoveFloatingObjects();
        ConnectorEditing::TearDown();
    }

    // An autoshape of the code drawn with the tool over the page rectangle, selected, its
    // adjust handles shown.
    KVFrame* ShapeInEditMode(LONG code, RECT r = RECT{1500, 1500, 3900, 3300})
    {
        SetDrawingTool(Op(), pointer_test::kShapeTool);
        Op().m_autoShapeType = code;
        Drag(Device(1, r.left, r.top), Device(1, r.right, r.bottom));
        KVFrame* frame = LastFloating();
        if (!frame || !drawframe::OutlineShapeOf(frame)) {
            ADD_FAILURE() << "no autoshape " << code << " was drawn";
            return nullptr;
        }
        SetSelectTool(Op());
        Op().m_selection->AddTail(frame);
        SetEditMode(Op(), edit_mode::kShapeEdit);
        Undo().Clear();
        return frame;
    }
    // Handle i of the frame's shape in device pixels.
    POINT HandleAt(KVFrame* frame, int i)
    {
        KVTemplate& shape = Shape(frame);
        LONG x = shape.m_handles[i].x, y = shape.m_handles[i].y;
        FramePointToDevice(Op(), *frame, x, y);
        return POINT{x, y};
    }
    // Handle i in page twips.
    static POINT HandleOnPage(KVFrame* frame, int i)
    {
        const POINT h = Shape(frame).m_handles[i];
        return POINT{h.x + frame->m_rect.left, h.y + frame->m_rect.top};
    }
    static POINT Plus(POINT p, LONG dx, LONG dy) { return POINT{p.x + dx, p.y + dy}; }
};

TEST_F(AdjustHandles, TheSecondClickOnAShapeWithAdjustHandlesEntersShapeEditModeAndTheNextLeavesIt)
{
    SetDrawingTool(Op(), pointer_test::kShapeTool);
    Op().m_autoShapeType = 308;
    Drag(Device(1, 1500, 1500), Device(1, 3900, 3300));
    KVFrame* star = LastFloating();
    ASSERT_NE(star, nullptr);
    SetSelectTool(Op());
    // On the frame's edge away from its handles: inside, the press would go to the shape's text.
    const POINT inside = Device(1, 1500 + 15, 1900);
    Drag(inside, inside);  // selects it
    ASSERT_TRUE(Op().m_selection->FindNode(star));
    EXPECT_EQ(Op().m_mode, edit_mode::kSelect);
    Drag(inside, inside);
    EXPECT_EQ(Op().m_mode, edit_mode::kShapeEdit) << "the diamonds show";
    Drag(inside, inside);
    EXPECT_EQ(Op().m_mode, edit_mode::kSelect);

    // A basic shape has no adjust handles: its second click stays in mode 0.
    SetDrawingTool(Op(), pointer_test::kShapeTool);
    Op().m_autoShapeType = pointer_test::kProcessBox;
    Drag(Device(1, 4500, 1500), Device(1, 6000, 2600));
    SetSelectTool(Op());
    const POINT box = Device(1, 4500 + 15, 1800);
    Drag(box, box);
    Drag(box, box);
    EXPECT_EQ(Op().m_mode, edit_mode::kSelect);
}

TEST_F(AdjustHandles, OverAHandleTheHitKindIsTheFamilysPointerForThatHandle)
{
    struct Case {
        LONG code;
        int handle;
        BYTE kind;
    } const cases[] = {
        {308, 0, 31},  // a star's depth moves up and down
        {302, 0, 31},  // a placard's fold moves up and down
        {311, 0, 30},  // another's across
        {300, 1, 31},  // a ribbon's band up and down, its folds across
        {300, 0, 30},
        {400, 0, 29},  // a callout's tip anywhere
    };
    for (const Case& c : cases) {
        KVFrame* frame = ShapeInEditMode(c.code);
        ASSERT_NE(frame, nullptr);
        KVPointerEvent& e = PointerEvent();
        e.devicePoint = HandleAt(frame, c.handle);
        ASSERT_EQ(HitTestPointer(Op(), e), 1) << c.code;
        EXPECT_EQ(e.object, frame) << c.code;
        EXPECT_EQ(e.handle, c.handle) << c.code;
        EXPECT_EQ(e.hitKind, c.kind) << c.code << " handle " << c.handle;
        // Outside shape-edit mode the same point is no handle.
        SetEditMode(Op(), edit_mode::kSelect);
        e.devicePoint = HandleAt(frame, c.handle);
        HitTestPointer(Op(), e);
        EXPECT_NE(e.hitKind, c.kind) << c.code;
        SetSelectTool(Op());
        RemoveFloatingObjects();
    }
}

TEST_F(AdjustHandles, ClicksWithTheGridOnMoveNothingThatWasNotDragged)
{
    // A star whose edges and handle lie off the 2 mm grid, then the grid switched on: clicks
    // that select it, show its diamonds, press a diamond or a resize handle change nothing.
    KVFrame* star = ShapeInEditMode(308, RECT{1507, 1507, 3907, 3307});
    ASSERT_NE(star, nullptr);
    SetEditMode(Op(), edit_mode::kSelect);
    Op().m_selection->RemoveAll(FALSE);
    Op().m_options.Set(kViewOptionSnapGrid, 1);
    const RECT before = star->m_rect;
    const POINT handle = Shape(star).m_handles[0];
    auto unchanged = [&](const char* what) {
        EXPECT_TRUE(EqualRect(&star->m_rect, &before)) << what;
        EXPECT_EQ(Shape(star).m_handles[0].x, handle.x) << what;
        EXPECT_EQ(Shape(star).m_handles[0].y, handle.y) << what;
        EXPECT_EQ(UndoSteps(), 0) << what;
    };
    const POINT edge = Device(1, before.left, before.top + (before.bottom - before.top) / 4);
    Drag(edge, edge);
    ASSERT_TRUE(Op().m_selection->FindNode(star));
    unchanged("the click that selects it");
    Drag(edge, edge);
    ASSERT_EQ(Op().m_mode, edit_mode::kShapeEdit);
    unchanged("the click that shows the diamonds");
    const POINT diamond = HandleAt(star, 0);
    Drag(diamond, diamond);
    unchanged("a click on the diamond");
    Drag(Plus(diamond, 1, 1), Plus(diamond, 1, 1));
    unchanged("a click a pixel off the diamond's middle");
    SetEditMode(Op(), edit_mode::kSelect);
    const POINT corner = Device(1, before.right, before.bottom);
    Drag(Plus(corner, 1, 0), Plus(corner, 1, 0));
    unchanged("a click on a resize handle");
    Op().m_options.Set(kViewOptionSnapGrid, 0);
}

TEST_F(AdjustHandles, AStarsHandleDraggedDownDeepensTheStarInOneUndoStep)
{
    KVFrame* star = ShapeInEditMode(308);
    ASSERT_NE(star, nullptr);
    const RECT before = star->m_rect;
    const POINT handle = Shape(star).m_handles[0];
    const POINT from = HandleAt(star, 0);
    // Sideways the handle does not follow; down it goes, no further than the middle.
    Drag(from, Plus(from, 25, 30));
    const POINT after = Shape(star).m_handles[0];
    EXPECT_EQ(after.x, handle.x) << "the star's handle stays on its axis";
    EXPECT_GT(after.y, handle.y);
    EXPECT_LE(after.y, (before.bottom - before.top) / 2);
    EXPECT_EQ(star->m_rect.left, before.left);
    EXPECT_EQ(star->m_rect.right, before.right);
    EXPECT_EQ(star->m_rect.bottom, before.bottom);
    ASSERT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Undo().GetUndoStack().top->code, kAdjustUndo);
    ASSERT_TRUE(Undo().Undo(&Op()));
    KVFrame* back = LastFloating();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Shape(back).m_handles[0].y, handle.y) << "undo gives the star its depth back";
}

TEST_F(AdjustHandles, ACalloutsTipDraggedOutsideGrowsTheFrameRoundTheTipAndTheTextBoxStays)
{
    KVFrame* callout = ShapeInEditMode(400);
    ASSERT_NE(callout, nullptr);
    RECT text{};
    Shape(callout).GetTextRect(&text);
    const POINT textOnPage{text.left + callout->m_rect.left, text.top + callout->m_rect.top};
    const POINT target = Device(1, 1000, 1100);  // left of and above the frame
    Drag(HandleAt(callout, 0), target);
    POINT tip = target;
    DevicePointToPage(Op(), Page(1), tip);
    EXPECT_EQ(callout->m_rect.left, tip.x) << "the frame grew to the tip";
    EXPECT_EQ(callout->m_rect.top, tip.y);
    EXPECT_EQ(HandleOnPage(callout, 0).x, tip.x);
    EXPECT_EQ(HandleOnPage(callout, 0).y, tip.y);
    RECT moved{};
    Shape(callout).GetTextRect(&moved);
    EXPECT_EQ(moved.left + callout->m_rect.left, textOnPage.x) << "the body stays where it was on the page";
    EXPECT_EQ(moved.top + callout->m_rect.top, textOnPage.y);
    const RECT shape = Shape(callout).GetRect();
    EXPECT_EQ(shape.right - shape.left, callout->m_rect.right - callout->m_rect.left);
    EXPECT_EQ(shape.bottom - shape.top, callout->m_rect.bottom - callout->m_rect.top);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(AdjustHandles, ABlockArrowsHeadHandleReshapesItAndTheFrameKeepsTheArrowWhereItWas)
{
    KVFrame* arrow = ShapeInEditMode(500);
    ASSERT_NE(arrow, nullptr);
    ASSERT_GE(Shape(arrow).m_handles.GetSize(), 3);
    const POINT tip = HandleOnPage(arrow, 0), tail = HandleOnPage(arrow, 1);
    const POINT head = Shape(arrow).m_handles[2];
    const POINT from = HandleAt(arrow, 2);
    Drag(from, Plus(from, -20, -15));
    EXPECT_TRUE(Shape(arrow).m_handles[2].x != head.x || Shape(arrow).m_handles[2].y != head.y) << "the head changed";
    // The spine did not move on the page: the frame took back the offset the arrow applied.
    EXPECT_EQ(HandleOnPage(arrow, 0).x, tip.x);
    EXPECT_EQ(HandleOnPage(arrow, 0).y, tip.y);
    EXPECT_EQ(HandleOnPage(arrow, 1).x, tail.x);
    EXPECT_EQ(HandleOnPage(arrow, 1).y, tail.y);
    const RECT shape = Shape(arrow).GetRect();
    EXPECT_EQ(shape.left, 0);
    EXPECT_EQ(shape.top, 0);
    EXPECT_EQ(shape.right, arrow->m_rect.right - arrow->m_rect.left) << "the frame is the arrow's rectangle";
    EXPECT_EQ(shape.bottom, arrow->m_rect.bottom - arrow->m_rect.top);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(AdjustHandles, AShapeTypeNoFamilyOwnsIsRefusedAfterTheDragWithNothingChanged)
{
    KVFrame* placard = ShapeInEditMode(302);
    ASSERT_NE(placard, nullptr);
    Shape(placard).m_shapeType = 350;  // as a damaged file could give it
    const POINT handle = Shape(placard).m_handles[0];
    const RECT before = placard->m_rect;
    const POINT from = HandleAt(placard, 0);
    Drag(from, Plus(from, 0, 20));
    EXPECT_EQ(Shape(placard).m_handles[0].x, handle.x);
    EXPECT_EQ(Shape(placard).m_handles[0].y, handle.y);
    EXPECT_TRUE(EqualRect(&placard->m_rect, &before));
    EXPECT_EQ(UndoSteps(), 0) << "no undo step for a refused drag";
}

TEST_F(AdjustHandles, AHandleNumberTheShapeDoesNotHoldNeverReachesTheFamily)
{
    // A resize handle's number, and a star or callout stored without what its drag reads: the
    // press does nothing instead of throwing out of the tracker.
    for (LONG code : {308L, 302L, 400L, 500L}) {
        KVFrame* frame = ShapeInEditMode(code);
        ASSERT_NE(frame, nullptr);
        for (int handle : {-1, 7, 8, 100}) {
            KVPointerEvent& e = PointerEvent();
            e.object = frame;
            e.page = Page(1);
            e.handle = handle;
            e.devicePoint = Device(1, 2000, 2000);
            EXPECT_EQ(TrackAdjustHandle(Op(), nullptr, e), 0) << code << " handle " << handle;
        }
        SetSelectTool(Op());
        RemoveFloatingObjects();
    }
    KVFrame* star = ShapeInEditMode(308);
    ASSERT_NE(star, nullptr);
    Shape(star).m_shapeType = 305;  // a star object with a code that is no star
    KVPointerEvent& e = PointerEvent();
    e.object = star;
    e.page = Page(1);
    e.handle = 0;
    e.devicePoint = HandleAt(star, 0);
    EXPECT_EQ(TrackAdjustHandle(Op(), nullptr, e), 0);

    KVFrame* callout = ShapeInEditMode(400, RECT{4200, 1500, 6000, 3000});
    ASSERT_NE(callout, nullptr);
    auto& tag = dynamic_cast<KVTag&>(Shape(callout));
    tag.m_tipIndex = 0;  // the tip drag needs a point before the tip
    e.object = callout;
    e.handle = 0;
    e.devicePoint = HandleAt(callout, 0);
    EXPECT_EQ(TrackAdjustHandle(Op(), nullptr, e), 0);
}

TEST_F(AdjustHandles, EveryHandleOfEveryFamilyCanBeDraggedInShapeEditMode)
{
    std::vector<LONG> codes = {129, 300, 301, 302, 305, 306, 307, 310, 311, 312, 315, 316,  // placards
                               303, 304, 308, 309, 314, 317, 319};                          // stars
    for (LONG c = 400; c <= 436; ++c)
        codes.push_back(c);
    for (LONG c = 500; c <= 571; ++c)
        codes.push_back(c);
    for (LONG c = 600; c <= 621; ++c)
        codes.push_back(c);
    int dragged = 0;
    for (LONG code : codes) {
        KVFrame* frame = ShapeInEditMode(code, RECT{1800, 1800, 3600, 3300});
        if (!frame)
            continue;
        const INT_PTR handles = Shape(frame).m_handles.GetSize();
        for (INT_PTR i = 0; i < handles && LastFloating() == frame; ++i) {
            KVFrame* current = LastFloating();
            if (!current || i >= Shape(current).m_handles.GetSize())
                break;
            Op().m_selection->RemoveAll(FALSE);
            Op().m_selection->AddTail(current);
            SetEditMode(Op(), edit_mode::kShapeEdit);
            const POINT from = HandleAt(current, static_cast<int>(i));
            Drag(from, Plus(from, 9, 7), Qt::NoModifier, 2);
            ++dragged;
        }
        SetSelectTool(Op());
        RemoveFloatingObjects();
    }
    EXPECT_GT(dragged, 300);
}

TEST(AdjustHandleFamilies, ShapeTypeCodesGoToTheirFamilies)
{
    struct Case {
        LONG code;
        AdjustFamily family;
    } const cases[] = {
        {100, AdjustFamily::kBasic},      {128, AdjustFamily::kBasic},      {200, AdjustFamily::kBasic},
        {241, AdjustFamily::kBasic},      {313, AdjustFamily::kBasic},      {318, AdjustFamily::kBasic},
        {129, AdjustFamily::kPlacard},    {300, AdjustFamily::kPlacard},    {316, AdjustFamily::kPlacard},
        {303, AdjustFamily::kStar},       {319, AdjustFamily::kStar},       {400, AdjustFamily::kCallout},
        {436, AdjustFamily::kCallout},    {500, AdjustFamily::kBlockArrow}, {571, AdjustFamily::kBlockArrow},
        {600, AdjustFamily::kBlockArrow}, {621, AdjustFamily::kBlockArrow}, {0, AdjustFamily::kNone},
        {99, AdjustFamily::kNone},        {242, AdjustFamily::kNone},       {320, AdjustFamily::kNone},
        {437, AdjustFamily::kNone},       {572, AdjustFamily::kNone},       {622, AdjustFamily::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjustFamilyOf(c.code), c.family) << c.code;
}

}  // namespace
