// Dragging the adjust handles of block arrows: the constrained positions, what a released drag
// does to the handles, the dimensions and the form, the rebuild that follows and the pointers.
#include <gtest/gtest.h>

#include <map>

#include "tests/autoshapes/BlockArrowTestSupport.h"

using namespace blockarrow_test;

namespace {
POINT Constrained(KVBlockArrow& a, POINT p, int index)
{
    a.ConstrainAdjustPoint(p, index);
    return p;
}

// A step arrow 502 with a known spine: tip (900, 100), bend (500, y), tail (0, 600), and a
// head 100 long and 100 wide each side.
std::unique_ptr<KVBlockArrow> Step()
{
    auto a = Arrow(502);
    a->m_nHeadLengthX = a->m_nHeadHalfWidthX = 100;
    a->m_handles[0] = POINT{900, 100};
    a->m_handles[1] = POINT{500, 350};
    a->m_handles[2] = POINT{0, 600};
    return a;
}
}  // namespace

TEST(BlockArrowConstrain, TipsAndTailsStayOnTheAxisAHeadLengthApart)
{
    auto a = Arrow(500);  // tip (1000, 350), tail (0, 350)
    const LONG hlx = a->m_nHeadLengthX;
    EXPECT_TRUE(Equal(Constrained(*a, {100, 900}, 0), {hlx, 350})) << "stops short of the tail";
    EXPECT_TRUE(Equal(Constrained(*a, {-100, 900}, 0), {-hlx, 350})) << "on either side";
    EXPECT_TRUE(Equal(Constrained(*a, {600, 10}, 0), {600, 350}));
    EXPECT_TRUE(Equal(Constrained(*a, {950, 0}, 1), {1000 - hlx, 350}));

    auto c = Arrow(532);  // tip (1000, 350), tail (0, 350)
    const LONG keep = c->m_nHorzBoxWidth + c->m_nHeadLengthX;
    EXPECT_TRUE(Equal(Constrained(*c, {900, 0}, 1), {1000 - keep, 350}));

    auto up = Arrow(501);
    EXPECT_EQ(Constrained(*up, {3, 500}, 1).x, up->m_handles[1].x);

    // A code without a family, and a handle the row does not name, leave the point alone.
    auto other = Arrow(500);
    other->m_shapeType = 590;
    EXPECT_TRUE(Equal(Constrained(*other, {12, 34}, 0), {12, 34}));
    EXPECT_TRUE(Equal(Constrained(*a, {12, 34}, 4), {12, 34}));
}

TEST(BlockArrowConstrain, ABendKeepsOutOfTheHeads)
{
    auto a = Step();
    const LONG band = a->m_nHeadLengthX + a->m_nHeadHalfWidthX;
    // Into the band round the tip's x: to the nearer edge of the band; y never changes.
    EXPECT_TRUE(Equal(Constrained(*a, {900 - band + 5, 0}, 1), {900 - band, 350}));
    EXPECT_TRUE(Equal(Constrained(*a, {900 + 5, 999}, 1), {900 + band, 350}));
    EXPECT_TRUE(Equal(Constrained(*a, {0 + band - 1, 350}, 1), {band, 350}));
    EXPECT_TRUE(Equal(Constrained(*a, {450, 350}, 1), {450, 350}));
}

