// The callouts: the body over the text box, the tip written into the outlines at its index, and
// the tip drag that grows the rectangle round body and tip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "platform/base/Exceptions.h"
#include "tests/autoshapes/ShapeTestSupport.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace shapetest;

namespace {
// Checks the callouts of KVTag, whose outline consists of a body over the text box and a tip held
// as handle 0. The tip is also a point of the stroke outline, and m_tipIndex says which one, so
// handle, index and outline have to agree after building, dragging, resizing and loading. Wedge
// callouts take the tip into both stroke and fill, while line callouts stroke a leader to it and
// fill only the body. The tests create a shape, put it through one of these steps and compare the
// members.
constexpr RECT kRect = {0, 0, 1000, 800};

std::unique_ptr<KVTag> Callout(LONG code, RECT rect = kRect)
{
    return Make<KVTag>(code, rect);
}

// The body keeps the upper three quarters of the height, 600 of 800, and leaves the rest to the
// tip. The wedge opens in the bottom edge between 4/9 and 5/9 of the width, at 444 and 555, and
// the tip stands between those two points at index 3.
TEST(KVTag, WedgeCalloutOfTheWorkedExample)
{
    const auto c = Callout(400);
    EXPECT_TRUE(SameRect(c->m_textRect, {0, 0, 1000, 600}));
    ASSERT_EQ(c->m_handles.GetSize(), 1);
    EXPECT_EQ(c->m_handles[0].x, 444);
    EXPECT_EQ(c->m_handles[0].y, 800);
    const std::vector<POINT> expected = {{0, 0}, {0, 600}, {444, 600}, {444, 800}, {555, 600}, {1000, 600}, {1000, 0}};
    EXPECT_TRUE(Same(Points(c->m_outline), expected)) << Text(Points(c->m_outline));
    EXPECT_EQ(Kinds(c->m_outlineKinds), "MLLLLLZ");
    EXPECT_EQ(c->m_tipIndex, 3);
    EXPECT_TRUE(Same(Points(c->m_fillOutline), expected));
    EXPECT_EQ(c->m_connectionCount, 0);
    EXPECT_EQ(c->m_shadingOutline.GetSize(), 0);
}

TEST(KVTag, LineCalloutsFillOnlyTheirBody)
{
    const auto c = Callout(402);
    EXPECT_EQ(c->m_handles[0].x, 500);
    EXPECT_EQ(c->m_handles[0].y, 800);
    EXPECT_TRUE(Same(Points(c->m_outline), {{0, 0}, {0, 600}, {1000, 600}, {1000, 0}, {500, 600}, {500, 800}}))
        << Text(Points(c->m_outline));
    // The body closes before the leader starts as a figure of its own, so the line to the tip
    // encloses no area.
    EXPECT_EQ(Kinds(c->m_outlineKinds), "MLLZML");
    EXPECT_TRUE(Same(Points(c->m_fillOutline), {{0, 0}, {0, 600}, {1000, 600}, {1000, 0}}));
    const auto left = Callout(413);
    // Here the body gives up the left quarter of the width and not the bottom, so the tip's
    // default place is the lower left corner of the whole rectangle.
    EXPECT_TRUE(SameRect(left->m_textRect, {250, 0, 1000, 800})) << Text(left->m_textRect);
    EXPECT_EQ(left->m_handles[0].x, 0);
    EXPECT_EQ(left->m_handles[0].y, 800);
}

TEST(KVTag, EveryCodeWritesItsTipAtItsIndex)
{
    struct Case {
        LONG code, tip;
        INT_PTR stroke;
    };
    // In the rows up to 436 the outline goes on after the tip, back to the body. From 402 on the
    // tip is the last point, so the stroke count is the index plus one.
    for (const Case& c : std::initializer_list<Case>{
             {400, 3, 7},   {401, 4, 7},   {406, 5, 7},   {407, 2, 7},   {424, 11, 23}, {425, 16, 23},
             {430, 21, 23}, {431, 6, 23},  {426, 24, 26}, {427, 24, 26}, {432, 24, 26}, {433, 24, 26},
             {436, 25, 27}, {402, 5, 6},   {403, 5, 6},   {404, 3, 4},   {405, 3, 4},   {408, 5, 6},
             {409, 5, 6},   {410, 3, 4},   {411, 3, 4},   {412, 5, 6},   {413, 6, 7},   {414, 6, 7},
             {415, 8, 9},   {416, 2, 3},   {417, 4, 5},   {418, 5, 6},   {419, 7, 8},   {420, 7, 8},
             {421, 9, 10},  {422, 3, 4},   {423, 5, 6},   {428, 1, 2},   {429, 2, 3},   {434, 1, 2},
             {435, 3, 4}}) {
        const auto s = Callout(c.code);
        EXPECT_EQ(s->m_tipIndex, c.tip) << c.code;
        ASSERT_EQ(s->m_outline.GetSize(), c.stroke) << c.code;
        EXPECT_EQ(s->m_outline[c.tip].x, s->m_handles[0].x) << c.code;
        EXPECT_EQ(s->m_outline[c.tip].y, s->m_handles[0].y) << c.code;
        // Kind 2 makes the tip the end of a line. Were it a move, the drawn line would not reach
        // it.
        EXPECT_EQ(s->m_outlineKinds[c.tip], 2) << c.code;
        // The default tip lies on the edge of the rectangle that the text box gave up.
        const POINT t = s->m_handles[0];
        EXPECT_TRUE(std::abs(t.x) <= 1 || std::abs(t.x - 1000) <= 1 || std::abs(t.y) <= 1 || std::abs(t.y - 800) <= 1) << c.code << " " << t.x << "," << t.y;
        if (KVTag::IsWedge(c.code))
            EXPECT_TRUE(Same(Points(s->m_fillOutline), Points(s->m_outline))) << c.code;
        else
            EXPECT_EQ(Kinds(s->m_fillOutlineKinds), "MLLZ") << c.code;
    }
}

// The circle begins 7.5 degrees to the right of its lowest point: 450 + 450 * 0.1305 = 508 and 450
// + 446 = 896. Its 24 points leave the gap open, the line to the tip is point 24, and point 25
// returns to the start to close the figure.
TEST(KVTag, EllipseCalloutLeavesThroughAGap)
{
    const auto c = Callout(426, {0, 0, 900, 1200});
    EXPECT_TRUE(SameRect(c->m_textRect, {0, 0, 900, 900}));
    EXPECT_EQ(c->m_tipIndex, 24);
    EXPECT_EQ(Kinds(c->m_outlineKinds), "M" + std::string(23, 'C') + "LZ");
    EXPECT_EQ(c->m_outline[25].x, c->m_outline[0].x);
    EXPECT_EQ(c->m_outline[25].y, c->m_outline[0].y);
    EXPECT_EQ(c->m_outline[0].x, 508);
    EXPECT_EQ(c->m_outline[0].y, 896);
}

// The new rectangle is the union of the body and the pointer, here 0, -100, 1200, 600, moved back
// so that its upper left corner is at zero. That shifts the body down by 100 without scaling it.
// The old tip at y = 800 no longer counts, so the bottom is 700.
TEST(KVTag, DraggingTheTipGrowsTheRectangleRoundBodyAndTip)
{
    auto c = Callout(400);
    const std::vector<POINT> before = Points(c->m_outline);
    c->ApplyHandle({1200, -100}, 0);
    EXPECT_TRUE(SameRect(c->m_rect, {0, 0, 1200, 700})) << Text(c->m_rect);
    EXPECT_TRUE(SameRect(c->m_textRect, {0, 100, 1000, 700})) << Text(c->m_textRect);
    for (size_t i = 0; i < before.size(); ++i) {
        const POINT expected = i == 3 ? POINT{1200, 0} : POINT{before[i].x, before[i].y + 100};
        EXPECT_EQ(c->m_outline[static_cast<INT_PTR>(i)].x, expected.x) << i;
        EXPECT_EQ(c->m_outline[static_cast<INT_PTR>(i)].y, expected.y) << i;
    }
    EXPECT_EQ(c->m_fillOutline[3].x, 1200);
    EXPECT_EQ(c->m_fillOutline[3].y, 0);
    EXPECT_EQ(c->m_handles[0].y, 0);

    auto line = Callout(413);
    const std::vector<POINT> fillBefore = Points(line->m_fillOutline);
    line->ApplyHandle({1200, -100}, 0);
    // The rectangle now starts at the text box's left, 250.
    EXPECT_EQ(line->m_outline[6].x, 950);
    EXPECT_EQ(line->m_outline[6].y, 0);
    for (size_t i = 0; i < fillBefore.size(); ++i)
        EXPECT_EQ(line->m_fillOutline[static_cast<INT_PTR>(i)].y, fillBefore[i].y + 100) << i;

    KVTag broken;
    // Writing the code directly builds nothing, so there is neither a handle nor an outline point
    // to move, and the drag must be refused.
    broken.m_shapeType = 400;
    EXPECT_THROW(broken.ApplyHandle({0, 0}, 0), CInvalidArgException);
}

TEST(KVTag, AResizeScalesBodyAndTipAndANewCodeRebuildsTheTip)
{
    auto c = Callout(400);
    c->SetBounds({0, 0, 2000, 1600}, FALSE);
    EXPECT_TRUE(SameRect(c->m_textRect, {0, 0, 2000, 1200}));
    EXPECT_EQ(c->m_outline[3].x, 888);
    EXPECT_EQ(c->m_outline[3].y, 1600);
    // A new code discards the scaled tip and index and takes its own defaults, for 402 index 5 at
    // half the width and the full height.
    c->SetShapeType(402, TRUE);
    EXPECT_EQ(c->m_tipIndex, 5);
    EXPECT_EQ(c->m_handles[0].x, 1000);
    EXPECT_EQ(c->m_handles[0].y, 1600);
}

TEST(KVTag, TheDragPreviewRunsFromTheBodyToThePointer)
{
    // One twip a pixel: the tracker's device scale.
    struct Case {
        LONG code;
        std::vector<POINT> inked, clear;
    };
    // The inked points are the middles of the expected lines. For 400 the wedge leaves the body at
    // 44 and 55 on y = 60, so halfway to the pointer at 90, 75 lie 67, 67 and 72, 67. The leader
    // of 402 starts at x = 50 and passes 70, 67.
    for (const Case& c : std::initializer_list<Case>{
             // A wedge from the point before the tip to the pointer and on to the point after it.
             {400, {{67, 67}, {72, 67}}, {{20, 70}}},
             // A leader from the point before the tip to the pointer only.
             {402, {{70, 67}}, {{20, 70}}}}) {
        auto shape = Callout(c.code, {0, 0, 100, 80});
        shape->SetDeviceScale(1440, 1440, 100);
        Canvas canvas(120, 100);
        CanvasDC cdc(canvas);
        shape->DrawHandleFeedback(&cdc.dc, RECT{0, 0, 100, 80}, POINT{90, 75}, 0);
        // A pixel counts as inked if it or one of its eight neighbours is black, which allows for
        // rounding in drawing the line. The two wedge sides are five pixels apart here, so one
        // cannot pass for the other.
        auto dark = [&](POINT q) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (canvas.At(q.x + dx, q.y + dy) == RGB(0, 0, 0))
                        return true;
            return false;
        };
        for (const POINT& q : c.inked)
            EXPECT_TRUE(dark(q)) << c.code << " at " << q.x << "," << q.y;
        for (const POINT& q : c.clear)
            EXPECT_FALSE(dark(q)) << c.code << " at " << q.x << "," << q.y;
    }
}

