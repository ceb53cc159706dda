// The sheet with a folded corner, the three scrolls and the two waves of the placard family.
#include "autoshapes/PlacardGeometry.h"

using namespace shape_angle;

namespace {
// Draws the six one-handle shapes of the family from the handle point, and for the waves also from
// the measure. BuildSheetFigures picks the builder by code. The outline pass writes the visible
// edges and the text box, plus shading for the sheet and the scrolls; the fill pass writes one
// closed silhouette without the inner curls. The scrolls take all their curves from one roll
// thickness s, its half d and its quarter e.
constexpr double kStep = kStep30;
constexpr double kHalfPi = k90, kPi = k180, kThreeHalfPi = k270, kTwoPi = k360;

// The fold's size follows from the handle's distance to the right and bottom edges. W 2000, H 1000
// and a handle at (1400, 700) give p 150, n 75, the curve point (1775, 775) and the flap's end at
// (1550, 700). The fill simply cuts the corner off from (2000, 700) to (1400, 1000).
void FoldedSheet(PlacardFigures& f)
{
    const int64_t W = f.W, H = f.H, hx = f.hx[0], hy = f.hy[0];
    const int64_t p = (W - hx) >> 2, n = (H - hy) >> 2;
    const int64_t cx = W - ((W - hx - p) >> 1), cy = n + hy;
    if (!f.fill) {
        f.out.M(W, hy).L(hx, H);
        f.out.M(hx, H).L(0, H).L(0, 0).L(W, 0).L(W, hy).C(cx, cy).Z(p + hx, hy);
        f.shading.M(W, hy).C(cx, cy).C(p + hx, hy).L(hx, H);
        f.Text(p, n, W - p, H - n);
    } else {
        f.out.M(W, hy).L(hx, H).L(0, H).L(0, 0).Z(W, 0);
    }
}

// Rolled along the top (curling at the right) and the bottom (curling at the left).
void ScrollTopBottom(PlacardFigures& f)
{
    // The handle's y is the roll's full thickness. With s 200 the rolls have radius 100 and the
    // small inner curls radius 50. An odd s loses its half in d, so the points that close the arcs
    // use s itself.
    const int64_t W = f.W, H = f.H, s = f.hy[0], d = s >> 1, e = d >> 1;
    ShapePath& p = f.out;
    if (!f.fill) {
        // The first strokes are the straight edges of the rolls; the long ones after them hold the
        // curls and the sheet's border.
        p.M(0, H - d).L(0, s + d);
        p.M(s, H - d).L(s, s + d);
        p.M(W - s, s).L(W - s, d);
        p.M(W - d, s).L(W - d, d);
        p.M(W, H - s).L(W, d);
        p.M(d, 2 * s).L(d, s + d).ArcB(d + e, s + d, e, kPi, 0, kStep).C(s, s + d);
        // Backward from 0 to kHalfPi goes the long way round, three quarters of a turn by the
        // bottom and the left, and ends on top of the roll at (d, s).
        p.ArcB(d, s + d, d, 0, kHalfPi, kStep).C(d, s).L(W - d, s);
        // Again three quarters of a turn, forward by the right and the top, to the roll's left
        // side at W - s. The half turn after it, of radius e, leads along the bottom of the inner
        // curl back to the roll's centre.
        p.ArcF(W - d, d, d, kThreeHalfPi, kPi, kStep).C(W - s, d);
        p.ArcF(W - e - d, d, e, kPi, 0, kStep).C(W - d, d);
        p.M(0, H - d).ArcF(d, H - d, d, kPi, 0, kStep).C(s, H - d).L(W - d, H - d);
        p.ArcF(W - d, H - s, d, kThreeHalfPi, 0, kStep).C(W, H - s);
        ShapePath& q = f.shading;
        q.M(d, 2 * s).ArcF(d, s + d, d, kThreeHalfPi, 0, kStep).C(s, s + d);
        q.ArcF(d + e, s + d, e, 0, kPi, kStep).Z(d, s + d);
        q.M(W - d, s).ArcF(W - d, d, d, kThreeHalfPi, kPi, kStep).C(W - s, d);
        q.ArcF(W - e - d, d, e, kPi, 0, kStep).Z(W - d, d);
        f.Text(s, s, W - d, H - d);
    } else {
        // The silhouette follows just the outer quarters and halves of the rolls, starting and
        // ending at the left edge.
        p.M(0, H - d).ArcF(d, H - d, d, kPi, 0, kStep).C(s, H - d).L(W - d, H - d);
        p.ArcF(W - d, H - s, d, kThreeHalfPi, 0, kStep).C(W, H - s).L(W, d);
        p.ArcF(W - d, d, d, 0, kPi, kStep).C(W - s, d).L(W - s, s).L(d, s);
        p.ArcF(d, s + d, d, kHalfPi, kPi, kStep).Z(0, s + d);
    }
}

// Rolled along the left edge, curling at its top and bottom ends.
void ScrollLeft(PlacardFigures& f)
{
    // The same construction with the axes exchanged: the thickness is the handle's x, and the roll
    // stands between 0 and s at the bottom and between s and 2 * s at the top.
    const int64_t W = f.W, H = f.H, s = f.hx[0], d = s >> 1, e = d >> 1;
    ShapePath& p = f.out;
    if (!f.fill) {
        p.M(d + s, 0).L(W - d, 0);
        p.M(d + s, s).L(W - d, s);
        p.M(d, H - s).L(s, H - s);
        p.M(d, H - d).L(s, H - d);
        p.M(d, H).L(W - s, H);
        p.M(2 * s, d).L(d + s, d).ArcF(d + s, d + e, e, kHalfPi, kThreeHalfPi, kStep).C(d + s, s);
        p.ArcF(d + s, d, d, kThreeHalfPi, kPi, kStep).C(s, d).L(s, H - d);
        p.ArcB(d, H - d, d, kTwoPi, kHalfPi, kStep).C(d, H - s);
        p.ArcB(d, H - e - d, e, kHalfPi, kThreeHalfPi, kStep).C(d, H - d);
        p.M(W - d, 0).ArcB(W - d, d, d, kHalfPi, kThreeHalfPi, kStep).C(W - d, s).L(W - d, H - d);
        p.ArcB(W - s, H - d, d, kTwoPi, kThreeHalfPi, kStep).C(W - s, H);
        ShapePath& q = f.shading;
        q.M(d + s, d).ArcF(d + s, d + e, e, kHalfPi, kThreeHalfPi, kStep).C(d + s, s);
        q.ArcF(d + s, d, d, kThreeHalfPi, kTwoPi, kStep).Z(2 * s, d);
        q.M(d, H - d).ArcF(d, H - e - d, e, kThreeHalfPi, kHalfPi, kStep).C(d, H - s);
        q.ArcF(d, H - d, d, kHalfPi, kTwoPi, kStep).Z(s, H - d);
        f.Text(s, s, W - d, H - d);
    } else {
        p.M(d + s, 0).ArcF(d + s, d, d, kHalfPi, kPi, kStep).C(s, d).L(s, H - s).L(d, H - s);
        // The bottom roll's outer side is the left half turn from H - s down to H; its inner curl
        // appears in the outline and the shading alone.
        p.ArcF(d, H - d, d, kHalfPi, kThreeHalfPi, kStep).C(d, H).L(W - s, H);
        p.ArcF(W - s, H - d, d, kThreeHalfPi, kTwoPi, kStep).C(W - d, H - d).L(W - d, s);
        p.ArcF(W - d, d, d, kThreeHalfPi, kHalfPi, kStep).Z(W - d, 0);
    }
}

// The mirror image of the left scroll, rolled along the right edge.
void ScrollRight(PlacardFigures& f)
{
    // The handle is the roll's inner edge, so the thickness is what remains to its right: W 3000
    // and x 2800 give 200.
    const int64_t W = f.W, H = f.H, x = f.hx[0], s = W - x, d = s >> 1, e = d >> 1;
    ShapePath& p = f.out;
    if (!f.fill) {
        p.M(d, 0).L(x - d, 0);
        p.M(d, s).L(x - d, s);
        p.M(x, H - s).L(W - d, H - s);
        p.M(x, H - d).L(W - d, H - d);
        p.M(s, H).L(W - d, H);
        // Mirroring changes each x to W - x, swaps ArcF with ArcB and turns an angle of kPi into
        // 0, while kHalfPi and kThreeHalfPi stay. A change to ScrollLeft has to be carried over in
        // this way.
        p.M(x - s, d).L(x - d, d).ArcB(x - d, d + e, e, kHalfPi, kThreeHalfPi, kStep).C(x - d, s);
        p.ArcB(x - d, d, d, kThreeHalfPi, 0, kStep).C(x, d).L(x, H - d);
        p.ArcF(W - d, H - d, d, kPi, kHalfPi, kStep).C(W - d, H - s);
        p.ArcF(W - d, H - e - d, e, kHalfPi, kThreeHalfPi, kStep).C(W - d, H - d);
        p.M(d, 0).ArcF(d, d, d, kHalfPi, kThreeHalfPi, kStep).C(d, s).L(d, H - d);
        p.ArcF(s, H - d, d, kPi, kThreeHalfPi, kStep).C(s, H);
        ShapePath& q = f.shading;
        q.M(x - s, d).ArcF(x - d, d, d, kPi, kThreeHalfPi, kStep).C(x - d, s);
        q.ArcF(x - d, d + e, e, kThreeHalfPi, kHalfPi, kStep).Z(x - d, d);
        q.M(x, H - d).ArcF(W - d, H - d, d, kPi, kHalfPi, kStep).C(W - d, H - s);
        q.ArcF(W - d, H - e - d, e, kHalfPi, kThreeHalfPi, kStep).Z(W - d, H - d);
        f.Text(d, s, x, H - d);
    } else {
        p.M(d, 0).ArcF(d, d, d, kHalfPi, kThreeHalfPi, kStep).C(d, s).L(d, H - d);
        p.ArcF(s, H - d, d, kPi, kThreeHalfPi, kStep).C(s, H).L(W - d, H);
        p.ArcF(W - d, H - d, d, kThreeHalfPi, kHalfPi, kStep).C(W - d, H - s).L(x, H - s).L(x, d);
        p.ArcF(x - d, d, d, 0, kHalfPi, kStep).Z(x - d, 0);
    }
}

// A band whose top and bottom edges are one wave (crests 1) or two (crests 2); a is the
// horizontal step of the curve points, the handle's y the amplitude.
void Wave(PlacardFigures& f, int crests)
{
    // The top edge swings between 0 and 2 * y about the line y; the bottom edge is the same curve
    // moved down by H - 2 * y and drawn from right to left.
    const int64_t W = f.W, H = f.H, a = f.m, y = f.hy[0];
    ShapePath& p = f.out;
    p.M(0, y).C(a, 0).C(3 * a, 0);
    // With W 4000 and the default step of 200 the two-crest points lie at 200, 600, 1400, 1800,
    // 2200, 2600, 3400 and 3800. Those in the right half count from W, which keeps the wave
    // symmetrical when the step is not an exact twentieth.
    if (crests == 2)
        p.C(7 * a, 2 * y).C(9 * a, 2 * y).C(W - 9 * a, 0).C(W - 7 * a, 0);
    p.C(W - 3 * a, 2 * y).C(W - a, 2 * y).C(W, y).L(W, H - y).C(W - a, H).C(W - 3 * a, H);
    if (crests == 2)
        p.C(W - 7 * a, H - 2 * y).C(W - 9 * a, H - 2 * y).C(9 * a, H).C(7 * a, H);
    p.C(3 * a, H - 2 * y).C(a, H - 2 * y).Z(0, H - y);
    if (!f.fill)
        f.Text(0, y, W, H - y);
}
}  // namespace

// Returns false without touching f for other codes, upon which BuildPlacard tries the ribbons.
bool BuildSheetFigures(LONG code, PlacardFigures& f)
{
    switch (code) {
    case 129: FoldedSheet(f); return true;
    case 302: ScrollTopBottom(f); return true;
    case 311: ScrollLeft(f); return true;
    case 316: ScrollRight(f); return true;
    case 307: Wave(f, 1); return true;
    case 312: Wave(f, 2); return true;
    default: return false;
    }
}