TEST(BlockArrowConstrain, DimensionHandles)
{
    // Every callout and L-turn arrow limits handle 3 like its head-width handle.
    for (LONG code : {532, 533, 539, 540, 506, 514, 515, 521, 522, 528, 529, 535, 536, 542, 543,
                      544, 560, 561, 562, 563}) {
        auto a = Arrow(code);
        for (POINT p : {POINT{-5000, -5000}, POINT{5000, 5000}, POINT{300, 200}}) {
            POINT viaConstrain = p, viaClamp = p;
            a->ConstrainAdjustPoint(viaConstrain, 3);
            a->ClampHeadWidthHandle(viaClamp, 3);
            EXPECT_TRUE(Equal(viaConstrain, viaClamp)) << code;
        }
    }
    // The double-headed L arrow: handle 2 no farther than D left of its tip.
    auto l = Arrow(608);
    const POINT h0 = l->m_handles[0], h1 = l->m_handles[1];
    const LONG hhx = l->m_nHeadHalfWidthX, hhy = l->m_nHeadHalfWidthY;
    const LONG d = std::min<LONG>(std::abs(h1.x - h0.x) - hhx,
                                  static_cast<LONG>(static_cast<float>(hhx) / static_cast<float>(hhy) *
                                                    static_cast<float>(std::abs(h1.y - h0.y) - hhy)));
    EXPECT_EQ(Constrained(*l, {-10000, h0.y - 10}, 2).x, h0.x - d);
    // With no y half-width the float factor divides by 1.
    l->m_nHeadHalfWidthY = 0;
    const LONG d0 = std::min<LONG>(std::abs(h1.x - h0.x) - hhx, hhx * std::abs(h1.y - h0.y));
    EXPECT_EQ(Constrained(*l, {-100000, h0.y}, 2).x, h0.x - d0);
}

TEST(BlockArrowApply, StraightArrowsTurnIntoTheirMirror)
{
    auto a = Arrow(500);  // tip (1000, 350), tail (0, 350)
    a->ApplyAdjustPoint({-300, 350}, 0);
    EXPECT_EQ(a->GetShapeType(), 507);
    EXPECT_TRUE(Equal(a->m_handles[0], {-300, 350}));
    a->ApplyAdjustPoint({800, 350}, 0);
    EXPECT_EQ(a->GetShapeType(), 500);
    // Exactly at the tail's x fits neither form.
    a->ApplyAdjustPoint({0, 350}, 0);
    EXPECT_EQ(a->GetShapeType(), 500);
    EXPECT_TRUE(Equal(a->m_handles[0], {800, 350}));
    // Handle 4 of a straight arrow does nothing.
    const std::string before = Text(Points(a->m_handles));
    a->ApplyAdjustPoint({1, 1}, 4);
    EXPECT_EQ(Text(Points(a->m_handles)), before);
    // A dimension handle.
    a->ApplyAdjustPoint({700, 300}, 2);
    EXPECT_EQ(a->m_nHeadLengthX, 100);
    EXPECT_EQ(a->m_nShaftHalfWidthY, 50);
}

TEST(BlockArrowApply, TheCalloutBoxFollowsTheTail)
{
    auto a = Arrow(532);  // tip (1000, 350), tail (0, 350)
    const LONG bw = a->m_nHorzBoxWidth;
    const POINT box = a->m_handles[4];
    a->ApplyAdjustPoint({900, 350}, 0);  // stays 532: the box stays
    EXPECT_TRUE(Equal(a->m_handles[4], box));
    a->ApplyAdjustPoint({-200, 350}, 1);
    EXPECT_EQ(a->GetShapeType(), 532);
    EXPECT_EQ(a->m_handles[4].x, -200 + bw);
    EXPECT_EQ(a->m_handles[4].y, box.y);
    a->ApplyAdjustPoint({-500, 350}, 0);  // the tip past the tail: 539
    EXPECT_EQ(a->GetShapeType(), 539);
    EXPECT_EQ(a->m_handles[4].x, -200 - bw);
    auto b = Arrow(532);
    b->ApplyAdjustPoint({1500, 350}, 1);  // the tail past the tip
    EXPECT_EQ(b->GetShapeType(), 539);
    EXPECT_EQ(b->m_handles[4].x, 1500 - bw);
}

