// The XOR guide lines of a block-arrow handle drag, looked at on the pixels of a canvas.
#include <gtest/gtest.h>

#include "platform/gdi/CDC.h"
#include "tests/autoshapes/BlockArrowTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace blockarrow_test;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Draws the feedback as object editing does: XOR with a one-pixel pen of colour 0xFF00FF, the
// object at 96 dpi and 100 % (15 twips a pixel) in a frame whose device rectangle starts at
// (20, 10).
struct Feedback {
    // The canvas is declared before the CDC because the CDC is built on it. The replaced pen is
    // kept so that the destructor can put it back.
    Feedback() : canvas(200, 160), cdc(canvas)
    {
        pen = CreatePen(PS_SOLID, 1, 0xFF00FF);
        old = SelectObject(canvas.dc, pen);
        cdc.dc.SetROP2(R2_XORPEN);
    }
    ~Feedback()
    {
        // A pen must not be deleted while it is selected. This body runs before the members are
        // destroyed, so the canvas DC still exists here.
        SelectObject(canvas.dc, old);
        DeleteObject(pen);
    }
    void Draw(KVBlockArrow& a, POINT p, int index)
    {
        // The point passed in is in device pixels, while the arrow's handles are in twips; 1440
        // twips an inch at 96 dpi give the 15 twips a pixel.
        a.SetDeviceScale(96, 96, 100);
        a.DrawAdjustFeedback(&cdc.dc, RECT{20, 10, 180, 150}, p, index);
    }
    // XOR of 0xFF00FF on white leaves 0x00FF00, which counts as ink; a pixel crossed an even
    // number of times is white again and does not.
    bool Ink(int x, int y) const { return canvas.At(x, y) != kWhite; }

    Canvas canvas;
    CanvasDC cdc;
    HPEN pen = nullptr;
    HGDIOBJ old = nullptr;
};
}  // namespace

TEST(BlockArrowFeedback, OtherCodesDrawNothingButPlaceTheDeviceOrigin)
{
    for (LONG code : {580, 450}) {
        Feedback f;
        auto a = Arrow(500, {0, 0, 1500, 1200});
        // Changed only after the arrow is built, so the handles of a 500 are present and the code
        // alone decides that nothing is drawn.
        a->m_shapeType = code;
        f.Draw(*a, {100, 100}, 0);
        EXPECT_EQ(f.canvas.CountNot(kWhite), 0) << code;
        EXPECT_EQ(a->GetDeviceOrigin().x, 20);
        EXPECT_EQ(a->GetDeviceOrigin().y, 10);
    }
}

TEST(BlockArrowFeedback, TheTipOfARightArrowIsALineFromTheTail)
{
    Feedback f;
    auto a = Arrow(500, {0, 0, 1500, 1200});  // tail (0, 600) twips: (20, 50) pixels
    f.Draw(*a, {120, 50}, 0);
    EXPECT_TRUE(f.Ink(21, 50));
    EXPECT_TRUE(f.Ink(70, 50));
    EXPECT_TRUE(f.Ink(119, 50));
    EXPECT_FALSE(f.Ink(70, 52));
    // Ink on a single row means that the tip drag adds neither ticks nor a head outline.
    const QRect ink = f.canvas.Ink(kWhite);
    EXPECT_EQ(ink.top(), 50);
    EXPECT_EQ(ink.bottom(), 50);
    // Drawn again with the same position, the lines are gone.
    f.Draw(*a, {120, 50}, 0);
    EXPECT_EQ(f.canvas.CountNot(kWhite), 0);
}

