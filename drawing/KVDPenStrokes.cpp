// The solid and dashed strokes of the line attribute.
#include <algorithm>
#include <cstdlib>

#include "docmodel/KVDPen.h"
#include "drawing/DrawGeometry.h"
#include "drawing/PenStrokeState.h"
#include "drawing/RunSteps.h"
#include "drawing/StrokeSteps.h"
#include "platform/gdi/CDC.h"

namespace {
using stroke::EdgePoints;

// A corner between these directions gets a mitre; nearly straight or folded ones a bevel.
bool IsMitredTurn(POINT prev, POINT vertex, POINT next)
{
    // Both angles look outward from the vertex: a straight run gives a difference of 180 and a
    // full fold 0, both bevelled, while a right angle gives 90 or 270 and is mitred.
    double back = 0, ahead = 0;
    LineAngle(vertex.x, vertex.y, prev.x, prev.y, &back);
    LineAngle(vertex.x, vertex.y, next.x, next.y, &ahead);
    const int t = std::abs(static_cast<int>(back) - static_cast<int>(ahead)) % 360;
    return (t >= 31 && t <= 149) || (t >= 211 && t <= 329);
}

// The pen's discs along the polyline, run(discs, p, q) adding those of each segment, painted
// together.
template <class Run>
void PaintDiscs(const KVDPen& pen, CDC* dc, const POINT* points, int count, const Run& run)
{
    // KeepWithin comes before the runs, since they ask the chain which steps reach the device and
    // skip the others.
    KVDiscChain discs = pen.MakeDiscChain();
    discs.KeepWithin(dc);
    stroke::ForEachSide(points, count, false, [&](POINT p, POINT q) { run(discs, p, q); });
    discs.Paint(dc);
}

}  // namespace

void KVDPen::DrawThickSegment(CDC* dc, POINT p1, POINT p2)
{
    double direction = 0;
    LineAngle(p1.x, p1.y, p2.x, p2.y, &direction);
    DrawThickSegmentAt(dc, p1, p2, direction);
}

// The direction comes from the caller so that a short dash keeps the slope of its whole side. On a
// side falling 1 in 4, a dash rounded to (8,2)-(11,3) would by itself slope 1 in 3 and look
// twisted.
void KVDPen::DrawThickSegmentAt(CDC* dc, POINT p1, POINT p2, double direction)
{
    if (IsThinSolid()) {
        dc->MoveTo(p1);
        dc->LineTo(p2);
        return;
    }
    POINT quad[4];
    ThickSegmentCorners(p1, p2, direction, quad);
    dc->Polygon(quad, 4);
}

void KVDPen::ThickSegmentCorners(POINT p1, POINT p2, double direction, POINT quad[4]) const
{
    // Corners 0 and 1 lie on one edge and 2 and 3 on the other, in reverse, so the polygon runs
    // round the piece without crossing itself.
    EdgePoints(p1, direction, halfWidth, oddWidth, &quad[0], &quad[3]);
    EdgePoints(p2, direction, halfWidth, oddWidth, &quad[1], &quad[2]);
}

void KVDPen::DrawStrokeJoin(CDC* dc, POINT prev, POINT vertex, POINT next)
{
    // A side of no length has no direction to join.
    if (vertex == prev || vertex == next)
        return;
    const stroke::JoinEdges j(prev, vertex, next, halfWidth, oddWidth);
    if (IsMitredTurn(prev, vertex, next)) {
        POINT x, x2;
        j.MitrePoints(&x, &x2);
        const POINT mitre[6] = {j.c, x, j.d, j.d2, x2, j.c2};
        dc->Polygon(mitre, 6);
    } else {
        const POINT bevel[4] = {j.c, j.d, j.c2, j.d2};
        dc->Polygon(bevel, 4);
    }
}

KVDiscChain KVDPen::MakeDiscChain() const
{
    // With halfWidth 2 the chain gets 2 and 3 for an even width, 2 and 4 for an odd one.
    return KVDiscChain(halfWidth, halfWidth + oddWidth + 1);
}

void KVDPen::AddDotRun(KVDiscChain& discs, POINT p, POINT q) const
{
    stroke::AddDotRun(discs, p, q);
}

// The counter runs on from segment to segment, so the dash pattern does not restart at each
// vertex. It grows by the whole run, including steps skipped as out of reach, which keeps the
// phase right where the line comes back into view.
void KVDPen::AddDashedDotRun(CDC* dc, KVDiscChain& discs, POINT p, POINT q, LONG* counter)
{
    stroke::ForEachCountableRun(p, q, [&](const stroke::RunSteps& run) {
        // Guards the division below. With dashStep 3 and a counter of 0, steps 0 and 1 fall in
        // unit 0 and steps 2 to 4 in unit 1.
        if (dashStep == 0)
            dashStep = 1;
        const LONG counted = *counter;
        const bool thin = IsThinSolid() != FALSE;
        stroke::ForEachReachingStep(run, discs, [&](int64_t i) {
            if (!IsDashOn(static_cast<LONG>(counted + i + 1) / dashStep, DashMode::Dot))
                return;
            const POINT at = run.At(i);
            if (!thin) {
                discs.Add(at);
            } else if (const POINT next = run.At(i + 1); discs.Reaches(at, next)) {
                // LineTo leaves out its end point, so the pixel at next is painted only if its own
                // step is on.
                dc->MoveTo(at);
                dc->LineTo(next);
            }
        });
        *counter = static_cast<LONG>(counted + run.n);
    });
}