TEST(BlockArrowApply, LTurnArrowsTakeTheQuadrantOfTheTip)
{
    auto a = Arrow(514);  // tip right of and above the tail
    const POINT tail = a->m_handles[1];
    struct Case {
        POINT tip;
        LONG code;
    };
    for (const Case& c : std::initializer_list<Case>{{{tail.x + 500, tail.y + 300}, 515},
                                                    {{tail.x - 500, tail.y + 300}, 522},
                                                    {{tail.x - 500, tail.y - 300}, 521},
                                                    {{tail.x + 500, tail.y - 300}, 514}}) {
        a->ApplyAdjustPoint(c.tip, 0);
        EXPECT_EQ(a->GetShapeType(), c.code);
        EXPECT_TRUE(Equal(a->m_handles[0], c.tip));
    }
    a->ApplyAdjustPoint({tail.x, tail.y - 300}, 0);  // level with the tail
    EXPECT_EQ(a->GetShapeType(), 514);
    const std::string before = Text(Points(a->m_handles));
    a->ApplyAdjustPoint({1, 2}, 4);
    EXPECT_EQ(Text(Points(a->m_handles)), before);
}

TEST(BlockArrowApply, StepArrowTipsChooseTheirQuadrant)
{
    struct Case {
        POINT tip;
        LONG code;
        bool moved;
    };
    for (const Case& c : std::initializer_list<Case>{{{800, 50}, 502, true},
                                                    {{800, 700}, 503, true},
                                                    {{200, 50}, 505, true},
                                                    {{200, 700}, 504, true},
                                                    {{500, 50}, 502, false},
                                                    {{800, 600}, 502, false}}) {
        auto a = Step();
        a->ApplyAdjustPoint(c.tip, 0);
        EXPECT_EQ(a->GetShapeType(), c.code) << c.tip.x << "," << c.tip.y;
        EXPECT_EQ(Equal(a->m_handles[0], c.tip), c.moved);
        // The bend ends midway between the ends.
        EXPECT_EQ(a->m_handles[1].y, (a->m_handles[0].y + 600) >> 1);
    }
}

TEST(BlockArrowApply, TheBendOfAStepArrowMakesAUTurnBeyondBothEnds)
{
    auto a = Step();
    a->ApplyAdjustPoint({1200, 0}, 1);
    EXPECT_EQ(a->GetShapeType(), 505);
    EXPECT_TRUE(Equal(a->m_handles[1], {1200, 350}));
    auto b = Step();
    b->ApplyAdjustPoint({-300, 0}, 1);
    EXPECT_EQ(b->GetShapeType(), 512);
    // The U-turn 504: between the ends it becomes a step arrow.
    auto u = Arrow(504);
    const POINT tip = u->m_handles[0], tail = u->m_handles[2];
    u->ApplyAdjustPoint({-400, 0}, 1);
    EXPECT_EQ(u->GetShapeType(), 511);
    auto v = Arrow(504);
    v->m_handles[0] = POINT{100, tip.y};
    v->m_handles[2] = POINT{800, tail.y};
    v->ApplyAdjustPoint({400, 0}, 1);
    EXPECT_EQ(v->GetShapeType(), 510) << "tip left of the tail";
    auto w = Arrow(504);
    w->m_handles[0] = POINT{800, tip.y};
    w->m_handles[2] = POINT{100, tail.y};
    w->ApplyAdjustPoint({400, 0}, 1);
    EXPECT_EQ(w->GetShapeType(), 503) << "tip right of the tail";
}

TEST(BlockArrowApply, TheMiddlePointIsAlwaysRecentred)
{
    auto a = Step();
    a->m_handles[0] = POINT{900, 3};
    a->m_handles[2] = POINT{0, 4};
    a->m_handles[1] = POINT{500, 77};
    a->ApplyAdjustPoint({0, 0}, 9);
    EXPECT_EQ(a->m_handles[1].y, 3);
    a->m_handles[0] = POINT{900, -3};
    a->m_handles[2] = POINT{0, 0};
    a->ApplyAdjustPoint({950, 500}, 3);
    EXPECT_EQ(a->m_handles[1].y, -2);
    EXPECT_EQ(a->m_nHeadLengthX, 50) << "index 3 sets the head length";
    EXPECT_TRUE(Equal(a->m_handles[0], {900, -3}));
}

