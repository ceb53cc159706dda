// The basic shapes, codes 0 and 100-128: each written on a grid of its own; the fill outline
// is the stroke outline unless the shape fills a different area.
#include <algorithm>
#include <cmath>

#include "autoshapes/BorderGeometry.h"
#include "autoshapes/KVAutoShapeFamilies.h"
#include "drawing/KVTemplateMath.h"

using namespace shape_angle;

namespace {
constexpr double kStep = kStep15;

// End angles in degrees beyond a whole turn either way are taken modulo a turn: an arc is never
// walked over more than two turns, so a damaged adjust value cannot make millions of points.
int ArcDegrees(LONG degrees)
{
    // Exactly 360 and -360 pass through unchanged, so a full turn is not reduced to an empty arc.
    // Beyond that the remainder keeps its sign: 725 becomes 5 and -400 becomes -40.
    return degrees < -360 || degrees > 360 ? degrees % 360 : degrees;
}

// Band and head widths far beyond the 4000-unit grid are held there, which keeps the radii
// within 32 bits; the shapes they give are inside out either way.
LONG GridWidth(LONG v)
{
    return std::clamp<LONG>(v, -100000, 100000);
}

// Starts at the rightmost point, angle 0, and adds that same point again at the end with the kind
// given in last, so the caller decides how the figure finishes.
void Circle(ShapePath& p, LONG cx, LONG cy, LONG r, BYTE last)
{
    p.M(cx + r, cy).ArcF(cx, cy, r, k0, k360, kStep).Add(cx + r, cy, last);
}

// The left brace of codes 114 and 124, from its first arc to its end at (200, 600).
void LeftBraceArcs(ShapePath& p)
{
    // The path must already stand at (200, 0), because the first arc leaves from there. Neither a
    // move nor a close is written here, which lets the caller use the brace as an open stroke or
    // as one side of a larger closed fill.
    p.ArcF(200, 100, 100, k90, k180, kStep).C(100, 100).L(100, 200);
    // Going backward from 0 to 270 degrees is a clockwise quarter turn, from (100, 200) to (0,
    // 300). The next arc leaves (0, 300) in turn, so the two meet in the brace's point halfway
    // down the 600-unit grid.
    p.ArcB(0, 200, 100, k0, k270, kStep).C(0, 300);
    p.ArcB(0, 400, 100, k90, k0, kStep).C(100, 400).L(100, 500);
    p.ArcF(200, 500, 100, k180, k270, kStep).C(200, 600);
}

}  // namespace

void UprightDrum(BorderFigures& f)
{
    ShapePath& p = f.out;
    f.Grid(800, 1000);
    if (!f.fill) {
        // The vertical factor 0.25 flattens the radius of 400 to 100, so the top ellipse covers y
        // 0 to 200 and the text box starts below it at 200. From 180 to 0 degrees the forward arc
        // runs through 270, the lower half of the ellipse.
        p.M(0, 100).ArcF(400, 100, 400, k180, k0, kStep, 1.0, 0.25).C(800, 100);
        p.ArcF(400, 100, 400, k0, k180, kStep, 1.0, 0.25).C(0, 100).L(0, 900);
        p.ArcF(400, 900, 400, k180, k0, kStep, 1.0, 0.25).C(800, 900).L(800, 100);
    } else {
        // The near rim of the top is left out here, since it lies inside the silhouette. The path
        // goes over the far rim, down the left side, along the bottom curve and closes up the
        // right side.
        p.M(800, 100).ArcF(400, 100, 400, k0, k180, kStep, 1.0, 0.25).C(0, 100).L(0, 900);
        p.ArcF(400, 900, 400, k180, k0, kStep, 1.0, 0.25).C(800, 900).Z(800, 100);
    }
    f.Text(0, 200, 800, 900);
}

