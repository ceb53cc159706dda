// The basic and flowchart shapes: their outlines for the worked examples, the number of points
// of every code, the style presets, the connection points and the adjustable shapes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "platform/base/ByteIO.h"
#include "tests/autoshapes/ShapeTestSupport.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace shapetest;

namespace {
// Builds KVBorder shapes in a given rectangle and compares the stroke, fill and shading outlines,
// text box, connection points and style presets with worked numbers. The shape code selects the
// geometry, and the tests read the members that the build left behind. Setting a code builds only
// when the code changes, so a rebuild goes through another code first. BuildOutline and
// BuildFillOutline are called directly where edited adjust values must survive, since a creation
// puts defaults in their place for some codes. The last tests carry the same state through copies
// and serialization.
std::unique_ptr<KVBorder> Border(LONG code, RECT rect = {0, 0, 1200, 1000})
{
    auto shape = Make<KVBorder>(code, rect);
    if (code == 0)  // a new shape has code 0 already, so creating one builds nothing
        shape->Rebuild();
    return shape;
}

// Kind 1 marks a point that closes its figure, so false means the path stays open. An empty array
// gives false too.
bool HasClose(const CByteArray& kinds)
{
    for (INT_PTR i = 0; i < kinds.GetSize(); ++i)
        if (kinds[i] == 1)
            return true;
    return false;
}

// Stroke, fill and shading are separate paths, each with a parallel array of kinds that must have
// the same length. The three counts already tell how a code is drawn: 0 fills four points and
// strokes none, 214 strokes one edge of two points but fills four, and 104 fills one point more
// than it strokes.
TEST(KVBorder, EveryCodeGivesItsNumberOfPointsInEachOutline)
{
    struct Case {
        LONG code;
        INT_PTR stroke, fill, shading;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 0, 4, 0},     {100, 3, 3, 0},   {101, 6, 6, 0},   {102, 18, 4, 8},  {103, 34, 34, 0},
             {104, 16, 17, 0}, {105, 4, 4, 0},   {106, 9, 9, 0},   {107, 26, 26, 0}, {108, 11, 11, 0},
             {109, 16, 17, 0}, {110, 4, 4, 0},   {111, 12, 12, 0}, {112, 92, 78, 52}, {113, 50, 50, 0},
             {114, 31, 32, 0}, {115, 4, 4, 0},   {116, 28, 28, 0}, {117, 196, 196, 0}, {118, 19, 19, 0},
             {119, 31, 32, 0}, {120, 4, 4, 0},   {121, 42, 29, 0}, {122, 184, 184, 0}, {123, 32, 33, 0},
             {124, 62, 63, 0}, {125, 5, 5, 0},   {126, 11, 12, 4}, {127, 101, 101, 0}, {128, 104, 104, 0},
             {200, 4, 4, 0},   {201, 4, 4, 0},   {202, 4, 4, 0},   {203, 4, 4, 0},   {204, 4, 4, 0},
             {205, 4, 4, 0},   {206, 3, 3, 0},   {207, 20, 20, 0}, {208, 20, 20, 0}, {209, 20, 20, 0},
             {210, 20, 20, 0}, {211, 20, 20, 0}, {212, 4, 4, 0},   {213, 3, 3, 0},   {214, 2, 4, 0},
             {215, 4, 4, 0},   {216, 4, 4, 0},   {217, 8, 4, 0},   {218, 8, 4, 0},   {219, 16, 16, 0},
             {220, 3, 3, 0},   {221, 30, 26, 0}, {222, 26, 26, 0}, {223, 42, 29, 0}, {224, 4, 4, 0},
             {225, 16, 16, 0}, {226, 6, 6, 0},   {227, 7, 3, 0},   {228, 30, 26, 0}, {229, 5, 5, 0},
             {230, 24, 17, 0}, {231, 12, 12, 0}, {232, 10, 10, 0}, {233, 14, 14, 0}, {234, 4, 4, 0},
             {235, 6, 6, 0},   {236, 5, 5, 0},   {237, 16, 16, 0}, {238, 4, 4, 0},   {239, 9, 9, 0},
             {240, 19, 17, 0}, {241, 7, 4, 0},   {313, 24, 24, 0}, {318, 28, 28, 0},
             // Codes the factory gives this family without geometry.
             {1, 0, 0, 0},     {99, 0, 0, 0}}) {
        const auto shape = Border(c.code);
        EXPECT_EQ(shape->m_outline.GetSize(), c.stroke) << c.code;
        EXPECT_EQ(shape->m_fillOutline.GetSize(), c.fill) << c.code;
        EXPECT_EQ(shape->m_shadingOutline.GetSize(), c.shading) << c.code;
        EXPECT_EQ(shape->m_outlineKinds.GetSize(), c.stroke) << c.code;
        EXPECT_EQ(shape->m_fillOutlineKinds.GetSize(), c.fill) << c.code;
        EXPECT_EQ(shape->m_shadingOutlineKinds.GetSize(), c.shading) << c.code;
        for (const CByteArray* kinds : {&shape->m_outlineKinds, &shape->m_fillOutlineKinds, &shape->m_shadingOutlineKinds}) {
            // Many codes leave a path empty, such as the shading of 200, so the size is tested
            // before the first kind is read. Kind 6 is a move, which a path needs before its first
            // line or curve.
            if (kinds->GetSize() > 0) {
                EXPECT_EQ((*kinds)[0], 6) << c.code << " starts a figure";
            }
        }
    }
}

