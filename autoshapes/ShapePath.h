#pragma once
// How the families' outline builders write their figures: M starts a figure, L draws a line to
// a point, C adds a curve control point, Z ends a closed figure, and the arcs append the base's
// curve points. Coordinates are taken as 64-bit values and kept as 32-bit ones with wrap-round,
// so that handle points and adjust values read from a file cannot overflow the arithmetic.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drawing/KVTemplate.h"

// Radian values of the angles the shapes are drawn with, to be used as they stand.
namespace shape_angle {
constexpr double k0 = 0;
constexpr double k30 = 0.5235987755833333;
constexpr double k45 = 0.785398163375;
constexpr double k60 = 1.0471975511666667;
constexpr double k90 = 1.57079632675;
constexpr double k120 = 2.0943951023333334;
constexpr double k150 = 2.6179938779166667;
constexpr double k180 = 3.1415926535;
constexpr double k210 = 3.665191429083334;
constexpr double k225 = 3.926990816875;
constexpr double k270 = 4.71238898025;
constexpr double k300 = 5.235987755833333;
constexpr double k315 = 5.4977871436250005;
constexpr double k330 = 5.759586531416667;
constexpr double k360 = 6.283185307;
// Steps of the arcs.
constexpr double kStep3_75 = 0.065449875;
constexpr double kStep15 = 0.2617995;
constexpr double kStep30 = 0.523599;
}  // namespace shape_angle

// A 64-bit value kept in 32 bits, wrapping round as the stored arithmetic does.
inline LONG Wrap32(int64_t v)
{
    return static_cast<LONG>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

class ShapePath {
public:
    ShapePath(KVTemplate& shape, KVPointArray& points, CByteArray& kinds)
        : m_shape(shape), m_points(points), m_kinds(kinds)
    {
    }

    ShapePath& M(int64_t x, int64_t y) { return Add(x, y, KVTemplate::kKindStart); }
    ShapePath& L(int64_t x, int64_t y) { return Add(x, y, KVTemplate::kKindLine); }
    ShapePath& C(int64_t x, int64_t y) { return Add(x, y, KVTemplate::kKindCurve); }
    ShapePath& Z(int64_t x, int64_t y) { return Add(x, y, KVTemplate::kKindClose); }
    ShapePath& Add(int64_t x, int64_t y, BYTE kind)
    {
        m_points.Add(POINT{Wrap32(x), Wrap32(y)});
        m_kinds.Add(kind);
        return *this;
    }
    // The increasing-angle (forward) and decreasing-angle (back) arc points about (cx, cy).
    // The arcs are made about the origin and then moved to the centre, so that a far centre
    // wraps round like every other sum instead of overflowing.
    ShapePath& ArcF(int64_t cx, int64_t cy, double r, double a0, double a1, double step,
                    double sx = 1.0, double sy = 1.0)
    {
        const INT_PTR first = m_points.GetSize();
        m_shape.AppendArcForward(m_points, m_kinds, 0, 0, Bounded(r, sx, sy), sx, sy, a0, a1, step);
        return MoveFrom(first, cx, cy);
    }
    ShapePath& ArcB(int64_t cx, int64_t cy, double r, double a0, double a1, double step,
                    double sx = 1.0, double sy = 1.0)
    {
        const INT_PTR first = m_points.GetSize();
        m_shape.AppendArcBackward(m_points, m_kinds, 0, 0, Bounded(r, sx, sy), sx, sy, a0, a1, step);
        return MoveFrom(first, cx, cy);
    }
    LONG Count() const { return static_cast<LONG>(m_points.GetSize()); }
    KVPointArray& Points() { return m_points; }
    CByteArray& Kinds() { return m_kinds; }

private:
    // A radius that would reach beyond a billion twips (only from damaged values) is held
    // there, so that no arc point leaves the 32-bit range.
    static double Bounded(double r, double sx, double sy)
    {
        constexpr double kLimit = 1e9;
        const double reach = std::fabs(r) * std::max({1.0, std::fabs(sx), std::fabs(sy)});
        return reach > kLimit ? r * (kLimit / reach) : r;
    }

    ShapePath& MoveFrom(INT_PTR first, int64_t dx, int64_t dy)
    {
        for (INT_PTR i = first; i < m_points.GetSize(); ++i) {
            POINT& p = m_points[i];
            p = {Wrap32(p.x + dx), Wrap32(p.y + dy)};
        }
        return *this;
    }

    KVTemplate& m_shape;
    KVPointArray& m_points;
    CByteArray& m_kinds;
};