TEST(BlockArrowApply, CurvedArrowMiddlePoints)
{
    auto a = Arrow(530);  // ends at the bottom; the tail raised so that the ends differ in y
    a->m_handles[2].y = 400;
    const POINT h0 = a->m_handles[0], h2 = a->m_handles[2];
    a->ApplyAdjustPoint({400, 550}, 1);  // between the ends: stays 530, moves all the same
    EXPECT_EQ(a->GetShapeType(), 530);
    EXPECT_EQ(a->m_handles[1].y, 550);
    EXPECT_EQ(a->m_handles[1].x, (h0.x + h2.x) >> 1);
    a->ApplyAdjustPoint({400, 900}, 1);  // below both ends
    EXPECT_EQ(a->GetShapeType(), 531);
    EXPECT_EQ(a->m_handles[1].y, 900);
    auto b = Arrow(568);
    b->m_handles[2].y = 400;
    const POINT before = b->m_handles[1];
    b->ApplyAdjustPoint({400, 550}, 1);
    EXPECT_EQ(b->GetShapeType(), 568);
    EXPECT_EQ(b->m_handles[1].y, before.y) << "568 refuses a middle point between its ends";
    b->ApplyAdjustPoint({400, 900}, 1);
    EXPECT_EQ(b->GetShapeType(), 569);
}

TEST(BlockArrowApply, OtherCodesAreHandedOnOrIgnored)
{
    auto a = Arrow(500);
    a->m_shapeType = 580;
    const std::string before = Text(Points(a->m_handles));
    a->ApplyAdjustPoint({-500, 350}, 0);
    EXPECT_EQ(a->GetShapeType(), 580);
    EXPECT_EQ(Text(Points(a->m_handles)), before);
    auto r = Arrow(564);  // the tip below the tail
    r->ApplyAdjustPoint({r->m_handles[0].x, r->m_handles[2].y - 50}, 0);  // crosses it: 565
    EXPECT_EQ(r->GetShapeType(), 565);
    auto t = Arrow(610);
    t->ApplyAdjustPoint({-100, t->m_handles[1].y}, 1);
    EXPECT_EQ(t->GetShapeType(), 614);
    t->ApplyAdjustPoint({2000, t->m_handles[1].y}, 1);
    EXPECT_EQ(t->GetShapeType(), 610);
}

TEST(BlockArrowApply, DoubleArrows)
{
    auto a = Arrow(600);  // tips (0, 350) and (1000, 350)
    a->ApplyAdjustPoint({1300, 350}, 0);
    EXPECT_EQ(a->GetShapeType(), 600);
    EXPECT_TRUE(Equal(a->m_handles[0], {1000, 350}));
    EXPECT_TRUE(Equal(a->m_handles[1], {1300, 350}));
    a->ApplyAdjustPoint({1000, 350}, 1);  // exactly the other tip's x
    EXPECT_TRUE(Equal(a->m_handles[1], {1300, 350}));

    auto b = Arrow(601);
    const std::string before = Text(Points(b->m_handles));
    b->ApplyAdjustPoint({1300, 350}, 0);  // never exchanges its tips
    EXPECT_EQ(Text(Points(b->m_handles)), before);
    // The box corner: sizes from the new corner and the old box's centre.
    const POINT h4 = b->m_handles[4];
    const LONG cx = h4.x + (b->m_nHorzBoxWidth >> 1), cy = h4.y + (b->m_nHorzBoxHeight >> 1);
    b->ApplyAdjustPoint({300, 100}, 4);
    EXPECT_EQ(b->m_nHorzBoxWidth, 2 * (cx - 300));
    EXPECT_EQ(b->m_nHorzBoxHeight, 2 * (cy - 100));
    EXPECT_TRUE(Equal(b->m_handles[4], {300, 100}));

    // 602: the upper tip below the lower, right of the middle: the tips exchange.
    auto u = Arrow(602);  // tips (1000, 2SY) and (1000, H - 2SY), middle (SX, 350)
    const POINT lower = u->m_handles[2];
    u->ApplyAdjustPoint({900, 690}, 0);
    EXPECT_EQ(u->GetShapeType(), 602);
    EXPECT_TRUE(Equal(u->m_handles[0], lower));
    EXPECT_TRUE(Equal(u->m_handles[2], {900, 690}));
    EXPECT_EQ(u->m_handles[1].y, (lower.y + 690) >> 1);
    // Its middle point keeps only its x.
    auto m = Arrow(602);
    m->ApplyAdjustPoint({50, 3}, 1);
    EXPECT_EQ(m->m_handles[1].x, 50);
    EXPECT_EQ(m->m_handles[1].y, (m->m_handles[0].y + m->m_handles[2].y) >> 1);

    // 603: the left tip right of the right one, above the middle: exchanged.
    auto v = Arrow(603);
    const POINT rightTip = v->m_handles[2];
    v->ApplyAdjustPoint({rightTip.x + 100, 10}, 0);
    EXPECT_EQ(v->GetShapeType(), 603);
    EXPECT_TRUE(Equal(v->m_handles[0], rightTip));
    EXPECT_TRUE(Equal(v->m_handles[2], {rightTip.x + 100, 10}));

    // The double-headed L arrow takes the form its tips then have.
    auto l = Arrow(608);  // tip right and above the other
    const POINT other = l->m_handles[1];
    l->ApplyAdjustPoint({other.x + 100, other.y + 100}, 0);
    EXPECT_EQ(l->GetShapeType(), 609);
    l->ApplyAdjustPoint({other.x - 100, other.y + 100}, 0);
    EXPECT_EQ(l->GetShapeType(), 613);
    l->ApplyAdjustPoint({other.x, other.y + 300}, 0);  // level in x: nothing
    EXPECT_EQ(l->GetShapeType(), 613);
    EXPECT_TRUE(Equal(l->m_handles[0], {other.x - 100, other.y + 100}));
}

