#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/KVDPen.h"
#include "drawing/DrawGeometry.h"
#include "drawing/PenStrokeState.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/drawing/DrawingTestSupport.h"

namespace {
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

void SetUpPen(KVDPen& pen, LONG style, LONG width)
{
    pen.style = style;
    pen.width = width;
    pen.pattern = 2;
    pen.foreColor = kBlack;
    pen.UpdateWidthMetrics();
}

int CountCalls(HDC dc, const std::string& name, int64_t firstArg = -1)
{
    int n = 0;
    for (const GdiCall& c : GetRecordedCalls(dc))
        n += c.name == name && (firstArg < 0 || (!c.args.empty() && c.args[0] == firstArg));
    return n;
}

// The painted x positions along row y from x0 to x1.
std::string Row(const Canvas& canvas, int y, int x0, int x1)
{
    std::string s;
    for (int x = x0; x <= x1; ++x)
        s += canvas.At(x, y) == kWhite ? '.' : '#';
    return s;
}

// The painted y positions along column x from y0 to y1.
std::string Column(const Canvas& canvas, int x, int y0, int y1)
{
    std::string s;
    for (int y = y0; y <= y1; ++y)
        s += canvas.At(x, y) == kWhite ? '.' : '#';
    return s;
}

using Stroke = void (KVDPen::*)(CDC*, const POINT*, int);
}  // namespace

TEST(KVDPenStrokes, ThinSolidPenUsesPlatformLinesOnly)
{
    const POINT points[] = {{5, 5}, {30, 5}, {30, 20}};
    for (Stroke stroke : {&KVDPen::DrawSolidPolyline, &KVDPen::DrawSolidCurve,
                          &KVDPen::DrawSolidPolygon}) {
        Canvas canvas(40, 40);
        CanvasDC cdc(canvas);
        StartRecording(canvas.dc);
        const DCState before = DCState::Of(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kSolid, 1);
        (pen.*stroke)(&cdc.dc, points, 3);
        EXPECT_EQ(CountCalls(canvas.dc, "Ellipse"), 0);
        EXPECT_EQ(CountCalls(canvas.dc, "Polygon") + CountCalls(canvas.dc, "LineTo") +
                      CountCalls(canvas.dc, "Polyline"),
                  stroke == &KVDPen::DrawSolidPolyline ? 2 : 1);
        EXPECT_EQ(canvas.At(15, 5), kBlack);
        EXPECT_EQ(canvas.At(20, 15), kWhite);  // a polygon of a thin pen is not filled
        EXPECT_TRUE(DCState::Of(canvas.dc) == before);
    }
}

TEST(KVDPenStrokes, ThickSegmentIsARectangleAboutItsCentreLine)
{
    struct Case { LONG width; const char* column; };
    // Column x = 15 from y = 3 to 17 of a line at y = 10: h above, h + g below.
    for (auto [width, column] : std::initializer_list<Case>{{6, "....#######...."},
                                                            {5, ".....######...."},
                                                            {2, "......###......"}}) {
        Canvas canvas(30, 30);
        CanvasDC cdc(canvas);
        StartRecording(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kSolid, width);
        const POINT points[] = {{10, 10}, {20, 10}};
        pen.DrawSolidPolyline(&cdc.dc, points, 2);
        EXPECT_EQ(Column(canvas, 15, 3, 17), column) << width;
        const std::vector<GdiCall> calls = GetRecordedCalls(canvas.dc);
        ASSERT_EQ(CountCalls(canvas.dc, "Polygon"), 1);
        for (const GdiCall& c : calls) {
            if (c.name == "Polygon" && width == 6) {
                EXPECT_EQ(c.args, (std::vector<int64_t>{4, 10, 7, 10, 13}));
            }
        }
    }
}

TEST(KVDPenStrokes, CornersAreMitredOrBevelledByTheirTurn)
{
    struct Case { const char* what; POINT next; int mitres, bevels; };
    const Case cases[] = {
        {"right angle", {40, 60}, 1, 0},
        {"folded back", {10, 22}, 0, 1},
        {"nearly straight", {70, 28}, 0, 1},
    };
    for (const Case& c : cases) {
        Canvas canvas(80, 80);
        CanvasDC cdc(canvas);
        StartRecording(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kSolid, 10);
        const POINT points[] = {{10, 20}, {40, 20}, {40, 20}, c.next};  // a repeated vertex
        pen.DrawSolidPolyline(&cdc.dc, points, 4);
        EXPECT_EQ(CountCalls(canvas.dc, "Polygon", 6), c.mitres) << c.what;
        // Three segments (one of them empty) and the bevel.
        EXPECT_EQ(CountCalls(canvas.dc, "Polygon", 4), 3 + c.bevels) << c.what;
    }
    // The mitre fills the outer corner square.
    Canvas canvas(80, 80);
    CanvasDC cdc(canvas);
    KVDPen pen;
    SetUpPen(pen, KVDPen::kSolid, 10);
    const POINT points[] = {{10, 20}, {40, 20}, {40, 60}};
    pen.DrawSolidPolyline(&cdc.dc, points, 3);
    EXPECT_EQ(canvas.At(44, 16), kBlack);
    EXPECT_EQ(canvas.At(47, 13), kWhite);
}

