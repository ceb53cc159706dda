/*
 * Turns ellipses, arcs and quadratic Bezier chains into lists of integer points. The ellipse and
 * arc builders fill a caller's array, and thin wrappers return the result as a new buffer with its
 * count. The smooth curves split a control polygon at its edge midpoints, flatten one span at a
 * time through a local KVCurveFlattener and join the pieces. That record needs its degree and
 * count set before BezierPoints, which picks the step count and leaves the evaluation to
 * BezierPointsWithSteps.
 */
#include "drawing/CurveGenerators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drawing/KVTemplateMath.h"

namespace {
constexpr double kTwoPi = 6.283185307;

LONG RoundHalfAwayF(float v)
{
    return TruncToLong(v < 0 ? static_cast<double>(v) - 0.5 : static_cast<double>(v) + 0.5);
}

// Adds one half and truncates toward zero, as the arc generator rounds.
LONG AddHalfTrunc(double v)
{
    // Negative values round differently from RoundHalfAwayF: -2.7 becomes -2.2 and then -2, where
    // the other gives -3.
    return TruncToLong(v + 0.5);
}

POINT Mid(POINT a, POINT b)
{
    // The sum is made in 64 bits because two large coordinates can overflow a LONG. The division
    // truncates toward zero, so -3 and 0 give -1.
    return {static_cast<LONG>((static_cast<int64_t>(a.x) + b.x) / 2),
            static_cast<LONG>((static_cast<int64_t>(a.y) + b.y) / 2)};
}

void AppendUnlessRepeated(KVPointArray& out, POINT p)
{
    // Only the point just before is compared, so a closed outline may still end on its first
    // point.
    const INT_PTR n = out.GetSize();
    if (n > 0 && out[n - 1].x == p.x && out[n - 1].y == p.y)
        return;
    out.SetAtGrow(n, p);
}

PointBuffer TakeArray(const KVPointArray& points, int* count)
{
    return DupPointArray(points, count);
}
}  // namespace

void EllipsePoints(KVPointArray& out, int rx, int ry, int steps)
{
    out.RemoveAll();
    const int n = steps == 0 ? 12 : steps;
    if (n < 0)
        return;
    // Half the angle between two vertices. They sit at odd multiples of u, so the edges touch the
    // ellipse at the even ones.
    const double u = kDrawPi / n;
    double r = std::max(rx, ry);
    if (rx == 0 && ry == 0)
        r = 1;
    if (r == 0)
        r = 1;
    // Dividing by cos(u) moves the vertices outside the curve. Radius 100 with 12 steps gives
    // 103.5, cut to 103, and the first vertex, at 15 degrees, becomes (99, -27).
    const double z = std::trunc(r / std::cos(u));
    for (double phi = u; phi < kTwoPi; phi += 2 * u) {
        const float x = static_cast<float>(z * std::cos(phi) * (rx / r));
        const float y = static_cast<float>(-z * std::sin(phi) * (ry / r));
        AppendUnlessRepeated(out, {RoundHalfAwayF(x), RoundHalfAwayF(y)});
    }
}

void EllipseArcPoints(KVPointArray& out, int rx, int ry, double start, double end, int steps)
{
    out.RemoveAll();
    const int n = steps <= 0 ? 12 : steps;
    const double u = kDrawPi / n;
    // Both radii 0 take the radius 1, as the ellipse does, so the scales stay finite.
    double r = std::max(rx, ry);
    if (r <= 0)
        r = 1;
    const double z = std::trunc(r / std::cos(u));
    const float sx = static_cast<float>(rx / r);
    const float sy = static_cast<float>(ry / r);
    auto at = [&](double radius, double a) {
        return POINT{AddHalfTrunc(radius * std::cos(a) * sx), AddHalfTrunc(-radius * std::sin(a) * sy)};
    };
    out.Add(at(r, start));
    // An arc no longer than one full step gets a single outer vertex at its middle angle.
    if (end <= start + 2 * u) {
        out.Add(at(z, (start + end) / 2));
    } else {
        // Bounded, whatever angles a caller hands in.
        int guard = 0;
        for (double a = start + u; a < end && guard < 100000; a += 2 * u, ++guard) {
            const POINT p = at(z, a);
            const POINT& last = out[out.GetSize() - 1];
            if (p.x == last.x && p.y == last.y)
                continue;
            out.Add(p);
        }
    }
    // The end and the centre are added without the repeat test, so they are the last two entries
    // even when points coincide.
    out.Add(at(r, end));
    out.Add(POINT{0, 0});
}

PointBuffer CirclePoints(int radius, int* count)
{
    KVPointArray points;
    points.SetSize(0, 10);
    EllipsePoints(points, radius, radius, 12);
    return TakeArray(points, count);
}

PointBuffer ArcPoints(int radius, double start, double end, int* count)
{
    KVPointArray points;
    points.SetSize(0, 10);
    EllipseArcPoints(points, radius, radius, start, end, 12);
    return TakeArray(points, count);
}

// Each round blends neighbours and leaves one point fewer, until the result stands in x[0], y[0].
// The weights must add up to gen.steps, the divisor. With 4 steps, weights 3 and 1 turn 0, 10, 0
// into 2.5, 7.5 and then 3.75.
void BezierBlendStep(const KVCurveFlattener& gen, float wa, float wb, int d, float* x, float* y)
{
    const float s = static_cast<float>(gen.steps);
    for (; d > 0; --d)
        for (int i = 0; i < d; ++i) {
            // Going upward matters: x[i + 1] must still hold the previous round's value when x[i]
            // is overwritten.
            x[i] = (x[i] * wa + x[i + 1] * wb) / s;
            y[i] = (y[i] * wa + y[i + 1] * wb) / s;
        }
}