TEST(KVTag, ACalloutWithoutItsTipBuildsNothing)
{
    auto c = Callout(424);
    // The outline depends on the tip handle. Without it both builders must leave empty outlines
    // behind and not the points of the earlier build.
    c->m_handles.RemoveAll();
    EXPECT_NO_THROW(c->BuildOutline());
    EXPECT_NO_THROW(c->BuildFillOutline());
    EXPECT_EQ(c->m_outline.GetSize(), 0);
    EXPECT_EQ(c->m_fillOutline.GetSize(), 0);
    c->m_tipIndex = 400;
    EXPECT_THROW(c->DrawHandleFeedback(nullptr, {0, 0, 100, 100}, {5, 5}, 0), CInvalidArgException);
}

TEST(KVTag, TheClassRecordHoldsTheTipIndex)
{
    const auto c = Callout(431);
    KVTag loaded;
    const auto bytes = textmodel_test::Stored([&](CArchive& ar) { c->Serialize(ar); });
    KVTemplate base;
    const auto baseBytes = textmodel_test::Stored([&](CArchive& ar) { base.Serialize(ar); });
    KVTag plain;
    // The size is compared with the base record because the class adds a fixed amount to it, 12 +
    // 20 + 1 bytes.
    EXPECT_EQ(textmodel_test::Stored([&](CArchive& ar) { plain.Serialize(ar); }).size(), baseBytes.size() + 12 + 20 + 1);
    textmodel_test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_tipIndex, 6);
    EXPECT_TRUE(Same(Points(loaded.m_outline), Points(c->m_outline)));
}