// Both paths visit the same four corners, the stroke from the upper right and the fill from the
// upper left, so one is the other read backwards.
TEST(KVBorder, RectangleIsStrokedInReverseAndFilledForward)
{
    const auto shape = Border(200);
    EXPECT_TRUE(Same(Points(shape->m_outline), {{1200, 0}, {1200, 1000}, {0, 1000}, {0, 0}}))
        << Text(Points(shape->m_outline));
    EXPECT_EQ(Kinds(shape->m_outlineKinds), "MLLZ");
    EXPECT_TRUE(Same(Points(shape->m_fillOutline), {{0, 0}, {0, 1000}, {1200, 1000}, {1200, 0}}));
    EXPECT_TRUE(SameRect(shape->m_textRect, {0, 0, 1200, 1000}));
    // Code 0 only fills; a code without geometry keeps its rectangle as text box.
    EXPECT_TRUE(SameRect(Border(0)->m_textRect, {0, 0, 1200, 1000}));
    EXPECT_TRUE(SameRect(Border(57)->m_textRect, {0, 0, 1200, 1000}));
}

// Creating one of these codes also changes the brush, shadow or pen. The shadowed codes 201, 202,
// 208 and 209 turn fill kind 0 into 1 but leave a fill that is already there, as the row with 5
// shows. The codes that only change the pen style leave fill kind 0 alone.
TEST(KVBorder, FramedRectanglesComeWithShadowFillAndPenStyle)
{
    struct Case {
        LONG code, fillBefore, fillAfter;
        SHORT dx;
        DWORD shown;
        LONG penStyle;
    };
    for (const Case& c : std::initializer_list<Case>{{201, 0, 1, 60, 1, 1},
                                                     {201, 5, 5, 60, 1, 1},
                                                     {202, 0, 1, -60, 1, 1},
                                                     {208, 0, 1, 60, 1, 1},
                                                     {209, 0, 1, -60, 1, 1},
                                                     {203, 0, 0, 0, 0, 3},
                                                     {210, 0, 0, 0, 0, 3},
                                                     {204, 0, 0, 0, 0, 2},
                                                     {211, 0, 0, 0, 0, 2}}) {
        KVBorder shape;
        // Brush and pen are set before the creation because the preset is applied during it. Pen
        // style 1 lets the change to 2 or 3 show, and shows that the shadowed codes leave it as it
        // was.
        shape.m_brush.fillKind = c.fillBefore;
        shape.m_pen.style = 1;
        shape.CreateShape({0, 0, 1200, 1000}, c.code);
        EXPECT_EQ(shape.m_brush.fillKind, c.fillAfter) << c.code;
        COLORREF color;
        int8_t pattern;
        SHORT dx, dy;
        DWORD on;
        shape.GetShadowAttributes(&color, &pattern, &dx, &dy, &on);
        EXPECT_EQ(on, c.shown) << c.code;
        // Pattern and offsets are compared only for a shadow that is on; the dx of 0 in the other
        // rows is never checked.
        if (c.shown) {
            EXPECT_EQ(pattern, 2) << c.code;
            EXPECT_EQ(dx, c.dx) << c.code;
            EXPECT_EQ(dy, 60) << c.code;
        }
        EXPECT_EQ(shape.m_pen.style, c.penStyle) << c.code;
    }
}

// The preset belongs to the change of code and not to the building of the outline. If a resize
// applied it again, a shadow the user had switched off would come back.
TEST(KVBorder, AResizeKeepsTheUsersShadowAndANewCodeSetsItsPresetAgain)
{
    auto shape = Border(208);
    COLORREF color;
    int8_t pattern;
    SHORT dx, dy;
    DWORD on;
    shape->GetShadowAttributes(&color, &pattern, &dx, &dy, &on);
    // The colour, pattern and offsets just read go back unchanged, so that only the on flag
    // differs.
    shape->SetShadowAttributes(color, pattern, dx, dy, 0);
    shape->SetBounds({0, 0, 2400, 500}, FALSE);
    shape->GetShadowAttributes(&color, &pattern, &dx, &dy, &on);
    EXPECT_EQ(on, 0u);
    // The radius stays 113 twips at the new size: rebuilt, not scaled.
    EXPECT_EQ(shape->m_fillOutline[0].x, 113);
    // The last fill point ends the top edge one radius before the right side, at 2400 - 113 =
    // 2287. Scaling the old outline to twice the width would have moved the first point from 113
    // to 226.
    EXPECT_EQ(shape->m_fillOutline[shape->m_fillOutline.GetSize() - 1].x, 2400 - 113);
    // The shape has code 208 already, so setting 208 at once would change nothing. Going through
    // 200 makes it a new code and brings the shadow back.
    shape->SetShapeType(200, TRUE);
    shape->SetShapeType(208, TRUE);
    shape->GetShadowAttributes(&color, &pattern, &dx, &dy, &on);
    EXPECT_EQ(on, 1u);
    // 209 sets the shadow, 211 the pen style without taking the shadow away.
    auto other = Border(209);
    other->SetShapeType(211, TRUE);
    other->GetShadowAttributes(&color, &pattern, &dx, &dy, &on);
    EXPECT_EQ(on, 1u);
    EXPECT_EQ(dx, -60);
    EXPECT_EQ(other->m_pen.style, 2);
}