int BezierPointsWithSteps(KVCurveFlattener& gen, const POINT* points, int count, int degree)
{
    gen.degree = degree;
    gen.count = count;
    // The degree limit keeps degree + 1 points within the nine-element work arrays. At degree 2,
    // five points make two spans and four are refused.
    if (degree < 1 || degree > 8 || count < 1 || !points || (count - 1) % degree != 0)
        return 0;
    if (gen.steps < 1)
        gen.steps = 1;
    AppendUnlessRepeated(gen.points, points[0]);
    const int spans = (count - 1) / degree;
    float x[9], y[9];
    for (int k = 0; k < spans; ++k) {
        const POINT* c = points + degree * k;
        for (int j = 0; j <= gen.steps; ++j) {
            // Reloaded for each step because the blend overwrites the work arrays.
            for (int i = 0; i <= degree; ++i) {
                x[i] = static_cast<float>(c[i].x);
                y[i] = static_cast<float>(c[i].y);
            }
            BezierBlendStep(gen, static_cast<float>(gen.steps - j), static_cast<float>(j),
                            degree, x, y);
            // Step 0 of a span lands on the end of the span before it, and the repeat test drops
            // it.
            AppendUnlessRepeated(gen.points, {RoundHalfAwayF(x[0]), RoundHalfAwayF(y[0])});
        }
    }
    return 1;
}

int BezierPoints(KVCurveFlattener& gen, const POINT* points, BOOL fixed)
{
    if (fixed) {
        gen.steps = 32;
    } else {
        gen.steps = 64;
        auto span = [](LONG a, LONG b) {
            int64_t d = static_cast<int64_t>(b) - a;
            if (d < 0)
                d = -d;
            return d < 2 ? int64_t{1} : d;
        };
        // The closest pair of neighbours sets the step count: half its larger coordinate distance,
        // from 1 to 64. Points (0, 0), (10, 0), (20, 0) give 5 steps.
        for (int i = 0; points && i + 1 < gen.count; ++i) {
            const int64_t m = std::max(span(points[i].x, points[i + 1].x),
                                       span(points[i].y, points[i + 1].y)) >> 1;
            gen.steps = std::min(gen.steps, static_cast<int>(std::clamp<int64_t>(m, 1, 64)));
        }
    }
    return BezierPointsWithSteps(gen, points, gen.count, gen.degree);
}

PointBuffer QuadBezierPoints(POINT p0, POINT p1, POINT p2, int* count)
{
    KVCurveFlattener gen(2, 3);
    const POINT c[3] = {p0, p1, p2};
    BezierPoints(gen, c, FALSE);
    return TakeArray(gen.points, count);
}

namespace {
// Joins the span of (a, b, c) onto what is made so far.
void AppendSpan(PointBuffer& made, int& n, POINT a, POINT b, POINT c)
{
    // Both buffers are moved into ConcatPoints and n becomes the joined count. On the first call
    // made is null and n is 0.
    int m = 0;
    PointBuffer span = QuadBezierPoints(a, b, c, &m);
    made = ConcatPoints(std::move(made), n, std::move(span), m, &n);
}
}  // namespace

PointBuffer SmoothOpenCurve(const POINT* p, int n, int* countOut)
{
    *countOut = 0;
    if (!p || n <= 0)
        return nullptr;
    if (n < 3) {
        *countOut = n;
        return CopyPoints(p, n);
    }
    if (n == 3)
        return QuadBezierPoints(p[0], p[1], p[2], countOut);
    PointBuffer made;
    int count = 0;
    // The joints are midpoints of control edges, so neighbouring spans share a tangent there. Five
    // points give the spans p0, p1, m12, then m12, p2, m23, then m23, p3, p4, where m12 is the
    // midpoint of p1 and p2.
    AppendSpan(made, count, p[0], p[1], Mid(p[1], p[2]));
    for (int k = 1; k <= n - 4; ++k)
        AppendSpan(made, count, Mid(p[k], p[k + 1]), p[k + 1], Mid(p[k + 1], p[k + 2]));
    AppendSpan(made, count, Mid(p[n - 3], p[n - 2]), p[n - 2], p[n - 1]);
    *countOut = count;
    return made;
}

PointBuffer SmoothClosedCurve(const POINT* p, int n, int* countOut)
{
    *countOut = 0;
    if (!p || n <= 0)
        return nullptr;
    if (n < 3) {
        PointBuffer copy(new POINT[3]{});
        std::copy(p, p + n, copy.get());
        *countOut = n;
        return copy;
    }
    PointBuffer made;
    int count = 0;
    // The curve starts and ends at the midpoint of p[0] and p[1]. The two spans after the loop
    // wrap around through p[n - 1] and p[0].
    for (int k = 0; k <= n - 3; ++k)
        AppendSpan(made, count, Mid(p[k], p[k + 1]), p[k + 1], Mid(p[k + 1], p[k + 2]));
    AppendSpan(made, count, Mid(p[n - 2], p[n - 1]), p[n - 1], Mid(p[n - 1], p[0]));
    AppendSpan(made, count, Mid(p[n - 1], p[0]), p[0], Mid(p[0], p[1]));
    *countOut = count;
    return made;
}

PointBuffer DupPointArray(const KVPointArray& points, int* count)
{
    const int n = static_cast<int>(points.GetSize());
    if (count)
        *count = n;
    return CopyPoints(points.GetData(), n);
}

void DupPointArrayData(KVPointArray& out, const POINT* points, int n)
{
    // A negative n empties the array, and the loop then copies nothing.
    out.SetSize(std::max(n, 0));
    for (int i = 0; i < n; ++i)
        out[i] = points[i];
}
