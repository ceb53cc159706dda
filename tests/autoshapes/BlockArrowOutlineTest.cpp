// The outlines of the block arrows: the worked examples, the point count and closing of every
// code, and the symmetries between the forms of a family (a mirror or a turn of one form must be
// the other form), which a wrong sign or an x dimension in place of a y one would break.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/autoshapes/BlockArrowTestSupport.h"

using namespace blockarrow_test;

namespace {

// The arrow of the worked example: a right arrow across a 1000 x 800 rectangle.
std::unique_ptr<KVBlockArrow> WorkedExample(RECT rect)
{
    auto a = std::make_unique<KVBlockArrow>();
    a->m_shapeType = 500;
    a->SetRect(rect);
    for (POINT p : {POINT{1000, 400}, POINT{0, 400}, POINT{0, 0}, POINT{0, 0}})
        a->m_handles.Add(p);
    a->m_nHeadLengthX = 250;
    a->m_nHeadHalfWidthY = 400;
    a->m_nShaftHalfWidthY = 200;
    a->BuildOutline();
    return a;
}

std::vector<POINT> Moved(std::vector<POINT> v, LONG dx, LONG dy)
{
    for (POINT& p : v)
        p = {p.x + dx, p.y + dy};
    return v;
}

}  // namespace

TEST(BlockArrowOutline, TheWorkedExampleOfAPlainArrow)
{
    const std::vector<POINT> expected = {{750, 600}, {750, 800}, {1000, 400}, {750, 0},
                                         {750, 200}, {0, 200},   {0, 600}};
    for (POINT at : {POINT{0, 0}, POINT{3000, 2000}}) {
        auto a = WorkedExample({at.x, at.y, at.x + 1000, at.y + 800});
        EXPECT_EQ(Text(Points(a->m_outline)), Text(Moved(expected, at.x, at.y)));
        EXPECT_EQ(Kinds(a->m_outlineKinds), (std::vector<int>{6, 2, 2, 2, 2, 2, 1}));
        EXPECT_EQ(a->m_textRect.left, at.x);
        EXPECT_EQ(a->m_textRect.top, at.y + 200);
        EXPECT_EQ(a->m_textRect.right, at.x + 875);
        EXPECT_EQ(a->m_textRect.bottom, at.y + 600);
        a->BuildOutline();  // twice gives the same
        EXPECT_EQ(Text(Points(a->m_outline)), Text(Moved(expected, at.x, at.y)));
        EXPECT_EQ(a->m_fillOutline.GetSize(), 0) << "the second outline is not touched";
    }
}

TEST(BlockArrowOutline, ASideOfZeroLengthCollapsesOntoTheEdge)
{
    auto a = WorkedExample({100, 50, 100, 850});
    for (const POINT& p : Points(a->m_outline))
        EXPECT_EQ(p.x, 100);
    EXPECT_EQ(a->m_textRect.left, 100);
    EXPECT_EQ(a->m_textRect.right, 100);
    auto b = WorkedExample({100, 50, 1100, 50});
    for (const POINT& p : Points(b->m_outline))
        EXPECT_EQ(p.y, 50);
}

TEST(BlockArrowOutline, AReversedTextBoxIsPutInOrder)
{
    auto a = WorkedExample({0, 0, 1000, 800});
    a->m_handles[1] = POINT{1500, 400};  // the tail beyond the head
    a->BuildOutline();
    EXPECT_EQ(a->m_textRect.left, 875);
    EXPECT_EQ(a->m_textRect.right, 1500);
}