// Each corner gives five points: the two ends of its arc and three points between them, which
// makes 20 for the four corners. The inner points fit angles of 15, 45 and 75 degrees with the
// offset from the arc's centre truncated. At 45 degrees 113 * 0.7071 = 79.9 becomes 79, so the
// point lies at 113 - 79 = 34 on the left and at 1087 + 79 = 1166 on the right.
TEST(KVBorder, RoundedRectangleOfTheWorkedExample)
{
    const auto shape = Border(207);
    const std::vector<POINT> fill = {{113, 0},    {84, 4},     {34, 34},    {4, 84},     {0, 113},
                                     {0, 887},    {4, 916},    {34, 966},   {84, 996},   {113, 1000},
                                     {1087, 1000}, {1116, 996}, {1166, 966}, {1196, 916}, {1200, 887},
                                     {1200, 113}, {1196, 84},  {1166, 34},  {1116, 4},   {1087, 0}};
    EXPECT_TRUE(Same(Points(shape->m_fillOutline), fill)) << Text(Points(shape->m_fillOutline));
    EXPECT_TRUE(Same(Points(shape->m_outline), std::vector<POINT>(fill.rbegin(), fill.rend())));
    // The curves of a corner run up to the next L, which is the straight side leading to the
    // following corner. The last point closes the figure, so the top side needs no point of its
    // own.
    EXPECT_EQ(Kinds(shape->m_outlineKinds), "MCCCCLCCCCLCCCCLCCCZ");
    EXPECT_EQ(Kinds(shape->m_fillOutlineKinds), "MCCCCLCCCCLCCCCLCCCZ");
}

// The smaller side sets the limit, whichever of the two it is. A radius of exactly half still
// passes: 226 keeps 113. One that is larger drops to half the side less one, so 100 gives 49, and
// an adjust value of 700 in a square of 1000 gives 499.
TEST(KVBorder, TheCornerRadiusIsHeldBelowHalfOfEitherSide)
{
    struct Case {
        LONG w, h, adjust, radius;
    };
    for (auto [w, h, adjust, radius] : std::initializer_list<Case>{
             {1200, 1000, -1, 113}, {100, 1000, -1, 49}, {1000, 100, -1, 49}, {1000, 1000, 700, 499},
             {226, 226, -1, 113}, {1200, 1000, 0, 0}}) {
        KVBorder shape;
        // An adjust value of -1 stands for unset and yields the default of 113, while 0 is a real
        // value and yields square corners. This code keeps a value that was set before the
        // creation.
        shape.m_adjust[0] = adjust;
        shape.CreateShape({0, 0, w, h}, 207);
        EXPECT_EQ(shape.m_fillOutline[0].x, radius) << w << "x" << h << " " << adjust;
        if (radius == 0) {  // square corners: every arc point on the corner
            // Point 0 was compared above; points 1 to 3 are the rest of the first corner's arc.
            // The number of points does not shrink with a radius of 0, they merely coincide.
            for (INT_PTR i = 1; i < 4; ++i)
                EXPECT_TRUE(shape.m_fillOutline[i].x == 0 && shape.m_fillOutline[i].y == 0) << i;
        }
    }
    // A border constructed with the flag 1 uses a radius of 10 in place of the default 113.
    KVBorder fixed(1);
    fixed.CreateShape({0, 0, 1200, 1000}, 207);
    EXPECT_EQ(fixed.m_fillOutline[0].x, 10);
}