TEST(KVDPenStrokes, DashesStartShortAndThenAlternateSixSteps)
{
    // A one-pixel style-2 pen steps 3 pixels per dash unit; units 0 and 1 of every 4 are on.
    const POINT points[] = {{0, 5}, {36, 5}};
    for (Stroke stroke : {&KVDPen::DrawDashedPolyline, &KVDPen::DrawDashedCurve}) {
        Canvas canvas(40, 10);
        CanvasDC cdc(canvas);
        const DCState before = DCState::Of(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kDash, 1);
        ASSERT_EQ(pen.dashStep, 3);
        (pen.*stroke)(&cdc.dc, points, 2);
        EXPECT_EQ(Row(canvas, 5, 0, 36), "#####......######......######......#.");
        EXPECT_TRUE(DCState::Of(canvas.dc) == before);
    }
}

TEST(KVDPenStrokes, DashRunsOnAcrossACornerWithItsJoin)
{
    Canvas canvas(60, 60);
    CanvasDC cdc(canvas);
    StartRecording(canvas.dc);
    KVDPen pen;
    SetUpPen(pen, KVDPen::kDash, 6);  // dash step 6: the first 11 steps are on
    const POINT points[] = {{14, 10}, {20, 10}, {20, 40}};
    pen.DrawDashedPolyline(&cdc.dc, points, 3);
    EXPECT_EQ(CountCalls(canvas.dc, "Polygon", 6), 1);
    EXPECT_EQ(canvas.At(22, 8), kBlack);    // the mitre outside the corner
    EXPECT_EQ(canvas.At(20, 13), kBlack);   // the same dash after the corner
    EXPECT_EQ(canvas.At(20, 22), kWhite);   // then a gap
    EXPECT_EQ(canvas.At(20, 35), kBlack);   // and the next dash
}

// A dashed stroke far longer than the device still counts every step, so the dashes it shows fall
// where a device large enough for all of it shows them; those wholly off the device are not drawn
// (one call each made a stored shape run out of memory).
TEST(KVDPenStrokes, DashesBeyondTheDeviceAreCountedButNotDrawn)
{
    const POINT points[] = {{3, 20}, {2400, 44}, {2400, 60}};
    for (LONG width : {1, 6}) {
        for (Stroke stroke : {&KVDPen::DrawDashedPolyline, &KVDPen::DrawDashedCurve}) {
            Canvas whole(2410, 64), small(64, 64);
            CanvasDC wholeDC(whole), smallDC(small);
            StartRecording(small.dc);
            KVDPen pen;
            SetUpPen(pen, KVDPen::kDash, width);
            (pen.*stroke)(&wholeDC.dc, points, 3);
            (pen.*stroke)(&smallDC.dc, points, 3);
            EXPECT_TRUE(whole.Image().copy(0, 0, 64, 64) == small.Image()) << width;
            EXPECT_GT(small.CountNot(), 0) << width;
            int drawn = 0;
            for (const GdiCall& c : GetRecordedCalls(small.dc))
                drawn += c.name == "LineTo" || c.name == "Polygon";
            EXPECT_LT(drawn, 40) << width;  // the whole stroke has some 200 dashes
        }
    }
}

// A dashed pen far wider than the device: every dash lies within its width of the device, but
// only the few that cross it are drawn, and they paint what a device large enough shows (a stored
// shape with a pen millions of pixels wide filled over a million polygons).
TEST(KVDPenStrokes, DashesOfAPenWiderThanTheDeviceAreDrawnOnlyWhereTheyCrossIt)
{
    const POINT points[] = {{3, 20}, {2400, 44}, {2400, 60}};
    for (Stroke stroke : {&KVDPen::DrawDashedPolyline, &KVDPen::DrawDashedPolygon}) {
        Canvas whole(2410, 64), small(64, 64);
        CanvasDC wholeDC(whole), smallDC(small);
        StartRecording(small.dc);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kDash, 4001);
        (pen.*stroke)(&wholeDC.dc, points, 3);
        (pen.*stroke)(&smallDC.dc, points, 3);
        EXPECT_TRUE(whole.Image().copy(0, 0, 64, 64) == small.Image());
        EXPECT_GT(small.CountNot(), 0);
        EXPECT_LT(CountCalls(small.dc, "Polygon"), 12);  // the stroke has some 100 dashes
    }
}