TEST(BlockArrowFeedback, TheBendOfAStepArrowShowsThreeSegments)
{
    Feedback f;
    auto a = Arrow(502, {0, 0, 1500, 1200});
    a->m_handles[0] = POINT{1500, 300};  // (120, 30)
    a->m_handles[2] = POINT{0, 1050};    // (20, 80)
    // Only the x of this point shows in the lines: the rows come from the tip (30) and the tail
    // (80), and row 55 lies halfway between them.
    f.Draw(*a, {90, 40}, 1);
    EXPECT_TRUE(f.Ink(105, 30)) << "tip to (P.x, tip y)";
    EXPECT_TRUE(f.Ink(90, 55)) << "down to the tail's row";
    EXPECT_TRUE(f.Ink(50, 80)) << "on to the tail";
    EXPECT_FALSE(f.Ink(90, 20));
    f.Draw(*a, {90, 40}, 1);
    EXPECT_EQ(f.canvas.CountNot(kWhite), 0);
}

TEST(BlockArrowFeedback, TheTopTipOfAThreeHeadedArrowIsMeasured)
{
    Feedback f;
    auto a = Arrow(610, {0, 0, 1500, 1200});
    // Twips to a pixel row: divided by 15, plus the frame's top of 10.
    const LONG sideRow = 10 + a->m_handles[1].y / 15;
    f.Draw(*a, {40, 20}, 0);
    EXPECT_TRUE(f.Ink(40, (20 + sideRow) / 2)) << "vertical line from the side tip's row";
    EXPECT_TRUE(f.Ink(36, 20)) << "tick at P";
    EXPECT_TRUE(f.Ink(44, sideRow)) << "tick at the other end";
    f.Draw(*a, {40, 20}, 0);
    EXPECT_EQ(f.canvas.CountNot(kWhite), 0);
}

TEST(BlockArrowFeedback, DimensionHandlesDrawTheHead)
{
    for (LONG code : AllCodes()) {
        auto a = Arrow(code, {0, 0, 1500, 1200});
        for (int i = 0; i < a->m_handles.GetSize(); ++i) {
            Feedback f;
            POINT p = a->m_handles[i];
            // The conversion below needs scale and origin, which Draw would set too late; the
            // origin matches the corner of Draw's frame.
            a->SetDeviceScale(96, 96, 100);
            a->SetDeviceOrigin(20, 10);
            a->DocToDevicePoint(&p);
            p = {p.x + 3, p.y + 2};
            f.Draw(*a, p, i);
            f.Draw(*a, p, i);
            EXPECT_EQ(f.canvas.CountNot(kWhite), 0) << code << " " << i << ": XOR twice restores";
        }
    }
    // The head-length handle of a right arrow: the head outline with its shaft stubs.
    Feedback f;
    auto a = Arrow(500, {0, 0, 1500, 1200});  // tip (1500, 600): (120, 50)
    // The point is 20 pixels left of the tip and 10 above it, which puts the base at column 100
    // and the stubs on rows 40 and 60.
    f.Draw(*a, {100, 40}, 2);
    EXPECT_TRUE(f.Ink(95, 40)) << "stub behind the base";
    EXPECT_TRUE(f.Ink(95, 60)) << "the other stub";
    EXPECT_TRUE(f.Ink(100, 70)) << "base";
    EXPECT_FALSE(f.Ink(100, 50)) << "the shaft between the stubs";
    // Halfway along a straight edge from (100, 10) to the tip at (120, 50).
    EXPECT_TRUE(f.Ink(110, 30)) << "towards the tip";
}

TEST(BlockArrowFeedback, TheMiddleBoxCentreIsConverted)
{
    Feedback f;
    auto a = Arrow(601, {0, 0, 1500, 1200});
    a->SetDeviceScale(96, 96, 100);
    a->SetDeviceOrigin(20, 10);
    // In twips, converted in place: 750 / 15 + 20 = 70 and 600 / 15 + 10 = 50.
    POINT centre = {750, 600};
    a->DrawMiddleBoxFeedback(&f.cdc.dc, {50, 30}, centre, 7);
    EXPECT_EQ(centre.x, 70);
    EXPECT_EQ(centre.y, 50);
    EXPECT_EQ(f.canvas.CountNot(kWhite), 0);
}
