#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/KVDShade.h"
#include "drawing/PenStrokeState.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/drawing/DrawingTestSupport.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

void TurnOn(KVDShade& shade, COLORREF color = kRed, int8_t pattern = 2)
{
    shade.SetValues(color, pattern, 0, 0, 1);
}

std::vector<GdiCall> Calls(HDC dc, const std::string& name)
{
    std::vector<GdiCall> out;
    for (const GdiCall& c : GetRecordedCalls(dc))
        if (c.name == name)
            out.push_back(c);
    return out;
}

// An unfilled box from (10, 10) to (40, 30), as a closed outline.
const POINT kBox[] = {{10, 10}, {40, 10}, {40, 30}, {10, 30}};
}  // namespace

TEST(KVDShadePaint, ShadowOffOrNoOutlinePaintsNothing)
{
    struct Case { DWORD on; int count; };
    for (auto [on, count] : std::initializer_list<Case>{{0, 4}, {1, 0}, {1, -4}}) {
        Canvas canvas(60, 60);
        CanvasDC cdc(canvas);
        KVDShade shade;
        TurnOn(shade);
        shade.shadowOn = on;
        const INT counts[1] = {count};
        shade.PaintShadow(&cdc.dc, kBox, counts, 1, KVDPen::kSolid, 3, TRUE, FALSE);
        shade.PaintOutlineShadow(&cdc.dc, kBox, count, KVDPen::kSolid, 3, TRUE, FALSE);
        EXPECT_EQ(canvas.CountNot(kWhite), 0) << on << " " << count;
    }
}

TEST(KVDShadePaint, MultiStrokePenGivesOneSolidStrokeOfItsRowCount)
{
    struct Case { LONG style; BOOL printing; LONG span; };
    for (auto [style, printing, span] : std::initializer_list<Case>{
             {KVDPen::kDouble, FALSE, 4}, {KVDPen::kTriple, FALSE, 6}, {KVDPen::kThickThin, FALSE, 5},
             {KVDPen::kDouble, TRUE, 16}, {KVDPen::kSolid, FALSE, 3}}) {
        Canvas canvas(60, 60);
        CanvasDC cdc(canvas, printing);
        StartRecording(canvas.dc);
        const DCState before = DCState::Of(canvas.dc);
        KVDShade shade;
        TurnOn(shade);
        shade.PaintOutlineShadow(&cdc.dc, kBox, 4, style, 3, TRUE, FALSE);
        ASSERT_EQ(Calls(canvas.dc, "Rectangle").size(), 4u) << style;
        EXPECT_EQ(canvas.At(25, 20), kRed) << "the outline is filled";
        EXPECT_EQ(canvas.At(25, 10 - span / 2), kRed) << style;
        EXPECT_EQ(canvas.At(25, 10 - span / 2 - 1), kWhite) << style;
        EXPECT_EQ(canvas.At(10 - span / 2, 20), kRed) << style;
        EXPECT_EQ(canvas.At(10 - span / 2 - 1, 20), kWhite) << style;
        // Half a width out, the odd pixel on the right and below.
        const int beyond = span - span / 2 - 1;
        EXPECT_EQ(canvas.At(25, 30 + beyond), kRed) << style;
        EXPECT_EQ(canvas.At(25, 30 + beyond + 1), kWhite) << style;
        EXPECT_EQ(canvas.At(40 + beyond, 20), kRed) << style;
        EXPECT_EQ(canvas.At(40 + beyond + 1, 20), kWhite) << style;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_TRUE(canvas.At(x, y) == kRed || canvas.At(x, y) == kWhite);
        EXPECT_TRUE(DCState::Of(canvas.dc) == before);
    }
}

TEST(KVDShadePaint, OnePixelLinesCastTheirShadowAtAnySlant)
{
    struct Case { POINT to; int pixels; };
    for (auto [to, pixels] : std::initializer_list<Case>{{{40, 10}, 30}, {{10, 40}, 30},
                                                         {{40, 40}, 30}}) {
        Canvas canvas(60, 60);
        CanvasDC cdc(canvas);
        KVDShade shade;
        TurnOn(shade);
        const POINT line[] = {{10, 10}, to};
        shade.PaintOutlineShadow(&cdc.dc, line, 2, KVDPen::kSolid, 1, FALSE, FALSE);
        EXPECT_GE(canvas.CountNot(kWhite), pixels - 1) << to.x << " " << to.y;
        EXPECT_LE(canvas.CountNot(kWhite), 2 * pixels) << to.x << " " << to.y;
    }
}