TEST(KVBorder, TrianglesAndSideFrames)
{
    const auto triangle = Border(206);
    EXPECT_TRUE(Same(Points(triangle->m_outline), {{600, 0}, {0, 1000}, {1200, 1000}}));
    EXPECT_TRUE(Same(Points(triangle->m_fillOutline), {{600, 0}, {0, 1000}, {1200, 1000}}));
    // The text box is the lower half of the rectangle between the slanted sides at half height: at
    // y = 500 they stand at x = 300 and x = 900.
    EXPECT_TRUE(SameRect(triangle->m_textRect, {300, 500, 900, 1000})) << Text(triangle->m_textRect);
    const auto bottom = Border(214);
    // Only the bottom edge is stroked, so its path must stay open, while the fill still covers the
    // closed rectangle.
    EXPECT_FALSE(HasClose(bottom->m_outlineKinds));
    EXPECT_TRUE(Same(Points(bottom->m_outline), {{1200, 1000}, {0, 1000}}));
    EXPECT_EQ(Kinds(bottom->m_fillOutlineKinds), "MLLZ");
    EXPECT_TRUE(Same(Points(Border(215)->m_outline), {{1200, 1000}, {0, 1000}, {1200, 0}, {0, 0}}));
    // The second M lifts the pen between the bottom and the top edge. With a line there a diagonal
    // would be drawn across the shape.
    EXPECT_EQ(Kinds(Border(215)->m_outlineKinds), "MLML");
    EXPECT_TRUE(Same(Points(Border(216)->m_outline), {{1200, 0}, {1200, 1000}, {0, 1000}, {0, 0}}));
    // A rectangle of 4 by 4 keeps the expected numbers down to single units, with the apex at half
    // the width.
    const auto hundred = Border(100, {0, 0, 4, 4});
    EXPECT_TRUE(Same(Points(hundred->m_outline), {{2, 0}, {0, 4}, {4, 4}}));
    EXPECT_TRUE(Same(Points(hundred->m_fillOutline), {{2, 0}, {0, 4}, {4, 4}}));
}

// A sixth of the height is 166.67, which is rounded to 167 for the connection point, where
// truncation would give 166. The corner at a third of the height lies at 333.
TEST(KVBorder, ConnectionPointsRoundWhileOutlinesTruncate)
{
    const auto shape = Border(224);
    ASSERT_EQ(shape->m_connectionCount, 4);
    EXPECT_EQ(shape->m_connectionPoints[1].x, 600);
    EXPECT_EQ(shape->m_connectionPoints[1].y, 167);
    EXPECT_EQ(shape->m_connectionPoints[0].y, 500);
    EXPECT_EQ(shape->m_outline[0].x, 0);
    EXPECT_EQ(shape->m_outline[0].y, 333);
    // The four points run left, top, right, bottom, and their sides are numbered 4, 1, 2, 3. Index
    // and side number therefore differ, and a connector stored by side must not be looked up by
    // index.
    const LONG expectedSides[4] = {4, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shape->m_connectionSides[i], expectedSides[i]);
    struct Case {
        LONG code;
        std::vector<POINT> points;
    };
    // A code may have fewer than four points or none: 214 has one on its only stroked edge. For
    // 237 the circle has the smaller side as its diameter, so its left and right points lie at 600
    // - 500 = 100 and 600 + 500 = 1100. On the grid of 318, row 77 of 135 gives 1000 * 77 / 135 =
    // 570.
    for (const Case& c : std::initializer_list<Case>{
             {200, {{0, 500}, {600, 0}, {1200, 500}, {600, 1000}}},
             {214, {{600, 1000}}},
             {215, {{600, 0}, {600, 1000}}},
             {216, {{0, 500}, {1200, 500}}},
             {237, {{100, 500}, {600, 0}, {1100, 500}, {600, 1000}}},
             {227, {{0, 500}, {-240, -250}, {1200, 500}, {-240, -250}}},
             // The explosion's points lie on a 150 x 135 grid, its outline on 150 x 130.
             {318, {{0, 570}, {816, 0}, {1200, 296}, {272, 985}}},
             {0, {}},
             {232, {}}}) {
        const auto s = Border(c.code);
        // The count has to match before the loop below indexes the points by the expected list.
        ASSERT_EQ(s->m_connectionCount, static_cast<LONG>(c.points.size())) << c.code;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(s->m_connectionPoints[i].x, c.points[i].x) << c.code << " " << i;
            EXPECT_EQ(s->m_connectionPoints[i].y, c.points[i].y) << c.code << " " << i;
        }
    }
    EXPECT_EQ(Border(214)->m_connectionSides[0], 3);
}

// With left and right both at 300 the width is zero, and the outline and text box must collapse
// onto 300 and not onto 0.
TEST(KVBorder, AFlatRectangleScalesEveryXToItsLeft)
{
    const auto shape = Border(205, {300, 0, 300, 1000});
    for (INT_PTR i = 0; i < shape->m_outline.GetSize(); ++i)
        EXPECT_EQ(shape->m_outline[i].x, 300) << i;
    EXPECT_EQ(shape->m_textRect.left, 300);
    EXPECT_EQ(shape->m_textRect.right, 300);
}