// Needs angle to hold the direction of p to q already; WalkDashes stores it just before the call.
// The state carries the dash position over from one side to the next.
void KVDPen::StepDashRuns(CDC* dc, POINT p, POINT q, DashRunState* state)
{
    // A pen whose metrics were never computed still dashes, one unit per step.
    const stroke::DashSteps dashes(dashStep > 0 ? dashStep : 1, [this](int64_t unit) {
        return IsDashOn(static_cast<LONG>(unit), DashMode::Run) != FALSE;
    });
    stroke::ForEachCountableRun(p, q, [&](const stroke::RunSteps& run) {
        stroke::StepDashRun(dc, run, *state, int64_t{halfWidth} + oddWidth, dashes, [&](POINT from, POINT to) {
            // Each dash of a stroke far larger than the device is counted; only those it shows
            // are drawn. Those of a pen far wider than the device all lie near it, but few
            // cross it.
            if (!state->reach.Meets(from, to))
                return;
            // Meets is the cheaper test on the centre line; the corners are worked out only for
            // thick dashes that pass it.
            if (!IsThinSolid()) {
                POINT quad[4];
                ThickSegmentCorners(from, to, angle, quad);
                if (!state->reach.MeetsConvex(quad, 4))
                    return;
            }
            DrawThickSegmentAt(dc, from, to, angle);
        });
    });
}

// Selects nothing itself, so the caller must have run BeginDraw. A thick curve is a row of discs,
// which rounds its corners without separate joins.
void KVDPen::DrawDotPolyline(CDC* dc, const POINT* points, int count)
{
    if (IsThinSolid()) {
        dc->Polyline(points, count);
        return;
    }
    PaintDiscs(*this, dc, points, count, [&](KVDiscChain& discs, POINT p, POINT q) {
        AddDotRun(discs, p, q);
    });
}

void KVDPen::WalkDashes(CDC* dc, const POINT* points, int count, bool closed)
{
    DashRunState state;
    stroke::WalkDashedSides(
        points, count, closed, GetEffectiveWidth(FALSE) > 2, state,
        [&](POINT p, POINT q) {
            // The direction is kept in a member because the dash steps and the corner callback
            // below both draw with it; it has to be set before either runs for this side.
            LineAngle(p.x, p.y, q.x, q.y, &angle);
            StepDashRuns(dc, p, q, &state);
        },
        // A dash going on round a corner is painted so far and started again there.
        [&](POINT p, POINT q) { DrawThickSegmentAt(dc, p, q, angle); },
        [&](POINT prev, POINT vertex, POINT next) { DrawStrokeJoin(dc, prev, vertex, next); });
}

void KVDPen::DrawSolidPolyline(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    BeginDraw(dc);
    stroke::DrawSolidPieces(*this, dc, points, count, false);
    EndDraw(dc);
}

void KVDPen::DrawDashedPolyline(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    // The fallback leaves before BeginDraw because the solid routine has its own BeginDraw and
    // EndDraw, and the saved handles hold one level only.
    if (stroke::TooLongToDash(points, count, false)) {
        DrawSolidPolyline(dc, points, count);
        return;
    }
    BeginDraw(dc);
    WalkDashes(dc, points, count, false);
    EndDraw(dc);
}

void KVDPen::DrawSolidPolygon(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    BeginDraw(dc);
    if (IsThinSolid()) {
        // Polygon also fills its inside with the selected brush, so a null brush leaves just the
        // outline. EndDraw does not restore a brush in the thin case, hence the restore here.
        HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
        dc->Polygon(points, count);
        dc->SelectObject(oldBrush);
        EndDraw(dc);
        return;
    }
    stroke::DrawSolidPieces(*this, dc, points, count, true);
    EndDraw(dc);
}

void KVDPen::DrawDashedPolygon(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    if (stroke::TooLongToDash(points, count, true)) {
        DrawSolidPolygon(dc, points, count);
        return;
    }
    BeginDraw(dc);
    WalkDashes(dc, points, count, true);
    EndDraw(dc);
}

void KVDPen::DrawSolidCurve(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    BeginDraw(dc);
    DrawDotPolyline(dc, points, count);
    EndDraw(dc);
}

void KVDPen::DrawDashedCurve(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
    if (stroke::TooLongToDash(points, count, false)) {
        DrawSolidCurve(dc, points, count);
        return;
    }
    BeginDraw(dc);
    // One counter serves the whole curve. Its segments are often shorter than a dash, and
    // restarting at each would lose the pattern.
    LONG counter = 0;
    PaintDiscs(*this, dc, points, count, [&](KVDiscChain& discs, POINT p, POINT q) {
        AddDashedDotRun(dc, discs, p, q, &counter);
    });
    EndDraw(dc);
}
