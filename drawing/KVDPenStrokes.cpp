// The solid and dashed strokes of the line attribute.
#include <algorithm>
#include <cstdlib>

#include "drawing/DrawGeometry.h"
#include "drawing/KVDPen.h"
#include "drawing/RunSteps.h"
#include "drawing/StrokeSteps.h"
#include "platform/gdi/CDC.h"

namespace {
using stroke::EdgePoints;
using stroke::FirstDistinctFromLast;
using stroke::Midpoint;
using stroke::NextDistinct;

// A corner between these directions gets a mitre; nearly straight or folded ones a bevel.
bool IsMitredTurn(POINT prev, POINT vertex, POINT next)
{
    double back = 0, ahead = 0;
    LineAngle(vertex.x, vertex.y, prev.x, prev.y, &back);
    LineAngle(vertex.x, vertex.y, next.x, next.y, &ahead);
    const int t = std::abs(static_cast<int>(back) - static_cast<int>(ahead)) % 360;
    return (t >= 31 && t <= 149) || (t >= 211 && t <= 329);
}
}  // namespace

void KVDPen::DrawThickSegment(CDC* dc, POINT p1, POINT p2)
{
    double direction = 0;
    LineAngle(p1.x, p1.y, p2.x, p2.y, &direction);
    DrawThickSegmentAt(dc, p1, p2, direction);
}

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
    EdgePoints(p1, direction, halfWidth, oddWidth, &quad[0], &quad[3]);
    EdgePoints(p2, direction, halfWidth, oddWidth, &quad[1], &quad[2]);
}

void KVDPen::DrawStrokeJoin(CDC* dc, POINT prev, POINT vertex, POINT next)
{
    if (vertex == prev || vertex == next)
        return;
    double in = 0, out = 0;
    LineAngle(prev.x, prev.y, vertex.x, vertex.y, &in);
    LineAngle(vertex.x, vertex.y, next.x, next.y, &out);
    POINT a, a2, c, c2, d, d2, e, e2;
    EdgePoints(prev, in, halfWidth, oddWidth, &a, &a2);
    EdgePoints(vertex, in, halfWidth, oddWidth, &c, &c2);
    EdgePoints(vertex, out, halfWidth, oddWidth, &d, &d2);
    EdgePoints(next, out, halfWidth, oddWidth, &e, &e2);
    if (IsMitredTurn(prev, vertex, next)) {
        const POINT ca[2] = {c, a}, de[2] = {d, e};
        const POINT ca2[2] = {c2, a2}, de2[2] = {d2, e2};
        POINT x, x2;
        SegmentIntersection(ca, de, &x);
        SegmentIntersection(ca2, de2, &x2);
        const POINT mitre[6] = {c, x, d, d2, x2, c2};
        dc->Polygon(mitre, 6);
    } else {
        const POINT bevel[4] = {c, d, c2, d2};
        dc->Polygon(bevel, 4);
    }
}

KVDiscChain KVDPen::MakeDiscChain() const
{
    return KVDiscChain(halfWidth, halfWidth + oddWidth + 1);
}

void KVDPen::AddDotRun(KVDiscChain& discs, POINT p, POINT q) const
{
    if (!discs.Reaches(p, q))
        return;  // every disc of the run would be dropped
    while (discs.IsFar(p, q)) {
        const POINT m = Midpoint(p, q);
        AddDotRun(discs, p, m);
        p = m;
    }
    discs.Add(p);
}

void KVDPen::AddDashedDotRun(CDC* dc, KVDiscChain& discs, POINT p, POINT q, LONG* counter)
{
    const stroke::RunSteps run(p, q);
    if (run.n == 0)
        return;
    if (run.n > stroke::kLongestRun) {
        const POINT m = Midpoint(p, q);
        AddDashedDotRun(dc, discs, p, m, counter);
        AddDashedDotRun(dc, discs, m, q, counter);
        return;
    }
    if (dashStep == 0)
        dashStep = 1;
    const LONG counted = *counter;
    const bool thin = IsThinSolid() != FALSE;
    stroke::WalkStretches(
        run, 0, run.n, [&](POINT a, POINT b) { return discs.Reaches(a, b); },
        [&](int64_t i0, int64_t i1) {
            for (int64_t i = i0; i < i1; ++i) {
                if (!IsDashOn(static_cast<LONG>(counted + i + 1) / dashStep, DashMode::Dot))
                    continue;
                const POINT at = run.At(i);
                if (!thin) {
                    discs.Add(at);
                } else if (const POINT next = run.At(i + 1); discs.Reaches(at, next)) {
                    dc->MoveTo(at);
                    dc->LineTo(next);
                }
            }
        },
        [](int64_t, int64_t) {});
    *counter = static_cast<LONG>(counted + run.n);
}

