// The small operations of the block-arrow handles: ranges, clamps, dimension setters and form
// tests.
#include <gtest/gtest.h>

#include "tests/autoshapes/BlockArrowTestSupport.h"

using namespace blockarrow_test;

// PushOutOfRanges moves a value lying inside a forbidden range to the nearer end and leaves a
// value outside both as it is. Overlapping ranges must merge first: [100, 200] and [50, 150]
// become [50, 200] with middle 125, so 120 goes to 50 and not to 100, which the other range still
// covers.
TEST(BlockArrowHelpers, PushOutOfRanges)
{
    struct Case {
        int lo1, hi1, lo2, hi2, v, expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {100, 200, 150, 300, 240, 300},  // merged into [100, 300]
             {100, 200, 150, 300, 180, 100},
             {100, 200, 150, 300, 350, 350},
             {100, 200, 300, 400, 320, 300},
             {100, 200, 300, 400, 360, 400},
             {100, 200, 300, 400, 250, 250},
             {100, 200, 300, 400, 150, 200},  // the middle goes to the upper end
             {100, 200, 300, 400, 149, 100},
             {100, 200, 50, 150, 120, 50}}) {  // hi2 inside the first range merges too
        EXPECT_EQ(KVBlockArrow::PushOutOfRanges(c.lo1, c.hi1, c.lo2, c.hi2, c.v), c.expected)
            << c.lo1 << " " << c.hi1 << " " << c.lo2 << " " << c.hi2 << " " << c.v;
    }
}

TEST(BlockArrowHelpers, KeepingAwayAndLimiting)
{
    // The point lies exactly at x = 50, so neither side is nearer and the positive one is taken.
    // In y, 10 is less than 30 from 0 and is pushed out to 30.
    POINT p = {50, 10};
    KVBlockArrow::KeepAwayXY(p, 50, 0, 20, 30);
    EXPECT_EQ(p.x, 70) << "exactly at x goes to x + dx";
    EXPECT_EQ(p.y, 30);
    // Below the centre the push goes the other way: 45 becomes 50 - 20 and -5 becomes 0 - 30.
    p = {45, -5};
    KVBlockArrow::KeepAwayXY(p, 50, 0, 20, 30);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, -30);
    p = {100, 100};
    KVBlockArrow::KeepAwayXY(p, 50, 0, 20, 30);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 100);

    p = {5, 5};
    KVBlockArrow::SetXKeepAwayY(p, 40, 0, 10);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 10);
    // The point is carried over from the call before, so x is 40, right on the value to avoid, and
    // the tie again goes up, to 50.
    KVBlockArrow::KeepAwayXSetY(p, 40, 7, 10);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 7);
    p = {0, 100};
    KVBlockArrow::SetXLimitYMax(p, 3, 50, 10);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 40);
    // y comes in as 40 from the previous limit and is raised to 50 + 10. Reordering these calls
    // would change what they check.
    KVBlockArrow::SetXLimitYMin(p, 4, 50, 10);
    EXPECT_EQ(p.y, 60);
    p = {100, 0};
    KVBlockArrow::SetYLimitXMax(p, 50, 9, 10);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 9);
    KVBlockArrow::SetYLimitXMin(p, 50, 9, 10);
    EXPECT_EQ(p.x, 60);
    p = {0, 100};
    KVBlockArrow::KeepAwayXLimitYMax(p, 0, 50, 5, 10);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 40);
    // x is still 5, already 15 away from 20 with a distance of 5 to keep, so it stays while y
    // rises from 40 to 60.
    KVBlockArrow::KeepAwayXLimitYMin(p, 20, 50, 5, 10);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 60);
    p = {100, 0};
    KVBlockArrow::KeepAwayYLimitXMax(p, 50, 0, 10, 5);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(p.x, 40);
    KVBlockArrow::KeepAwayYLimitXMin(p, 50, 20, 10, 5);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(p.x, 60);

    LONG v = 100;
    KVBlockArrow::LimitMax(v, 50, 10);
    EXPECT_EQ(v, 40);
    KVBlockArrow::LimitMin(v, 50, 10);
    EXPECT_EQ(v, 60);
    v = 0;
    // The margin narrows the range at both ends, giving a lower bound of 60 and an upper one of
    // 30.
    KVBlockArrow::LimitRange(v, 50, 40, 10);
    EXPECT_EQ(v, 60) << "the lower bound wins when the range is empty";
    v = 100;
    KVBlockArrow::LimitRange(v, 0, 50, 10);
    EXPECT_EQ(v, 40);
}

TEST(BlockArrowHelpers, TheShaftCornerOfARightArrowStaysBetweenTailAndTip)
{
    auto a = Arrow(500);  // tip (1000, 350), tail (0, 350), head half-width 350
    const LONG hhy = a->m_nHeadHalfWidthY;
    struct Case {
        POINT in, out;
    };
    // x is held between tail and tip, y between the head's upper edge and the axis at 350, so the
    // corner cannot cross to the lower side.
    for (const Case& c : std::initializer_list<Case>{{{1200, 100}, {1000, 100}},
                                                    {{-50, 100}, {0, 100}},
                                                    {{500, 400}, {500, 350}},
                                                    {{500, -500}, {500, 350 - hhy}},
                                                    {{500, 200}, {500, 200}}}) {
        POINT p = c.in;
        a->ClampShaftCorner(p, 0, 0, KVBlockArrow::kHeadRight);
        EXPECT_TRUE(Equal(p, c.out)) << c.in.x << "," << c.in.y << " -> " << p.x << "," << p.y;
    }
    // A direction that matches no head leaves the point untouched.
    POINT p = {5, 5};
    a->ClampShaftCorner(p, 0, 0, 7);
    EXPECT_TRUE(Equal(p, {5, 5}));
}

