// Painting of the shadow of an object without fill: the moved outline filled, then stroked with
// the object's line style by the shade's own stroke routines, which paint with one brush and no
// pen.
#include <climits>
#include <utility>
#include <cstdlib>

#include "docmodel/KVDShade.h"
#include "drawing/DashPattern.h"
#include "drawing/DrawGeometry.h"
#include "drawing/PenStrokeState.h"
#include "drawing/PointArrays.h"
#include "drawing/PolygonDrawing.h"
#include "drawing/RunSteps.h"
#include "drawing/StrokeSteps.h"
#include "platform/base/Collections.h"
#include "platform/gdi/CDC.h"

namespace {
using stroke::EdgePoints;

// Relies on the dashed styles having consecutive values from kDash to kDashDotDot.
bool IsDashedStyle(LONG style) { return style >= KVDPen::kDash && style <= KVDPen::kDashDotDot; }

// The corners of a thick piece from p1 to p2, turned with its direction.
void TurnedCorners(POINT p1, POINT p2, LONG h, LONG g, POINT quad[4])
{
    // Drawing and the visibility test both take their corners from here, so they agree on where a
    // slanted piece lies.
    double direction = 0;
    LineAngle(p1.x, p1.y, p2.x, p2.y, &direction);
    EdgePoints(p1, direction, h, g, &quad[0], &quad[3]);
    EdgePoints(p2, direction, h, g, &quad[1], &quad[2]);
}
}  // namespace

// The parts lie one after another in points, with their lengths in counts. All checks come before
// the first change to the context, so a rejected call leaves it untouched. The pen, brush and text
// colour selected here are what the stroke routines below paint with; they select nothing
// themselves.
void KVDShade::PaintShadow(CDC* dc, const POINT* points, const INT* counts, int parts,
                           LONG penStyle, LONG penWidth, BOOL closed, BOOL curve)
{
    if (!shadowOn || parts <= 0 || !dc || !points || !counts)
        return;
    // The sum is kept in 64 bits and checked after each part, so it cannot wrap: two counts of
    // 2,000,000,000 give 4,000,000,000, above INT_MAX, and nothing is painted.
    int64_t total = 0;
    for (int i = 0; i < parts; ++i) {
        if (counts[i] < 0)
            return;
        total += counts[i];
        if (total > INT_MAX)
            return;
    }
    // The shadow is moved in a copy, leaving the caller's points as they were.
    CArray<POINT, POINT> work;
    work.SetSize(static_cast<INT_PTR>(total));
    for (INT_PTR i = 0; i < work.GetSize(); ++i)
        work[i] = points[i];

    const BOOL printing = dc->IsPrinting();
    outlineStyle = penStyle;
    outlineWidth = penWidth;
    // GetEffectiveWidth is passed only the printing flag, so the style and width are stored first.
    // The result then replaces the width, and is split for the stroke routines: 5 gives halfWidth
    // 2 and oddWidth 1, 4 gives 2 and 0.
    const LONG n = GetEffectiveWidth(printing);
    outlineWidth = n;
    halfWidth = n / 2;
    oddWidth = n % 2;

    // Both live until the function returns, after the old brush has been selected again, so
    // neither is destroyed while in use.
    CBitmap bitmap;
    CBrush brush;
    // Patterns below 2, negative ones included, give a solid brush. From 2 on the pattern is
    // looked up one lower, so 3 asks for 2, and the text colour set below paints its 0 bits.
    if (pattern < 2) {
        brush.CreateSolidBrush(foreColor);
    } else {
        PatternRows bits = GetDashPattern(static_cast<int8_t>(pattern) - 1, printing);
        CreatePatternBitmap(&bitmap, bits.get());
        brush.CreatePatternBrush(&bitmap);  // its 1 bits take the context's background colour
    }
    const HGDIOBJ oldPen = dc->SelectObject(GetStockObject(NULL_PEN));
    const COLORREF oldText = dc->SetTextColor(foreColor);
    const HGDIOBJ oldBrush = dc->SelectObject(static_cast<HGDIOBJ>(brush.m_hObject));

    OffsetPointArray(work, offsetX, offsetY);
    DrawPolyPolygon(dc, work.GetData(), counts, parts);

    // Without a line style the filled outline alone is the shadow.
    if (outlineStyle != KVDPen::kNoLine) {
        const bool dashed = IsDashedStyle(outlineStyle);
        const POINT* part = work.GetData();
        for (int i = 0; i < parts; ++i) {
            const int count = counts[i];
            if (curve && closed)
                dashed ? DrawDashedDotPolygon(dc, part, count) : DrawDotPolygon(dc, part, count);
            else if (curve)
                dashed ? DrawDashedDotPolyline(dc, part, count) : DrawDotPolyline(dc, part, count);
            else if (closed)
                dashed ? DrawDashedOutlinePolygon(dc, part, count)
                       : DrawOutlinePolygon(dc, part, count);
            else
                dashed ? DrawDashedOutlinePolyline(dc, part, count)
                       : DrawOutlinePolyline(dc, part, count);
            // Advances for parts of fewer than two points too; the routines above draw nothing for
            // those, but the next part still starts behind them.
            part += count;
        }
    }

    dc->SetTextColor(oldText);
    if (oldPen)
        dc->SelectObject(oldPen);
    if (oldBrush)
        dc->SelectObject(oldBrush);
}