TEST(BlockArrowMoveHandle, TheRectangleStartsAtTheOriginAgain)
{
    auto a = Arrow(500);
    POINT shift = {9, 9};
    a->MoveHandle({800, 350}, 0, shift);
    EXPECT_TRUE(Equal(shift, {0, 0}));
    EXPECT_TRUE(Equal(a->m_handles[0], {800, 350}));
    EXPECT_EQ(a->GetRect().right, 800);

    auto b = Arrow(500);
    const std::vector<POINT> before = Points(b->m_handles);
    b->MoveHandle({-100, 350}, 1, shift);
    EXPECT_TRUE(Equal(shift, {100, 0}));
    EXPECT_TRUE(Equal(b->m_handles[1], {0, 350}));
    EXPECT_TRUE(Equal(b->m_handles[0], {before[0].x + 100, 350}));
    EXPECT_EQ(b->GetRect().left, 0);
    EXPECT_EQ(b->GetRect().right, 1100);
    // Rebuilt: the outline reaches the new tail.
    LONG minX = 1 << 30;
    for (const POINT& p : Points(b->m_outline))
        minX = std::min(minX, p.x);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(Text(Points(b->m_fillOutline)), Text(Points(b->m_outline)));
}

TEST(BlockArrowMoveHandle, EveryHandleOfEveryCodeCanBeDragged)
{
    // A drag of each handle by a little keeps every arrow whole: handles, bounds at the
    // origin, outlines built and inside the rectangle.
    for (LONG code : AllCodes()) {
        for (int i = 0; i < 6; ++i) {
            auto a = Arrow(code, {0, 0, 2000, 1500});
            if (i >= a->m_handles.GetSize())
                break;
            const INT_PTR count = a->m_handles.GetSize();
            POINT p = a->m_handles[i];
            p = {p.x + 37, p.y - 23};
            a->ConstrainAdjustPoint(p, i);
            POINT shift = {};
            a->MoveHandle(p, i, shift);
            EXPECT_EQ(a->m_handles.GetSize(), count) << code << " " << i;
            EXPECT_GT(a->m_outline.GetSize(), 0) << code << " " << i;
            EXPECT_GT(a->m_fillOutline.GetSize(), 0) << code << " " << i;
            const RECT r = a->GetRect();
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
        }
    }
}

