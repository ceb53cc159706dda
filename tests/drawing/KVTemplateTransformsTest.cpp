#include <gtest/gtest.h>

#include <cstdlib>

#include "docmodel/KVKivOp.h"
#include "drawing/KVTemplate.h"

namespace {
// A 400 x 200 box as outline 1, its corners and one connection point at the top middle.
void MakeBox(KVTemplate& t)
{
    t.m_rect = {0, 0, 400, 200};
    const POINT box[] = {{0, 0}, {400, 0}, {400, 200}, {0, 200}};
    for (int i = 0; i < 4; ++i) {
        t.m_outline.Add(box[i]);
        t.m_outlineKinds.Add(i == 0 ? 6 : 2);
        t.m_corners[i] = box[i];
    }
    const POINT top = {200, 0};
    t.SetConnectionPoints(&top, 1);
}

// Every turn truncates each coordinate once, so a turn and its reverse may be 2 off.
void ExpectNear(POINT a, POINT b, const char* what, LONG slack = 1)
{
    EXPECT_LE(std::abs(a.x - b.x), slack) << what << " x " << a.x << " " << b.x;
    EXPECT_LE(std::abs(a.y - b.y), slack) << what << " y " << a.y << " " << b.y;
}
}  // namespace

TEST(KVTemplateTransforms, TurningByTwoPointsTurnsOutlinesAndCornersAndAnswersTheAngle)
{
    KVTemplate t;
    MakeBox(t);
    t.m_handles.Add({7, 7});
    // A drag from straight right of the centre to straight above it turns the shape a quarter
    // counter-clockwise on the page.
    const double angle = t.RotateByPoints({200, 100}, {300, 100}, {200, 0});
    EXPECT_DOUBLE_EQ(angle, -90);
    ExpectNear(t.m_outline[0], {100, 300}, "outline");
    ExpectNear(t.m_corners[1], {100, -100}, "corner");
    ExpectNear(t.m_connectionPoints[0], {100, 100}, "connection point");
    EXPECT_EQ(t.m_handles[0].x, 7) << "handles wait for the next rebuild";
    EXPECT_TRUE(t.IsFreeForm());
}

TEST(KVTemplateTransforms, RemovingAndReapplyingATurnOrASkewGivesTheShapeBack)
{
    KVTemplate t;
    MakeBox(t);
    t.RotateByPoints({200, 100}, {300, 100}, {300, 0});  // an eighth of a turn
    t.m_rect = {0, 0, 400, 200};
    const POINT before[] = {t.m_outline[1], t.m_corners[2], t.m_connectionPoints[0]};

    t.RemoveCornerRotation();
    EXPECT_LE(std::abs(t.m_corners[0].y - t.m_corners[1].y), 1) << "top edge level again";
    EXPECT_NEAR(t.GetRotation(), 45, 0.5);
    t.ReapplyRotation();
    ExpectNear(t.m_outline[1], before[0], "outline", 2);
    ExpectNear(t.m_corners[2], before[1], "corner", 2);
    ExpectNear(t.m_connectionPoints[0], before[2], "connection point", 2);

    KVTemplate s;
    MakeBox(s);
    s.SetRotationCentre(200, 100);
    s.SkewSide(3, {400, 100}, {500, 100});  // the bottom edge leans 100 to the right
    const POINT skewed[] = {s.m_outline[0], s.m_corners[3], s.m_outline[2]};
    s.SetRotationCentre(250, 100);
    s.RemoveCornerSkew();
    EXPECT_LE(std::abs(s.m_corners[0].x - s.m_corners[3].x), 1) << "left edge upright";
    s.ReapplySkew();
    ExpectNear(s.m_outline[0], skewed[0], "outline");
    ExpectNear(s.m_corners[3], skewed[1], "corner");
    ExpectNear(s.m_outline[2], skewed[2], "outline");
}

TEST(KVTemplateTransforms, SkewingASideGrowsTheRectangleAndLeansTheShape)
{
    struct Case {
        int side;
        POINT from, to;
        LONG right, bottom;
        POINT topLeft, bottomRight;
    };
    const Case cases[] = {
        // A vertical drag: the box grows at the bottom and its right end sinks.
        {0, {400, 100}, {400, 150}, 400, 250, {0, 0}, {400, 250}},
        // A horizontal drag: the box grows at the right and its bottom edge moves right.
        {3, {0, 100}, {100, 100}, 500, 200, {0, 0}, {500, 200}},
    };
    for (const Case& c : cases) {
        KVTemplate t;
        MakeBox(t);
        t.SkewSide(c.side, c.from, c.to);
        EXPECT_EQ(t.m_rect.right, c.right) << c.side;
        EXPECT_EQ(t.m_rect.bottom, c.bottom) << c.side;
        ExpectNear(t.m_outline[0], c.topLeft, "top left");
        ExpectNear(t.m_outline[2], c.bottomRight, "bottom right");
        EXPECT_EQ(t.m_shearX, 0);
        EXPECT_EQ(t.m_shearY, 0);
    }
}

TEST(KVTemplateTransforms, PointerTestWidensTheRectangleByAMillimetreAndHalfThePen)
{
    KVKivOp view;
    view.m_dpiX = 144;
    view.m_dpiY = 144;
    view.m_zoom = 100;
    KVTemplate t;
    t.m_rect = {0, 0, 1440, 1440};
    t.m_pen.style = 1;
    t.m_pen.width = 200;  // 20 device pixels, 10 on each side
    // One millimetre at 144 dpi is 6 pixels: 16 pixels, 160 twips around the rectangle.
    struct Case {
        POINT pt;
        BOOL inside;
    };
    for (auto [pt, inside] : {Case{{720, 720}, TRUE}, Case{{-160, 0}, TRUE},
                              Case{{1600, 1600}, TRUE}, Case{{-170, 720}, FALSE},
                              Case{{720, 1610}, FALSE}}) {
        EXPECT_EQ(t.HitTestBounds(&view, pt), inside) << pt.x << " " << pt.y;
    }
    EXPECT_FALSE(t.HitTestBounds(nullptr, {720, 720}));
}