namespace {
void Sun(BorderFigures& f)
{
    LONG* adjust = f.shape.m_adjust;
    // The stroke pass stores 500 in the shape itself and the fill pass reads its radius from
    // there, so the order in which the two outlines are built matters.
    if (!f.fill)
        adjust[0] = adjust[1] = 500;
    const LONG s = std::clamp<LONG>(adjust[0], -100000, 100000);
    ShapePath& p = f.out;
    f.Grid(2000, 2000);
    p.M(1500, 1000).ArcF(1000, 1000, s, k0, k360, kStep).C(1000 + s, 1000);
    // The half angle of a ray grows with the disc. For s = 500, d is about 0.196 radians or 11.25
    // degrees, so a ray's base spans 22.5 of the 45 degrees between neighbouring rays.
    const double d = s * 0.001 * 0.3926990816875;
    for (int i = 0; i < 8; ++i) {
        POINT side1, tip, side2;
        // The base of a ray lies 100 units outside the disc and its tip at radius 1000, the edge
        // of the grid. With s = 500 the first ray has its tip at (2000, 1000) and its base corners
        // at (1588, 1117) and (1588, 883).
        AngleSpreadOffsets(i * k45, d, 100.0, 1000.0, s, &side1, &tip, &side2);
        p.M(1000 + side1.x, 1000 + side1.y).L(1000 + tip.x, 1000 + tip.y).Z(1000 + side2.x, 1000 + side2.y);
    }
    // For s = 500 this is the square from 700 to 1300, whose corners are about 424 from the centre
    // and so stay inside the disc.
    f.Text(s + 200, s + 200, 1800 - s, 1800 - s);
}

// The centre is fixed at the middle of the 4000-unit grid, so callers must have chosen that grid.
// A negative radius is accepted and lands on the opposite side: radius -200 at angle 0 gives
// (1800, 2000).
POINT OnCircle(int64_t r, double a)
{
    POINT p;
    PointOnCircle(&p, POINT{2000, 2000}, Wrap32(r), a);
    return p;
}

// Adjust values 2 and 3 are the start and end angles and value 4 is half the band's width, so the
// inner radius is 2000 - 2t. With 0, 180 and 400 the path runs from (4000, 2000) over the top to
// (0, 2000), in to (800, 2000), and back along radius 1200 to (3200, 2000).
void ArcBand(BorderFigures& f)
{
    const LONG* adjust = f.shape.m_adjust;
    const double a = DegreesToRadians(ArcDegrees(adjust[2]));
    const double b = DegreesToRadians(ArcDegrees(adjust[3]));
    const int64_t t = GridWidth(adjust[4]);
    ShapePath& p = f.out;
    f.Grid(4000, 4000);
    const POINT start = OnCircle(2000, a);
    p.M(start.x, start.y);
    // The radius is the band's centre line plus half its width, which comes to 2000 for any t; the
    // inner arc below subtracts the same half width instead.
    p.ArcF(2000, 2000, static_cast<double>(2000 - t) + t, a, b, kStep3_75);
    POINT q = OnCircle(2000, b);
    p.C(q.x, q.y);
    q = OnCircle(2000 - 2 * t, b);
    p.L(q.x, q.y);
    // The angles are swapped and the arc runs backward, so the inner edge returns to the start
    // angle and the band is one continuous figure. A forward arc here would cover the rest of the
    // circle.
    p.ArcB(2000, 2000, static_cast<double>(2000 - t) - t, b, a, kStep3_75);
    q = OnCircle(2000 - 2 * t, a);
    p.C(q.x, q.y).L(start.x, start.y);
    f.Text(t, t, 4000 - t, 4000 - t);
}

// Adjust value 4 is half the shaft's width (t), value 6 half the head's width (u), value 1 the
// angle the tip reaches past the shaft, and a nonzero value 0 puts the head at the end angle. With
// t = 400 and u = 800 the centre line m is at radius 1200, the shaft covers radii 800 to 1600 and
// the head 400 to 2000.
void CurvedArrow(BorderFigures& f)
{
    const LONG* adjust = f.shape.m_adjust;
    const bool atEnd = adjust[0] != 0;
    const double h = DegreesToRadians(ArcDegrees(adjust[1]));
    const double a = DegreesToRadians(ArcDegrees(adjust[2]));
    const double b = DegreesToRadians(ArcDegrees(adjust[3]));
    const int64_t t = GridWidth(adjust[4]), u = GridWidth(adjust[6]), m = 2000 - u;
    // The head sits at the start angle pointing clockwise, or at the end angle the other way.
    const double from = atEnd ? b : a, to = atEnd ? a : b, tipAngle = atEnd ? b + h : a - h;
    ShapePath& p = f.out;
    f.Grid(4000, 4000);
    const POINT start = OnCircle(m + t, from);
    p.M(start.x, start.y);
    const double outer = static_cast<double>(t) + m, inner = static_cast<double>(m) - t;
    if (atEnd)
        p.ArcB(2000, 2000, outer, from, to, kStep3_75);
    else
        p.ArcF(2000, 2000, outer, from, to, kStep3_75);
    // This radius equals m + t and the next one m - t, so the two points form the square tail end
    // on the outer and inner edges of the shaft.
    POINT q = OnCircle(t - u + 2000, to);
    p.C(q.x, q.y);
    q = OnCircle(2000 - u - t, to);
    p.L(q.x, q.y);
    if (atEnd)
        p.ArcF(2000, 2000, inner, to, from, kStep3_75);
    else
        p.ArcB(2000, 2000, inner, to, from, kStep3_75);
    q = OnCircle(m - t, from);
    p.C(q.x, q.y);
    // The head runs from its inner corner to the tip on the centre line and on to its outer corner
    // at radius 2000; the line back to start then closes the outer shoulder. Any other order would
    // make its edges cross.
    for (const POINT& e : {OnCircle(2000 - 2 * u, from), OnCircle(m, tipAngle), OnCircle(2000, from)})
        p.L(e.x, e.y);
    p.L(start.x, start.y);
    f.Text(u, u, 4000 - u, 4000 - u);
}
}  // namespace

