/*
 * Turns point lists and kind-coded outlines into the figures of a path record. A builder first
 * empties the record, then append steps write points, and figure sizes are taken from how far the
 * writing got. The Bezier builders size m_points ahead and write at m_written, while the others
 * let the array's own size count; m_bezierBuilt tells which length holds. The figure walkers share
 * a position with their caller, which goes from figure to figure until the list ends.
 */
#include "drawing/KVPathData.h"

#include <algorithm>
#include <vector>

#include "drawing/CurveGenerators.h"
#include "platform/base/Geometry.h"

namespace {
// The shift rounds down for negative sums too, where a division would round towards zero: -4 and
// -3 give -4, not -3.
POINT Mid(POINT a, POINT b)
{
    return {(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

// Bezier-form capacity 1 + 3 x spans x 2^depth, kept within what an int holds.
int SpanCapacity(int spans, int depth)
{
    // Worked out in 64 bits because the product can pass the range of an int; 3 spans at depth 2
    // give 1 + 3 x 3 x 4 = 37.
    const int64_t c = 1 + 3 * static_cast<int64_t>(std::max(spans, 0)) *
                              (int64_t{1} << std::clamp(depth, 0, 16));
    return static_cast<int>(std::min<int64_t>(c, 1 << 26));
}
}  // namespace

KVPathData::KVPathData()
{
    m_points.SetSize(0, 10);
    m_figureSizes.SetSize(0, 10);
    m_closingMarks.SetSize(0, 10);
}

// Resetting m_bezierBuilt matters as much as emptying the arrays: left set, GetPointCount would
// report m_written for points added afterwards.
void KVPathData::Clear()
{
    m_points.RemoveAll();
    m_figureSizes.RemoveAll();
    m_closingMarks.RemoveAll();
    m_figureCount = 0;
    m_capacity = 0;
    m_written = 0;
    m_bezierBuilt = FALSE;
}

int KVPathData::GetPointCount() const
{
    return m_bezierBuilt ? m_written : static_cast<int>(m_points.GetSize());
}

// Sizes 4, 7 and 5 put figure 2 at offset 11. An index past the last figure gives the total.
int KVPathData::GetFigureStart(int i) const
{
    int start = 0;
    for (int k = 0; k < i && k < m_figureSizes.GetSize(); ++k)
        start += m_figureSizes[k];
    return start;
}

void KVPathData::Offset(LONG dx, LONG dy)
{
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        m_points[i].x = melvar::geom::Add(m_points[i].x, dx);
        m_points[i].y = melvar::geom::Add(m_points[i].y, dy);
    }
}

// Clear must come first, since it would wipe the flag and capacity set here.
void KVPathData::BeginBezier(int capacity)
{
    Clear();
    m_bezierBuilt = TRUE;
    m_capacity = std::max(capacity, 0);
    m_points.SetSize(m_capacity);
}

void KVPathData::PutBezierPoint(POINT p)
{
    if (m_written >= m_capacity) {
        m_capacity += 20;
        m_points.SetSize(m_capacity);
    }
    m_points[m_written++] = p;
}

namespace {
// One piece of a subdivided span: its three straight Bezier points after the ones written.
void PutSubdividedPiece(KVPathData& path, POINT p0, POINT p1, POINT p2)
{
    // Three slots are needed: with capacity 10, seven written points still leave room for a piece,
    // eight trigger the growth.
    if (path.m_written >= path.m_capacity - 2) {
        path.m_capacity += 20;
        path.m_points.SetSize(path.m_capacity);
    }
    if (path.m_written + 3 > path.m_points.GetSize()) {
        path.PutBezierPoint(Mid(p0, p1));
        path.PutBezierPoint(Mid(p1, p2));
        path.PutBezierPoint(p2);
        return;
    }
    POINT* out = path.m_points.GetData() + path.m_written;
    // p0 is not written, as the last point already there serves as the start. The control points
    // lie halfway to p1, not the two thirds of an exact conversion, so greater depth follows the
    // curve more closely.
    out[0] = Mid(p0, p1);
    out[1] = Mid(p1, p2);
    out[2] = p2;
    path.m_written += 3;
}
}  // namespace

// Each level halves the span, so depth d gives 2^d pieces of three points each; a depth of zero or
// less writes the span as one piece. P0 must already be the path's last point.
void SubdivideBezier(KVPathData& path, POINT p0, POINT p1, POINT p2, int depth)
{
    // Split depth first, the second half of each split waiting below the first, so that the
    // pieces come out in the span's order (every curved outline of a page passes here).
    constexpr int kDeepest = 31;
    if (depth > kDeepest) {
        const POINT m01 = Mid(p0, p1);
        const POINT m12 = Mid(p1, p2);
        const POINT m = Mid(m01, m12);
        SubdivideBezier(path, p0, m01, m, depth - 1);
        SubdivideBezier(path, m, m12, p2, depth - 1);
        return;
    }
    struct Span {
        POINT p0, p1, p2;
        int depth;
    };
    // Each split leaves one half waiting at a smaller depth, so at most 31 wait at once and the
    // array cannot overflow.
    Span waiting[kDeepest + 1];
    int count = 0;
    waiting[count++] = {p0, p1, p2, depth};
    while (count > 0) {
        Span s = waiting[--count];
        while (s.depth > 0) {
            const POINT m01 = Mid(s.p0, s.p1);
            const POINT m12 = Mid(s.p1, s.p2);
            const POINT m = Mid(m01, m12);
            // Saved before s is overwritten, because it needs the old s.p2. Span (0, 0), (8, 16),
            // (16, 0) splits at (8, 8), and the half with control (12, 8) waits.
            waiting[count++] = {m, m12, s.p2, s.depth - 1};
            s = {s.p0, m01, m, s.depth - 1};
        }
        PutSubdividedPiece(path, s.p0, s.p1, s.p2);
    }
}

// a itself must already be the last point: from x = 0 to 100 this adds 25, 75 and 100.
void KVPathData::AppendStraightBezier(POINT a, POINT b)
{
    const POINT m = Mid(a, b);
    PutBezierPoint(Mid(a, m));
    PutBezierPoint(Mid(m, b));
    PutBezierPoint(b);
}

// Takes the size from GetPointCount, so it must run after the last point is written.
void KVPathData::SetSingleFigure()
{
    m_figureSizes.RemoveAll();
    m_closingMarks.RemoveAll();
    m_figureSizes.Add(GetPointCount());
    m_closingMarks.Add(1);
    m_figureCount = 1;
}

void KVPathData::SetPoints(const POINT* points, int n)
{
    Clear();
    DupPointArrayData(m_points, points, n);
    SetSingleFigure();
}

void KVPathData::SetSmoothOpenCurve(const POINT* c, int n, int depth)
{
    BeginBezier(n >= 3 ? SpanCapacity(n - 2, depth) : n == 2 ? 4 : 1);
    if (!c || n < 1) {
        SetSingleFigure();
        return;
    }
    PutBezierPoint(c[0]);
    if (n == 2) {
        PutBezierPoint(c[0]);
        PutBezierPoint(Mid(c[0], c[1]));
        PutBezierPoint(c[1]);
    } else if (n == 3) {
        SubdivideBezier(*this, c[0], c[1], c[2], depth);
    } else if (n >= 4) {
        AppendSmoothRun(c, n, depth);
    }
    SetSingleFigure();
}

// Inner points are controls the curve only bends towards; spans join at the midpoints between
// them, where both share a tangent. Five points give spans c0-c1-M12, M12-c2-M23 and M23-c3-c4.
// Fewer than three points write nothing, and c[0] must already be written.
void KVPathData::AppendSmoothRun(const POINT* c, int n, int depth)
{
    if (!c || n < 3)
        return;
    if (n == 3) {
        SubdivideBezier(*this, c[0], c[1], c[2], depth);
        return;
    }
    SubdivideBezier(*this, c[0], c[1], Mid(c[1], c[2]), depth);
    for (int k = 2; k <= n - 3; ++k)
        SubdivideBezier(*this, Mid(c[k - 1], c[k]), c[k], Mid(c[k], c[k + 1]), depth);
    SubdivideBezier(*this, Mid(c[n - 3], c[n - 2]), c[n - 2], c[n - 1], depth);
}

// The loop starts and ends at the midpoint of the last and first control, so it meets itself
// without an extra segment. Two controls or fewer leave one figure of size 0.
void KVPathData::SetSmoothLoop(const POINT* c, int n, int depth)
{
    BeginBezier(n > 2 ? SpanCapacity(n, depth) : 0);
    if (c && n > 2) {
        auto m = [&](int i) { return Mid(c[i % n], c[(i + 1) % n]); };
        PutBezierPoint(m(n - 1));
        SubdivideBezier(*this, m(n - 1), c[0], m(0), depth);
        for (int k = 1; k <= n - 1; ++k)
            SubdivideBezier(*this, m(k - 1), c[k], m(k), depth);
    }
    SetSingleFigure();
}

// Writes one figure and leaves *pos at the first point not used. A second move stops the walk
// without being taken, so the next call begins with it.
void KVPathData::AppendFigureBezier(const POINT* p, const BYTE* k, int n, int* pos, int depth)
{
    bool moveTaken = false;
    POINT collected[3];
    int collectedCount = 0;
    for (; *pos < n; ++*pos) {
        const int i = *pos;
        const BYTE kind = k[i];
        if (kind == kMove) {
            if (moveTaken)
                return;
            moveTaken = true;
            PutBezierPoint(p[i]);
        } else if (kind == kLine) {
            if (i > 0)
                AppendStraightBezier(p[i - 1], p[i]);
        } else if (kind == kCurve) {
            collected[collectedCount++] = p[i];
            if (collectedCount == 3) {
                SubdivideBezier(*this, collected[0], collected[1], collected[2], depth);
                collectedCount = 0;
            }
        } else if ((kind & kCloseBit) != 0 && kind <= 7) {
            if (i > 0)
                PutBezierPoint(p[i - 1]);
            PutBezierPoint(p[i]);
            PutBezierPoint(p[i]);
            // The return skips the loop's own step, and the caller reads k[pos - 1] to see whether
            // the figure closed.
            ++*pos;
            return;
        }
    }
}

void KVPathData::AppendFigureSmooth(const POINT* p, const BYTE* k, int n, int* pos, int depth)
{
    bool moveTaken = false;
    bool haveStart = false;
    POINT start{};
    std::vector<POINT> run;
    BYTE previous = 0;
    auto flushRun = [&] {
        AppendSmoothRun(run.data(), static_cast<int>(run.size()), depth);
        run.clear();
    };
    for (; *pos < n; ++*pos) {
        const int i = *pos;
        const BYTE kind = k[i];
        if (kind == kCurve) {
            // A run begins with the point before its first curve point, where the curve starts:
            // kinds 6, 4, 4, 2 give one run of three points, then a line from the third.
            if (previous != kCurve) {
                run.clear();
                if (i > 0)
                    run.push_back(p[i - 1]);
            }
            run.push_back(p[i]);
            previous = kCurve;
            continue;
        }
        if (kind == kLine || kind == kMove) {
            if (previous == kCurve)
                flushRun();
            if (kind == kMove) {
                if (moveTaken)
                    return;
                moveTaken = true;
                haveStart = true;
                start = p[i];
                PutBezierPoint(p[i]);
            } else if (i > 0) {
                AppendStraightBezier(p[i - 1], p[i]);
            }
            previous = kind;
            continue;
        }
        if (kind == 1) {
            if (previous == kCurve) {
                run.push_back(p[i]);
                flushRun();
            } else if (i > 0) {
                AppendStraightBezier(p[i - 1], p[i]);
            }
            if (haveStart)
                AppendStraightBezier(p[i], start);
            ++*pos;
            return;
        }
        // Kinds 3, 5 and 7 do not end the figure here; they are skipped like other kinds.
    }
    if (previous == kCurve)
        flushRun();
}

// Marks are figure numbers counted from 1. With none closed the list holds just the total: three
// open figures leave 3 alone, while figures 1 and 3 closed leave 1 and 3.
void KVPathData::FinishClosingMarks(bool anyClosed)
{
    if (!anyClosed) {
        m_closingMarks.RemoveAll();
        m_closingMarks.Add(m_figureCount);
    }
}

void KVPathData::SetFromKindsBezier(const POINT* p, const BYTE* k, int n, int depth)
{
    // Only a first guess: a single line adds three points and a curve group more with depth, and
    // the writers enlarge the array as needed.
    BeginBezier(2 * std::max(n, 0));
    bool anyClosed = false;
    int pos = 0;
    while (p && k && pos < n) {
        const int before = m_written;
        const int from = pos;
        AppendFigureBezier(p, k, n, &pos, depth);
        if (pos == from)
            ++pos;  // a point no walk takes (a second move at the start) must not stall
        m_figureSizes.Add(m_written - before);
        ++m_figureCount;
        if ((k[pos - 1] & kCloseBit) != 0) {
            m_closingMarks.Add(m_figureCount);
            anyClosed = true;
        }
    }
    FinishClosingMarks(anyClosed);
}

void KVPathData::SetFromKindsSmooth(const POINT* p, const BYTE* k, int n, int depth)
{
    BeginBezier(2 * std::max(n, 0));
    bool anyClosed = false;
    int pos = 0;
    while (p && k && pos < n) {
        const int before = m_written;
        const int from = pos;
        AppendFigureSmooth(p, k, n, &pos, depth);
        if (pos == from)
            ++pos;
        m_figureSizes.Add(m_written - before);
        ++m_figureCount;
        if ((k[pos - 1] & kCloseBit) != 0) {
            m_closingMarks.Add(m_figureCount);
            anyClosed = true;
        }
    }
    FinishClosingMarks(anyClosed);
}

void KVPathData::AppendFlattenedQuadratic(POINT p0, POINT p1, POINT p2)
{
    KVCurveFlattener flattener(2, 3);
    const POINT c[3] = {p0, p1, p2};
    FlattenCurve(flattener, c, FALSE);
    for (INT_PTR i = 0; i < flattener.points.GetSize(); ++i)
        m_points.Add(flattener.points[i]);
}

void KVPathData::AppendFlattenedPoints(const KVPointArray& list)
{
    if (list.GetSize() == 3) {
        AppendFlattenedQuadratic(list[0], list[1], list[2]);
        return;
    }
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        m_points.Add(list[i]);
}

// Unlike in Bezier form, a line or closing point adds just itself. Curve points wait in threes,
// and one or two left over when the figure ends are dropped.
void KVPathData::AppendFigureFlattened(const POINT* p, const BYTE* k, int n, int* pos)
{
    bool moveTaken = false;
    KVPointArray collected;
    for (; *pos < n; ++*pos) {
        const int i = *pos;
        const BYTE kind = k[i];
        if (kind == kMove) {
            if (moveTaken)
                return;
            moveTaken = true;
            m_points.Add(p[i]);
        } else if (kind == kLine) {
            m_points.Add(p[i]);
        } else if (kind == kCurve) {
            collected.Add(p[i]);
            if (collected.GetSize() == 3) {
                AppendFlattenedPoints(collected);
                collected.RemoveAll();
            }
        } else if ((kind & kCloseBit) != 0 && kind <= 7) {
            m_points.Add(p[i]);
            ++*pos;
            return;
        }
    }
}

// Resets the figure count but not the points, sizes or marks, so a filled record needs Clear
// first, as SetFromKindsFlattened does.
void KVPathData::AppendFiguresFlattened(const POINT* p, const BYTE* k, int n)
{
    m_figureCount = 0;
    bool anyClosed = false;
    int pos = 0;
    while (p && k && pos < n) {
        const int before = static_cast<int>(m_points.GetSize());
        const int from = pos;
        AppendFigureFlattened(p, k, n, &pos);
        if (pos == from)
            ++pos;
        m_figureSizes.Add(static_cast<int>(m_points.GetSize()) - before);
        ++m_figureCount;
        if ((k[pos - 1] & kCloseBit) != 0) {
            m_closingMarks.Add(m_figureCount);
            anyClosed = true;
        }
    }
    FinishClosingMarks(anyClosed);
}

void KVPathData::SetFromKindsFlattened(const POINT* p, const BYTE* k, int n)
{
    Clear();
    AppendFiguresFlattened(p, k, n);
}