TEST(BlockArrowOutline, PointCountsAndClosingOfEveryCode)
{
    // Codes whose figure returns to its first point with a line instead of a close mark.
    const std::vector<LONG> endOnFirst = {542, 543, 544, 560, 561, 562, 563, 564, 565, 566, 567, 545, 546, 547};
    std::map<LONG, size_t> count;
    for (LONG c : {500, 501, 507, 508, 534, 554, 555, 556})
        count[c] = 7;
    for (LONG c : {527, 551, 552, 553, 541, 557, 558, 559})
        count[c] = 8;
    count[520] = count[549] = 11;
    count[548] = count[550] = 9;
    for (LONG c : {532, 533, 539, 540})
        count[c] = 11;
    count[601] = count[605] = 18;
    for (LONG c : {514, 515, 521, 522, 528, 529, 535, 536})
        count[c] = 9;
    for (LONG c : {506, 542, 543, 544, 560, 561, 562, 563})
        count[c] = 18;  // 12 listed points and three samples in each of the two corners
    for (LONG c : {502, 503, 509, 510, 516, 517, 523, 524, 504, 505, 511, 512, 518, 519, 525, 526})
        count[c] = 11;
    for (LONG c : {564, 565, 566, 567, 545, 546, 547})
        count[c] = 28;
    count[513] = 27;
    count[600] = count[604] = 10;
    for (LONG c : {602, 603, 606, 607, 616, 617, 620, 621})
        count[c] = 14;
    for (LONG c : {608, 609, 612, 613})
        count[c] = 12;
    for (LONG c : {610, 611, 614, 615})
        count[c] = 17;
    count[618] = 24;
    count[619] = 32;
    ASSERT_EQ(count.size(), 86u);  // all but the eight curved arrows
    for (const auto& [code, n] : count) {
        auto a = Arrow(code);
        const std::vector<POINT> pts = Points(a->m_outline);
        const std::vector<int> kinds = Kinds(a->m_outlineKinds);
        ASSERT_EQ(pts.size(), n) << code;
        ASSERT_EQ(kinds.size(), n) << code;
        EXPECT_EQ(kinds.front(), 6) << code;
        EXPECT_EQ(a->m_shadingOutline.GetSize(), 0) << code;
        const bool striped = code == 520 || code == 549 || code == 548 || code == 550;
        if (striped) {
            EXPECT_EQ(kinds.back(), 2) << code << ": the stripes are open figures";
        } else if (std::find(endOnFirst.begin(), endOnFirst.end(), code) != endOnFirst.end()) {
            EXPECT_EQ(kinds.back(), 2) << code;
            EXPECT_TRUE(Equal(pts.back(), pts.front())) << code;
        } else {
            EXPECT_EQ(kinds.back(), 1) << code;
        }
        // Only the rounded corners have curve points.
        const bool rounded = code == 506 || code == 513 || (code >= 542 && code <= 547) ||
                             (code >= 560 && code <= 567);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 4) > 0, rounded) << code;
        // One figure, but for the stripes.
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 6), striped ? (code == 520 || code == 549 ? 3 : 2) : 1) << code;
        // The second outline is the first, point for point and kind for kind.
        EXPECT_EQ(Text(Points(a->m_fillOutline)), Text(pts)) << code;
        EXPECT_EQ(Kinds(a->m_fillOutlineKinds), kinds) << code;
    }
}

TEST(BlockArrowOutline, EveryDefaultArrowLiesInsideItsRectangle)
{
    for (RECT r : {RECT{0, 0, 1000, 700}, RECT{0, 0, 2520, 2520}, RECT{400, 300, 3400, 1300}}) {
        for (LONG code : AllCodes()) {
            auto a = Arrow(code, r);
            ASSERT_GT(a->m_outline.GetSize(), 0) << code;
            for (const POINT& p : Points(a->m_outline)) {
                EXPECT_GE(p.x, r.left - 1) << code;
                EXPECT_LE(p.x, r.right + 1) << code;
                EXPECT_GE(p.y, r.top - 1) << code;
                EXPECT_LE(p.y, r.bottom + 1) << code;
            }
            for (const POINT& p : Points(a->m_fillOutline)) {
                EXPECT_GE(p.x, r.left - 1) << code;
                EXPECT_LE(p.x, r.right + 1) << code;
                EXPECT_GE(p.y, r.top - 1) << code;
                EXPECT_LE(p.y, r.bottom + 1) << code;
            }
            // The rectangle the handles give is the object's own.
            RECT bounds = {};
            a->CalcBoundsFromHandles(bounds);
            EXPECT_EQ(bounds.left, 0) << code;
            EXPECT_EQ(bounds.top, 0) << code;
            EXPECT_NEAR(bounds.right, r.right - r.left, 2) << code;
            EXPECT_NEAR(bounds.bottom, r.bottom - r.top, 2) << code;
        }
    }
}

namespace {
std::vector<POINT> Mirrored(std::vector<POINT> v, LONG w, LONG h, bool inX)
{
    for (POINT& p : v)
        p = inX ? POINT{w - p.x, p.y} : POINT{p.x, h - p.y};
    return v;
}

std::vector<POINT> Transposed(std::vector<POINT> v)
{
    for (POINT& p : v)
        p = {p.y, p.x};
    return v;
}

bool IsCurved(LONG code)
{
    return code == 530 || code == 531 || code == 537 || code == 538 || (code >= 568 && code <= 571);
}

// The points to compare: for the curved arrows only those that are not curve points, since
// the arcs of two mirrored bands are sampled from different starting angles.
std::vector<POINT> Compared(LONG code, const KVPointArray& points, const CByteArray& kinds)
{
    std::vector<POINT> v;
    for (INT_PTR i = 0; i < points.GetSize(); ++i)
        if (!IsCurved(code) || kinds[i] != KVTemplate::kKindCurve)
            v.push_back(points[i]);
    return v;
}

// The text box mirrored, put in order again.
RECT MirroredBox(const RECT& t, LONG w, LONG h, bool inX)
{
    return inX ? RECT{w - t.right, t.top, w - t.left, t.bottom} : RECT{t.left, h - t.bottom, t.right, h - t.top};
}

bool NearBox(const RECT& a, const RECT& b)
{
    return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 &&
           std::abs(a.right - b.right) <= 1 && std::abs(a.bottom - b.bottom) <= 1;
}
}  // namespace