TEST(BlockArrowHelpers, TheHeadWidthHandleOfAPlainArrowIsOnlyRaised)
{
    auto a = Arrow(500);
    const POINT h3 = a->m_handles[3];
    // x is taken from the stored handle whatever the drag says; y is raised to the shaft's lower
    // edge, so the head never gets narrower than the shaft.
    POINT p = {10, 0};
    a->ClampHeadWidthHandle(p, 3);
    EXPECT_EQ(p.x, h3.x);
    EXPECT_EQ(p.y, 350 + a->m_nShaftHalfWidthY);
    p = {10, 100000};
    a->ClampHeadWidthHandle(p, 3);
    EXPECT_EQ(p.y, 100000);
    // A step arrow limits it from below as well.
    auto s = Arrow(502);
    p = {0, 100000};
    s->ClampHeadWidthHandle(p, 4);
    EXPECT_LT(p.y, 100000);
    EXPECT_GE(p.y, s->m_handles[0].y + s->m_nShaftHalfWidthY);
}

TEST(BlockArrowHelpers, DimensionSetters)
{
    auto a = Arrow(500);
    a->m_handles[0] = POINT{1000, 400};
    a->m_nHeadHalfWidthX = a->m_nHeadHalfWidthY = 300;
    // Both values are distances from the tip (1000, 400): 1000 - 750 = 250 along the axis and 400
    // - 200 = 200 across it. With equal head half-widths the other axis gets the same numbers.
    a->SetHeadLengthAndShaftFromPoint(750, 200, KVBlockArrow::kHeadRight);
    EXPECT_EQ(a->m_nHeadLengthX, 250);
    EXPECT_EQ(a->m_nShaftHalfWidthY, 200);
    EXPECT_EQ(a->m_nHeadLengthY, 250);
    EXPECT_EQ(a->m_nShaftHalfWidthX, 200);

    // With no x half-width the ratio is 0 and the y one whole: the drag sets the y half-width.
    a->m_nHeadHalfWidthX = 0;
    a->m_nHeadHalfWidthY = 300;
    a->SetHeadWidthsFromPoint(0, 100, KVBlockArrow::kHeadLeft);
    EXPECT_EQ(a->m_nHeadHalfWidthY, 300);
    EXPECT_EQ(a->m_nHeadHalfWidthX, 0);
    a->m_nHeadHalfWidthX = 200;
    a->m_nHeadHalfWidthY = 100;
    // The drag gives y 600 - 400 = 200, and the old ratio 200 / 100 makes x 400.
    a->SetHeadWidthsFromPoint(0, 600, KVBlockArrow::kHeadRight);
    EXPECT_EQ(a->m_nHeadHalfWidthY, 200);
    EXPECT_EQ(a->m_nHeadHalfWidthX, 400) << "the ratio is kept";

    a->m_nHorzBoxWidth = 1;
    a->m_nHorzBoxHeight = 1000;
    a->m_nVertBoxWidth = 500;
    // The point is a corner around the centre (500, 350), so its distances 300 and 350 are
    // doubled. The vertical box scales by the old height of 1000, which must be read before 700
    // replaces it.
    a->SetMiddleBoxFromPoint(200, 0, 500, 350, 1);
    EXPECT_EQ(a->m_nHorzBoxWidth, 600);
    EXPECT_EQ(a->m_nHorzBoxHeight, 700);
    EXPECT_EQ(a->m_nVertBoxHeight, 1200) << "600 times 1000 / 500";
    EXPECT_EQ(a->m_nVertBoxWidth, 350) << "700 times 500 / 1000";

    auto c = Arrow(532);  // tail (0, 350)
    // The height is twice the distance from the axis, 2 * (350 - 100), and the width runs from the
    // tail at x = 0.
    c->SetCalloutBoxFromPoint(400, 100, KVBlockArrow::kHeadRight);
    EXPECT_EQ(c->m_nHorzBoxHeight, 500);
    EXPECT_EQ(c->m_nHorzBoxWidth, 400);
}

TEST(BlockArrowHelpers, FormTestsAreStrict)
{
    // Equal coordinates do not fit: x = 100 against 100 fails, 101 passes.
    EXPECT_FALSE(KVBlockArrow::FitsForm(500, 0, 100, 0, 0, 0, 0, 0, 100, 0));
    EXPECT_TRUE(KVBlockArrow::FitsForm(500, 0, 101, 0, 0, 0, 0, 0, 100, 0));
    // The same numbers fail for role 2, so the answer depends on the role too.
    EXPECT_FALSE(KVBlockArrow::FitsForm(500, 2, 101, 0, 0, 0, 0, 0, 100, 0));
    for (int role = 0; role < 3; ++role)
        EXPECT_FALSE(KVBlockArrow::FitsForm(600, role, 5, 5, 0, 0, 0, 0, 0, 0));
    // The step arrow's tip: right of the bend and above the tail.
    EXPECT_TRUE(KVBlockArrow::FitsForm(502, 0, 900, 100, 0, 0, 500, 0, 0, 600));
    // Moving the tip from y = 100 to 700 puts it below the tail at 600, which rules out 502 and
    // fits 503.
    EXPECT_FALSE(KVBlockArrow::FitsForm(502, 0, 900, 700, 0, 0, 500, 0, 0, 600));
    EXPECT_TRUE(KVBlockArrow::FitsForm(503, 0, 900, 700, 0, 0, 500, 0, 0, 600));
}