// Wraps a single outline as a list of one part.
void KVDShade::PaintOutlineShadow(CDC* dc, const POINT* points, int count, LONG penStyle,
                                  LONG penWidth, BOOL closed, BOOL curve)
{
    if (!shadowOn || count <= 0)
        return;
    const INT counts[1] = {count};
    PaintShadow(dc, points, counts, 1, penStyle, penWidth, closed, curve);
}

void KVDShade::DrawThickSegment(CDC* dc, POINT p1, POINT p2)
{
    const LONG h = halfWidth, g = oddWidth;
    // With h 2 and g 1, a level piece from (10,20) to (30,20) gives the box 10, 18, 30, 23.
    // Enlarged by one and drawn without a pen it fills rows 18 to 22, the five rows of the width.
    if (p1.y == p2.y || p1.x == p2.x) {
        RECT r = p1.y == p2.y ? RECT{p1.x, p1.y - h, p2.x, p2.y + h + g}
                              : RECT{p1.x - h, p1.y, p2.x + h + g, p2.y};
        // A piece may run leftward or upward; the box needs its sides in order before the extra
        // column and row are added.
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        // Without a pen a rectangle leaves out its right column and bottom row; one more on
        // each keeps level and upright pieces as wide as slanted ones, and a one-pixel outline
        // from vanishing.
        dc->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
        return;
    }
    POINT quad[4];
    TurnedCorners(p1, p2, h, g, quad);
    dc->Polygon(quad, 4);
}

// The centre line is tested first, and the corners are worked out only if it passes.
bool KVDShade::ThickSegmentShows(const stroke::Reach& reach, POINT p1, POINT p2) const
{
    if (!reach.Meets(p1, p2))
        return false;
    // The turned corners stand for the rectangle of a level or upright piece too: the box's
    // margin covers the pixel they differ by.
    POINT quad[4];
    TurnedCorners(p1, p2, halfWidth, oddWidth, quad);
    return reach.MeetsConvex(quad, 4);
}

void KVDShade::DrawStrokeJoin(CDC* dc, POINT prev, POINT vertex, POINT next)
{
    if (vertex == prev || vertex == next)
        return;
    const stroke::JoinEdges j(prev, vertex, next, halfWidth, oddWidth);
    double back = 0;
    LineAngle(vertex.x, vertex.y, prev.x, prev.y, &back);
    // Unlike the line's own joins, only nearly folded turns are bevelled.
    const int turn = std::abs(static_cast<int>(back - j.out)) % 360;
    // A straight run gives 180 and is mitred here, though the pen bevels it. Near a fold a mitre
    // would shoot out: with 10 degrees between the sides its tip lies about eleven half-widths
    // from the vertex, with 31 under four.
    if (turn >= 31 && turn <= 329) {
        POINT x, x2;
        j.MitrePoints(&x, &x2);
        const POINT mitre[6] = {j.c, x, j.d, j.c2, x2, j.d2};
        dc->Polygon(mitre, 6);
    } else {
        const POINT bevel[4] = {j.c, j.d, j.c2, j.d2};
        dc->Polygon(bevel, 4);
    }
}

void KVDShade::AddDotRun(KVDiscChain& discs, POINT p, POINT q) const
{
    stroke::AddDotRun(discs, p, q);
}