// Each case that returns true must set the grid, because the caller divides the rectangle's size
// by it. An unknown code returns false before anything is written, which leaves the paths clean
// for the next builder to try.
bool BuildBasicFigures(BorderFigures& f)
{
    ShapePath& p = f.out;
    const bool fill = f.fill;
    switch (f.shape.m_shapeType) {
    // The grid is the rectangle itself, so the scale is 1. Nothing is stroked; only the fill and
    // the text box exist.
    case 0:
        f.Grid(f.w, f.h);
        if (fill)
            p.M(0, 0).L(0, f.h).L(f.w, f.h).Z(f.w, 0);
        f.Text(0, 0, f.w, f.h);
        return true;
    case 100:
        // The fill is written on a grid 3 high and the stroke on one 4 high, but in both the base
        // lies on the last grid line, so both scale to the same triangle. The text box belongs to
        // the 4 x 4 grid, which is in force when it is used.
        if (fill)
            f.Grid(4, 3), p.M(2, 0).L(0, 3).Z(4, 3);
        else
            f.Grid(4, 4), p.M(2, 0).L(0, 4).Z(4, 4);
        f.Text(1, 2, 3, 4);
        return true;
    case 101:
        f.Grid(4, 4);
        p.M(1, 0).L(3, 0).L(4, 2).L(3, 4).L(1, 4).Z(0, 2);
        f.Text(1, 1, 3, 3);
        return true;
    case 102:
        f.Grid(8, 8);
        if (fill) {
            p.M(0, 0).L(8, 0).L(8, 8).Z(0, 8);
        } else {
            p.M(0, 0).L(8, 0).L(8, 8).L(0, 8).L(0, 0);
            p.M(1, 1).L(7, 1).L(7, 7).L(1, 7).L(1, 1);
            // Four short figures join the corners of the outer and inner frames. The shading then
            // takes the right and the bottom faces, which share the corner edge from (7, 7) to (8,
            // 8).
            p.M(0, 0).L(1, 1).M(8, 0).L(7, 1).M(0, 8).L(1, 7).M(8, 8).L(7, 7);
            f.shading.M(8, 0).L(7, 1).L(7, 7).Z(8, 8).M(0, 8).L(1, 7).L(7, 7).Z(8, 8);
            f.shape.m_shadingMode = 1;
        }
        f.Text(1, 1, 7, 7);
        return true;
    case 103: {
        f.Grid(1000, 1000);
        // These are the offsets at which the lobes end, 45 degrees below their centres: 250 * cos
        // 45 truncates to 176, so v is 426 and the lobes end at (926, 426) and (74, 426). From
        // there straight lines run to the point (500, 1000).
        const LONG w = TruncToLong(250 * std::cos(k45)), v = 250 + TruncToLong(250 * std::sin(k45));
        p.M(750 + w, v).ArcF(750, 250, 250, k315, k180, kStep).C(500, 250);
        p.ArcF(250, 250, 250, k0, k225, kStep).C(250 - w, v).Z(500, 1000);
        f.Text(100, 250, 900, 600);
        return true;
    }
    case 104:
        f.Grid(100, 600);
        p.M(100, 0).ArcF(100, 100, 100, k90, k180, kStep).C(0, 100).L(0, 500);
        p.ArcF(100, 500, 100, k180, k270, kStep).C(100, 600);
        // Only the fill is closed along the bracket's open side; the stroke must stay open or a
        // straight line would appear there.
        if (fill)
            p.L(100, 0);
        f.Text(0, 100, 100, 500);
        return true;
    case 105:
        f.Grid(4, 4);
        p.M(0, 0).L(4, 4).L(0, 4).L(0, 0);
        // The box is the lower left quarter of the grid; its corner (2, 2) just touches the
        // slanted side.
        f.Text(0, 2, 2, 4);
        return true;
    case 106:
        f.Grid(150, 150);
        p.M(42, 0).L(108, 0).L(150, 42).L(150, 108).L(108, 150).L(42, 150).L(0, 108).L(0, 42).L(42, 0);
        f.Text(20, 20, 130, 130);
        return true;
    case 107:
        f.Grid(1000, 1000);
        GridCircle(p);
        f.Text(50, 50, 950, 950);
        return true;
    case 108:
        f.Grid(150, 130);
        p.M(50, 0).L(90, 35).L(80, 40).L(116, 71).L(104, 76).L(150, 127).L(70, 88).L(85, 82);
        p.L(36, 57).L(53, 48).Z(0, 22);
        f.Text(20, 10, 80, 40);
        return true;
    case 109:
        f.Grid(100, 600);
        p.M(0, 0).ArcB(0, 100, 100, k90, k0, kStep).C(100, 100).L(100, 500);
        p.ArcB(0, 500, 100, k0, k270, kStep).C(0, 600);
        if (fill)
            p.L(0, 0);
        f.Text(0, 100, 100, 500);
        return true;
    case 110:
        f.Grid(4, 4);
        p.M(1, 0).L(4, 0).L(3, 4).Z(0, 4);
        f.Text(1, 1, 3, 3);
        return true;
    case 111:
        f.Grid(8, 8);
        p.M(2, 0).L(6, 0).L(6, 2).L(8, 2).L(8, 6).L(6, 6).L(6, 8).L(2, 8).L(2, 6).L(0, 6).L(0, 2).Z(2, 2);
        f.Text(1, 1, 7, 7);
        return true;
    case 112:
        f.Grid(1500, 1500);
        Circle(p, 750, 750, 750, KVTemplate::kKindLine);
        Circle(p, 500, 500, 100, KVTemplate::kKindLine);
        Circle(p, 1000, 500, 100, KVTemplate::kKindLine);
        if (!fill) {
            // Going forward from 180 to 0 degrees passes through 270, so the mouth hangs down from
            // (300, 800) through (750, 1250) to (1200, 800). The mouth is written for the stroke
            // alone, and the eyes are repeated as shading.
            p.M(300, 800).ArcF(750, 800, 450, k180, k0, kStep).L(1200, 800);
            Circle(f.shading, 500, 500, 100, KVTemplate::kKindLine);
            Circle(f.shading, 1000, 500, 100, KVTemplate::kKindLine);
        }
        f.Text(100, 100, 1400, 1400);
        return true;
    case 113:
        Sun(f);
        return true;
    case 114:
        f.Grid(200, 600);
        p.M(200, 0);
        LeftBraceArcs(p);
        if (fill)
            p.L(200, 0);
        f.Text(100, 100, 200, 500);
        return true;
    case 115:
        f.Grid(8, 8);
        p.M(0, 0).L(8, 0).L(6, 8).Z(2, 8);
        f.Text(2, 1, 6, 7);
        return true;
    case 116:
        f.Grid(800, 800);
        // Each corner is cut by a quarter circle that bends into the shape: this one goes from
        // (600, 100) to (700, 200) about (700, 100), with a short straight step on either side of
        // it.
        p.M(200, 0).L(600, 0).L(600, 100).ArcF(700, 100, 100, k180, k270, kStep30);
        p.L(700, 200).L(800, 200).L(800, 600).L(700, 600).ArcF(700, 700, 100, k90, k180, kStep30);
        p.L(600, 700).L(600, 800).L(200, 800).L(200, 700).ArcF(100, 700, 100, k0, k90, kStep30);
        p.L(100, 600).L(0, 600).L(0, 200).L(100, 200).ArcF(100, 100, 100, k270, k0, kStep30);
        p.Z(200, 100);
        f.Text(100, 100, 700, 700);
        return true;
    case 117:
        f.Grid(800, 800);
        // Two separate closed circles of radius 400 and 300 leave a ring 100 units wide. The text
        // box has its corners about 283 from the centre, inside the inner circle.
        p.M(800, 400).ArcF(400, 400, 400, k0, k360, kStep3_75).Z(800, 400);
        p.M(700, 400).ArcF(400, 400, 300, k0, k360, kStep3_75).Z(700, 400);
        f.Text(200, 200, 600, 600);
        return true;
    case 118:
        f.Grid(600, 600);
        p.M(300, 0).ArcF(300, 300, 300, k90, k270, kStep).C(300, 600);
        // The distance from (900, 300) to either horn, (300, 0) or (300, 600), is the square root
        // of 450000, truncated to 670. The inner edge therefore reaches x = 230 at mid height,
        // which leaves room for a text box 200 wide.
        p.ArcB(900, 300, std::trunc(std::sqrt(450000.0)), k210, k150, kStep).Z(300, 0);
        f.Text(0, 200, 200, 400);
        return true;
    case 119:
        f.Grid(200, 600);
        p.M(0, 0).ArcB(0, 100, 100, k90, k0, kStep).C(100, 100).L(100, 200);
        p.ArcF(200, 200, 100, k180, k270, kStep).C(200, 300);
        p.ArcF(200, 400, 100, k90, k180, kStep).C(100, 400).L(100, 500);
        p.ArcB(0, 500, 100, k0, k270, kStep).C(0, 600);
        if (fill)
            p.L(0, 0);
        f.Text(0, 100, 100, 500);
        return true;
    case 120:
        f.Grid(8, 8);
        p.M(4, 0).L(8, 4).L(4, 8).Z(0, 4);
        f.Text(1, 1, 7, 7);
        return true;
    case 121:
        UprightDrum(f);
        return true;
    case 122: {
        f.Grid(1000, 1000);
        // One pair of offsets serves all four chord ends, because the sine of 30 degrees is the
        // cosine of 60. The two circle segments of radius 300 run from 330 to 120 and from 150 to
        // 300 degrees, and the 30-degree gaps between them form the ends of the diagonal bar.
        const LONG q = TruncToLong(300 * std::sin(k30)), c = TruncToLong(300 * std::cos(k30));
        p.M(500, 0).ArcF(500, 500, 500, k90, k90, kStep3_75).L(500, 0);
        p.M(500 + c, 500 + q).ArcF(500, 500, 300, k330, k120, kStep3_75).L(500 - q, 500 - c).L(500 + c, 500 + q);
        p.M(500 - c, 500 - q).ArcF(500, 500, 300, k150, k300, kStep3_75).L(500 + q, 500 + c).Z(500 - c, 500 - q);
        f.Text(200, 200, 800, 800);
        return true;
    }
    case 123:
        f.Grid(600, 600);
        if (!fill) {
            p.M(100, 0).ArcF(100, 100, 100, k90, k180, kStep).L(0, 100).L(0, 500);
            p.ArcF(100, 500, 100, k180, k270, kStep).L(100, 600);
            p.M(500, 0).ArcB(500, 100, 100, k90, k0, kStep).L(600, 100).L(600, 500);
            p.ArcB(500, 500, 100, k0, k270, kStep).L(500, 600);
        } else {
            // The fill joins both brackets into one closed figure, so the right one is walked
            // upward and its arcs run forward, whereas the stroke draws it downward with backward
            // arcs.
            p.M(500, 0).L(100, 0).ArcF(100, 100, 100, k90, k180, kStep).L(0, 100).L(0, 500);
            p.ArcF(100, 500, 100, k180, k270, kStep).L(100, 600).L(500, 600);
            p.ArcF(500, 500, 100, k270, k0, kStep).L(600, 500).L(600, 100);
            p.ArcF(500, 100, 100, k0, k90, kStep).L(500, 0);
        }
        f.Text(0, 100, 600, 500);
        return true;
    case 124:
        f.Grid(600, 600);
        if (!fill) {
            p.M(200, 0);
            LeftBraceArcs(p);
            p.M(400, 0).ArcB(400, 100, 100, k90, k0, kStep).C(500, 100).L(500, 200);
            p.ArcF(600, 200, 100, k180, k270, kStep).C(600, 300);
            p.ArcF(600, 400, 100, k90, k180, kStep).C(500, 400).L(500, 500);
            p.ArcB(400, 500, 100, k0, k270, kStep).C(400, 600);
        } else {
            // The line to (200, 0) is the top edge and also brings the path to the point where
            // LeftBraceArcs has to begin. The right brace is then followed upward, with each of
            // its arcs reversed against the stroke's.
            p.M(400, 0).L(200, 0);
            LeftBraceArcs(p);
            p.C(400, 600).ArcF(400, 500, 100, k270, k0, kStep).C(500, 500).L(500, 400);
            p.ArcB(600, 400, 100, k180, k90, kStep).C(600, 300);
            p.ArcB(600, 200, 100, k270, k180, kStep).C(500, 200).L(500, 100);
            p.ArcF(400, 100, 100, k0, k90, kStep).C(400, 0);
        }
        f.Text(100, 100, 500, 500);
        return true;
    case 125:
        f.Grid(10, 9);
        p.M(5, 0).L(0, 3).L(2, 9).L(8, 9).Z(10, 3);
        f.Text(2, 3, 8, 9);
        return true;
    case 126:
        f.Grid(11, 11);
        p.M(0, 3).L(3, 0).L(11, 0).L(8, 3).L(0, 3).L(0, 11).L(8, 11).L(8, 3);
        p.M(11, 0).L(11, 8).L(8, 11);
        if (fill)
            p.Z(8, 3);
        else
            f.shading.M(8, 3).L(11, 0).L(11, 8).L(8, 11);
        f.Text(0, 3, 8, 11);
        return true;
    case 127:
        ArcBand(f);
        return true;
    case 128:
        CurvedArrow(f);
        return true;
    default:
        return false;
    }
}