// Damaged geometry: a dashed stroke of more steps than any device shows is drawn solid at once
// rather than counted step by step for minutes.
TEST(KVDPenStrokes, ADashedStrokeMillionsOfPixelsLongIsDrawnSolid)
{
    const POINT points[] = {{3, 20}, {LONG{1} << 25, 20}};
    for (Stroke stroke : {&KVDPen::DrawDashedPolyline, &KVDPen::DrawDashedPolygon, &KVDPen::DrawDashedCurve}) {
        Canvas canvas(64, 64);
        CanvasDC cdc(canvas);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kDash, 1);
        (pen.*stroke)(&cdc.dc, points, 2);
        EXPECT_EQ(Row(canvas, 20, 3, 63), std::string(61, '#'));
    }
}

TEST(KVDPenStrokes, ThickPolygonRingIsClosedWithItsCorners)
{
    for (Stroke stroke : {&KVDPen::DrawSolidPolygon, &KVDPen::DrawDashedPolygon}) {
        Canvas canvas(60, 60);
        CanvasDC cdc(canvas);
        const DCState before = DCState::Of(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, stroke == &KVDPen::DrawSolidPolygon ? KVDPen::kSolid : KVDPen::kDash, 4);
        const POINT ring[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
        (pen.*stroke)(&cdc.dc, ring, 5);
        EXPECT_EQ(canvas.At(30, 30), kWhite);  // no fill
        EXPECT_EQ(canvas.At(8, 8), kBlack);    // corner joins, the closing one too
        EXPECT_EQ(canvas.At(52, 52), kBlack);
        EXPECT_EQ(canvas.At(12, 10), kBlack);
        EXPECT_TRUE(DCState::Of(canvas.dc) == before);
    }
}

// The pixels of the pen's discs drawn one by one at the given centres.
QImage DiscsOneByOne(KVDPen& pen, int width, int height, const std::vector<POINT>& centres)
{
    Canvas canvas(width, height);
    CanvasDC cdc(canvas);
    pen.BeginDraw(&cdc.dc);
    for (const POINT& p : centres)
        cdc.dc.Ellipse(p.x - pen.halfWidth, p.y - pen.halfWidth, p.x + pen.halfWidth + pen.oddWidth + 1,
                       p.y + pen.halfWidth + pen.oddWidth + 1);
    pen.EndDraw(&cdc.dc);
    return canvas.Image();
}

TEST(KVDPenStrokes, CurvesAreChainsOfDiscs)
{
    Canvas canvas(40, 40);
    CanvasDC cdc(canvas);
    StartRecording(canvas.dc);
    KVDPen pen;
    SetUpPen(pen, KVDPen::kSolid, 5);
    const POINT points[] = {{5, 20}, {15, 20}, {15, 30}};
    pen.DrawSolidCurve(&cdc.dc, points, 3);
    // One disc per pixel step: (5, 20) to (14, 20), then (15, 20) to (15, 29).
    std::vector<POINT> steps;
    for (int x = 5; x < 15; ++x)
        steps.push_back({x, 20});
    for (int y = 20; y < 30; ++y)
        steps.push_back({15, y});
    EXPECT_TRUE(canvas.Image() == DiscsOneByOne(pen, 40, 40, steps));
    EXPECT_EQ(CountCalls(canvas.dc, "Polygon"), 0);
    EXPECT_EQ(canvas.At(10, 18), kBlack);
    EXPECT_EQ(canvas.At(10, 17), kWhite);
    EXPECT_EQ(canvas.At(10, 23), kBlack);

    Canvas dashed(40, 40);
    CanvasDC dashedDC(dashed);
    pen.style = KVDPen::kDash;
    pen.DrawDashedCurve(&dashedDC.dc, points, 3);
    // Dot mode with step 5: units 0 and 1 of every 4 on: steps 1-9 and 20.
    std::vector<POINT> on(steps.begin(), steps.begin() + 9);
    on.push_back(steps[19]);
    EXPECT_TRUE(dashed.Image() == DiscsOneByOne(pen, 40, 40, on));
}

TEST(KVDPenStrokes, FewerThanTwoPointsDrawNothing)
{
    const POINT one[] = {{5, 5}};
    for (Stroke stroke : {&KVDPen::DrawSolidPolyline, &KVDPen::DrawDashedPolyline,
                          &KVDPen::DrawSolidPolygon, &KVDPen::DrawDashedPolygon,
                          &KVDPen::DrawSolidCurve, &KVDPen::DrawDashedCurve}) {
        Canvas canvas(10, 10);
        CanvasDC cdc(canvas);
        StartRecording(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kSolid, 4);
        (pen.*stroke)(&cdc.dc, one, 1);
        (pen.*stroke)(&cdc.dc, nullptr, 3);
        EXPECT_TRUE(GetRecordedCalls(canvas.dc).empty());
    }
}

// The widest pen a file can give (2,147,483,647 pixels in a drawing-time copy): its discs reach
// past the coordinate range, and painting them neither overflows nor leaves the device unpainted
// where they cover it.
TEST(KVDPenStrokes, ACurveOfTheWidestPenCoversTheDevice)
{
    const POINT points[] = {{2, 2}, {60, 2}, {2, 30}, {60, 60}};
    for (Stroke stroke : {&KVDPen::DrawDashedCurve, &KVDPen::DrawSolidCurve}) {
        Canvas canvas(64, 64);
        CanvasDC cdc(canvas);
        KVDPen pen;
        SetUpPen(pen, stroke == &KVDPen::DrawSolidCurve ? KVDPen::kSolid : KVDPen::kDash, 2147483647);
        (pen.*stroke)(&cdc.dc, points, 4);
        EXPECT_EQ(canvas.CountNot(), 64 * 64);
    }
}

// A dashed run far longer than any device: its steps are all counted, so that later dashes fall
// where they would, but only those near the device are visited; stepping each of a billion steps
// took minutes.
TEST(KVDPenStrokes, ADashedRunABillionStepsLongCountsItsStepsAndKeepsOnlyTheDiscsSeen)
{
    struct Case { POINT p, q; LONG width; LONG steps; };
    for (auto [p, q, width, steps] : std::initializer_list<Case>{
             {{-(1 << 29), 30}, {1 << 29, 30}, 3, 1 << 30},
             {{30, 1 << 29}, {30, -(1 << 29)}, 1, 1 << 30},
             {{-(1 << 29), -(1 << 29)}, {1 << 29, (1 << 29) - 7}, 6, 1 << 30},
             {{-(1 << 29), 100000}, {1 << 29, 100000}, 3, 1 << 30}}) {
        Canvas canvas(64, 64);
        CanvasDC cdc(canvas);
        StartRecording(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kDash, width);
        pen.BeginDraw(&cdc.dc);
        KVDiscChain discs = pen.MakeDiscChain();
        discs.KeepWithin(&cdc.dc);
        LONG counter = 5;
        pen.AddDashedDotRun(&cdc.dc, discs, p, q, &counter);
        pen.EndDraw(&cdc.dc);
        EXPECT_EQ(counter, 5 + steps) << width;
        EXPECT_LE(discs.Count() + CountCalls(canvas.dc, "LineTo"), 100u) << width;
    }
}

// The dashes of a run far longer than any device: every step is counted, but only the
// stretches near the device are visited, and the dashes it shows are those of a short run
// through it that starts with the same count.
TEST(KVDPenStrokes, DashesOfARunABillionStepsLongFallAsThoseOfAShortRunWithTheSameCount)
{
    constexpr LONG kHalf = 1 << 29;
    struct Case { POINT p, q; POINT shortP, shortQ; LONG width; };
    // The short runs start some 40 pixels before the device, with the count the long ones have
    // there; the last case lies wholly off the device.
    for (auto [p, q, shortP, shortQ, width] : std::initializer_list<Case>{
             {{-kHalf, 30}, {kHalf, 30}, {-40, 30}, {110, 30}, 3},
             {{30, kHalf}, {30, -kHalf}, {30, 104}, {30, -46}, 1},
             {{-kHalf, 100000}, {kHalf, 100000}, {-40, 100000}, {110, 100000}, 6}}) {
        Canvas longCanvas(64, 64), shortCanvas(64, 64);
        CanvasDC longDC(longCanvas), shortDC(shortCanvas);
        StartRecording(longCanvas.dc);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kDashDot, width);
        struct Run { CDC* dc; POINT p, q; LONG counter; };
        for (auto [dc, from, to, counter] :
             {Run{&longDC.dc, p, q, 5}, Run{&shortDC.dc, shortP, shortQ, 5 + RunSteps(p, shortP)}}) {
            pen.BeginDraw(dc);
            LineAngle(from.x, from.y, to.x, to.y, &pen.angle);
            KVDPen::DashRunState state;
            state.counter = counter;
            pen.StepDashRuns(dc, from, to, &state);
            if (state.open && dc == &shortDC.dc)
                pen.DrawThickSegmentAt(dc, state.start, to, pen.angle);  // as the stroke ends it
            pen.EndDraw(dc);
            EXPECT_EQ(state.counter - counter, RunSteps(from, to));
        }
        EXPECT_TRUE(longCanvas.Image() == shortCanvas.Image()) << width;
        EXPECT_EQ(longCanvas.CountNot() > 0, p.y != 100000) << width;
        EXPECT_LT(CountCalls(longCanvas.dc, "Rectangle") + CountCalls(longCanvas.dc, "Polygon") +
                      CountCalls(longCanvas.dc, "LineTo"),
                  40) << width;
    }
}