// Each code is stored with an index that is negative, zero or far past the end, and the loaded
// shape must still take a preview and a drag.
TEST(KVTag, AStoredTipIndexOutsideTheOutlinesIsBroughtIntoThemWhenRead)
{
    // A damaged file's tip index: the tip drag that follows neither throws nor reads outside.
    for (LONG code = 400; code <= 436; ++code)
        for (LONG damaged : {-5L, 0L, 9999L}) {
            auto c = Callout(code);
            c->m_tipIndex = damaged;
            const auto bytes = textmodel_test::Stored([&](CArchive& ar) { c->Serialize(ar); });
            KVTag loaded;
            textmodel_test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
            ASSERT_TRUE(loaded.CanDragHandle(0)) << code << " " << damaged;
            // Index 0 is excluded because the preview starts at the point before the tip. The
            // lower limit cannot be higher, since codes 428 and 434 have their tip at 1.
            EXPECT_GE(loaded.m_tipIndex, 1);
            EXPECT_LT(loaded.m_tipIndex, loaded.m_outline.GetSize());
            EXPECT_NO_THROW(loaded.DrawHandleFeedback(nullptr, RECT{0, 0, 100, 80}, POINT{5, 5}, 0));
            EXPECT_NO_THROW(loaded.ApplyHandle(POINT{-200, 900}, 0));
            EXPECT_FALSE(loaded.CanDragHandle(1)) << "a callout has one handle, its tip";
        }
    // An index that was right is read as it was.
    const auto c = Callout(431);
    const auto bytes = textmodel_test::Stored([&](CArchive& ar) { c->Serialize(ar); });
    KVTag loaded;
    textmodel_test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_tipIndex, c->m_tipIndex);
}
}  // namespace
