#pragma once
// The pixel steps of one straight run of a stroke, one along its longer axis each, and the walks
// over them that visit only the stretches whose marks can reach the device and count the others
// whole: a run millions of pixels long costs what its visible part costs, and its dashes still
// fall where a device large enough for the whole run shows them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "drawing/StrokeSteps.h"
#include "platform/base/Types.h"

namespace stroke {

// Runs longer than this are halved first, so that the steps' products stay within 64 bits.
inline constexpr int64_t kLongestRun = int64_t{1} << 30;

// Step i of n starts at At(i); At(n) is the run's end. The points of steps i0 to i1 - 1 lie
// within the box of At(i0) and At(i1).
struct RunSteps {
    POINT from;
    int64_t dx, dy, n;

    RunSteps(POINT p, POINT q)
        : from(p), dx(int64_t{q.x} - p.x), dy(int64_t{q.y} - p.y), n(std::max(std::llabs(dx), std::llabs(dy)))
    {
    }
    POINT At(int64_t i) const
    {
        return {static_cast<LONG>(from.x + dx * i / n), static_cast<LONG>(from.y + dy * i / n)};
    }
};

// Steps i0 to i1 - 1 in order: visit(j0, j1) for stretches of at most 32 steps whose box
// reaches(At(j0), At(j1)) accepts, skip(j0, j1) for the stretches it refuses.
template <class Reaches, class Visit, class Skip>
void WalkStretches(const RunSteps& run, int64_t i0, int64_t i1, const Reaches& reaches, const Visit& visit,
                   const Skip& skip)
{
    if (!reaches(run.At(i0), run.At(i1))) {
        skip(i0, i1);
        return;
    }
    if (i1 - i0 > 32) {
        const int64_t middle = i0 + (i1 - i0) / 2;
        WalkStretches(run, i0, middle, reaches, visit, skip);
        WalkStretches(run, middle, i1, reaches, visit, skip);
        return;
    }
    visit(i0, i1);
}

// The dashes of a stroke along its pixel steps: step number c (counted along the whole path from
// 1) lies in dash unit c / unitSteps, which unitOn(unit) says is drawn or not. The dash patterns
// repeat within 18 units, so 36 units drawn in a row are drawn for ever.
template <class UnitOn>
class DashSteps {
public:
    DashSteps(int64_t unitSteps, UnitOn unitOn) : m_unitSteps(unitSteps > 0 ? unitSteps : 1), m_unitOn(unitOn) {}

    bool IsOn(int64_t c) const { return m_unitOn(c / m_unitSteps); }
    // The first step from a to b that is not drawn; b + 1 when there is none.
    int64_t FirstOff(int64_t a, int64_t b) const
    {
        int64_t c = a;
        for (int units = 0; units < kRepeatUnits && c <= b; ++units) {
            if (!IsOn(c))
                return c;
            c = (c / m_unitSteps + 1) * m_unitSteps;
        }
        return b + 1;
    }
    // The first step of the dash that step b is drawn in, but not before step a.
    int64_t DashStart(int64_t a, int64_t b) const
    {
        int64_t c = b / m_unitSteps * m_unitSteps;
        for (int units = 0; units < kRepeatUnits && c > a; ++units) {
            if (!IsOn(c - 1))
                return c;
            c = (c - 1) / m_unitSteps * m_unitSteps;
        }
        return a;
    }

private:
    static constexpr int kRepeatUnits = 36;
    int64_t m_unitSteps;
    UnitOn m_unitOn;
};

// The dashes along one run whose steps before it were `counted`: a dash opens at the step where
// the pattern turns on (start becomes that step's point) and closes at the step where it turns
// off, where close(start, point) is called. A dash still open at the run's end stays open. The
// dashes that open and close in stretches the reach cannot show are not visited; those are
// the ones close would not draw.
template <class UnitOn, class Close>
void WalkDashes(const RunSteps& run, const Reach& reach, const DashSteps<UnitOn>& dashes, int64_t counted,
                bool& open, POINT& start, const Close& close)
{
    auto step = [&](int64_t i) {
        const bool on = dashes.IsOn(counted + i + 1);
        if (on && !open) {
            open = true;
            start = run.At(i);
        } else if (!on && open) {
            open = false;
            close(start, run.At(i));
        }
    };
    auto visit = [&](int64_t i0, int64_t i1) {
        for (int64_t i = i0; i < i1; ++i)
            step(i);
    };
    // Only the first closing in the stretch can show (its dash began before it), and the dash
    // still open at its end goes on past it.
    auto skip = [&](int64_t i0, int64_t i1) {
        const int64_t last = counted + i1;
        int64_t from = counted + i0 + 1;
        if (open) {
            const int64_t off = dashes.FirstOff(from, last);
            if (off > last)
                return;
            step(off - counted - 1);
            from = off + 1;
        }
        if (from <= last && dashes.IsOn(last)) {
            open = true;
            start = run.At(dashes.DashStart(from, last) - counted - 1);
        }
    };
    WalkStretches(run, 0, run.n, [&](POINT a, POINT b) { return reach.Meets(a, b); }, visit, skip);
}

// Hands walk(run) the pixel steps from p to q in order, in runs short enough to count one by one:
// a longer run is halved first, as often as it takes.
template <class Walk>
void ForEachCountableRun(POINT p, POINT q, const Walk& walk)
{
    const RunSteps run(p, q);
    if (run.n == 0)
        return;
    if (run.n > kLongestRun) {
        const POINT m = Midpoint(p, q);
        ForEachCountableRun(p, m, walk);
        ForEachCountableRun(m, q, walk);
        return;
    }
    walk(run);
}

// Steps i of the run, in order, whose stretch the disc chain can still show: visit(i).
template <class Discs, class Visit>
void ForEachReachingStep(const RunSteps& run, Discs& discs, const Visit& visit)
{
    WalkStretches(
        run, 0, run.n, [&](POINT a, POINT b) { return discs.Reaches(a, b); },
        [&](int64_t i0, int64_t i1) {
            for (int64_t i = i0; i < i1; ++i)
                visit(i);
        },
        [](int64_t, int64_t) {});
}

// The dashes along one run, going on from where the state of the dashed stroke stands (whether a
// dash is open, where it began, the steps counted); a dash still open at the run's end stays open.
// The first run finds the part of the device the stroke can reach, margin past its centre line.
// close(from, to) paints each dash the walk closes.
template <class State, class UnitOn, class Close>
void StepDashRun(CDC* dc, const RunSteps& run, State& state, int64_t margin,
                 const DashSteps<UnitOn>& dashes, const Close& close)
{
    if (!state.reachKnown) {
        state.reach.Bound(dc, margin);
        state.reachKnown = TRUE;
    }
    bool open = state.open != FALSE;
    WalkDashes(run, state.reach, dashes, state.counter, open, state.start, close);
    state.open = open;
    state.counter = static_cast<LONG>(state.counter + run.n);
}

}  // namespace stroke