TEST(KVDShadePaint, PatternBelowTwoIsSolidLikeTwoAndOthersMixTheColours)
{
    auto paint = [](int8_t pattern) {
        auto canvas = std::make_unique<Canvas>(60, 60);
        CanvasDC cdc(*canvas);
        KVDShade shade;
        TurnOn(shade, kRed, pattern);
        shade.PaintOutlineShadow(&cdc.dc, kBox, 4, KVDPen::kNoLine, 3, TRUE, FALSE);
        return canvas;
    };
    const auto solid = paint(2);
    EXPECT_EQ(solid->At(20, 20), kRed);
    for (int8_t pattern : {int8_t(1), int8_t(0), int8_t(-5)}) {
        const auto other = paint(pattern);
        EXPECT_TRUE(other->Image() == solid->Image()) << int(pattern);
    }
    // Pattern 5 is a checkerboard: the 0 bits in the shadow colour, the 1 bits in the
    // context's background colour.
    const auto checker = paint(5);
    EXPECT_NE(checker->At(20, 20), checker->At(21, 20));
    EXPECT_EQ(checker->At(20, 20), checker->At(21, 21));
    EXPECT_TRUE(checker->At(20, 20) == kRed || checker->At(21, 20) == kRed);
}

TEST(KVDShadePaint, OffsetsMoveTheWholeShadow)
{
    auto ink = [](SHORT dx, SHORT dy, LONG style) {
        Canvas canvas(80, 80);
        CanvasDC cdc(canvas);
        KVDShade shade;
        TurnOn(shade);
        shade.offsetX = dx;
        shade.offsetY = dy;
        shade.PaintOutlineShadow(&cdc.dc, kBox, 4, style, 4, TRUE, FALSE);
        return canvas.Ink();
    };
    for (LONG style : {KVDPen::kNoLine, KVDPen::kSolid, KVDPen::kDash}) {
        const QRect still = ink(0, 0, style);
        EXPECT_FALSE(still.isEmpty());
        EXPECT_EQ(ink(5, 5, style), still.translated(5, 5)) << style;
        EXPECT_EQ(ink(-3, 7, style), still.translated(-3, 7)) << style;
    }
}

TEST(KVDShadePaint, EveryPartIsFilledAndStroked)
{
    Canvas canvas(100, 60);
    CanvasDC cdc(canvas);
    KVDShade shade;
    TurnOn(shade);
    const POINT points[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30},
                            {60, 10}, {90, 10}, {90, 40}};
    const INT counts[] = {4, 3};
    shade.PaintShadow(&cdc.dc, points, counts, 2, KVDPen::kSolid, 4, FALSE, FALSE);
    EXPECT_EQ(canvas.At(20, 20), kRed);
    EXPECT_EQ(canvas.At(85, 15), kRed);
    EXPECT_EQ(canvas.At(20, 9), kRed);   // the first part's outline, half a width out
    EXPECT_EQ(canvas.At(75, 9), kRed);   // the second part's
    EXPECT_EQ(canvas.At(45, 20), kWhite);
}

TEST(KVDShadePaint, JoinsAreMitredUnlessNearlyFolded)
{
    struct Case { const char* what; POINT next; int mitres, bevels; };
    for (const Case& c : std::initializer_list<Case>{{"right angle", {40, 60}, 1, 0},
                                                     {"straight on", {70, 20}, 1, 0},
                                                     {"folded back", {10, 22}, 0, 1}}) {
        Canvas canvas(80, 80);
        CanvasDC cdc(canvas);
        StartRecording(canvas.dc);
        KVDShade shade;
        shade.halfWidth = 5;
        shade.outlineStyle = KVDPen::kSolid;
        shade.outlineWidth = 10;
        const POINT points[] = {{10, 20}, {40, 20}, c.next};
        shade.DrawOutlinePolyline(&cdc.dc, points, 3);
        int six = 0, four = 0;
        for (const GdiCall& p : Calls(canvas.dc, "Polygon")) {
            six += p.args[0] == 6;
            four += p.args[0] == 4;
        }
        EXPECT_EQ(six, c.mitres) << c.what;
        // Level and upright segments are rectangles; only the folded one is a turned polygon.
        const int turned = c.bevels;
        EXPECT_EQ(four, c.bevels + turned) << c.what;
    }
}

