/*
 * Checks how a pen of several parallel rows strokes lines and rings. A test wraps an in-memory
 * canvas in a device context, sets the pen up, strokes a path and reads pixels back as a string of
 * letters, so an expected string looks like a cut through the line. One test compares the recorded
 * order of GDI calls instead, and another calls the functions for the row end points directly,
 * without a canvas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docmodel/KVDPen.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/drawing/DrawingTestSupport.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLine = RGB(0, 0, 255);
constexpr COLORREF kGap = RGB(0, 160, 0);

void SetUpPen(KVDPen& pen, LONG style)
{
    pen.style = style;
    pen.width = 30;  // plays no part in these strokes
    pen.pattern = 7;
    pen.foreColor = kLine;
    pen.backColor = kGap;
    pen.UpdateWidthMetrics();
}

// No expected string holds a '?', so a pixel of some other colour, such as a blend of two rows,
// fails the comparison.
char Letter(COLORREF c) { return c == kWhite ? '-' : c == kLine ? 'F' : c == kGap ? 'B' : '?'; }

// Both ends are included: y0 = 30 and y1 = 50 give 21 letters, the topmost pixel first.
std::string Column(const Canvas& canvas, int x, int y0, int y1)
{
    std::string s;
    for (int y = y0; y <= y1; ++y)
        s += Letter(canvas.At(x, y));
    return s;
}

std::string Row(const Canvas& canvas, int y, int x0, int x1)
{
    std::string s;
    for (int x = x0; x <= x1; ++x)
        s += Letter(canvas.At(x, y));
    return s;
}

std::vector<GdiCall> Polylines(HDC dc)
{
    std::vector<GdiCall> out;
    for (const GdiCall& c : GetRecordedCalls(dc))
        if (c.name == "Polyline")
            out.push_back(c);
    return out;
}
}  // namespace

TEST(KVDPenMultiStroke, RowsOfEachStyleOnScreenAndInPrint)
{
    // Row i of n lies at y = 40 + i - n / 2, so the string shows the row count as well as the
    // colours. The double line has 4 rows on screen, from y = 38 (index 8) to 41; in print it has
    // 16, from y = 32 (index 2) to 47, white rows between the strokes included.
    struct Case { LONG style; BOOL printing; const char* column; };
    // Column x = 50 of a line from (10, 40) to (90, 40), from y = 30 to 50.
    for (auto [style, printing, column] : std::initializer_list<Case>{
             {KVDPen::kDouble, FALSE, "--------FBBF---------"},
             {KVDPen::kThickThin, FALSE, "--------FFBBF--------"},
             {KVDPen::kThinThick, FALSE, "--------FBBFF--------"},
             {KVDPen::kTriple, FALSE, "------FBBFFBBF-------"},
             {KVDPen::kDouble, TRUE, "--F-BBBBBBBBBBBB-F---"},
             {KVDPen::kThickThin, TRUE, "--FFFF-BBBBBBBBBB-F--"},
             {KVDPen::kThinThick, TRUE, "--F-BBBBBBBBBB-FFFF--"},
             {KVDPen::kTriple, TRUE, "-F-BBBB-FFF-B-BBBBF--"}}) {
        Canvas canvas(100, 80);
        CanvasDC cdc(canvas, printing);
        // Taken before the stroke and compared after it, so the pen must put back whatever it
        // changes in the context.
        const DCState before = DCState::Of(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, style);
        const POINT points[] = {{10, 40}, {90, 40}};
        pen.DrawMultiStrokePolyline(&cdc.dc, points, 2);
        EXPECT_EQ(Column(canvas, 50, 30, 50), column) << style << " " << printing;
        EXPECT_EQ(Column(canvas, 89, 30, 50), column) << style << " " << printing;
        EXPECT_EQ(Column(canvas, 90, 30, 50), std::string(21, '-')) << "the end pixel is left out";
        EXPECT_TRUE(DCState::Of(canvas.dc) == before);
    }
}

TEST(KVDPenMultiStroke, HorizontalDoubleLineOnTheScreen)
{
    Canvas canvas(110, 20);
    CanvasDC cdc(canvas);
    KVDPen pen;
    SetUpPen(pen, KVDPen::kDouble);
    const POINT points[] = {{0, 10}, {100, 10}};
    pen.DrawMultiStrokePolyline(&cdc.dc, points, 2);
    EXPECT_EQ(Row(canvas, 8, 0, 99), std::string(100, 'F'));
    EXPECT_EQ(Row(canvas, 9, 0, 99), std::string(100, 'B'));
    EXPECT_EQ(Row(canvas, 10, 0, 99), std::string(100, 'B'));
    EXPECT_EQ(Row(canvas, 11, 0, 99), std::string(100, 'F'));
}

// Row 0 lies on the left of the direction of travel. Eastwards that is up, so the two thick rows
// are at y = 18 and 19; westwards it is down, and they are at y = 22 and 21, which reads FBBFF
// from the top.
TEST(KVDPenMultiStroke, ReversingTheLineSwapsTheThickSide)
{
    struct Case { POINT from, to; const char* column; };
    for (auto [from, to, column] : std::initializer_list<Case>{
             {{10, 20}, {60, 20}, "FFBBF"}, {{60, 20}, {10, 20}, "FBBFF"},
             // Upwards the left of travel is to the west.
             {{30, 40}, {30, 5}, "FFBBF"}}) {
        Canvas canvas(70, 50);
        CanvasDC cdc(canvas);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kThickThin);
        const POINT points[] = {from, to};
        pen.DrawMultiStrokePolyline(&cdc.dc, points, 2);
        if (from.y == to.y)
            EXPECT_EQ(Column(canvas, 35, 18, 22), column);
        else
            EXPECT_EQ(Row(canvas, 20, 28, 32), column);
    }
}

// The order matters where rows overlap, as the later call wins. The thick-thin line has its gap
// rows at y = 20 and 21, so these come first, then the line row at 22, and last the leading line
// rows at 18 and 19.
TEST(KVDPenMultiStroke, SingleSegmentPaintsTheEdgeRowsInTheLineColourLast)
{
    struct Case { LONG style; std::vector<int64_t> ys; };
    // Rows of a line at y = 20: row i at y = 20 + i - n / 2.
    for (const auto& [style, ys] : std::initializer_list<Case>{
             {KVDPen::kThinThick, {19, 20, 21, 22, 18}},
             {KVDPen::kThickThin, {20, 21, 22, 18, 19}},
             {KVDPen::kDouble, {19, 20, 21, 18}}}) {
        Canvas canvas(40, 40);
        CanvasDC cdc(canvas);
        StartRecording(canvas.dc);
        KVDPen pen;
        SetUpPen(pen, style);
        // The empty first segment must add no calls: the list compared below has exactly one
        // Polyline for each row.
        const POINT points[] = {{5, 20}, {5, 20}, {30, 20}};  // a repeated point
        pen.DrawMultiStrokePolyline(&cdc.dc, points, 3);
        std::vector<int64_t> drawn;
        for (const GdiCall& c : Polylines(canvas.dc))
            drawn.push_back(c.args[2]);
        EXPECT_EQ(drawn, ys) << style;
    }
}

// A row ends where it meets the same row of the next segment. At offset -2 the eastward row runs
// at y = 8 and the southward one at x = 52, so they meet at (52, 8). A path that folds back has no
// such meeting point, and the end moves over to the row's place on the way back, y = 22.
TEST(KVDPenMultiStroke, RowEndPoints)
{
    struct Case {
        const char* what;
        LONG offset;
        POINT a, b, c;
        POINT start, end;
    };
    // RowStrokeToJoin from a over b towards c.
    for (const Case& t : std::initializer_list<Case>{
             {"right angle, outer row", -2, {10, 10}, {50, 10}, {50, 50}, {10, 8}, {52, 8}},
             {"right angle, inner row", 1, {10, 10}, {50, 10}, {50, 50}, {10, 11}, {49, 11}},
             {"straight on", -2, {10, 10}, {50, 10}, {90, 10}, {10, 8}, {50, 8}},
             {"folded back: across the next segment", -2, {10, 20}, {50, 20}, {10, 20},
              {10, 18}, {50, 22}}}) {
        POINT ends[2];
        KVDPen::RowStrokeToJoin(t.offset, t.a, t.b, t.c, ends);
        EXPECT_EQ(ends[0], t.start) << t.what;
        EXPECT_EQ(ends[1], t.end) << t.what;
    }
    // Between joins: square ends where the path stops, cut across the own direction when folded.
    POINT ends[2];
    // The segment under test runs down from (50, 10) to (50, 50), so its row at offset -2 is x =
    // 52. A null neighbour marks an end of the path. With a neighbour before it the start is
    // mitred up to y = 8; without one it stays square at y = 10.
    const POINT before = {10, 10}, folded = {52, 10};
    KVDPen::RowStrokeBetweenJoins(-2, &before, {50, 10}, {50, 50}, nullptr, ends);
    EXPECT_EQ(ends[0], (POINT{52, 8}));
    EXPECT_EQ(ends[1], (POINT{52, 50}));
    KVDPen::RowStrokeBetweenJoins(-2, nullptr, {50, 10}, {50, 50}, &folded, ends);
    EXPECT_EQ(ends[0], (POINT{52, 10}));
    EXPECT_EQ(ends[1], (POINT{52, 50}));
}

// The four rows have offsets -2 to 1. The outermost turns at (52, 8) and the innermost at (49,
// 11), which is why the F run at y = 11 stops at x = 49 and gap colour follows.
TEST(KVDPenMultiStroke, RightAngleCornerMitresEveryRow)
{
    Canvas canvas(70, 70);
    CanvasDC cdc(canvas);
    KVDPen pen;
    SetUpPen(pen, KVDPen::kDouble);
    const POINT points[] = {{10, 10}, {50, 10}, {50, 50}};
    pen.DrawMultiStrokePolyline(&cdc.dc, points, 3);
    EXPECT_EQ(Row(canvas, 7, 47, 54), "--------");
    EXPECT_EQ(Row(canvas, 8, 47, 54), "FFFFFF--");
    EXPECT_EQ(Row(canvas, 9, 47, 54), "BBBBBF--");
    EXPECT_EQ(Row(canvas, 10, 47, 54), "BBBBBF--");
    EXPECT_EQ(Row(canvas, 11, 47, 54), "FFFBBF--");
    EXPECT_EQ(Row(canvas, 30, 47, 54), "--FBBF--");
    EXPECT_EQ(Column(canvas, 30, 6, 13), "--FBBF--");
}

// A stroke leaves out its end pixel, so the next segment has to start exactly there. A slip at x =
// 30 or 45 would show as a hole in the 50 letters.
TEST(KVDPenMultiStroke, StraightRunThroughAMiddlePointStaysContinuous)
{
    Canvas canvas(70, 20);
    CanvasDC cdc(canvas);
    KVDPen pen;
    SetUpPen(pen, KVDPen::kDouble);
    const POINT points[] = {{10, 10}, {30, 10}, {45, 10}, {60, 10}};
    pen.DrawMultiStrokePolyline(&cdc.dc, points, 4);
    EXPECT_EQ(Row(canvas, 8, 10, 59), std::string(50, 'F'));
    EXPECT_EQ(Row(canvas, 10, 10, 59), std::string(50, 'B'));
    EXPECT_EQ(Row(canvas, 11, 10, 59), std::string(50, 'F'));
}

TEST(KVDPenMultiStroke, RingsMitreEveryCornerIncludingTheClosingOne)
{
    const POINT open[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    // The doubled corner and the explicit return to the start must change nothing: the image has
    // to equal that of the four plain corners.
    const POINT repeated[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 50}, {10, 10}};
    auto paint = [](const POINT* points, int count, BOOL printing) {
        auto canvas = std::make_unique<Canvas>(70, 70);
        CanvasDC cdc(*canvas, printing);
        KVDPen pen;
        SetUpPen(pen, KVDPen::kDouble);
        pen.DrawMultiStrokePolygon(&cdc.dc, points, count);
        return canvas;
    };
    const auto screen = paint(open, 4, FALSE);
    // Row 0 runs outside: the outer corners meet at (8, 8) and (52, 52).
    EXPECT_EQ(Row(*screen, 8, 6, 12), "--FFFFF");
    // Column 8 belongs to the closing side, from (10, 50) back to (10, 10), which the point list
    // does not spell out.
    EXPECT_EQ(Column(*screen, 8, 6, 12), "--FFFFF");
    EXPECT_EQ(Row(*screen, 52, 48, 54), "FFFFF--");
    EXPECT_EQ(Column(*screen, 30, 6, 13), "--FBBF--");
    EXPECT_EQ(Row(*screen, 30, 6, 13), "--FBBF--");
    EXPECT_EQ(screen->Image(), paint(repeated, 6, FALSE)->Image());
    // In print the double line is 16 rows.
    const auto print = paint(open, 4, TRUE);
    EXPECT_EQ(Column(*print, 30, 0, 19), "--F-BBBBBBBBBBBB-F--");
}

// Three reasons to paint nothing: all points coincide, there are fewer than two points, or the
// style is not one of the multi-row ones. Each case runs both as a line and as a ring.
TEST(KVDPenMultiStroke, NothingToDraw)
{
    const POINT same[] = {{20, 20}, {20, 20}, {20, 20}};
    const POINT line[] = {{10, 20}, {40, 20}};
    struct Case { LONG style; const POINT* points; int count; BOOL printing; };
    for (auto [style, points, count, printing] : std::initializer_list<Case>{
             {KVDPen::kDouble, same, 3, FALSE}, {KVDPen::kTriple, same, 3, TRUE},
             {KVDPen::kDouble, line, 1, FALSE}, {KVDPen::kDashDotDot, line, 2, FALSE},
             {KVDPen::kSolid, line, 2, TRUE}, {10, line, 2, FALSE}}) {
        for (bool ring : {false, true}) {
            Canvas canvas(50, 50);
            CanvasDC cdc(canvas, printing);
            KVDPen pen;
            SetUpPen(pen, style);
            if (ring)
                pen.DrawMultiStrokePolygon(&cdc.dc, points, count);
            else
                pen.DrawMultiStrokePolyline(&cdc.dc, points, count);
            EXPECT_EQ(canvas.CountNot(kWhite), 0) << style << " " << ring;
        }
    }
}
