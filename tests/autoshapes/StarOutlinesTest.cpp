/*
 * Checks the star outlines built around a centre from a single handle. Star builds a shape at 1000
 * by 800, and the tests then read its outline, drag the handle through ConstrainHandle or
 * ApplyHandle, or spoil the shape and build again. The corners alternate between outer and inner,
 * starting at the top and going round to the left, so even indices are tips and odd ones inner
 * corners. The handle's height above the middle sets how far out the inner corners lie.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "platform/base/Exceptions.h"

namespace {
std::vector<POINT> Points(const KVPointArray& points)
{
    std::vector<POINT> v;
    for (INT_PTR i = 0; i < points.GetSize(); ++i)
        v.push_back(points[i]);
    return v;
}

bool Same(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

std::string Text(const std::vector<POINT>& v)
{
    std::string s;
    for (const POINT& p : v)
        s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
}

// Builds the star straight from its class, with handle and outlines ready on return; the tests own
// the result.
std::unique_ptr<KVStar> Star(LONG code, RECT rect = {0, 0, 1000, 800})
{
    auto star = std::make_unique<KVStar>();
    star->CreateShape(rect, code);
    return star;
}

TEST(KVStar, OutlinesOfTheWorkedExamples)
{
    struct Case {
        LONG code;
        size_t count;
        std::vector<POINT> first;
    };
    // The count is twice the number of tips, so 10 corners make five tips and 64 make 32. The
    // handle at y 200 is half way from the middle at 400 to the top, so the inner corners lie at
    // half the radius: 303 has its tip at (500, 0) and the next corner at (323, 259), about 177 of
    // 500 and 141 of 400 from the centre.
    for (const Case& c : std::initializer_list<Case>{
             {308, 10, {{500, 0}, {353, 239}, {25, 277}, {262, 461}, {206, 723}, {500, 600}}},
             {303, 8, {{500, 0}, {323, 259}, {0, 400}, {323, 541}, {500, 800}, {676, 541}, {1000, 400}, {676, 259}}},
             {317, 12, {{500, 0}}},
             {304, 16, {{500, 0}}},
             {309, 32, {{500, 0}}},
             {314, 48, {{500, 0}}},
             {319, 64, {{500, 0}}}}) {
        const std::unique_ptr<KVStar> starOwned = Star(c.code);
        KVStar& star = *starOwned;
        ASSERT_EQ(star.m_handles.GetSize(), 1) << c.code;
        EXPECT_EQ(star.m_handles[0].x, 500);
        EXPECT_EQ(star.m_handles[0].y, 200);
        std::vector<POINT> outline = Points(star.m_outline);
        ASSERT_EQ(outline.size(), c.count) << c.code;
        std::vector<POINT> head(outline.begin(), outline.begin() + static_cast<long>(c.first.size()));
        EXPECT_TRUE(Same(head, c.first)) << c.code << ": " << Text(head);
        EXPECT_EQ(star.m_outlineKinds[0], 6);
        for (size_t i = 1; i + 1 < c.count; ++i)
            EXPECT_EQ(star.m_outlineKinds[static_cast<INT_PTR>(i)], 2) << c.code << " " << i;
        // The last corner carries the closing kind itself, so the starting point is not repeated
        // at the end.
        EXPECT_EQ(star.m_outlineKinds[static_cast<INT_PTR>(c.count - 1)], 1);
        EXPECT_TRUE(Same(Points(star.m_fillOutline), outline)) << "outline 2 equals outline 1";
        EXPECT_EQ(star.m_shadingOutline.GetSize(), 0);
        EXPECT_EQ(star.m_connectionCount, 0);
        EXPECT_EQ(star.m_textRect.left, 50);
        EXPECT_EQ(star.m_textRect.top, 40);
        EXPECT_EQ(star.m_textRect.right, 950);
        EXPECT_EQ(star.m_textRect.bottom, 760);
    }
}

TEST(KVStar, TheHandleIsHeldOnTheCentreLineBetweenTopAndMiddle)
{
    struct Case {
        POINT dragged, held;
    };
    // The x is forced to the centre line and y held from 0 to 400. Below the middle the inner
    // corners would cross to the far side of the centre.
    for (auto [dragged, held] : std::initializer_list<Case>{
             {{100, 700}, {500, 400}}, {{900, -50}, {500, 0}}, {{10, 250}, {500, 250}}}) {
        const std::unique_ptr<KVStar> starOwned = Star(308);
        KVStar& star = *starOwned;
        POINT p = dragged;
        star.ConstrainHandle(&p, 0);
        EXPECT_EQ(p.x, held.x);
        EXPECT_EQ(p.y, held.y);
    }
    EXPECT_EQ(Star(308)->GetHandlePointerKind(0), 31);
}

TEST(KVStar, TheHandleSetsTheDepthOfTheInnerCorners)
{
    const std::unique_ptr<KVStar> starOwned = Star(308);
    KVStar& star = *starOwned;
    // At the middle every inner corner lies at the centre.
    star.ApplyHandle(POINT{500, 400}, 0);
    for (INT_PTR i = 1; i < star.m_outline.GetSize(); i += 2) {
        EXPECT_EQ(star.m_outline[i].x, 500) << i;
        EXPECT_EQ(star.m_outline[i].y, 400) << i;
    }
    // At the top edge they lie on the outer circle: a regular 2n-gon.
    star.ApplyHandle(POINT{500, 0}, 0);
    const double rx = 500, ry = 400;
    for (INT_PTR i = 0; i < star.m_outline.GetSize(); ++i) {
        // Dividing by the half width and half height turns the ellipse into a unit circle. The
        // tolerance covers whole-number coordinates: the tip (25, 277) gives 0.9025 + 0.0946 =
        // 0.997.
        const double dx = (star.m_outline[i].x - 500) / rx, dy = (star.m_outline[i].y - 400) / ry;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0, 0.01) << i;
    }
    EXPECT_TRUE(Same(Points(star.m_fillOutline), Points(star.m_outline)));
    EXPECT_THROW(star.ApplyHandle(POINT{0, 0}, 1), CInvalidArgException);
}

TEST(KVStar, AShapeWithoutItsHandleOrOfAnotherCodeBuildsNothing)
{
    const std::unique_ptr<KVStar> starOwned = Star(308);
    KVStar& star = *starOwned;
    // A stored star that lost its handle: painting rebuilds it, so it is left empty, not thrown.
    star.m_handles.RemoveAll();
    EXPECT_NO_THROW(star.BuildOutline());
    EXPECT_NO_THROW(star.BuildFillOutline());
    EXPECT_EQ(star.m_outline.GetSize(), 0);
    EXPECT_EQ(star.m_fillOutline.GetSize(), 0);
    const std::unique_ptr<KVStar> otherOwned = Star(308);
    KVStar& other = *otherOwned;
    other.m_shapeType = 313;  // an explosion belongs to the basic shapes
    // Drawing for a code that is no star is refused with an exception, so the null device context
    // does for this call.
    EXPECT_THROW(other.DrawHandleFeedback(nullptr, RECT{0, 0, 100, 100}, POINT{50, 20}, 0),
                 CInvalidArgException);
    // Building, in contrast, does not throw for the foreign code: it empties the ten corners left
    // from 308.
    other.BuildOutline();
    EXPECT_EQ(other.m_outline.GetSize(), 0);
}

}  // namespace