TEST(KVBorder, FlowchartSymbolsWithArcs)
{
    const auto bar = Border(219);
    EXPECT_TRUE(Same(Points(bar->m_outline),
                     {{216, 0},   {160, 18},   {63, 147},   {8, 371},     {8, 629},     {63, 853},
                      {160, 982}, {216, 1000}, {984, 1000}, {1039, 982},  {1136, 853},  {1191, 629},
                      {1191, 371}, {1136, 147}, {1039, 18}, {984, 0}}))
        << Text(Points(bar->m_outline));
    // A full circle takes 26 points: the top twice, as start and end, and 24 between them at steps
    // of 15 degrees that begin at 7.5. The first is 500 * sin 7.5 = 65.3 to the left, truncated to
    // 65, which gives x = 435.
    const std::vector<POINT> circle = {
        {500, 0},   {435, 5},   {309, 39},  {196, 104}, {104, 196}, {39, 309},  {5, 435},
        {5, 565},   {39, 691},  {104, 804}, {196, 896}, {309, 961}, {435, 995}, {565, 995},
        {691, 961}, {804, 896}, {896, 804}, {961, 691}, {995, 565}, {995, 435}, {961, 309},
        {896, 196}, {804, 104}, {691, 39},  {565, 5},   {500, 0}};
    for (LONG code : {221, 222, 228}) {
        const auto s = Border(code, {0, 0, 1000, 1000});
        EXPECT_TRUE(Same(Points(s->m_fillOutline), circle)) << code;
        // Codes 221 and 228 stroke 30 points and 222 strokes 26; in all three the circle comes
        // first, so the same prefix can be compared.
        const std::vector<POINT> stroke = Points(s->m_outline);
        EXPECT_TRUE(Same(std::vector<POINT>(stroke.begin(), stroke.begin() + 26), circle)) << code;
    }
    // The four points after the circle are the two diagonals. Their ends lie on the circle at 45
    // degrees, 500 + 353 = 853 and 500 - 353 = 147.
    const std::vector<POINT> cross = Points(Border(221, {0, 0, 1000, 1000})->m_outline);
    EXPECT_TRUE(Same(std::vector<POINT>(cross.begin() + 26, cross.end()),
                     {{853, 147}, {147, 853}, {147, 147}, {853, 853}}));
    // The circle starts at the bottom and stops 30 degrees short of it on the right, at x = 200 +
    // 200 * sin 30 = 300 and y = 200 + 173 = 373. Three straight lines then form the tail.
    const auto tail = Border(237, {0, 0, 400, 400});
    EXPECT_EQ(tail->m_outline[0].x, 200);
    EXPECT_EQ(tail->m_outline[0].y, 400);
    EXPECT_EQ(tail->m_outline[12].x, 300);
    EXPECT_EQ(tail->m_outline[12].y, 373);
    EXPECT_EQ(Kinds(tail->m_outlineKinds).substr(11), "CCLLL");
    const auto drum = Border(223);
    // The stroke holds inner lines that must not be joined to their start, while the fill needs a
    // closed contour.
    EXPECT_FALSE(HasClose(drum->m_outlineKinds));
    EXPECT_EQ(Kinds(drum->m_fillOutlineKinds).back(), 'Z');
}

TEST(KVBorder, BasicShapesOfTheWorkedExamples)
{
    const auto bevel = Border(102, {0, 0, 8, 8});
    EXPECT_EQ(bevel->m_shadingMode, 1);
    // The shading mode that 102 switches on survives a change to 101, although 101 has no shading
    // outline.
    bevel->SetShapeType(101, TRUE);
    EXPECT_EQ(bevel->m_shadingMode, 1);

    const auto ellipse = Border(107, {0, 0, 1000, 1000});
    EXPECT_EQ(ellipse->m_outline[1].x, 435);
    EXPECT_EQ(ellipse->m_outline[1].y, 5);
    EXPECT_EQ(Kinds(ellipse->m_outlineKinds).back(), 'Z');

    // These codes stroke an open line. Their fill is the same path with one more line back to the
    // first point, so the area is bounded without a closing edge in the stroke.
    for (LONG code : {104, 109, 114}) {
        const auto s = Border(code);
        EXPECT_FALSE(HasClose(s->m_outlineKinds)) << code;
        const INT_PTR n = s->m_fillOutline.GetSize();
        ASSERT_EQ(n, s->m_outline.GetSize() + 1) << code;
        EXPECT_EQ(s->m_fillOutlineKinds[n - 1], 2) << code;
        EXPECT_EQ(s->m_fillOutline[n - 1].x, s->m_fillOutline[0].x) << code;
        EXPECT_EQ(s->m_fillOutline[n - 1].y, s->m_fillOutline[0].y) << code;
    }

    // Points 14 to 17 belong to the inner edge of the crescent and mirror each other about the
    // middle height of 300: 556 + 44 and 387 + 213 both give 600.
    const auto crescent = Border(118, {0, 0, 600, 600});
    const std::vector<POINT> stroke = Points(crescent->m_outline);
    EXPECT_TRUE(Same(std::vector<POINT>(stroke.begin() + 14, stroke.begin() + 18),
                     {{282, 556}, {236, 387}, {236, 213}, {282, 44}}))
        << Text(stroke);

    const auto sign = Border(122, {0, 0, 1000, 1000});
    EXPECT_EQ(sign->m_outline[98].x, 759);
    EXPECT_EQ(sign->m_outline[98].y, 649);
    // Point 98 begins a new figure inside the same outline, so a change in the number of points
    // before it shifts this index.
    EXPECT_EQ(sign->m_outlineKinds[98], 6);

    const auto cylinder = Border(121);
    // The stroke ends in an open line at the right edge; only the fill path is closed.
    EXPECT_EQ(Kinds(cylinder->m_outlineKinds).back(), 'L');
    EXPECT_EQ(cylinder->m_outline[41].x, 1200);
    EXPECT_EQ(Kinds(cylinder->m_fillOutlineKinds).back(), 'Z');
}

