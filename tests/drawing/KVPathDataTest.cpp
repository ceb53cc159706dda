#include "drawing/KVPathData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
POINT Mid(POINT a, POINT b)
{
    return {(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}
std::vector<std::pair<LONG, LONG>> Made(const KVPathData& path)
{
    std::vector<std::pair<LONG, LONG>> v;
    for (int i = 0; i < path.GetPointCount(); ++i)
        v.emplace_back(path.GetPointData()[i].x, path.GetPointData()[i].y);
    return v;
}
std::vector<std::pair<LONG, LONG>> Expect(std::initializer_list<POINT> points)
{
    std::vector<std::pair<LONG, LONG>> v;
    for (POINT p : points)
        v.emplace_back(p.x, p.y);
    return v;
}
std::vector<INT> Marks(const KVPathData& path)
{
    return std::vector<INT>(path.m_closingMarks.GetData(),
                            path.m_closingMarks.GetData() + path.m_closingMarks.GetSize());
}
}  // namespace

TEST(KVPathData, SmoothOpenCurvesInBezierForm)
{
    const POINT c[4] = {{0, 0}, {100, 0}, {200, 100}, {200, 300}};
    KVPathData path;
    path.SetSmoothOpenCurve(c, 3, 0);
    EXPECT_EQ(Made(path), Expect({c[0], Mid(c[0], c[1]), Mid(c[1], c[2]), c[2]}));
    EXPECT_EQ(path.m_figureCount, 1);

    path.SetSmoothOpenCurve(c, 4, 0);
    const POINT m1 = Mid(c[1], c[2]);
    EXPECT_EQ(Made(path), Expect({c[0], Mid(c[0], c[1]), Mid(c[1], m1), m1, Mid(m1, c[2]),
                                  Mid(c[2], c[3]), c[3]}));

    path.SetSmoothOpenCurve(c, 3, 1);
    EXPECT_EQ(path.GetPointCount(), 7);
    EXPECT_EQ(path.GetFigureSize(0), 7);
}

// A span split three times comes out as its eight pieces in order along the curve: a symmetric
// arch climbs to its top and comes down again the same way, each piece ending where the next one
// starts and the last at the span's end.
TEST(KVPathData, ASpanSplitDeepComesOutInOrder)
{
    const POINT c[3] = {{0, 0}, {1024, 2048}, {2048, 0}};
    KVPathData path;
    path.SetSmoothOpenCurve(c, 3, 3);
    const auto made = Made(path);
    ASSERT_EQ(made.size(), 1u + 3 * 8);
    EXPECT_EQ(made.front(), Expect({c[0]}).front());
    EXPECT_EQ(made.back(), Expect({c[2]}).front());
    for (size_t i = 1; i < made.size(); ++i) {
        EXPECT_LT(made[i - 1].first, made[i].first) << i;
        // The mirror image of each point about the arch's middle is the point as far from the end.
        const auto& mirror = made[made.size() - 1 - i];
        EXPECT_EQ(made[i].first, 2048 - mirror.first) << i;
        EXPECT_EQ(made[i].second, mirror.second) << i;
    }
}

TEST(KVPathData, SmoothLoopStartsAndEndsBetweenTheLastAndFirstPoints)
{
    const POINT c[3] = {{0, 0}, {400, 0}, {200, 400}};
    KVPathData path;
    path.SetSmoothLoop(c, 3, 0);
    ASSERT_EQ(path.GetPointCount(), 10);
    const POINT m = Mid(c[2], c[0]);
    EXPECT_EQ(Made(path).front(), std::make_pair(m.x, m.y));
    EXPECT_EQ(Made(path).back(), std::make_pair(m.x, m.y));
    path.SetSmoothLoop(c, 2, 0);
    EXPECT_EQ(path.GetPointCount(), 0);
}

TEST(KVPathData, KindCodedFiguresAndTheirClosingMarks)
{
    const POINT p[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct Case {
        std::vector<BYTE> kinds;
        int figures;
        int firstSize;
        std::vector<INT> marks;
    };
    for (const Case& c : std::vector<Case>{{{6, 2, 2, 3}, 1, 10, {1}}, {{6, 2, 6, 2}, 2, 4, {2}}}) {
        KVPathData path;
        path.SetFromKindsBezier(p, c.kinds.data(), 4, 0);
        EXPECT_EQ(path.m_figureCount, c.figures);
        EXPECT_EQ(path.GetFigureSize(0), c.firstSize);
        EXPECT_EQ(Marks(path), c.marks);
    }
}

TEST(KVPathData, FlattenedFiguresTakeTheirPointsAndCurves)
{
    const POINT p[5] = {{0, 0}, {100, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    const BYTE kinds[5] = {6, 2, 4, 4, 5};
    KVPathData path;
    path.SetFromKindsFlattened(p, kinds, 5);
    ASSERT_EQ(path.m_figureCount, 1);
    // Two curve points make no span and are dropped; the closing point ends the figure.
    EXPECT_EQ(Made(path), Expect({{0, 0}, {100, 0}, {0, 1000}}));
    EXPECT_EQ(Marks(path), (std::vector<INT>{1}));
}

TEST(KVPathData, TinyQuadraticFlattensInOneStep)
{
    KVPathData path;
    path.AppendFlattenedQuadratic({0, 0}, {1, 0}, {1, 1});
    EXPECT_EQ(Made(path), Expect({{0, 0}, {1, 1}}));
}
