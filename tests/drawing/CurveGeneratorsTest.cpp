/*
 * Checks the points produced for ellipses, arcs, Bezier spans and smoothed curves against exact
 * coordinates or simple geometric facts. The generators write either into a point array or
 * flattener passed in, or into a returned buffer with its length in n. Of turns both forms into
 * pairs for comparison.
 */
#include "drawing/CurveGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// std::pair brings the equality and printing that EXPECT_EQ needs. With n at 0 the result is empty
// and p is not read.
std::vector<std::pair<LONG, LONG>> Of(const POINT* p, int n)
{
    std::vector<std::pair<LONG, LONG>> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(p[i].x, p[i].y);
    return v;
}
std::vector<std::pair<LONG, LONG>> Of(const KVPointArray& a)
{
    return Of(a.GetData(), static_cast<int>(a.GetSize()));
}
}  // namespace

TEST(CurveGenerators, EllipsePolygonCircumscribesTheCircle)
{
    KVPointArray points;
    EllipsePoints(points, 100, 100, 12);
    ASSERT_EQ(points.GetSize(), 12);
    EXPECT_EQ(points[0].x, 99);
    EXPECT_EQ(points[0].y, -27);
    // The corners of a regular 12-gon around a circle of radius 100 lie at 100 / cos(15°), about
    // 103.5. Whole coordinates shift that a little: (99, -27) is 102.6 from the centre.
    for (INT_PTR i = 0; i < points.GetSize(); ++i)
        EXPECT_NEAR(std::hypot(points[i].x, points[i].y), 103, 1) << i;
}

TEST(CurveGenerators, ArcRunsFromStartToEndOnTheEllipseThenTheCentre)
{
    KVPointArray points;
    // A quarter turn from 0 goes towards negative y. Between the two ends on the circle stand the
    // outer corners near 15, 45 and 75 degrees; the centre comes last.
    EllipseArcPoints(points, 100, 100, 0, 1.57079632675, 12);
    EXPECT_EQ(Of(points), (std::vector<std::pair<LONG, LONG>>{
                              {100, 0}, {99, -26}, {73, -72}, {27, -98}, {0, -99}, {0, 0}}));
}

TEST(CurveGenerators, ZeroRadiiGiveAnArcAtTheCentre)
{
    KVPointArray points;
    EllipseArcPoints(points, 0, 0, 0, 3, 12);
    ASSERT_GE(points.GetSize(), 2);
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        EXPECT_EQ(points[i].x, 0);
        EXPECT_EQ(points[i].y, 0);
    }
}

TEST(CurveGenerators, BezierStepsFollowTheSizeOfTheSpan)
{
    KVCurveFlattener gen(2, 3);
    const POINT tiny[3] = {{0, 0}, {1, 0}, {2, 0}};
    ASSERT_TRUE(BezierPoints(gen, tiny, FALSE));
    // One step leaves just the two ends, so the middle control point does not appear. Passing TRUE
    // below gives 32 steps for the same tiny span.
    EXPECT_EQ(gen.steps, 1);
    EXPECT_EQ(Of(gen.points), (std::vector<std::pair<LONG, LONG>>{{0, 0}, {2, 0}}));

    KVCurveFlattener fixed(2, 3);
    BezierPoints(fixed, tiny, TRUE);
    EXPECT_EQ(fixed.steps, 32);

    KVCurveFlattener wrong(2, 4);
    const POINT four[4] = {};
    EXPECT_FALSE(BezierPoints(wrong, four, FALSE));
    EXPECT_EQ(wrong.points.GetSize(), 0);
}

TEST(CurveGenerators, SmoothOpenCurveOfFourPointsMeetsAtTheMiddleMidpointTwice)
{
    const POINT p[4] = {{0, 0}, {400, 0}, {400, 400}, {0, 400}};
    int n = 0;
    PointBuffer curve = SmoothOpenCurve(p, 4, &n);
    // Must hold before curve[n - 1] is read.
    ASSERT_GT(n, 4);
    EXPECT_EQ(curve[0].x, 0);
    EXPECT_EQ(curve[n - 1].y, 400);
    int meetings = 0;
    for (int i = 0; i < n; ++i)
        meetings += curve[i].x == 400 && curve[i].y == 200;
    // The midpoint of (400, 0) and (400, 400) is (400, 200), and it appears twice in the output.
    EXPECT_EQ(meetings, 2);
}

TEST(CurveGenerators, SmoothClosedCurveEndsWhereItBegan)
{
    const POINT p[3] = {{0, 0}, {400, 0}, {200, 400}};
    int n = 0;
    PointBuffer curve = SmoothClosedCurve(p, 3, &n);
    ASSERT_GT(n, 3);
    // The curve starts at the midpoint of the first two points, (0, 0) and (400, 0), not at a
    // given point.
    EXPECT_EQ(curve[0].x, 200);
    EXPECT_EQ(curve[0].y, 0);
    EXPECT_EQ(curve[n - 1].x, curve[0].x);
    EXPECT_EQ(curve[n - 1].y, curve[0].y);
}

TEST(CurveGenerators, FewPointsAndNoPoints)
{
    // Starts at -1 so that the 0 below shows the call wrote the count even though it returned no
    // buffer.
    int n = -1;
    EXPECT_EQ(SmoothOpenCurve(nullptr, 3, &n), nullptr);
    EXPECT_EQ(n, 0);
    const POINT two[2] = {{1, 2}, {3, 4}};
    PointBuffer copy = SmoothOpenCurve(two, 2, &n);
    EXPECT_EQ(Of(copy.get(), n), (std::vector<std::pair<LONG, LONG>>{{1, 2}, {3, 4}}));
    PointBuffer closed = SmoothClosedCurve(two, 2, &n);
    EXPECT_EQ(n, 2);
}