TEST(KVBorder, TheSunSetsItsAdjustValuesOnEveryBuild)
{
    KVBorder sun;
    // Both values differ from the 500 that the build writes, so a build that kept either of them
    // would be noticed.
    sun.m_adjust[0] = 900;
    sun.m_adjust[1] = 12;
    sun.CreateShape({0, 0, 2000, 2000}, 113);
    EXPECT_EQ(sun.m_adjust[0], 500);
    EXPECT_EQ(sun.m_adjust[1], 500);
    // Rays 1 and 3 of the worked example.
    const std::vector<POINT> v = Points(sun.m_outline);
    // The disc takes points 0 to 25 and each of the 8 rays three more, so ray n, counted from 0,
    // starts at 26 + 3n: ray 1 at 29 and ray 3 at 35. The middle point is the ray's tip, here at
    // 45 degrees: 1000 + 1000 * 0.7071 = 1707.
    EXPECT_TRUE(Same(std::vector<POINT>(v.begin() + 29, v.begin() + 32), {{1333, 1498}, {1707, 1707}, {1498, 1333}}))
        << Text(v);
    EXPECT_TRUE(Same(std::vector<POINT>(v.begin() + 35, v.begin() + 38), {{502, 1333}, {293, 1707}, {667, 1498}}));
    EXPECT_TRUE(SameRect(sun.m_textRect, {700, 700, 1300, 1300}));
    EXPECT_TRUE(Same(Points(sun.m_fillOutline), v));
}

// For the band, adjust values 2, 3 and 4 are the start angle, the end angle and the width. The
// defaults here are 0, 180 and 800, which puts the inner arc at 800 and 3200. Its 101 points are
// 50 for each arc and one that returns to the start.
TEST(KVBorder, TheArcBandAndCurvedArrowFollowTheirAdjustValues)
{
    KVBorder band;
    band.CreateShape({0, 0, 4000, 4000}, 127);
    EXPECT_EQ(band.m_outline[0].x, 4000);
    EXPECT_EQ(band.m_outline[49].x, 0);
    EXPECT_EQ(band.m_outline[50].x, 800);
    EXPECT_EQ(band.m_outline[99].x, 3200);
    EXPECT_EQ(band.m_outline[100].x, 4000);
    // Other adjust values take effect on a build that keeps them (a resize of a flat shape).
    band.m_adjust[2] = 30, band.m_adjust[3] = 150, band.m_adjust[4] = 300;
    // Creating the shape again would replace the values just set, so the two builders are called
    // directly. BuildOutline also sets the text box, inset by the band's width on each side.
    band.BuildOutline();
    band.BuildFillOutline();
    // At 30 degrees the x is 2000 + 2000 * 0.866 = 3732. The y is expected as 1001, where exact
    // arithmetic would give 1000.
    EXPECT_EQ(band.m_outline[0].x, 3732);
    EXPECT_EQ(band.m_outline[0].y, 1001);
    EXPECT_EQ(band.m_outline.GetSize(), 69);
    EXPECT_TRUE(SameRect(band.m_textRect, {300, 300, 3700, 3700}));
    EXPECT_TRUE(Same(Points(band.m_fillOutline), Points(band.m_outline)));
    // A band wider than the radius turns the inner arc through the far side; nothing clamps it.
    band.m_adjust[4] = 1500;
    band.BuildOutline();
    EXPECT_EQ(band.m_outline.GetSize(), 69);

    KVBorder arrow;
    arrow.CreateShape({0, 0, 4000, 4000}, 128);
    const std::vector<POINT> v = Points(arrow.m_outline);
    ASSERT_EQ(v.size(), 104u);
    // The five last points are the end of the inner arc, the head's inner corner, its tip, its
    // outer corner and the start again. With a head width of 800 the middle radius is 2000 - 800 =
    // 1200, and the tip lies on it 30 degrees beyond the band: x = 2000 + 1200 * 0.866 = 3039.
    EXPECT_TRUE(Same(std::vector<POINT>(v.end() - 5, v.end()),
                     {{2800, 2000}, {2400, 2000}, {3039, 2599}, {4000, 2000}, {3600, 2000}}))
        << Text(v);
    // Adjust value 0 picks the end that carries the head. With 1 it moves from the start angle to
    // the end angle, here 180 degrees, which mirrors the x of these points about 2000: 3039
    // becomes 961.
    arrow.m_adjust[0] = 1;
    arrow.BuildOutline();
    arrow.BuildFillOutline();
    const std::vector<POINT> w = Points(arrow.m_outline);
    EXPECT_EQ(w[0].x, 400);
    EXPECT_EQ(w[0].y, 2000);
    EXPECT_TRUE(Same(std::vector<POINT>(w.end() - 5, w.end()),
                     {{1200, 2000}, {1600, 2000}, {961, 2599}, {0, 2000}, {400, 2000}}))
        << Text(w);
    EXPECT_TRUE(Same(Points(arrow.m_fillOutline), w));
    EXPECT_TRUE(SameRect(arrow.m_textRect, {800, 800, 3200, 3200}));
}

