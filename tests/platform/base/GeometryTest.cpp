/*
 * Pins down the arithmetic of rectangles, points and sizes, through the class methods and
 * operators as well as the plain functions on RECT. The rules behind the cases are that right and
 * bottom lie outside a rectangle, that one with no positive width or height is empty, and that a
 * null pointer is refused and not followed. Some tests carry one rectangle through a chain of
 * changes, so an expected value there depends on the calls above it and the lines cannot be
 * reordered freely.
 */
#include "platform/base/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

namespace {
CRect R(int l, int t, int r, int b) { return CRect(l, t, r, b); }
}  // namespace

TEST(Geometry, WidthHeightAndEmptiness)
{
    CRect rc(10, 20, 110, 70);
    EXPECT_EQ(rc.Width(), 100);
    EXPECT_EQ(rc.Height(), 50);
    EXPECT_EQ(rc.Size(), CSize(100, 50));
    EXPECT_EQ(rc.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(rc.BottomRight(), CPoint(110, 70));
    // The centre is the mean of opposite edges: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(rc.CenterPoint(), CPoint(60, 45));
    EXPECT_FALSE(rc.IsRectEmpty());
    EXPECT_FALSE(rc.IsRectNull());
    EXPECT_TRUE(R(5, 5, 5, 10).IsRectEmpty());   // zero width
    EXPECT_TRUE(R(5, 5, 10, 5).IsRectEmpty());   // zero height
    EXPECT_TRUE(R(10, 5, 5, 10).IsRectEmpty());  // reversed
    // Empty is weaker than null: having no height makes this rectangle empty, but null asks for
    // four zero coordinates.
    EXPECT_FALSE(R(5, 5, 10, 5).IsRectNull());
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_TRUE(IsRectEmpty(nullptr));
    // The width is right minus left with its sign kept, so reversed edges give a negative number.
    EXPECT_EQ(R(10, 0, 0, 0).Width(), -10);
}

TEST(Geometry, RightAndBottomAreExclusive)
{
    const CRect rc(0, 0, 10, 10);
    struct Case {
        POINT pt;
        BOOL in;
    };
    // On each axis 0 is the first position inside and 9 the last, as the edge at 10 no longer
    // belongs to the rectangle.
    for (auto [pt, in] : std::initializer_list<Case>{{{0, 0}, TRUE},
                                                     {{9, 9}, TRUE},
                                                     {{10, 5}, FALSE},
                                                     {{5, 10}, FALSE},
                                                     {{-1, 5}, FALSE},
                                                     {{5, -1}, FALSE}}) {
        EXPECT_EQ(rc.PtInRect(pt), in) << pt.x << "," << pt.y;
        EXPECT_EQ(PtInRect(&rc, pt), in) << pt.x << "," << pt.y;
    }
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(Geometry, Normalise)
{
    // Each axis is put in order by itself: 10 and 0 swap, and so do 20 and 5. A second call finds
    // nothing to swap and must change nothing.
    CRect rc(10, 20, 0, 5);
    rc.NormalizeRect();
    EXPECT_EQ(rc, R(0, 5, 10, 20));
    rc.NormalizeRect();
    EXPECT_EQ(rc, R(0, 5, 10, 20));
    // Only top and bottom are reversed here, so left and right have to stay.
    CRect half(0, 20, 10, 5);
    half.NormalizeRect();
    EXPECT_EQ(half, R(0, 5, 10, 20));
}

TEST(Geometry, Intersect)
{
    struct Case {
        RECT a, b, expected;
        BOOL result;
    };
    // The result takes the larger left and top and the smaller right and bottom. In the last row
    // that is left -5, top -10, right -2 and bottom -4. Where no area is shared the result is all
    // zeros and the call returns FALSE.
    for (const auto& [a, b, expected, result] : std::initializer_list<Case>{
             {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, TRUE},
             {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, TRUE},
             {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE},  // touching edges
             {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}, FALSE},
             {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, FALSE},
             {{0, 0, 10, 10}, {5, 5, 5, 8}, {0, 0, 0, 0}, FALSE},     // empty operand
             {{-10, -10, -2, -2}, {-5, -20, 5, -4}, {-5, -10, -2, -4}, TRUE},
         }) {
        // Starting from values other than zero shows up a call that returns FALSE but forgets to
        // clear the destination.
        RECT out{1, 2, 3, 4};
        EXPECT_EQ(IntersectRect(&out, &a, &b), result);
        EXPECT_EQ(out, expected);
        CRect c(a);
        c &= b;
        EXPECT_EQ(c, expected);
        EXPECT_EQ(CRect(a) & b, expected);
        CRect m;
        EXPECT_EQ(m.IntersectRect(&a, &b), result);
        EXPECT_EQ(m, expected);
    }
    // The destination may be one of the sources.
    RECT a{0, 0, 10, 10}, b{5, 5, 15, 15};
    EXPECT_TRUE(IntersectRect(&a, &a, &b));
    EXPECT_EQ(a, (RECT{5, 5, 10, 10}));
}

TEST(Geometry, Union)
{
    struct Case {
        RECT a, b, expected;
        BOOL result;
    };
    // The result takes the smaller left and top and the larger right and bottom, so the second row
    // reaches up to -5 and across to 30. An empty operand does not stretch it, however far away it
    // lies; with two empty ones the result is zeros and FALSE.
    for (const auto& [a, b, expected, result] : std::initializer_list<Case>{
             {{0, 0, 10, 10}, {5, 5, 15, 15}, {0, 0, 15, 15}, TRUE},
             {{0, 0, 10, 10}, {20, -5, 30, 2}, {0, -5, 30, 10}, TRUE},
             {{0, 0, 10, 10}, {50, 50, 50, 60}, {0, 0, 10, 10}, TRUE},   // empty b ignored
             {{50, 50, 40, 60}, {0, 0, 10, 10}, {0, 0, 10, 10}, TRUE},   // empty a ignored
             {{1, 1, 1, 1}, {5, 5, 2, 2}, {0, 0, 0, 0}, FALSE},          // both empty
         }) {
        RECT out{1, 2, 3, 4};
        EXPECT_EQ(UnionRect(&out, &a, &b), result);
        EXPECT_EQ(out, expected);
        CRect c(a);
        c |= b;
        EXPECT_EQ(c, expected);
        EXPECT_EQ(CRect(a) | b, expected);
    }
}

TEST(Geometry, InflateDeflateOffset)
{
    CRect rc(10, 20, 30, 40);
    rc.InflateRect(2, 3);
    EXPECT_EQ(rc, R(8, 17, 32, 43));
    rc.DeflateRect(2, 3);
    EXPECT_EQ(rc, R(10, 20, 30, 40));
    // Each edge moves outward by its own amount: 10 - 1 = 9, 20 - 2 = 18, 30 + 3 = 33 and 40 + 4 =
    // 44.
    rc.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(rc, R(9, 18, 33, 44));
    rc.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(rc, R(10, 20, 30, 40));
    // Negative amounts shrink: left becomes 10 + 5 = 15 and right 30 - 5 = 25.
    rc.InflateRect(-5, -5);
    EXPECT_EQ(rc, R(15, 25, 25, 35));
    rc.InflateRect(CSize(5, 5));
    EXPECT_EQ(rc, R(10, 20, 30, 40));
    rc.OffsetRect(-10, 5);
    EXPECT_EQ(rc, R(0, 25, 20, 45));
    rc.OffsetRect(CPoint(10, -5));
    EXPECT_EQ(rc, R(10, 20, 30, 40));
    // The size of 20 by 20 is kept; only the corner moves.
    rc.MoveToXY(0, 0);
    EXPECT_EQ(rc, R(0, 0, 20, 20));

    RECT w{};
    EXPECT_TRUE(SetRect(&w, 1, 2, 3, 4));
    EXPECT_EQ(w, (RECT{1, 2, 3, 4}));
    EXPECT_TRUE(OffsetRect(&w, 10, 20));
    EXPECT_EQ(w, (RECT{11, 22, 13, 24}));
    // The negative amount pulls top and bottom together, 22 + 1 = 23 and 24 - 1 = 23. The height
    // is now zero, and the call still returns TRUE.
    EXPECT_TRUE(InflateRect(&w, 1, -1));
    EXPECT_EQ(w, (RECT{10, 23, 14, 23}));
    RECT copy{};
    EXPECT_TRUE(CopyRect(&copy, &w));
    EXPECT_TRUE(EqualRect(&copy, &w));
    EXPECT_TRUE(SetRectEmpty(&copy));
    EXPECT_EQ(copy, (RECT{}));
    EXPECT_FALSE(EqualRect(&copy, &w));
    EXPECT_FALSE(EqualRect(nullptr, &w));
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
    EXPECT_FALSE(CopyRect(&copy, nullptr));

    // The 32-bit machine wraps; it never overflows a signed type here.
    RECT big{0, 0, INT_MAX, 10};
    // INT_MAX + 1 has to come out as INT_MIN. A plain signed addition would be undefined in C++,
    // so the sum must be formed some other way.
    OffsetRect(&big, 1, 0);
    EXPECT_EQ(big.right, INT_MIN);
}

TEST(Geometry, Operators)
{
    CRect rc(0, 0, 10, 10);
    EXPECT_EQ(rc + CPoint(5, 6), R(5, 6, 15, 16));
    EXPECT_EQ(rc - CPoint(5, 6), R(-5, -6, 5, 4));
    EXPECT_EQ(rc + CSize(1, 2), R(1, 2, 11, 12));
    RECT margins{1, 2, 3, 4};
    CRect grown(rc);
    // A RECT pointer is taken as four margins and not as a shift: left goes to 0 - 1 = -1 and
    // right to 10 + 3 = 13.
    grown += &margins;
    EXPECT_EQ(grown, R(-1, -2, 13, 14));
    grown -= &margins;
    EXPECT_EQ(grown, rc);
    grown.DeflateRect(&margins);
    EXPECT_EQ(grown, R(1, 2, 7, 6));
    EXPECT_TRUE(rc == R(0, 0, 10, 10));
    EXPECT_TRUE(rc != R(0, 0, 10, 11));
    CRect fromPoints(CPoint(1, 2), CPoint(3, 4));
    EXPECT_EQ(fromPoints, R(1, 2, 3, 4));
    // The second argument is a size here and not a corner, which gives right 1 + 3 = 4 and bottom
    // 2 + 4 = 6.
    CRect fromSize(CPoint(1, 2), CSize(3, 4));
    EXPECT_EQ(fromSize, R(1, 2, 4, 6));
    LPCRECT p = rc;
    EXPECT_EQ(p->right, 10);
    EXPECT_EQ(CRect(static_cast<LPCRECT>(nullptr)), CRect());

    CPoint pt(3, 4);
    pt += CSize(1, 1);
    EXPECT_EQ(pt, CPoint(4, 5));
    pt -= CPoint(4, 5);
    EXPECT_EQ(pt, CPoint(0, 0));
    // The right operand decides the type: point minus point is a size, point minus size is again a
    // point.
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
    EXPECT_EQ(CPoint(5, 7) - CSize(2, 3), CPoint(3, 4));
    EXPECT_EQ(-CPoint(1, -2), CPoint(-1, 2));
    // The low word is x and the high word y, each read as a signed 16-bit number, so 0xFFFF
    // becomes -1.
    EXPECT_EQ(CPoint(MAKELONG(0xFFFF, 5)), CPoint(-1, 5));
    EXPECT_EQ(CSize(1, 2) + CSize(3, 4), CSize(4, 6));
    EXPECT_EQ(CSize(1, 2) - CSize(3, 4), CSize(-2, -2));
    EXPECT_EQ(-CSize(1, 2), CSize(-1, -2));
}
