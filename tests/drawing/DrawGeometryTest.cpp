#include "drawing/DrawGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// RECT lives in the global namespace, where gtest looks for these.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {
PointBuffer Buffer(std::initializer_list<POINT> points)
{
    PointBuffer b(new POINT[points.size()]);
    std::copy(points.begin(), points.end(), b.get());
    return b;
}
}  // namespace

TEST(LineAngle, MeasuresCounterClockwiseWithYUp)
{
    struct Case {
        int x2, y2;
        double expected;
    };
    for (auto [x2, y2, expected] : std::initializer_list<Case>{
             {10, 0, 0},  {0, -10, 90}, {-10, 0, 180}, {0, 10, 270}, {-10, 10, 225},
             {10, 10, 315}, {10, -10, 45}, {-10, -10, 135}, {0, 0, 0}}) {
        double a = -1;
        LineAngle(0, 0, x2, y2, &a);
        EXPECT_NEAR(a, expected, 1e-9) << x2 << " " << y2;
    }
}

TEST(RotatePoint, TurnsCounterClockwiseOnTheScreenAndRoundsHalfAway)
{
    struct Case {
        int px, py;
        double angle;
        POINT expected;
    };
    for (auto [px, py, angle, expected] : std::initializer_list<Case>{
             {10, 0, 90, {0, -10}},   {10, 0, 180, {-10, 0}},  {10, 0, 270, {0, 10}},
             {10, 0, 0, {10, 0}},     {10, 0, 359.5, {10, 0}}, {10, 0, 360, {10, 0}},
             {10, 0, 45, {7, -7}},    {-10, 0, 45, {-7, 7}},   {0, 10, 30, {5, 9}},
             {10, 0, -90, {0, 10}},   {10, 0, 450, {0, -10}}}) {
        POINT out;
        RotatePoint(0, 0, px, py, &out, angle);
        EXPECT_EQ(out.x, expected.x) << px << " " << py << " " << angle;
        EXPECT_EQ(out.y, expected.y) << px << " " << py << " " << angle;
    }
    // About another centre.
    POINT out;
    RotatePoint(100, 50, 110, 50, &out, 90);
    EXPECT_EQ(out.x, 100);
    EXPECT_EQ(out.y, 40);
}

TEST(RotatePoint, ExtremeInputsStayDefined)
{
    POINT out;
    RotatePoint(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, &out, 123.0);
    RotatePoint(0, 0, 5, 5, &out, std::numeric_limits<double>::quiet_NaN());
    RotatePoint(0, 0, 5, 5, &out, 1e300);
    SUCCEED();
}

TEST(LineIntersection, CrossingsAndDegenerateLines)
{
    struct Case {
        POINT p1, p2, p3, p4, expected;
    };
    for (auto [p1, p2, p3, p4, expected] : std::initializer_list<Case>{
             // vertical and horizontal: exact, whichever comes first
             {{5, -100}, {5, 100}, {-50, 7}, {50, 7}, {5, 7}},
             {{-50, 7}, {50, 7}, {5, -100}, {5, 100}, {5, 7}},
             // a slanted line against a vertical and a horizontal one
             {{0, 0}, {10, 10}, {4, -3}, {4, 30}, {4, 4}},
             {{0, 0}, {10, 20}, {-9, 6}, {9, 6}, {3, 6}},
             // two slanted lines
             {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
             {{0, 0}, {4, 2}, {0, 6}, {6, 0}, {4, 2}},
             // equal points give the average of the four (arithmetic shifts)
             {{3, 3}, {3, 3}, {0, 0}, {10, 10}, {4, 4}},
             {{-3, -3}, {-3, -3}, {0, 0}, {0, 0}, {-2, -2}},
             // parallel lines have no crossing and keep the average
             {{0, 0}, {10, 10}, {0, 4}, {10, 14}, {5, 7}},
             {{0, 0}, {0, 10}, {4, 0}, {4, 10}, {2, 5}},
             {{0, 0}, {10, 0}, {0, 4}, {10, 4}, {5, 2}}}) {
        POINT out;
        LineIntersection(p1, p2, p3, p4, &out);
        EXPECT_EQ(out.x, expected.x) << p1.x << "," << p1.y << " " << p3.x << "," << p3.y;
        EXPECT_EQ(out.y, expected.y) << p1.x << "," << p1.y << " " << p3.x << "," << p3.y;
    }
    const POINT a[2] = {{5, -100}, {5, 100}}, b[2] = {{-50, 7}, {50, 7}};
    POINT out;
    SegmentIntersection(a, b, &out);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 7);
}

