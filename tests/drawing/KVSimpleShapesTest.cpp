/*
 * Checks the builders that turn drag points into arcs, pies, rectangles, ellipses, polygons and
 * lines, and the factory that makes a shape from a frame kind. Each builder fills the point list,
 * box, corners, kind and flags of the common drawing object, so the tests read results through
 * that base. The last test sends shapes from the factory through store, load and clone to show
 * that class and bytes survive.
 */
#include "drawing/KVSimpleShapes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
std::vector<std::pair<LONG, LONG>> PointsOf(const KVDrawObj& obj)
{
    int count = 0;
    const POINT* p = obj.GetPointBuffer(&count);
    std::vector<std::pair<LONG, LONG>> v;
    for (int i = 0; i < count; ++i)
        v.emplace_back(p[i].x, p[i].y);
    return v;
}
}  // namespace

TEST(KVSimpleShapes, ArcQuarterFollowsTheDragDirection)
{
    struct Case {
        POINT from, to;
        std::pair<LONG, LONG> centre;
    };
    // The centre takes its x from the start of the drag and its y from the end: (0, 1000) to
    // (1000, 0) gives (0, 0). The point list runs from the start along the arc to the end and
    // closes with the centre, which is why the arc's end is the second last point.
    for (const Case& c : {Case{{0, 1000}, {1000, 0}, {0, 0}}, Case{{1000, 1000}, {0, 0}, {1000, 0}}}) {
        KVDrawArc arc;
        arc.MakeArc(c.from, c.to);
        const auto points = PointsOf(arc);
        ASSERT_GE(points.size(), 3u);
        EXPECT_EQ(points.front(), std::make_pair(c.from.x, c.from.y));
        // The arc generator rounds by adding a half and truncating, so a point that lies a
        // radius to the left of its centre comes out one twip short.
        EXPECT_NEAR(points[points.size() - 2].first, c.to.x, 1);
        EXPECT_NEAR(points[points.size() - 2].second, c.to.y, 1);
        EXPECT_EQ(points.back(), c.centre);
        EXPECT_TRUE(arc.IsClosed());
        EXPECT_TRUE(arc.IsCurved());
    }
}

// Going on from 90 degrees through 360 to 45 covers 315 degrees and passes the far left and the
// bottom. The short way back would stay above the centre, so a point with y over 500 proves the
// direction, which the box alone doesn't.
TEST(KVSimpleShapes, PieWrapsThroughZeroInsteadOfGoingBack)
{
    KVDrawPie pie;
    // Start at 90 degrees (above), end at 45 degrees: the pie runs the long way round.
    pie.MakePie({0, -1000}, {1000, -1000}, {0, 0});
    const auto points = PointsOf(pie);
    ASSERT_GT(points.size(), 10u);
    EXPECT_EQ(points.back(), std::make_pair(0, 0));
    EXPECT_EQ(pie.m_rect.left, -1000);
    EXPECT_EQ(pie.m_rect.bottom, 1000);
    bool below = false;
    for (auto [x, y] : points)
        below = below || y > 500;
    EXPECT_TRUE(below);
}

TEST(KVSimpleShapes, BuildersSetKindsFlagsAndBoxes)
{
    KVDrawRectangle rect;
    // Roundness comes before the build, which picks the rounded kind because of it. The points are
    // still the four plain corners, sorted from the drag's opposite ends.
    rect.SetCornerRoundness(300);
    rect.MakeRectangle({500, 400}, {100, 0});
    EXPECT_EQ(rect.m_kind, KVDrawObj::kRoundRect);
    EXPECT_TRUE(rect.IsClosed());
    EXPECT_FALSE(rect.IsCurved());
    EXPECT_EQ(PointsOf(rect), (std::vector<std::pair<LONG, LONG>>{{100, 0}, {500, 0}, {500, 400}, {100, 400}}));

    KVDrawEllipse thin;
    // A box one unit wide and high is too small for a curve and collapses to its top left point.
    thin.MakeEllipse({10, 20, 11, 21});
    EXPECT_EQ(PointsOf(thin), (std::vector<std::pair<LONG, LONG>>{{10, 20}}));

    KVDrawPoly poly;
    const POINT points[3] = {{5, 50}, {300, -20}, {100, 400}};
    poly.MakePoly(points, 3);
    EXPECT_EQ(poly.m_rect.left, 5);
    EXPECT_EQ(poly.m_rect.top, -20);
    EXPECT_EQ(poly.m_rect.right, 300);
    EXPECT_EQ(poly.m_rect.bottom, 400);
    EXPECT_TRUE(poly.IsFreeForm());

    KVDrawLine line;
    line.MakeLine({300, 10}, {20, 200});
    EXPECT_EQ(PointsOf(line), (std::vector<std::pair<LONG, LONG>>{{300, 10}, {20, 200}}));
    // Points keep the drag order, but corners are sorted, so the bottom right one combines the
    // start's x with the end's y.
    EXPECT_EQ(line.m_corners[2].x, 300);
    EXPECT_EQ(line.m_corners[2].y, 200);
}

TEST(KVSimpleShapes, EveryKindRoundTripsByteForByteInItsOwnClass)
{
    for (BYTE frameKind : {4, 5, 6, 7, 8, 9, 10}) {
        std::unique_ptr<KVDrawObj> shape(CreateDrawObjectForFrameKind(frameKind));
        ASSERT_TRUE(shape) << int(frameKind);
        shape->MakeEllipse({0, 0, 800, 600});
        shape->SetArrowKinds(2, 0);
        const auto bytes = Stored([&](CArchive& ar) { shape->Serialize(ar); });
        // Serialize is called on an existing object, so the caller must create the right class
        // before loading.
        std::unique_ptr<KVDrawObj> loaded(CreateDrawObjectForFrameKind(frameKind));
        Load(bytes, [&](CArchive& ar) { loaded->Serialize(ar); });
        EXPECT_EQ(Stored([&](CArchive& ar) { loaded->Serialize(ar); }), bytes) << int(frameKind);
        std::unique_ptr<KVDrawObj> copy(loaded->Clone());
        EXPECT_EQ(copy->GetRuntimeClass(), loaded->GetRuntimeClass());
        EXPECT_EQ(PointsOf(*copy), PointsOf(*loaded));
    }
    EXPECT_EQ(CreateDrawObjectForFrameKind(3), nullptr);
}