// Adds a disc at each step whose dash unit is on. With four steps to a unit and a counter of 0,
// steps 0 to 2 fall in unit 0 and steps 3 to 6 in unit 1. The counter takes in the whole run,
// skipped steps too, so the pattern keeps its place on the next side.
void KVDShade::AddDashedDotRun(KVDiscChain& discs, POINT p, POINT q, LONG* counter) const
{
    stroke::ForEachCountableRun(p, q, [&](const stroke::RunSteps& run) {
        const int64_t counted = *counter, unitSteps = StepsPerUnit();
        stroke::ForEachReachingStep(run, discs, [&](int64_t i) {
            if (IsDashOn(static_cast<LONG>((counted + i + 1) / unitSteps), DashMode::Dot))
                discs.Add(run.At(i));
        });
        *counter = static_cast<LONG>(counted + run.n);
    });
}

// Dash position and reach live in the caller's state, which must be the same one for all sides of
// a path.
void KVDShade::StepDashRuns(CDC* dc, POINT p, POINT q, KVDPen::DashRunState* state)
{
    const stroke::DashSteps dashes(StepsPerUnit(), [this](int64_t unit) {
        return IsDashOn(static_cast<LONG>(unit), DashMode::Run) != FALSE;
    });
    // Each dash of a stroke far larger than the device is counted; only those it shows are drawn.
    stroke::ForEachCountableRun(p, q, [&](const stroke::RunSteps& run) {
        stroke::StepDashRun(dc, run, *state, int64_t{halfWidth} + oddWidth, dashes, [&](POINT from, POINT to) {
            if (ThickSegmentShows(state->reach, from, to))
                DrawThickSegment(dc, from, to);
        });
    });
}

// Unlike the pen, the shade stores no direction for the side: DrawThickSegment works it out from
// the ends of each piece.
void KVDShade::WalkDashes(CDC* dc, const POINT* points, int count, bool closed)
{
    KVDPen::DashRunState state;
    stroke::WalkDashedSides(
        points, count, closed, GetEffectiveWidth(FALSE) > 2, state,
        [&](POINT p, POINT q) { StepDashRuns(dc, p, q, &state); },
        [&](POINT p, POINT q) { DrawThickSegment(dc, p, q); },
        [&](POINT prev, POINT vertex, POINT next) { DrawStrokeJoin(dc, prev, vertex, next); });
}

// Expects the null pen and the shade's brush to be selected already, as PaintShadow does.
void KVDShade::DrawOutlinePolyline(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    stroke::DrawSolidPieces(*this, dc, points, count, false);
}

void KVDShade::DrawDashedOutlinePolyline(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    // A path too long to count in dashes is stroked solid rather than dropped.
    if (stroke::TooLongToDash(points, count, false)) {
        DrawOutlinePolyline(dc, points, count);
        return;
    }
    WalkDashes(dc, points, count, false);
}

void KVDShade::DrawOutlinePolygon(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    stroke::DrawSolidPieces(*this, dc, points, count, true);
}

void KVDShade::DrawDashedOutlinePolygon(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    // The length is judged as a closed path, so the side back to the first point counts as well.
    if (stroke::TooLongToDash(points, count, true)) {
        DrawOutlinePolygon(dc, points, count);
        return;
    }
    WalkDashes(dc, points, count, true);
}

void KVDShade::DrawDotPolyline(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    PaintDots(dc, points, count, false, false);
}

void KVDShade::DrawDashedDotPolyline(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    if (stroke::TooLongToDash(points, count, false)) {
        DrawDotPolyline(dc, points, count);
        return;
    }
    PaintDots(dc, points, count, false, true);
}

void KVDShade::DrawDotPolygon(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    PaintDots(dc, points, count, true, false);
}

void KVDShade::DrawDashedDotPolygon(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    if (stroke::TooLongToDash(points, count, true)) {
        DrawDotPolygon(dc, points, count);
        return;
    }
    PaintDots(dc, points, count, true, true);
}

// The counter lives across all sides, the closing one included, so dashes run on round the
// corners. The discs are collected first and painted in one go at the end.
void KVDShade::PaintDots(CDC* dc, const POINT* points, int count, bool closed, bool dashed) const
{
    LONG counter = 0;
    KVDiscChain discs = MakeDiscChain();
    discs.KeepWithin(dc);
    stroke::ForEachSide(points, count, closed, [&](POINT p, POINT q) {
        if (dashed)
            AddDashedDotRun(discs, p, q, &counter);
        else
            AddDotRun(discs, p, q);
    });
    discs.Paint(dc);
}
