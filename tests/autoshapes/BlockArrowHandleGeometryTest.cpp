// A block arrow's defaults, its derived adjust points and the rectangle its handles give.
#include <gtest/gtest.h>

#include "tests/autoshapes/BlockArrowTestSupport.h"

using namespace blockarrow_test;

namespace {
struct Dims {
    LONG lx, ly, wx, wy, sx, sy;
};
Dims DimsOf(const KVBlockArrow& a)
{
    return {a.m_nHeadLengthX, a.m_nHeadLengthY, a.m_nHeadHalfWidthX,
            a.m_nHeadHalfWidthY, a.m_nShaftHalfWidthX, a.m_nShaftHalfWidthY};
}
}  // namespace

TEST(BlockArrowDefaults, TheWorkedExamples)
{
    auto a = Arrow(502);
    const Dims d = DimsOf(*a);
    EXPECT_EQ(d.sx, 166);
    EXPECT_EQ(d.sy, 100);
    EXPECT_EQ(d.wx, 332);
    EXPECT_EQ(d.wy, 200);
    EXPECT_EQ(d.lx, 166);
    EXPECT_EQ(d.ly, 100);
    ASSERT_EQ(a->m_handles.GetSize(), 5);
    EXPECT_EQ(Text(Points(a->m_handles)),
              Text({{1000, 200}, {500, 400}, {0, 600}, {1000 - 166, 200 - 100}, {1000 - 166, 200 + 200}}));

    auto b = Arrow(601);
    EXPECT_EQ(b->m_nShaftHalfWidthX, 100);
    EXPECT_EQ(b->m_nShaftHalfWidthY, 70);
    EXPECT_EQ(b->m_nHorzBoxWidth, 600);
    EXPECT_EQ(b->m_nVertBoxHeight, 420);
    EXPECT_EQ(b->m_nVertBoxWidth, 1000);
    EXPECT_EQ(b->m_nHorzBoxHeight, 700);
    ASSERT_EQ(b->m_handles.GetSize(), 5);
    EXPECT_TRUE(Equal(b->m_handles[0], {0, 350}));
    EXPECT_TRUE(Equal(b->m_handles[1], {1000, 350}));
    EXPECT_TRUE(Equal(b->m_handles[4], {200, 0}));

    auto c = Arrow(605);
    EXPECT_TRUE(Equal(c->m_handles[4], {1000, 140}));

    // 512 puts its tip inside the rectangle like the rounded 567; 511 on the edge.
    EXPECT_TRUE(Equal(Arrow(512)->m_handles[0], {1000 - 200, 200}));
    EXPECT_TRUE(Equal(Arrow(567)->m_handles[0], {1000 - 200, 200}));
    EXPECT_EQ(Arrow(511)->m_handles[0].x, 1000);

    // A rectangle smaller than the divisors gives a head of no width.
    auto tiny = Arrow(500, {0, 0, 3, 700});
    EXPECT_EQ(tiny->m_nShaftHalfWidthX, 0);
    EXPECT_EQ(tiny->m_nHeadHalfWidthX, 0);
}

TEST(BlockArrowDefaults, HandleCountsAndBoxSizes)
{
    for (LONG code : AllCodes()) {
        auto a = Arrow(code);
        INT_PTR expected = 5;
        if (code == 618 || code == 619)
            expected = 6;
        else if (code == 500 || code == 501 || (code >= 506 && code <= 508) || code == 514 ||
                 code == 515 || (code >= 520 && code <= 522) || (code >= 527 && code <= 529) ||
                 (code >= 534 && code <= 536) || (code >= 541 && code <= 544) ||
                 (code >= 548 && code <= 563) || code == 600 || code == 604 || code == 608 ||
                 code == 609 || code == 612 || code == 613)
            expected = 4;
        EXPECT_EQ(a->m_handles.GetSize(), expected) << code;
        const bool boxed = code == 532 || code == 533 || code == 539 || code == 540 || code == 601 || code == 605;
        EXPECT_EQ(a->m_nHorzBoxWidth != -1, boxed) << code;
    }
    // Another code keeps the old box sizes.
    auto a = Arrow(532);
    const LONG width = a->m_nHorzBoxWidth;
    a->SetShapeType(500, TRUE);
    EXPECT_EQ(a->m_nHorzBoxWidth, width);
    // A code of no family leaves the handle list empty and the dimensions as they were.
    KVBlockArrow other;
    other.SetRect({0, 0, 1000, 700});
    other.SetShapeType(580, TRUE);
    EXPECT_EQ(other.m_handles.GetSize(), 0);
    EXPECT_EQ(other.m_nShaftHalfWidthX, 0);
    EXPECT_EQ(other.m_outline.GetSize(), 0);
}