TEST(BlockArrowServices, PointerKinds)
{
    struct Case {
        LONG code;
        int index;
        LONG kind;
    };
    for (const Case& c : std::initializer_list<Case>{{500, 3, 31}, {501, 3, 30}, {532, 1, 30},
                                                    {533, 1, 30}, {539, 1, 30}, {540, 1, 30},
                                                    {618, 5, 30}, {618, 6, 29}, {572, 0, 29},
                                                    {500, 0, 30}, {530, 1, 31}, {537, 1, 30},
                                                    {610, 4, 30}, {611, 4, 31}, {502, 4, 31},
                                                    {513, 4, 30}, {506, 3, 31}, {528, 3, 30}}) {
        KVBlockArrow a;
        a.m_shapeType = c.code;
        EXPECT_EQ(a.GetHandlePointerKind(c.index), c.kind) << c.code << " " << c.index;
    }
}

TEST(BlockArrowApply, DimensionHandlesOfEveryCodeSetTheHeadAndShaft)
{
    // For each code: the shaft handle (the width handle follows it) and the head direction the
    // dimensions are read in.
    std::map<LONG, std::pair<int, int>> rows;
    const auto add = [&](std::initializer_list<LONG> codes, int index, int direction) {
        for (LONG c : codes)
            rows[c] = {index, direction};
    };
    add({500, 520, 527, 534, 541, 532}, 2, 3);
    add({507, 549, 552, 555, 558, 539, 600, 601}, 2, 1);
    add({501, 548, 551, 554, 557, 533, 604, 605}, 2, 0);
    add({508, 550, 553, 556, 559, 540}, 2, 2);
    add({506, 542, 543, 544, 514, 515, 521, 522, 608, 609, 612, 613}, 2, 1);
    add({528, 529, 535, 536, 560, 561, 562, 563}, 2, 0);
    add({502, 503, 511, 512, 566, 567, 537, 570, 602}, 3, 3);
    add({509, 510, 504, 505, 564, 565, 538, 571, 606, 616, 620, 611, 615}, 3, 1);
    add({516, 523, 518, 525, 513, 546, 530, 568, 607}, 3, 2);
    add({517, 524, 519, 526, 545, 547, 531, 569, 603, 617, 621, 610, 614}, 3, 0);
    add({618, 619}, 4, 0);
    ASSERT_EQ(rows.size(), 94u);
    for (const auto& [code, row] : rows) {
        const auto [index, direction] = row;
        const bool vertical = direction == 0 || direction == 2;
        auto a = Arrow(code, {0, 0, 2000, 1400});
        const POINT tip = a->m_handles[0];
        const POINT p = {tip.x + 123, tip.y - 77};
        a->ApplyAdjustPoint(p, index);
        if (vertical) {
            EXPECT_EQ(a->m_nShaftHalfWidthX, 123) << code;
            EXPECT_EQ(a->m_nHeadLengthY, 77) << code;
        } else {
            EXPECT_EQ(a->m_nShaftHalfWidthY, 77) << code;
            EXPECT_EQ(a->m_nHeadLengthX, 123) << code;
        }
        auto b = Arrow(code, {0, 0, 2000, 1400});
        b->ApplyAdjustPoint({tip.x - 211, tip.y + 99}, index + 1);
        if (vertical)
            EXPECT_EQ(b->m_nHeadHalfWidthX, 211) << code;
        else
            EXPECT_EQ(b->m_nHeadHalfWidthY, 99) << code;
    }
}