TEST(BlockArrowOutline, MirroredFormsAreEachOthersMirrorImages)
{
    // A square whose defaults divide evenly, so that no halving rounds differently.
    const LONG W = 2520, H = 2520;
    struct Pair {
        LONG a, b;
        bool inX;
    };
    const std::vector<Pair> pairs = {
        {500, 507, true}, {520, 549, true}, {527, 552, true}, {534, 555, true}, {541, 558, true},
        {532, 539, true}, {501, 508, false}, {548, 550, false}, {551, 553, false}, {554, 556, false},
        {557, 559, false}, {533, 540, false}, {514, 521, true}, {514, 515, false}, {522, 515, true},
        {506, 543, true}, {506, 542, false}, {544, 542, true}, {528, 535, true}, {528, 529, false},
        {536, 529, true}, {560, 562, true}, {560, 561, false}, {563, 561, true}, {502, 509, true},
        {502, 503, false}, {510, 503, true}, {516, 523, true}, {516, 517, false}, {524, 517, true},
        {504, 511, true}, {504, 505, false}, {518, 525, true}, {518, 519, false},
        {526, 519, true}, {564, 566, true}, {564, 565, false}, {567, 565, true}, {513, 546, true},
        {513, 545, false}, {547, 545, true}, {602, 606, true}, {603, 607, false}, {616, 620, false},
        {617, 621, true}, {608, 612, true}, {608, 609, false}, {613, 609, true}, {610, 614, true},
        {611, 615, false}, {537, 570, false}, {538, 571, false}, {530, 568, true}, {531, 569, true}};
    for (const Pair& p : pairs) {
        auto a = Arrow(p.a, {0, 0, W, H});
        auto b = Arrow(p.b, {0, 0, W, H});
        const LONG tol = IsCurved(p.a) ? 2 : 1;
        const auto outline = [](const KVBlockArrow& x) { return Compared(x.GetShapeType(), x.m_outline, x.m_outlineKinds); };
        const auto fill = [](const KVBlockArrow& x) { return Compared(x.GetShapeType(), x.m_fillOutline, x.m_fillOutlineKinds); };
        const auto back = [](const KVBlockArrow& x) { return Compared(x.GetShapeType(), x.m_shadingOutline, x.m_shadingOutlineKinds); };
        EXPECT_TRUE(SamePointSet(Mirrored(outline(*a), W, H, p.inX), outline(*b), tol))
            << p.a << " / " << p.b << "\n" << Text(Mirrored(outline(*a), W, H, p.inX)) << "\n" << Text(outline(*b));
        EXPECT_TRUE(SamePointSet(Mirrored(fill(*a), W, H, p.inX), fill(*b), tol)) << p.a << " / " << p.b;
        // The back face of a curved arrow lies next to its tail, which the mirror moves to the
        // other side of the head: it has no mirror image.
        if (!IsCurved(p.a)) {
            EXPECT_TRUE(SamePointSet(Mirrored(back(*a), W, H, p.inX), back(*b), tol)) << p.a << " / " << p.b;
        }
        EXPECT_TRUE(NearBox(MirroredBox(a->m_textRect, W, H, p.inX), b->m_textRect)) << p.a << " / " << p.b << ": text boxes";
    }
}