void KVDPen::StepDashRuns(CDC* dc, POINT p, POINT q, DashRunState* state)
{
    const stroke::RunSteps run(p, q);
    if (run.n == 0)
        return;
    if (run.n > stroke::kLongestRun) {
        const POINT m = Midpoint(p, q);
        StepDashRuns(dc, p, m, state);
        StepDashRuns(dc, m, q, state);
        return;
    }
    if (!state->reachKnown) {
        state->reach.Bound(dc, int64_t{halfWidth} + oddWidth);
        state->reachKnown = TRUE;
    }
    // A pen whose metrics were never computed still dashes, one unit per step.
    const stroke::DashSteps dashes(dashStep > 0 ? dashStep : 1, [this](int64_t unit) {
        return IsDashOn(static_cast<LONG>(unit), DashMode::Run) != FALSE;
    });
    bool open = state->open != FALSE;
    stroke::WalkDashes(run, state->reach, dashes, state->counter, open, state->start, [&](POINT from, POINT to) {
        // Each dash of a stroke far larger than the device is counted; only those it shows are
        // drawn. Those of a pen far wider than the device all lie near it, but few cross it.
        if (!state->reach.Meets(from, to))
            return;
        if (!IsThinSolid()) {
            POINT quad[4];
            ThickSegmentCorners(from, to, angle, quad);
            if (!state->reach.MeetsConvex(quad, 4))
                return;
        }
        DrawThickSegmentAt(dc, from, to, angle);
    });
    state->open = open;
    state->counter = static_cast<LONG>(state->counter + run.n);
}

void KVDPen::DrawDotPolyline(CDC* dc, const POINT* points, int count)
{
    if (IsThinSolid()) {
        dc->Polyline(points, count);
        return;
    }
    KVDiscChain discs = MakeDiscChain();
    discs.KeepWithin(dc);
    for (int i = 0; i + 1 < count; ++i)
        AddDotRun(discs, points[i], points[i + 1]);
    discs.Paint(dc);
}

void KVDPen::WalkDashes(CDC* dc, const POINT* points, int count, bool closed)
{
    DashRunState state;
    stroke::WalkDashedSides(
        points, count, closed, GetEffectiveWidth(FALSE) > 2, state,
        [&](POINT p, POINT q) {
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
    DrawThickSegment(dc, points[0], points[1]);
    if (GetEffectiveWidth(FALSE) > 2)
        stroke::ForEachCorner(points, count, false, [&](POINT a, POINT v, POINT b) {
            DrawStrokeJoin(dc, a, v, b);
        });
    for (int i = 1; i + 1 < count; ++i)
        DrawThickSegment(dc, points[i], points[i + 1]);
    EndDraw(dc);
}

void KVDPen::DrawDashedPolyline(CDC* dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return;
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
        HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
        dc->Polygon(points, count);
        dc->SelectObject(oldBrush);
        EndDraw(dc);
        return;
    }
    if (GetEffectiveWidth(FALSE) > 2)
        stroke::ForEachCorner(points, count, true, [&](POINT a, POINT v, POINT b) {
            DrawStrokeJoin(dc, a, v, b);
        });
    for (int i = 0; i < count; ++i)
        DrawThickSegment(dc, points[i], points[(i + 1) % count]);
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
    LONG counter = 0;
    KVDiscChain discs = MakeDiscChain();
    discs.KeepWithin(dc);
    for (int i = 0; i + 1 < count; ++i)
        AddDashedDotRun(dc, discs, points[i], points[i + 1], &counter);
    discs.Paint(dc);
    EndDraw(dc);
}
