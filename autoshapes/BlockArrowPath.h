#pragma once
// What the block-arrow builders share: 64-bit coordinates (so that stored points and dimensions
// of any size cannot overflow while the formulas add them up; a result is kept in 32 bits as it
// wraps), an appender of outline points with their kinds, and the angle constants.
#include <cmath>
#include <cstdint>

#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateMath.h"

namespace blockarrow {

using V = int64_t;

struct Pt {
    V x = 0, y = 0;
};

inline LONG Wrap(V v)
{
    return static_cast<LONG>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

inline double D(V v)
{
    return static_cast<double>(v);
}

inline Pt ToPt(const POINT& p)
{
    return {p.x, p.y};
}

constexpr double k0 = 0.0;
constexpr double k90 = 1.57079632675;
constexpr double k180 = 3.1415926535;
constexpr double k270 = 4.71238898025;
constexpr double k360 = 6.283185307;
constexpr double kCornerStep = 0.523599;
constexpr double kCurveStep = 0.065449875;

// Appends points and kinds to one outline of a shape.
class Path {
public:
    Path(KVPointArray& points, CByteArray& kinds, double step)
        : m_points(points), m_kinds(kinds), m_step(step)
    {
    }
    void M(V x, V y) { Add(x, y, KVTemplate::kKindStart); }
    void L(V x, V y) { Add(x, y, KVTemplate::kKindLine); }
    void C(V x, V y) { Add(x, y, KVTemplate::kKindCurve); }
    void Z(V x, V y) { Add(x, y, KVTemplate::kKindClose); }
    void M(Pt p) { M(p.x, p.y); }
    void L(Pt p) { L(p.x, p.y); }
    void C(Pt p) { C(p.x, p.y); }
    void Z(Pt p) { Z(p.x, p.y); }
    // The interior samples of an elliptical arc, half a step inside its ends, as curve points,
    // the way the autoshape base samples its arcs (counter-clockwise, then clockwise), but
    // added in 64 bits so that no stored centre overflows.
    void ArcCcw(V cx, V cy, double r, double fx, double fy, double a0, double a1)
    {
        if (!(m_step > 0))
            return;
        if (a0 >= a1)
            a1 += k360;
        for (double a = a0 + m_step / 2; a < a1; a += m_step)
            Sample(cx, cy, r, fx, fy, a);
    }
    void ArcCw(V cx, V cy, double r, double fx, double fy, double a0, double a1)
    {
        if (!(m_step > 0))
            return;
        if (a0 <= a1)
            a0 += k360;
        for (double a = a0 - m_step / 2; a > a1; a -= m_step)
            Sample(cx, cy, r, fx, fy, a);
    }
    void SetStep(double step) { m_step = step; }

private:
    void Sample(V cx, V cy, double r, double fx, double fy, double a)
    {
        C(cx + TruncToLong(std::cos(a) * r * fx), cy - TruncToLong(std::sin(a) * r * fy));
    }
    void Add(V x, V y, BYTE kind)
    {
        m_points.Add(POINT{Wrap(x), Wrap(y)});
        m_kinds.Add(kind);
    }

    KVPointArray& m_points;
    CByteArray& m_kinds;
    double m_step;
};

// The text box a case of the outline builder writes.
struct TextBox {
    V left = 0, top = 0, right = 0, bottom = 0;
};

// The values of a curved arrow's band: the semi-axis across the bend, the middle line, the
// distances along and across the bend where an edge ellipse lies one shaft half-width from its
// centre and one head length from its base line, and the ellipse angles of those two places.
struct CurvedValues {
    V a = 0, c = 0, e = 0, f = 0;
    double ts = 0, th = 0;
};

// forFill: the products of the fill outline's table (one curved code multiplies its factors
// in another order there).
CurvedValues ComputeCurvedValues(LONG code, V W, V H, V Lx, V Ly, V Wx, V Wy, V Sx, V Sy,
                                 bool forFill);

}  // namespace blockarrow
