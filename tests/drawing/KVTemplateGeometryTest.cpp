/*
 * Checks the outline geometry of template shapes: splitting a path into figures, flattening
 * curves, and scaling, flipping, saving and measuring a shape. Outlines are two parallel arrays,
 * points and kind bytes, with coordinates relative to the shape's own top left corner. A small
 * triangle family stands in for a real one and counts its builds, which lets the tests tell a
 * scaled outline from a rebuilt one. Path tests call NextFigure or the fill outline getters, both
 * of which work through the shared m_scratch array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawing/KVTemplate.h"

namespace {
using Pts = std::vector<std::pair<LONG, LONG>>;

Pts Points(const KVPointArray& a)
{
    Pts v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.emplace_back(a[i].x, a[i].y);
    return v;
}

Pts Points(const POINT* p, int count)
{
    Pts v;
    for (int i = 0; i < count; ++i)
        v.emplace_back(p[i].x, p[i].y);
    return v;
}

// Replaces both arrays together so they stay the same length. The kind list must be at least as
// long as the point list, since it is read with the same index.
void SetOutline(KVPointArray& points, CByteArray& kinds, const Pts& pts,
                const std::vector<BYTE>& k)
{
    points.RemoveAll();
    kinds.RemoveAll();
    for (size_t i = 0; i < pts.size(); ++i) {
        points.Add({pts[i].first, pts[i].second});
        kinds.Add(k[i]);
    }
}

// A family whose rebuild draws a triangle in the rectangle and counts its builds.
class TriangleShape : public KVTemplate {
public:
    int builds = 0;
    // An unusual width, so a rebuild that left the defaults in place of the user's pen would be
    // noticed.
    void SetDefaults() override { m_pen.width = 77; }
    // Uses width and height alone, so the outline starts at (0, 0) wherever the rectangle lies.
    // Kind 6 opens the figure and kind 1 closes it. The text box is the middle half of the width
    // and the lower half of the height.
    void BuildOutline() override
    {
        ++builds;
        const LONG w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
        SetOutline(m_outline, m_outlineKinds, {{0, h}, {w / 2, 0}, {w, h}}, {6, 2, 1});
        m_textRect = {w / 4, h / 2, w - w / 4, h};
    }
    // Leaves the counter alone, so builds counts outline builds and not fill outline builds.
    void BuildFillOutline() override
    {
        const LONG w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
        SetOutline(m_fillOutline, m_fillOutlineKinds, {{0, h}, {w / 2, 0}, {w, h}}, {6, 2, 1});
    }
};

// Walks a whole path the way the painters do: one NextFigure call per figure.
std::vector<Pts> Figures(KVTemplate& t, const Pts& pts, const std::vector<BYTE>& kinds,
                         std::vector<bool>* closed = nullptr)
{
    KVPointArray points;
    CByteArray k;
    SetOutline(points, k, pts, kinds);
    std::vector<Pts> figures;
    int index = 0;
    // NextFigure moves index past the figure it has read, and the loop ends when index reaches the
    // point count. Scratch array and closed flag are cleared before each call so that a figure
    // shows nothing of the one before.
    while (index < static_cast<int>(pts.size())) {
        t.m_scratch.RemoveAll();
        t.SetClosed(FALSE);
        t.NextFigure(points.GetData(), k.GetData(), static_cast<int>(pts.size()), &index);
        figures.push_back(Points(t.m_scratch));
        if (closed)
            closed->push_back(t.IsClosed());
    }
    return figures;
}
}  // namespace

// The index goes 0, 2, 5, 6. The second figure ends in kind 1 and is the one reported closed, and
// the lone start point at the end still makes a figure of its own.
TEST(KVTemplatePaths, FiguresSplitAtEachStartPoint)
{
    KVTemplate t;
    std::vector<bool> closed;
    const auto figures =
        Figures(t, {{0, 0}, {10, 0}, {50, 50}, {60, 50}, {60, 70}, {0, 90}}, {6, 2, 6, 2, 1, 6},
                &closed);
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0], (Pts{{0, 0}, {10, 0}}));
    EXPECT_EQ(figures[1], (Pts{{50, 50}, {60, 50}, {60, 70}}));
    EXPECT_EQ(figures[2], (Pts{{0, 90}}));
    EXPECT_EQ(closed, (std::vector<bool>{false, true, false}));
}

// In the first case the start appears twice, once as the figure's start and once as the first
// point of the curve run. In the second the midpoint follows from the quadratic: x = (0 + 2 * 100
// + 100) / 4 = 75 and y = (0 + 0 + 100) / 4 = 25.
TEST(KVTemplatePaths, FewControlPointsGiveStraightLinesOrOneQuadraticPiece)
{
    KVTemplate t;
    // One control point after the start: only two points, kept as lines.
    EXPECT_EQ(Figures(t, {{0, 0}, {50, 0}, {100, 100}}, {6, 4, 2})[0],
              (Pts{{0, 0}, {0, 0}, {50, 0}, {100, 100}}));

    // Two control points: one piece from the start, pulled towards the first, to the second.
    const Pts piece = Figures(t, {{0, 0}, {100, 0}, {100, 100}, {200, 100}}, {6, 4, 4, 2})[0];
    ASSERT_GT(piece.size(), 5u);
    EXPECT_EQ(piece.front(), (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(piece[piece.size() - 2], (std::pair<LONG, LONG>{100, 100}));
    EXPECT_EQ(piece.back(), (std::pair<LONG, LONG>{200, 100}));
    for (size_t i = 1; i + 1 < piece.size(); ++i)
        EXPECT_GT(piece[i].first, piece[i].second - 1) << i;  // bulges towards (100, 0)
    const auto middle = piece[piece.size() / 2];
    // Flattening need not place a point exactly halfway, hence the tolerance.
    EXPECT_NEAR(middle.first, 75, 4);  // the curve's midpoint lies at (75, 25)
    EXPECT_NEAR(middle.second, 25, 4);
}

TEST(KVTemplatePaths, ARunOfControlPointsIsASmoothClosedCurveThroughTheirMidpoints)
{
    KVTemplate t;
    std::vector<bool> closed;
    const auto figures = Figures(t, {{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 200}},
                                 {6, 4, 4, 4, 1}, &closed);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_TRUE(closed[0]);
    const Pts& f = figures[0];
    auto has = [&](LONG x, LONG y) {
        return std::find(f.begin(), f.end(), std::pair<LONG, LONG>{x, y}) != f.end();
    };
    // The joints are the midpoints of neighbouring control points: (400, 0) and (400, 400) give
    // (400, 200), and (400, 400) and (0, 400) give (200, 400). Quadratic pieces stay within the
    // hull of their control points, which is why the bounds below hold.
    EXPECT_TRUE(has(400, 200));
    EXPECT_TRUE(has(200, 400));
    EXPECT_FALSE(has(400, 0)) << "the curve does not pass through its control points";
    EXPECT_FALSE(has(400, 400));
    EXPECT_EQ(f.front(), (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(f.back(), (std::pair<LONG, LONG>{0, 200}));
    for (const auto& [x, y] : f) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 400);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, 400);
    }
}

TEST(KVTemplatePaths, FlatFillOutlineJoinsEveryFigureAndBuildsOnlyWhenEmpty)
{
    TriangleShape t;
    t.m_rect = {0, 0, 100, 80};
    int count = -1;
    PointBuffer flat = t.GetFillOutlinePoints(&count);
    EXPECT_EQ(Points(flat.get(), count), (Pts{{0, 80}, {50, 0}, {100, 80}}));
    EXPECT_TRUE(t.m_fillOutline.IsEmpty()) << "built for the call only";

    // With a stored outline present nothing is built. Its two figures come back as one list of
    // four points, and the stored array is kept.
    SetOutline(t.m_fillOutline, t.m_fillOutlineKinds, {{0, 0}, {1, 1}, {5, 5}, {6, 6}},
               {6, 2, 6, 1});
    flat = t.GetFillOutlinePoints(&count);
    EXPECT_EQ(Points(flat.get(), count), (Pts{{0, 0}, {1, 1}, {5, 5}, {6, 6}}));
    EXPECT_EQ(t.m_fillOutline.GetSize(), 4);
    EXPECT_TRUE(t.m_scratch.IsEmpty());

    t.m_fillOutline.RemoveAll();
    t.m_fillOutlineKinds.RemoveAll();
    // Unlike GetFillOutlinePoints, this call doesn't build a missing outline and reports null with
    // a count of 0.
    EXPECT_EQ(t.GetFlatFillOutline(&count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(KVTemplatePaths, ArcsRunHalfAStepInsideTheirEndsInEitherDirection)
{
    KVTemplate t;
    KVPointArray points;
    CByteArray kinds;
    const double quarter = 3.1415926535 / 2;
    // A quarter turn in two steps puts the points at 22.5 and 67.5 degrees. With scale 2 on y the
    // first is 1000 + 92 across and 1000 - 76 up, the fractions being cut from the offsets.
    t.AppendArcForward(points, kinds, 1000, 1000, 100, 1, 2, 0, quarter, quarter / 2);
    EXPECT_EQ(Points(points), (Pts{{1092, 924}, {1038, 816}}));
    EXPECT_EQ(kinds.GetSize(), 2);
    EXPECT_EQ(kinds[0], KVTemplate::kKindCurve);

    points.RemoveAll();
    t.AppendArcBackward(points, kinds, 0, 0, 100, 1, 1, quarter, 0, quarter / 2);
    EXPECT_EQ(Points(points), (Pts{{38, -92}, {92, -38}}));

    // An end at or before the start goes the long way round.
    points.RemoveAll();
    // Start and end are equal, so this is a full turn: four quarter steps.
    t.AppendArcForward(points, kinds, 0, 0, 100, 1, 1, quarter, quarter, quarter);
    EXPECT_EQ(points.GetSize(), 4);

    // A step that never advances adds nothing.
    points.RemoveAll();
    // Without this guard a zero step forward, or a negative one backward, would keep the loop from
    // reaching its end.
    t.AppendArcForward(points, kinds, 0, 0, 100, 1, 1, 0, 1, 0);
    t.AppendArcBackward(points, kinds, 0, 0, 100, 1, 1, 1, 0, -1);
    EXPECT_EQ(points.GetSize(), 0);
}

TEST(KVTemplateGeometry, ScalingMovesEveryStoredCoordinateButTheMargins)
{
    TriangleShape t;
    t.CreateShape({0, 0, 200, 100}, 1);
    t.m_handles.Add({100, 50});
    const POINT connection = {200, 100};
    t.SetConnectionPoints(&connection, 1);
    t.m_corners[2] = {200, 100};
    t.m_textMargins = {5, 5, 5, 5};
    // From 200 by 100 to 400 by 300 the factors are 2 and 3, so the handle (100, 50) becomes (200,
    // 150). The target's position is dropped and the rectangle starts at 0 again, and the build
    // count of 1 shows that nothing was rebuilt.
    t.ScaleToRect({300, 300, 700, 600});
    EXPECT_EQ(t.builds, 1);
    EXPECT_EQ(Points(t.m_outline), (Pts{{0, 300}, {200, 0}, {400, 300}}));
    EXPECT_EQ(Points(t.m_handles), (Pts{{200, 150}}));
    EXPECT_EQ(t.m_connectionPoints[0].x, 400);
    EXPECT_EQ(t.m_corners[2].y, 300);
    EXPECT_EQ(t.m_textRect.left, 100);
    EXPECT_EQ(t.m_textRect.top, 150);
    EXPECT_EQ(t.m_textMargins.left, 5);
    EXPECT_EQ(t.m_rect.left, 0);
    EXPECT_EQ(t.m_rect.right, 400);
}

TEST(KVTemplateGeometry, ScalingAZeroSizedShapeBuildsItAndAnEmptyShapeStaysEmpty)
{
    TriangleShape t;
    // A width of 0 gives no scale factor to divide by, so the outline is built at the new size
    // instead.
    t.CreateShape({0, 0, 0, 100}, 1);
    const int before = t.builds;
    t.ScaleToRect({0, 0, 60, 40});
    EXPECT_EQ(t.builds, before + 1);
    EXPECT_EQ(t.m_rect.right, 60);
    EXPECT_EQ(Points(t.m_outline).back(), (std::pair<LONG, LONG>{60, 40}));

    KVTemplate empty;
    empty.m_rect = {0, 0, 10, 10};
    // With no outline to scale, even the rectangle keeps its old size.
    empty.ScaleToRect({0, 0, 50, 50});
    EXPECT_EQ(empty.m_rect.right, 10);
}

TEST(KVTemplateGeometry, RebuildingToNewBoundsKeepsTheUsersAttributes)
{
    TriangleShape t;
    t.CreateShape({0, 0, 100, 100}, 1);
    t.m_pen.width = 12;
    t.m_attachments.Add({4, 1});
    // TRUE asks for a rebuild, which keeps the pen width of 12 but drops the attachments.
    t.SetBounds({50, 50, 250, 150}, TRUE);
    EXPECT_EQ(t.m_pen.width, 12);
    EXPECT_EQ(t.m_attachments.GetSize(), 0);
    EXPECT_EQ(Points(t.m_outline), (Pts{{0, 100}, {100, 0}, {200, 100}}));
    EXPECT_EQ(t.m_rect.left, 0);

    const int builds = t.builds;
    // This rectangle is also 200 by 100, so it counts as a move and is ignored. The next one is
    // wider and does lead to scaling.
    t.SetBoundsIfResized({900, 900, 1100, 1000}, FALSE);
    EXPECT_EQ(t.builds, builds);
    EXPECT_EQ(t.m_rect.left, 0) << "a move alone leaves the shape untouched";
    t.SetBoundsIfResized({0, 0, 400, 100}, FALSE);
    EXPECT_EQ(t.builds, builds) << "scaled, not rebuilt";
    EXPECT_EQ(Points(t.m_outline).back(), (std::pair<LONG, LONG>{400, 100}));
}

TEST(KVTemplateGeometry, FlipsMirrorInsideTheRectangleForEvenAndOddSizes)
{
    struct Case {
        LONG size, x, expected;
    };
    // The mirror axis depends on whether the size is even or odd. For size 100 a coordinate and
    // its image add up to 101, so 10 becomes 91 and 0 becomes 101. For size 101 they add up to
    // 100, so 10 becomes 90.
    for (auto [size, x, expected] : {Case{100, 10, 91}, Case{101, 10, 90}, Case{100, 0, 101}}) {
        KVTemplate t;
        t.m_rect = {0, 0, size, size};
        t.m_outline.Add({x, x});
        t.m_outlineKinds.Add(6);
        t.m_handles.Add({x, x});
        t.m_corners[0] = {x, x};
        t.FlipHorizontal();
        EXPECT_EQ(t.m_outline[0].x, expected) << size;
        EXPECT_EQ(t.m_outline[0].y, x);
        EXPECT_EQ(t.m_corners[0].x, expected);
        EXPECT_EQ(t.m_handles[0].x, x) << "handles are not mirrored";
        t.FlipVertical();
        EXPECT_EQ(t.m_outline[0].y, expected) << size;
    }
}

TEST(KVTemplateGeometry, TextInsetsAreNeverNegativeAndScaleWithTheTextBox)
{
    KVTemplate t;
    t.m_rect = {0, 0, 1000, 500};
    t.m_textRect = {-50, 100, 900, 600};
    t.m_textMargins = {10, 20, 30, 40};
    RECT insets;
    // An inset is the gap between shape and text box plus the margin, cut off at 0. Left is -50 +
    // 10, below zero; top is 100 + 20; right is 1000 - 900 + 30; bottom is 500 - 600 + 40, below
    // zero again.
    t.GetTextInsets(&insets);
    EXPECT_EQ(insets.left, 0);
    EXPECT_EQ(insets.top, 120);
    EXPECT_EQ(insets.right, 130);
    EXPECT_EQ(insets.bottom, 0);

    t.m_textRect = {100, 100, 900, 400};
    t.GetTextInsets(&insets);
    RECT other = insets;
    other.left += 1;
    // Insets that no longer match the shape's own values are refused, here because left is off by
    // one.
    EXPECT_FALSE(t.ScaleTextInsets({0, 0, 1000, 300}, &other));
    // The margins are added to the new text area before the ratio is taken: 1560 + 10 + 30 = 1600
    // across and 540 + 20 + 40 = 600 down.
    ASSERT_TRUE(t.ScaleTextInsets({0, 0, 1560, 540}, &insets));
    EXPECT_EQ(insets.left, 10 + 200);  // (100 + 10 - 10) * 1600 / 800
    EXPECT_EQ(insets.top, 20 + 200);   // (100 + 20 - 20) * 600 / 300

    // A text box without width gives no ratio, so the call fails and leaves the insets as they
    // were.
    t.m_textRect = {100, 100, 100, 400};
    t.GetTextInsets(&insets);
    const RECT before = insets;
    EXPECT_FALSE(t.ScaleTextInsets({0, 0, 1000, 300}, &insets));
    EXPECT_EQ(insets.left, before.left);
}

TEST(KVTemplateGeometry, SavedGeometryComesBackAfterADrag)
{
    TriangleShape t;
    t.CreateShape({0, 0, 100, 100}, 1);
    const POINT connection = {50, 0};
    t.SetConnectionPoints(&connection, 1);
    const Pts outline = Points(t.m_outline);
    t.SaveGeometry();
    t.SaveGeometry();
    t.ScaleToRect({0, 0, 300, 300});
    t.FlipHorizontal();
    t.RestoreGeometry();
    EXPECT_EQ(Points(t.m_outline), outline);
    EXPECT_EQ(Points(t.m_fillOutline), outline);
    EXPECT_EQ(t.m_connectionPoints[0].x, 50);
    EXPECT_EQ(t.m_rect.right, 100);
    t.FlipHorizontal();
    // The first restore used up the saved state, so this flip stays.
    t.RestoreGeometry();
    EXPECT_NE(Points(t.m_outline), outline) << "a restore without a save does nothing";
}

TEST(KVTemplateGeometry, PaintBoundsHoldTheWidenedOutlineAndTheTextBox)
{
    TriangleShape t;
    t.CreateShape({0, 0, 100, 100}, 1);
    t.m_pen.style = 1;
    t.m_pen.width = 20;
    // The text box sticks out to the left and below, while the pen widens the apex at y = 0
    // upwards. The bounds must hold both.
    t.m_textRect = {-30, 20, 60, 130};
    RECT bounds;
    t.GetPaintBounds(&bounds);
    EXPECT_LE(bounds.left, -30);
    EXPECT_GE(bounds.bottom, 130);
    EXPECT_LT(bounds.top, 0) << "widened by the pen";

    KVTemplate empty;
    empty.m_rect = {0, 0, 40, 30};
    empty.GetPaintBounds(&bounds);
    EXPECT_EQ(bounds.right, 40);
    EXPECT_EQ(bounds.bottom, 30);
}

TEST(KVTemplateGeometry, MatchingCoordinatesAreReplacedOneAxisAtATime)
{
    POINT out;
    // The x of 5 matches and becomes 50. The y of 7 doesn't match 8 and passes through unchanged.
    KVTemplate::ReplaceMatchingCoords({5, 7}, 5, 8, 50, 80, &out);
    EXPECT_EQ(out.x, 50);
    EXPECT_EQ(out.y, 7);
}