TEST(KVDShadePaint, DashedOutlineRunsAreCountedInPixelSteps)
{
    Canvas canvas(40, 20);
    CanvasDC cdc(canvas);
    KVDShade shade;
    TurnOn(shade);
    const POINT line[] = {{10, 10}, {30, 10}};
    shade.PaintOutlineShadow(&cdc.dc, line, 2, KVDPen::kDash, 2, FALSE, FALSE);
    // Two units on, two off, one step a unit; the first step counts 1. The dash still open at
    // the end is drawn up to the last point.
    for (int y : {9, 10}) {
        std::string row;
        for (int x = 10; x <= 30; ++x)
            row += canvas.At(x, y) == kRed ? '#' : '.';
        EXPECT_EQ(row, "#..##..##..##..##..#.") << y;
    }
    EXPECT_EQ(canvas.Ink(), QRect(10, 9, 20, 2));
}

// The shadow of a dashed outline far wider than the device draws only the dashes that cross it,
// as a device large enough shows them; level dashes are rectangles, slanted ones polygons.
TEST(KVDShadePaint, DashesOfAShadowWiderThanTheDeviceAreDrawnOnlyWhereTheyCrossIt)
{
    for (const POINT end : {POINT{2400, 20}, POINT{2400, 44}}) {
        const POINT line[] = {{3, 20}, end};
        Canvas whole(2410, 64), small(64, 64);
        CanvasDC wholeDC(whole), smallDC(small);
        StartRecording(small.dc);
        KVDShade shade;
        TurnOn(shade);
        shade.PaintOutlineShadow(&wholeDC.dc, line, 2, KVDPen::kDash, 4001, FALSE, FALSE);
        shade.PaintOutlineShadow(&smallDC.dc, line, 2, KVDPen::kDash, 4001, FALSE, FALSE);
        EXPECT_TRUE(whole.Image().copy(0, 0, 64, 64) == small.Image()) << end.y;
        EXPECT_GT(small.CountNot(), 0) << end.y;
        // The stroke has some 600 dashes.
        EXPECT_LT(Calls(small.dc, "Polygon").size() + Calls(small.dc, "Rectangle").size(), 40u) << end.y;
    }
}

// A solid shadow's outline fill and its discs of width lead + trail drawn one by one.
QImage ShadowOneByOne(int width, int height, const POINT* outline, int count,
                      const std::vector<POINT>& centres, LONG lead, LONG trail)
{
    Canvas canvas(width, height);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Polygon(canvas.dc, outline, count);
    for (const POINT& p : centres)
        Ellipse(canvas.dc, p.x - lead, p.y - lead, p.x + trail, p.y + trail);
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(brush);
    return canvas.Image();
}

TEST(KVDShadePaint, DashedCurveCountsStepsAlongTheWholeCurve)
{
    Canvas canvas(60, 30);
    CanvasDC cdc(canvas);
    KVDShade shade;
    TurnOn(shade, kRed, 1);
    std::vector<POINT> curve;
    for (int x = 0; x <= 24; x += 3)
        curve.push_back({x + 10, 10});
    shade.PaintOutlineShadow(&cdc.dc, curve.data(), static_cast<int>(curve.size()),
                             KVDPen::kDash, 4, FALSE, TRUE);
    // Dash units of one step, two on and two off; the first step counts 1: discs 4 wide at
    // these steps.
    std::vector<POINT> discs;
    for (int step : {0, 3, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23})
        discs.push_back({10 + step, 10});
    EXPECT_TRUE(canvas.Image() == ShadowOneByOne(60, 30, curve.data(), static_cast<int>(curve.size()),
                                                 discs, 2, 2));
    EXPECT_GT(canvas.CountNot(), 0);
}