TEST(ThickJoin, MitresARightAngleAndNotAShallowTurn)
{
    // A 20 wide line turning down at (100, 0): the outer mitre reaches (110, -10).
    RECT rc{100, 0, 100, 0};
    UnionRectThickJoin({0, 0}, {100, 0}, {100, 100}, 20, &rc);
    EXPECT_EQ(rc, (RECT{90, -10, 110, 10}));
    // Straight on, the edges meet nowhere and nothing reaches past them.
    rc = RECT{100, 0, 100, 0};
    UnionRectThickJoin({0, 0}, {100, 0}, {200, 0}, 20, &rc);
    EXPECT_EQ(rc, (RECT{100, -10, 100, 10}));
    // Turning back on itself (a 5 degree hairpin): no mitre, which would reach far out.
    rc = RECT{100, 0, 100, 0};
    UnionRectThickJoin({0, 0}, {100, 0}, {0, 10}, 20, &rc);
    EXPECT_EQ(rc, (RECT{99, -10, 101, 10}));
    // A repeated point adds nothing.
    rc = RECT{1, 1, 1, 1};
    UnionRectThickJoin({0, 0}, {0, 0}, {100, 100}, 20, &rc);
    EXPECT_EQ(rc, (RECT{1, 1, 1, 1}));
}

TEST(ThickPolylineBounds, RingsWithAndWithoutWidth)
{
    struct Case {
        std::vector<POINT> points;
        int width;
        RECT expected;
    };
    for (const auto& [points, width, expected] : std::initializer_list<Case>{
             {{}, 5, {-1, -1, -1, -1}},
             {{{7, 9}}, 1, {0, 0, 7, 9}},
             {{{7, 9}}, 6, {0, 0, 7, 12}},  // (7, 6) and (7, 12) join the rectangle too
             {{{10, 20}, {-5, 3}}, 1, {-5, 3, 10, 20}},
             {{{0, 0}, {100, 0}}, 10, {0, -5, 100, 5}},
             // a square ring 10 wide: half the width out on every side, mitred corners
             {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10, {-5, -5, 105, 105}},
             // a repeated last point is skipped
             {{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 100}}, 10, {-5, -5, 105, 105}}}) {
        RECT rc;
        ThickPolylineBounds(points.empty() ? nullptr : points.data(),
                            static_cast<int>(points.size()), width, &rc);
        EXPECT_EQ(rc, expected) << points.size() << " points, width " << width;
    }
}

TEST(PointsBoundingRect, NeedsTwoPoints)
{
    RECT rc{1, 2, 3, 4};
    const POINT one[1] = {{50, 60}};
    PointsBoundingRect(one, 1, &rc);
    EXPECT_EQ(rc, (RECT{0, 0, 0, 0}));
    const POINT three[3] = {{50, 60}, {-4, 70}, {20, -8}};
    PointsBoundingRect(three, 3, &rc);
    EXPECT_EQ(rc, (RECT{-4, -8, 50, 70}));
}

TEST(ConcatPoints, JoinsOrHandsOverTheOtherBuffer)
{
    int n = -1;
    PointBuffer joined = ConcatPoints(Buffer({{1, 1}, {2, 2}}), 2, Buffer({{3, 3}}), 1, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(joined[0].x, 1);
    EXPECT_EQ(joined[2].y, 3);

    PointBuffer b = Buffer({{8, 9}});
    const POINT* kept = b.get();
    PointBuffer only = ConcatPoints(nullptr, 5, std::move(b), 1, &n);
    EXPECT_EQ(only.get(), kept);
    EXPECT_EQ(n, 1);
    only = ConcatPoints(std::move(only), 1, nullptr, 0, &n);
    EXPECT_EQ(only.get(), kept);
    EXPECT_EQ(n, 1);
}

TEST(ReversePoints, InPlace)
{
    std::vector<POINT> p = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    ReversePoints(p.data(), 4);  // only the first four
    std::vector<LONG> xs;
    for (const POINT& q : p)
        xs.push_back(q.x);
    EXPECT_EQ(xs, (std::vector<LONG>{4, 3, 2, 1, 5}));
    ReversePoints(p.data(), 1);
    ReversePoints(nullptr, 3);
    EXPECT_EQ(p[0].x, 4);
}

TEST(ScaledHypot, PointsOnAnEllipse)
{
    // The ellipse x^2/a^2 + y^2/b^2 = 1 with a = 50, b = 30: at y = 18, x = 40.
    EXPECT_DOUBLE_EQ(ScaledHypotA(50, 30, 18), 40);
    EXPECT_DOUBLE_EQ(ScaledHypotB(30, 50, 18), 40);
    // Outside the ellipse the magnitude is taken.
    EXPECT_DOUBLE_EQ(ScaledHypotA(3, 4, 5), std::sqrt(9.0 * 9 / 16));
}