TEST(KVBorder, ArcBandsForATableOfAdjustValues)
{
    // The band's ends: P(r, angle) about (2000, 2000), counter-clockwise, y downwards.
    struct Case {
        LONG from, to, width;
        POINT start, outerEnd, innerEnd;
        INT_PTR count;
    };
    // The arcs advance by 3.75 degrees, so a sweep of 90 gives 24 steps and 2 * 24 + 5 = 53
    // points. An end angle below the start runs on through 0: from 200 to 100 is 260 degrees, 69
    // whole steps and 143 points.
    for (const Case& c : std::initializer_list<Case>{
             {0, 90, 200, {4000, 2000}, {2000, 0}, {2000, 400}, 53},
             {45, 270, 500, {3414, 586}, {2000, 4000}, {2000, 3000}, 125},
             {200, 100, 400, {121, 2684}, {1653, 31}, {1792, 819}, 143},
             {300, 30, 250, {2999, 3732}, {3732, 1001}, {3299, 1251}, 53}}) {
        KVBorder band;
        band.CreateShape({0, 0, 4000, 4000}, 127);
        band.m_adjust[2] = c.from, band.m_adjust[3] = c.to, band.m_adjust[4] = c.width;
        band.BuildOutline();
        const std::vector<POINT> v = Points(band.m_outline);
        ASSERT_EQ(static_cast<INT_PTR>(v.size()), c.count) << c.from << "-" << c.to;
        // Solves the count for the steps of one arc. The outer arc then ends at arc + 1 and the
        // inner one begins at arc + 2, at the same angle.
        const size_t arc = (v.size() - 5) / 2;
        EXPECT_TRUE(Same({v[0], v[arc + 1], v[arc + 2], v.back()}, {c.start, c.outerEnd, c.innerEnd, c.start}))
            << c.from << "-" << c.to << ": " << Text({v[0], v[arc + 1], v[arc + 2], v.back()});
        EXPECT_TRUE(SameRect(band.m_textRect, {c.width, c.width, 4000 - c.width, 4000 - c.width}));
    }
}

// Width and head width both count to either side of a middle radius of 2000 less the head width.
// In the first row that radius is 1400, so the band spans 1100 to 1700 and the head 800 to 2000.
TEST(KVBorder, CurvedArrowsForATableOfAdjustValues)
{
    struct Case {
        LONG end, head, from, to, width, headWidth;
        POINT start;
        std::vector<POINT> afterOuter, last;
        INT_PTR count;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 45, 0, 90, 300, 600, {3700, 2000}, {{2000, 300}, {2000, 900}},
              {{3100, 2000}, {2800, 2000}, {2989, 2989}, {4000, 2000}, {3700, 2000}}, 56},
             {1, 20, 30, 200, 200, 700, {591, 2513}, {{3299, 1251}, {2952, 1451}},
              {{967, 2376}, {1437, 2205}, {1005, 2835}, {121, 2684}, {591, 2513}}, 98}}) {
        KVBorder arrow;
        arrow.CreateShape({0, 0, 4000, 4000}, 128);
        arrow.m_adjust[0] = c.end, arrow.m_adjust[1] = c.head, arrow.m_adjust[2] = c.from;
        arrow.m_adjust[3] = c.to, arrow.m_adjust[4] = c.width, arrow.m_adjust[6] = c.headWidth;
        arrow.BuildOutline();
        const std::vector<POINT> v = Points(arrow.m_outline);
        ASSERT_EQ(static_cast<INT_PTR>(v.size()), c.count) << c.end;
        // An arrow has three points more than a plain band of the same sweep, for the head's two
        // corners and its tip, hence 8 where the band has 5.
        const size_t arc = (v.size() - 8) / 2;
        EXPECT_EQ(v[0].x, c.start.x) << c.end;
        EXPECT_EQ(v[0].y, c.start.y) << c.end;
        EXPECT_TRUE(Same({v[arc + 1], v[arc + 2]}, c.afterOuter)) << c.end << ": " << Text({v[arc + 1], v[arc + 2]});
        EXPECT_TRUE(Same(std::vector<POINT>(v.end() - 5, v.end()), c.last)) << c.end << ": " << Text(v);
        EXPECT_EQ(Kinds(arrow.m_outlineKinds).substr(v.size() - 4), "LLLL");
        // The head reaches further inwards than the band, so its width and not the band's sets the
        // inset of the text box.
        EXPECT_TRUE(SameRect(arrow.m_textRect, {c.headWidth, c.headWidth, 4000 - c.headWidth, 4000 - c.headWidth}));
    }
}

