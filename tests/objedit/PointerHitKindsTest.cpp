// What the pointer hits in the running program: the overflow mark of a text frame whose text does
// not fit, the selected block under the text tool, the strip left of the body text that marks
// the caret for line selection, and an autoshape's frame hit where its shape lies.
#include "tests/objedit/ConnectorTestSupport.h"

#include "docmodel/KVLineList.h"
#include "tables/KVPointerHitTest.h"

using pointer_test::ConnectorEditing;

namespace {

class HitKinds : public ConnectorEditing {
protected:
    void SetUp() override
    {
        // The base class goes first, as removing the objects needs the document to be open.
        ConnectorEditing::SetUp();
        RemoveFloatingObjects();
    }
    void TearDown() override
    {
        Op().m_options.Set(16, m_overflowOption);
        // Drops a block selection but keeps the caret where it is, so that the next test does not
        // start with selected text.
        if (Caret().m_mode == caret_mode::kBlock)
            Caret().SetPos(Caret().m_line, Caret().m_offset, caret_mode::kCaret);
        SetSelectTool(Op());
        RemoveFloatingObjects();
        ConnectorEditing::TearDown();
    }
    // Runs the hit test directly, without a mouse event. The result is the one shared pointer
    // event, which the next call overwrites, so its fields have to be read before another point is
    // tried.
    KVPointerEvent& HitAt(POINT device)
    {
        KVPointerEvent& e = PointerEvent();
        e.devicePoint = device;
        HitTestPointer(Op(), e);
        return e;
    }
    KVFrame* Body() { return Page(1)->m_bodyList ? Page(1)->m_bodyList->GetHead() : nullptr; }
    // Read when the fixture is constructed, before SetUp runs, so TearDown can restore the value
    // from before the test. The program's view must exist by then.
    BYTE m_overflowOption = static_cast<BYTE>(pointer_test::TheProgram().View()->GetKivOp()->m_options.Get(16));
};

TEST_F(HitKinds, TheOverflowMarkOfATextFrameWhoseTextDoesNotFitIsKind33)
{
    KVFrame* frame = Doc()->CreateTextFrame(Page(1), RECT{1500, 1500, 3000, 1900});
    ASSERT_NE(frame, nullptr);
    Op().InsertFloatingObject(TRUE, frame, Page(1), 0, 2, KVFrame::kNoOrder);
    // More lines than the frame holds: the last stays unplaced.
    KVLine* first = frame->GetFirstLine();
    ASSERT_NE(first, nullptr);
    // The frame is 400 twips high. With its first line and these twelve there would be only about
    // 30 twips for each, too little for the text.
    for (int i = 0; i < 12; ++i) {
        auto* line = new KVLine;
        for (char16_t c : std::u16string(u"overflowing words"))
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        // Character 10 ends the line after its 17 text characters.
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        // Marks the new line for layout, so that ReflowFrame below has to deal with it.
        line->m_flags[2] = line_flag::kNeedsLayout;
        frame->GetLineList()->AddTail(line);
    }
    Doc()->ReflowFrame(frame);
    // Without an unplaced last line there is no overflow, and the hits below would say nothing
    // about the mark.
    ASSERT_EQ(frame->GetLastLine()->m_position, KVLine::kUnplaced) << "the text does not fit";
    // The mark is taken as 12 device pixels wide, and half of that from the right and bottom sides
    // is its middle, 6 pixels in from the corner.
    const LONG mark = DeviceToDocX(Op(), 12);
    const POINT corner = Device(1, frame->m_rect.right - mark / 2, frame->m_rect.bottom - mark / 2);

    Op().m_options.Set(16, 1);
    KVPointerEvent& e = HitAt(corner);
    EXPECT_EQ(e.hitKind, hit_kind::kOverflowMark);
    EXPECT_EQ(e.object, frame);
    // This call reuses the event behind e, which is why its kind and object were checked first.
    EXPECT_NE(HitAt(Device(1, frame->m_rect.left + mark * 2, frame->m_rect.top + mark)).hitKind,
              hit_kind::kOverflowMark) << "away from the corner it is the frame";
    Op().m_options.Set(16, 0);
    EXPECT_NE(HitAt(corner).hitKind, hit_kind::kOverflowMark) << "the mark is not shown, nor hit";
}

TEST_F(HitKinds, ThePressInsideTheSelectedBlockUnderTheTextToolIsKind11)
{
    KVFrame* body = Body();
    ASSERT_NE(body, nullptr);
    KVLine* line = body->GetFirstLine();
    ASSERT_NE(line, nullptr);
    SetTextTool(Op(), View(), FALSE);
    // The anchor at 0 and the caret at 10 select the first ten characters. Characters 2 to 4 then
    // lie inside the block, and 20 to 22 outside it on the same line.
    Caret().SetAnchor(line, 0);
    Caret().SetPos(line, 10, caret_mode::kBlock);
    RECT r{};
    ASSERT_TRUE(Doc()->GetCharRangeRect(body, line, 2, 4, &r));
    const POINT inBlock = Device(1, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    KVPointerEvent& e = HitAt(inBlock);
    EXPECT_EQ(e.hitKind, hit_kind::kTextBlock);
    EXPECT_EQ(e.object, body);
    ASSERT_TRUE(Doc()->GetCharRangeRect(body, line, 20, 22, &r));
    EXPECT_EQ(HitAt(Device(1, (r.left + r.right) / 2, (r.top + r.bottom) / 2)).hitKind, hit_kind::kText)
        << "outside the block it is the text";
}

TEST_F(HitKinds, AThePressInTheStripLeftOfTheBodyTextMarksTheCaretForLineSelection)
{
    KVFrame* body = Body();
    ASSERT_NE(body, nullptr);
    const LONG y = body->m_rect.top + 300;
    // One point is 200 twips left of the body and the other 300 inside it. Both hit the body, and
    // only the first asks for line selection.
    struct Case {
        LONG x;
        bool hits;
        BYTE lineSelection;
    } const cases[] = {
        {body->m_rect.left - 200, true, 1},
        {body->m_rect.left + 300, true, 0},
    };
    for (const Case& c : cases) {
        // Starts from the opposite value, so the expected one can only have been written by the
        // hit test.
        Caret().m_lineSelection = 1 - c.lineSelection;
        KVFrame* hit = HitTestObject(Op(), Device(1, c.x, y), TRUE);
        EXPECT_EQ(hit == body, c.hits) << c.x;
        EXPECT_EQ(Caret().m_lineSelection, c.lineSelection) << c.x;
    }
    Caret().m_lineSelection = 1;
    HitTestObject(Op(), Device(1, body->m_rect.left - 200, y), FALSE);
    EXPECT_EQ(Caret().m_lineSelection, 1) << "without the flag the caret's flag is left alone";
    // Cleared so that line selection does not stay on for later tests.
    Caret().m_lineSelection = 0;
}

TEST_F(HitKinds, AnAutoshapesFrameIsHitByItsShapeNotByTheFramesTolerance)
{
    // A plain text frame and a star of the same box, side by side.
    KVFrame* plain = Doc()->CreateTextFrame(Page(1), RECT{1500, 1500, 3000, 3000});
    ASSERT_NE(plain, nullptr);
    Op().InsertFloatingObject(TRUE, plain, Page(1), 0, 2, KVFrame::kNoOrder);
    SetDrawingTool(Op(), pointer_test::kShapeTool);
    Op().m_autoShapeType = 308;
    Drag(Device(1, 4500, 1500), Device(1, 6000, 3000));
    KVFrame* star = LastFloating();
    ASSERT_NE(star, nullptr);
    // If the drag made no shape, the last floating frame would still be the plain one.
    ASSERT_NE(star, plain);
    SetSelectTool(Op());
    // The tolerances are worked out for the current view before TwipTolerance is read.
    ComputeHitTolerances(Op());
    const LONG tolerance = TwipTolerance();
    // Outside the shape's box by more than the shape's millimetre but within the frame tolerance.
    const LONG off = tolerance - 4;
    // A millimetre is about 57 twips. The point must lie beyond that and still within the frame
    // tolerance, or it could not tell the two frames apart: a tolerance of 90 gives 86, while 61
    // gives 57 and stops the test.
    ASSERT_GT(off, 57);
    for (KVFrame* frame : {plain, star}) {
        const POINT p{frame->m_rect.right + off, (frame->m_rect.top + frame->m_rect.bottom) / 2};
        const bool hit = IsFrameHit(Op(), Page(1), frame, p, FALSE, FALSE) != 0;
        EXPECT_EQ(hit, frame == plain) << (frame == plain ? "the plain frame" : "the star");
    }
    // The star's centre must be hit, which shows that the miss above comes from the distance and
    // not from a star that is never hit.
    const POINT inside{(star->m_rect.left + star->m_rect.right) / 2, (star->m_rect.top + star->m_rect.bottom) / 2};
    EXPECT_TRUE(IsFrameHit(Op(), Page(1), star, inside, FALSE, FALSE));
}

}  // namespace