TEST(BlockArrowOutline, TurnedFormsUseTheDimensionsOfTheirAxis)
{
    // Transposing x and y turns each form into another: an x dimension used where a y one is
    // meant breaks the match.
    const LONG W = 2520, H = 2520;
    const std::vector<std::pair<LONG, LONG>> pairs = {
        {500, 508}, {507, 501}, {527, 553}, {552, 551}, {534, 556}, {555, 554}, {541, 559},
        {558, 557}, {532, 540}, {539, 533}, {514, 528}, {515, 535}, {521, 529}, {522, 536},
        {506, 560}, {542, 562}, {543, 561}, {544, 563}, {502, 523}, {503, 516}, {509, 524},
        {510, 517}, {504, 519}, {505, 526}, {511, 518}, {564, 545}, {565, 547},
        {566, 513}, {567, 546}, {537, 530}, {570, 568}, {538, 531}, {571, 569}, {600, 604},
        {601, 605}, {602, 607}, {606, 603}, {616, 621}, {620, 617}, {608, 608}, {609, 612},
        {613, 613}, {610, 615}, {614, 611}, {618, 618}, {619, 619}};
    for (const auto& [x, y] : pairs) {
        auto a = Arrow(x, {0, 0, W, H});
        auto b = Arrow(y, {0, 0, W, H});
        const LONG tol = IsCurved(x) ? 2 : 1;
        const auto outline = [](const KVBlockArrow& s) { return Compared(s.GetShapeType(), s.m_outline, s.m_outlineKinds); };
        const auto fill = [](const KVBlockArrow& s) { return Compared(s.GetShapeType(), s.m_fillOutline, s.m_fillOutlineKinds); };
        EXPECT_TRUE(SamePointSet(Transposed(outline(*a)), outline(*b), tol))
            << x << " / " << y << "\n" << Text(Transposed(outline(*a))) << "\n" << Text(outline(*b));
        EXPECT_TRUE(SamePointSet(Transposed(fill(*a)), fill(*b), tol)) << x << " / " << y;
        // The text box of an L-turn arrow lies in its horizontal leg, that of a curved arrow
        // and of the L, T and cross shapes across the rectangle or in the horizontal bar: those
        // do not turn with the arrow.
        const bool lTurn = x == 506 || x == 514 || x == 515 || x == 521 || x == 522 || (x >= 542 && x <= 544);
        if (!lTurn && !IsCurved(x) && x < 608) {
            const RECT& t = a->m_textRect;
            EXPECT_TRUE(NearBox(RECT{t.top, t.left, t.bottom, t.right}, b->m_textRect)) << x << " / " << y << ": text boxes";
        }
    }
}

TEST(BlockArrowOutline, CurvedArrowsAreOpenBandsWithABackFace)
{
    for (LONG code : {530, 531, 537, 538, 568, 569, 570, 571}) {
        for (RECT r : {RECT{0, 0, 1000, 700}, RECT{0, 0, 700, 1000}}) {
            auto a = Arrow(code, r);
            const std::vector<POINT> pts = Points(a->m_outline);
            const std::vector<int> kinds = Kinds(a->m_outlineKinds);
            ASSERT_GT(pts.size(), 20u) << code;
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 6), 1) << code;
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 1), 0) << code << ": open stroke";
            // The arcs run on from the points around them: no jump between the samples.
            for (size_t i = 1; i < pts.size(); ++i) {
                if (kinds[i] == 4) {
                    EXPECT_LE(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y), 80.0)
                        << code << " point " << i << " " << Text({pts[i - 1], pts[i]});
                }
            }
            const std::vector<POINT> back = Points(a->m_shadingOutline);
            ASSERT_GT(back.size(), 4u) << code;
            EXPECT_TRUE(Equal(back.front(), back.back())) << code << ": the back face closes on itself";
            const std::vector<POINT> fill = Points(a->m_fillOutline);
            const std::vector<int> fillKinds = Kinds(a->m_fillOutlineKinds);
            EXPECT_TRUE(Equal(fill.front(), fill.back())) << code << ": the silhouette ends at the crossing";
            EXPECT_EQ(std::count(fillKinds.begin(), fillKinds.end(), 1), 0) << code;
            for (size_t i = 1; i < fill.size(); ++i) {
                if (fillKinds[i] == 4) {
                    EXPECT_LE(std::hypot(fill[i].x - fill[i - 1].x, fill[i].y - fill[i - 1].y), 80.0)
                        << code << " fill point " << i;
                }
            }
            const RECT& t = a->m_textRect;
            const LONG w = r.right - r.left, h = r.bottom - r.top;
            EXPECT_EQ(t.left, a->m_nShaftHalfWidthX);
            EXPECT_EQ(t.top, -a->m_nShaftHalfWidthY);
            EXPECT_EQ(t.right, w - a->m_nShaftHalfWidthX);
            EXPECT_EQ(t.bottom, h + a->m_nShaftHalfWidthY);
        }
    }
}

TEST(BlockArrowOutline, TheCurvedFillOutlinesOfTheWorkedExamples)
{
    // The crossing lies on the far point's line, e = 641 inside the band's half-ellipse: near
    // the top for the arch, near the bottom for the sag.
    auto a = Arrow(530);
    const std::vector<POINT> fill = Points(a->m_fillOutline);
    EXPECT_TRUE(Equal(fill.front(), POINT{437, 59})) << Text(fill);
    EXPECT_TRUE(Equal(fill.back(), POINT{437, 59}));
    auto b = Arrow(531);
    const std::vector<POINT> f2 = Points(b->m_fillOutline);
    EXPECT_TRUE(Equal(f2.front(), POINT{437, 641})) << Text(f2);
    EXPECT_TRUE(Equal(f2.back(), f2.front()));
    bool left = false, right = false;
    for (const POINT& p : f2) {
        left |= Equal(p, POINT{0, 0});
        right |= Equal(p, POINT{250, 0});
    }
    EXPECT_TRUE(left && right) << "the tail runs from (0, 0) to (250, 0)";
}
