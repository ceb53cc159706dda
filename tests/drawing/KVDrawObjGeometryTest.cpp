/*
 * Checks the geometry of drawing objects without painting: rotation, mirroring, mapping from
 * document to device units, and the choices that depend on shape, pen or fill. Most tests build a
 * shape, apply one operation and compare the resulting points, rectangle or flags. After a
 * rotation the shape is moved so that its rectangle starts at (0, 0), which is why the expected
 * points are not relative to the original position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVFrame.h"
#include "drawing/KVSimpleShapes.h"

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

TEST(KVDrawObjGeometry, RightAngleRotationKeepsARectangleAxisAligned)
{
    KVDrawRoundRect box90;
    box90.MakeRoundRect({0, 0}, {2000, 1000}, 0);
    // A quarter turn swaps the sides, 2000 by 1000 becoming 1000 by 2000, and the points start
    // again at the top left corner instead of following the turned corners.
    box90.Rotate(90, nullptr);
    EXPECT_FALSE(box90.IsFreeForm());
    EXPECT_EQ(PointsOf(box90), (std::vector<std::pair<LONG, LONG>>{{0, 0}, {1000, 0}, {1000, 2000}, {0, 2000}}));
    // 89.6 + 0.5 truncates to 90: the same path, the box of the slightly turned corners.
    KVDrawRoundRect nearly;
    nearly.MakeRoundRect({0, 0}, {2000, 1000}, 0);
    nearly.Rotate(89.6, nullptr);
    EXPECT_FALSE(nearly.IsFreeForm());
    // The size is read from the object because it is not exactly 1000 by 2000: corners turned by
    // 89.6 degrees span about 1014 by 2007.
    const LONG w = nearly.m_rect.right, h = nearly.m_rect.bottom;
    EXPECT_EQ(PointsOf(nearly), (std::vector<std::pair<LONG, LONG>>{{0, 0}, {w, 0}, {w, h}, {0, h}}));
    EXPECT_LT(w, h);
    KVDrawRoundRect box;
    box.MakeRoundRect({0, 0}, {2000, 1000}, 0);
    // At 45 degrees the sides are no longer parallel to the axes, so the shape has to become
    // free-form.
    box.Rotate(45, nullptr);
    EXPECT_TRUE(box.IsFreeForm());
    EXPECT_EQ(box.m_rect.left, 0);
    EXPECT_EQ(box.m_rect.top, 0);
}

TEST(KVDrawObjGeometry, RotateByDragAnswersTheTurn)
{
    KVDrawLine line;
    line.MakeLine({0, 0}, {1000, 0});
    // The drag goes about (0, 0) from (100, 0) to (0, -100). Since y grows downwards this is a
    // quarter turn upwards, reported as +90.
    EXPECT_DOUBLE_EQ(line.RotateByDrag({0, 0}, {100, 0}, {0, -100}), 90);
    // Counter-clockwise on the screen: the end went up, then the box moved back to (0, 0).
    const auto points = PointsOf(line);
    EXPECT_EQ(points[0].first, points[1].first);
    EXPECT_EQ(line.m_rect.left, 0);
    EXPECT_EQ(line.m_rect.top, 0);
}

TEST(KVDrawObjGeometry, FlipsMirrorAboutTheOddHeight)
{
    struct Case {
        LONG height, axis;
    };
    // An even height is raised to the next odd number before mirroring, so 100 and 101 both send
    // the first point from y 0 to 101.
    for (const Case& c : {Case{100, 101}, Case{101, 101}}) {
        KVDrawLine line;
        line.MakeLine({0, 0}, {50, c.height});
        line.FlipVertical();
        EXPECT_EQ(PointsOf(line)[0].second, c.axis) << c.height;
    }
    KVDrawArc arc;
    arc.MakeArc({0, 1000}, {1000, 0});
    arc.SetArrowKinds(3, 0);
    // Mirroring an arc exchanges its arrow kinds, (3, 0) becoming (0, 3), as well as setting the
    // mirrored mark.
    arc.FlipHorizontal();
    EXPECT_EQ(arc.GetStartArrowKind(), 0);
    EXPECT_EQ(arc.GetEndArrowKind(), 3);
    EXPECT_EQ(arc.m_mirrored, 1);
}

TEST(KVDrawObjGeometry, DeviceMappingTruncatesItsFactorButExtentsRound)
{
    KVDrawLine line;
    // 96 dpi at 150 percent gives 144 pixels for 1440 twips, and the origin of 7 makes it 151.
    line.SetDeviceScale(96, 96, 150);
    line.SetDeviceOrigin(7, 0);
    POINT p = {1440, 0};
    line.DocToDevicePoint(&p);
    EXPECT_EQ(p.x, 151);
    // 96 * 33 / 100 is 31.68. Points use the factor cut to 31, while an extent is rounded to 32,
    // so the two can differ by a pixel.
    line.SetDeviceScale(96, 96, 33);
    line.SetDeviceOrigin(0, 0);
    p = {1440, 1440};
    line.DocToDevicePoint(&p);
    EXPECT_EQ(p.x, 31);
    LONG w = 1440, h = 1440;
    line.DocToDeviceExtent(&w, &h);
    EXPECT_EQ(w, 32);
}

TEST(KVDrawObjGeometry, CanDrawDirectByKindAndPen)
{
    KVDrawLine line;
    line.MakeLine({0, 0}, {100, 0});
    EXPECT_TRUE(line.CanDrawDirect());
    line.SetArrowKinds(1, 0);
    EXPECT_FALSE(line.CanDrawDirect());
    KVDrawRoundRect box;
    box.MakeRoundRect({0, 0}, {100, 100}, 0);
    box.SetLineAttributes(1, 41, 0, 0xFFFFFF, 2, 0);
    EXPECT_FALSE(box.CanDrawDirect());
    EXPECT_EQ(box.GetShearExtent(5, {0, 0}, {10, 10}), 0);
}

TEST(KVDrawObjGeometry, FillKindsFromSeventeenAreStoredAsGradients)
{
    KVDrawRoundRect box;
    // Kind 18 is stored as 18 - 16 = 2 with the colour list flag set. The same box is used again
    // below, so kind 21, stored unchanged, must also clear that flag.
    box.SetFillAttributes(18, 0xFF, 0xFF00, 2);
    EXPECT_EQ(box.m_brush.fillKind, 2);
    EXPECT_TRUE(box.m_brush.flags & KVDBrush::kColorListFlag);
    box.SetFillAttributes(21, 0, 0, 2);
    EXPECT_EQ(box.m_brush.fillKind, 21);
    EXPECT_FALSE(box.m_brush.flags & KVDBrush::kColorListFlag);
    // With 0 as the last argument kind 1 is stored as 0, that is, without a fill.
    box.SetFillAttributes(1, 0, 0, 0);
    EXPECT_EQ(box.m_brush.fillKind, 0);
}

TEST(KVDrawObjGeometry, PointEditOfAnEmptyPieIsRefused)
{
    KVDrawPie pie;
    pie.MakePie({0, 0}, {0, 0}, {0, 0});
    KVFrame frame;
    const auto before = PointsOf(pie);
    // All points of the pie coincide, so the edit must return with the points unchanged and
    // without turning the shape free-form; the null first argument has to be tolerated on this
    // path.
    pie.MovePoint(nullptr, &frame, {10, 10}, 0);
    EXPECT_EQ(PointsOf(pie), before);
    EXPECT_FALSE(pie.IsFreeForm());
}