TEST(BlockArrowHandleGeometry, DerivedPointsFollowTheSpine)
{
    // A tail dragged off the axis comes back to the tip's line.
    auto right = Arrow(500);
    right->m_handles[1] = POINT{0, 321};
    right->UpdateDerivedHandles();
    EXPECT_EQ(right->m_handles[1].y, right->m_handles[0].y);
    auto up = Arrow(501);
    up->m_handles[1] = POINT{77, 700};
    up->UpdateDerivedHandles();
    EXPECT_EQ(up->m_handles[1].x, up->m_handles[0].x);

    // Another code changes nothing, and neither does the rectangle.
    auto other = Arrow(500);
    other->m_shapeType = 585;
    const std::string before = Text(Points(other->m_handles));
    other->UpdateDerivedHandles();
    EXPECT_EQ(Text(Points(other->m_handles)), before);
    RECT r = {1, 2, 3, 4};
    other->CalcBoundsFromHandles(r);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);

    // Callout: the box corner above the axis by half the box height.
    auto callout = Arrow(532);
    const POINT h1 = callout->m_handles[1];
    EXPECT_TRUE(Equal(callout->m_handles[4],
                      {h1.x + callout->m_nHorzBoxWidth, callout->m_handles[0].y - (callout->m_nHorzBoxHeight >> 1)}));
}

TEST(BlockArrowHandleGeometry, TheCurvedArrowHalvesANegativeSpanDownward)
{
    // H0.x - H2.x = -3 halves to -2: the arc's centre lies at H2.x - 2.
    auto a = Arrow(530);
    a->m_handles[0] = POINT{100, 700};
    a->m_handles[2] = POINT{103, 700};
    a->m_handles[1] = POINT{101, 0};
    a->m_nHeadLengthY = 0;
    a->UpdateDerivedHandles();
    // With a head length of 0 the arc point lies a semi-axis from the centre: e = |a| = 2.
    EXPECT_EQ(a->m_handles[3].x, 103 - 2 + 2 + a->m_nShaftHalfWidthX);
    EXPECT_EQ(a->m_handles[3].y, 700);
}

TEST(BlockArrowHandleGeometry, BoundsOfTheCallouts)
{
    auto a = Arrow(532);
    a->m_nHeadHalfWidthY = 300;
    a->m_nHorzBoxHeight = 1000;
    RECT r = {};
    a->CalcBoundsFromHandles(r);
    const LONG axis = a->m_handles[0].y;
    EXPECT_EQ(r.top, axis - 500);
    EXPECT_EQ(r.bottom, axis + 500);
    a->m_nHorzBoxHeight = 400;
    a->CalcBoundsFromHandles(r);
    EXPECT_EQ(r.top, axis - 300);
    EXPECT_EQ(r.bottom, axis + 300);
    // A right arrow whose tip lies left of its tail: left greater than right, as it is.
    auto b = Arrow(500);
    b->m_handles[0] = POINT{0, 350};
    b->m_handles[1] = POINT{1000, 350};
    b->CalcBoundsFromHandles(r);
    EXPECT_EQ(r.left, 1000);
    EXPECT_EQ(r.right, 0);
}

TEST(BlockArrowHandleGeometry, AStoredArrowThatLostHandlesIsLeftAsItIs)
{
    auto a = Arrow(502);
    a->m_handles.SetSize(2);
    const std::string handles = Text(Points(a->m_handles));
    a->UpdateDerivedHandles();
    EXPECT_EQ(Text(Points(a->m_handles)), handles);
    a->BuildOutline();
    a->BuildFillOutline();
    EXPECT_EQ(a->m_outline.GetSize(), 0);
    EXPECT_EQ(a->m_fillOutline.GetSize(), 0);
    POINT p = {5, 6};
    a->ConstrainAdjustPoint(p, 0);
    EXPECT_TRUE(Equal(p, {5, 6}));
    POINT shift = {9, 9};
    a->MoveHandle({100, 100}, 0, shift);
    EXPECT_TRUE(Equal(shift, {0, 0}));
    EXPECT_EQ(Text(Points(a->m_handles)), handles);
    EXPECT_EQ(a->GetShapeType(), 502);
}

TEST(BlockArrowHandleGeometry, ExtremeStoredValuesBuildWithoutOverflow)
{
    // Points and dimensions at the ends of the 32-bit range, as a damaged file may hold them:
    // every operation computes in 64 bits and keeps its results in 32.
    for (LONG code : AllCodes()) {
        for (LONG v : {LONG{2147483647}, LONG{-2147483647 - 1}, LONG{0}}) {
            auto a = Arrow(code);
            for (INT_PTR i = 0; i < a->m_handles.GetSize(); ++i)
                a->m_handles[i] = POINT{i % 2 ? v : -v - 1, i % 3 ? v : 7};
            for (LONG* f : {&a->m_nHeadLengthX, &a->m_nHeadLengthY, &a->m_nHeadHalfWidthX,
                            &a->m_nHeadHalfWidthY, &a->m_nShaftHalfWidthX, &a->m_nShaftHalfWidthY,
                            &a->m_nHorzBoxWidth, &a->m_nVertBoxHeight, &a->m_nVertBoxWidth,
                            &a->m_nHorzBoxHeight})
                *f = v;
            a->SetRect({v, -v - 1, -v - 1, v});
            a->BuildOutline();
            a->BuildFillOutline();
            for (int i = 0; i < a->m_handles.GetSize(); ++i) {
                POINT p = {v, v};
                a->ConstrainAdjustPoint(p, i);
                POINT shift = {};
                a->MoveHandle(p, i, shift);
            }
            EXPECT_EQ(a->m_outlineKinds.GetSize(), a->m_outline.GetSize()) << code;
        }
    }
}