TEST(KVDShadePaint, SolidCurveAndRingPutADiscOnEveryStep)
{
    const POINT ring[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    // A disc at every step of the three sides, and of the closing side for a ring.
    std::vector<POINT> open;
    for (int i = 0; i < 10; ++i)
        open.push_back({10 + i, 10});
    for (int i = 0; i < 10; ++i)
        open.push_back({20, 10 + i});
    for (int i = 0; i < 10; ++i)
        open.push_back({20 - i, 20});
    std::vector<POINT> closed;
    for (int i = 0; i < 10; ++i)
        closed.push_back({10, 20 - i});
    closed.insert(closed.end(), open.begin(), open.end());
    struct Case { BOOL closed; const std::vector<POINT>* discs; };
    for (auto [isClosed, discs] : std::initializer_list<Case>{{FALSE, &open}, {TRUE, &closed}}) {
        Canvas canvas(40, 40);
        CanvasDC cdc(canvas);
        KVDShade shade;
        TurnOn(shade, kRed, 1);
        shade.PaintOutlineShadow(&cdc.dc, ring, 4, KVDPen::kSolid, 3, isClosed, TRUE);
        EXPECT_TRUE(canvas.Image() == ShadowOneByOne(40, 40, ring, 4, *discs, 1, 2)) << isClosed;
    }
}

// Dashed runs of a shadow outline far longer than any device: every step is counted, so that
// later dashes fall where they would, but only the stretches near the device are visited
// (stepping each of a billion steps took minutes). The dashes and dashed discs the device shows
// are those of a short run through it that starts with the same count.
TEST(KVDShadePaint, DashedRunsABillionStepsLongCountEveryStepAndShowTheirDashesInPlace)
{
    constexpr LONG kHalf = 1 << 29;
    struct Case { POINT p, q; POINT shortP, shortQ; };
    // The short runs start some 40 pixels before the device, with the count the long ones have
    // there; the last case lies wholly off the device.
    for (auto [p, q, shortP, shortQ] : std::initializer_list<Case>{
             {{-kHalf, 30}, {kHalf, 30}, {-40, 30}, {110, 30}},
             {{30, -kHalf}, {30, kHalf}, {30, -40}, {30, 110}},
             {{-kHalf, 100000}, {kHalf, 100000}, {-40, 100000}, {110, 100000}}}) {
        KVDShade shade;
        shade.outlineStyle = KVDPen::kDashDot;
        shade.outlineWidth = 3;
        shade.halfWidth = 1;
        shade.oddWidth = 1;
        shade.dashStep = 2;
        struct Run { POINT p, q; LONG counter; };
        const Run runs[2] = {{p, q, 5}, {shortP, shortQ, 5 + RunSteps(p, shortP)}};
        std::unique_ptr<Canvas> dashes[2], dots[2];
        for (int k = 0; k < 2; ++k) {
            const auto [from, to, counter] = runs[k];
            dashes[k] = std::make_unique<Canvas>(64, 64);
            dots[k] = std::make_unique<Canvas>(64, 64);
            StartRecording(dashes[k]->dc);
            CanvasDC dashesDC(*dashes[k]), dotsDC(*dots[k]);
            for (CDC* dc : {&dashesDC.dc, &dotsDC.dc}) {
                dc->SelectObject(GetStockObject(BLACK_BRUSH));
                dc->SelectObject(GetStockObject(NULL_PEN));
            }
            KVDPen::DashRunState state;
            state.counter = counter;
            shade.StepDashRuns(&dashesDC.dc, from, to, &state);
            if (state.open && k == 1)
                shade.DrawThickSegment(&dashesDC.dc, state.start, to);  // as the stroke ends it
            EXPECT_EQ(state.counter - counter, RunSteps(from, to)) << p.y;

            KVDiscChain discs(1, 2);
            discs.KeepWithin(&dotsDC.dc);
            LONG dotCounter = counter;
            shade.AddDashedDotRun(discs, from, to, &dotCounter);
            EXPECT_EQ(dotCounter - counter, RunSteps(from, to)) << p.y;
            EXPECT_LE(discs.Count(), 100u) << p.y;
            discs.Paint(&dotsDC.dc);
        }
        EXPECT_TRUE(dashes[0]->Image() == dashes[1]->Image()) << p.y;
        EXPECT_TRUE(dots[0]->Image() == dots[1]->Image()) << p.y;
        EXPECT_EQ(dashes[0]->CountNot() > 0 && dots[0]->CountNot() > 0, p.y != 100000) << p.y;
        EXPECT_LT(Calls(dashes[0]->dc, "Rectangle").size() + Calls(dashes[0]->dc, "Polygon").size(), 40u) << p.y;
    }
}