TEST(KVBorder, DamagedAdjustValuesBuildABoundedOutline)
{
    // Angles of many turns and widths far beyond the grid come only from a damaged record.
    KVBorder arrow;
    arrow.CreateShape({0, 0, 4000, 4000}, 128);
    for (LONG v : {0x7fffffff, static_cast<LONG>(0x80000000)}) {
        for (LONG& a : arrow.m_adjust)
            a = v;
        arrow.BuildOutline();
        arrow.BuildFillOutline();
        // A single turn has 96 steps, which makes 2 * 96 + 8 = 200 points, so a count under 400
        // shows that the angles were not followed through all their turns.
        EXPECT_LT(arrow.m_outline.GetSize(), 400) << v;
        // The code is written straight into the member so that the extreme values stay in place
        // for the band as well. It is put back below for the second value.
        arrow.m_shapeType = 127;
        arrow.BuildOutline();
        EXPECT_LT(arrow.m_outline.GetSize(), 400) << v;
        arrow.m_shapeType = 128;
    }
}

TEST(KVBorder, CopiesKeepTheWholeShapeAndTheLinksOnlyWhenAsked)
{
    auto arrow = Border(128, {0, 0, 4000, 4000});
    std::unique_ptr<KVTemplate> copy(arrow->Clone());
    auto* border = dynamic_cast<KVBorder*>(copy.get());
    ASSERT_TRUE(border);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(border->m_adjust[i], arrow->m_adjust[i]) << i;
    EXPECT_TRUE(Same(Points(border->m_outline), Points(arrow->m_outline)));
    // The copy has code 128 already, so it passes through -1 to force a new build, after which the
    // default head angle of 30 and head width of 800 must stand.
    border->SetShapeType(-1, FALSE);
    border->SetShapeType(128, FALSE);
    EXPECT_EQ(border->m_adjust[1], 30);
    EXPECT_EQ(border->m_adjust[6], 800);

    // Links name a connector's frame and the side it holds. A plain copy must not claim them, so
    // they are taken over only when the caller asks.
    arrow->AttachConnector(7, 2);
    KVBorder without, with;
    without.CopyFromWithLinks(*arrow, FALSE);
    with.CopyFromWithLinks(*arrow, TRUE);
    EXPECT_EQ(without.m_attachments.GetSize(), 0);
    ASSERT_EQ(with.m_attachments.GetSize(), 1);
    EXPECT_EQ(with.m_attachments[0].frameNumber, 7);
    EXPECT_EQ(with.m_attachments[0].side, 2);
}

// The radius lives in adjust value 0, not just in the finished points. If a copy took only the
// outline, it would look right until its first rebuild and then fall back to 113.
TEST(KVBorder, ACopiedRoundedRectangleKeepsItsRadiusThroughARebuild)
{
    for (LONG code : {207, 208, 209, 210, 211}) {
        KVBorder shape;
        shape.m_adjust[0] = 300;
        shape.CreateShape({0, 0, 2000, 1600}, code);
        ASSERT_EQ(shape.m_fillOutline[0].x, 300) << code;
        std::unique_ptr<KVTemplate> copy(shape.Clone());
        // Painting rebuilds these codes for the painted rectangle.
        copy->SetShapeType(code - 1, FALSE);
        // Coming from the code before it makes this a change, so the outline is really built again
        // from the copied values.
        copy->SetShapeType(code, FALSE);
        EXPECT_EQ(copy->m_fillOutline[0].x, 300) << code;
        EXPECT_TRUE(Same(Points(copy->m_outline), Points(shape.m_outline))) << code;
    }
    KVBorder fixed(1);
    fixed.CreateShape({0, 0, 1200, 1000}, 207);
    std::unique_ptr<KVTemplate> copy(fixed.Clone());
    copy->SetShapeType(206, FALSE);
    copy->SetShapeType(207, FALSE);
    EXPECT_EQ(copy->m_fillOutline[0].x, 10) << "the construction flag is copied too";
}

TEST(KVBorder, TheClassRecordHoldsTheEightAdjustValues)
{
    KVBorder unset;
    KVTemplate base;
    const auto baseBytes = textmodel_test::Stored([&](CArchive& ar) { base.Serialize(ar); });
    const auto bytes = textmodel_test::Stored([&](CArchive& ar) { unset.Serialize(ar); });
    // The record adds 12 bytes, then eight values of four bytes each, which make the 32, and one
    // byte more to what the base class stores. A change in this sum changes the stored format.
    ASSERT_EQ(bytes.size(), baseBytes.size() + 12 + 32 + 1);
    EXPECT_EQ(LoadU32(bytes.data() + baseBytes.size()), 0x11010b01u);
    KVBorder set;
    for (int i = 0; i < 8; ++i)
        set.m_adjust[i] = i * 11 - 3;
    KVBorder loaded;
    textmodel_test::Load(textmodel_test::Stored([&](CArchive& ar) { set.Serialize(ar); }),
                         [&](CArchive& ar) { loaded.Serialize(ar); });
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(loaded.m_adjust[i], i * 11 - 3);
}
}  // namespace