TEST(BlockArrowConstrain, TheLimitsOfTheManyHeadedArrows)
{
    // Each at its limit and beyond it.
    {
        auto a = Arrow(601);
        const POINT h0 = a->m_handles[0], h1 = a->m_handles[1], h4 = a->m_handles[4];
        const LONG hly = a->m_nHeadLengthY, bw = a->m_nHorzBoxWidth;
        EXPECT_TRUE(Equal(Constrained(*a, {h4.x - hly, 3}, 0), {h4.x - hly, h0.y}));
        EXPECT_TRUE(Equal(Constrained(*a, {h4.x + 50, 3}, 0), {h4.x - hly, h0.y}));
        EXPECT_TRUE(Equal(Constrained(*a, {h4.x + bw + hly, 3}, 1), {h4.x + bw + hly, h1.y}));
        EXPECT_TRUE(Equal(Constrained(*a, {h4.x, 3}, 1), {h4.x + bw + hly, h1.y}));
    }
    {
        auto a = Arrow(605);
        const POINT h0 = a->m_handles[0], h4 = a->m_handles[4];
        const LONG hly = a->m_nHeadLengthY;
        EXPECT_TRUE(Equal(Constrained(*a, {9, h4.y + 10}, 0), {h0.x, h4.y - hly}));
        EXPECT_TRUE(Equal(Constrained(*a, {9, h4.y - hly}, 0), {h0.x, h4.y - hly}));
    }
    {
        auto a = Arrow(604);  // tips keep twice the head length apart
        const POINT h1 = a->m_handles[1];
        const LONG hly = a->m_nHeadLengthY;
        EXPECT_TRUE(Equal(Constrained(*a, {0, h1.y - 1}, 0), {h1.x, h1.y - 2 * hly}));
        EXPECT_TRUE(Equal(Constrained(*a, {0, h1.y - 2 * hly}, 0), {h1.x, h1.y - 2 * hly}));
    }
    {
        auto a = Arrow(610);  // tips up, right and down
        const POINT h0 = a->m_handles[0], h1 = a->m_handles[1], h2 = a->m_handles[2];
        const LONG s = a->m_nHeadHalfWidthY + a->m_nHeadLengthY;
        EXPECT_TRUE(Equal(Constrained(*a, {77, h1.y}, 0), {h0.x, h1.y - s}));
        EXPECT_TRUE(Equal(Constrained(*a, {77, h1.y - s}, 0), {h0.x, h1.y - s}));
        EXPECT_TRUE(Equal(Constrained(*a, {77, h2.y + 500}, 2), {h2.x, h2.y + 500}));
        EXPECT_TRUE(Equal(Constrained(*a, {77, h1.y}, 2), {h2.x, h1.y + s}));
        // The side tip: inside the bar's span and away from it.
        EXPECT_TRUE(Equal(Constrained(*a, {h0.x + 1, h0.y}, 1), {h0.x + s, h0.y + s}));
        // The head length handle: no farther down than D.
        const LONG hhy = a->m_nHeadHalfWidthY, hhx = a->m_nHeadHalfWidthX;
        const LONG d = std::min({std::abs(h0.y - h1.y) - hhy, std::abs(h2.y - h1.y) - hhy,
                                 static_cast<LONG>(static_cast<float>(hhx) / static_cast<float>(hhy) *
                                                   static_cast<float>(std::abs(h1.x - h0.x) - hhx))});
        EXPECT_LE(Constrained(*a, {h0.x, h0.y + 5000}, 3).y, h0.y + d);
    }
    {
        auto a = Arrow(618);  // tips top, left, bottom, right
        const POINT h2 = a->m_handles[2], h3 = a->m_handles[3];
        const LONG s = a->m_nHeadHalfWidthY + a->m_nHeadLengthY;
        EXPECT_TRUE(Equal(Constrained(*a, {0, 5}, 3), {h2.x + s, h3.y}));
        EXPECT_TRUE(Equal(Constrained(*a, {h2.x + s + 9, 5}, 3), {h2.x + s + 9, h3.y}));
    }
    {
        auto a = Arrow(602);  // the head length handle of the upper tip, no farther left than D
        const POINT h0 = a->m_handles[0], h1 = a->m_handles[1], h2 = a->m_handles[2];
        const LONG d = std::abs(h2.x - h1.x) - a->m_nHeadHalfWidthX;
        const POINT p = Constrained(*a, {-100000, h0.y - 1}, 3);
        EXPECT_GE(p.x, h0.x - d);
    }
}
