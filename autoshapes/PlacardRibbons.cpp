// The six ribbons of the placard family: a centre band that carries the text, two tails with a
// notch in their outer ends, and two folds where the band passes in front of the tails. Handle
// 0's x is the band's left edge, handle 1's y the depth of the folds, handle 2's x the depth of
// the notches (the measure, which the fill outline reads in its place).
#include <algorithm>
#include <cmath>

#include "autoshapes/PlacardGeometry.h"
#include "drawing/KVTemplateMath.h"
#include "platform/base/MulDiv.h"

using namespace shape_angle;

namespace {
// Turns a ribbon's handle points and measure, passed in a PlacardFigures, into strokes, curve
// points and arcs. BuildRibbonFigures picks one builder by shape code, and that builder works in
// one of two modes: with fill unset it writes open strokes, the shading of the folds and the text
// box, with fill set a single closed silhouette. Coordinates count from the shape's top left
// corner, with y growing downwards. Halved depths are truncated, so the end of an arc is written
// as a point of its own instead of being trusted to meet the next line.
constexpr double kStep = kStep30;
constexpr double kHalfPi = k90, kPi = k180, kThreeHalfPi = k270, kTwoPi = k360;

// MulDiv works on 32-bit numbers, so the 64-bit value is wrapped first. The quotient is rounded
// and not cut off: a quarter of 50 comes out as 13, where a shift would give 12.
int64_t MD(int64_t a, int b, int c)
{
    return MulDiv(Wrap32(a), b, c);
}

// The curls of codes 300 and 305: quarter and half ellipses q high and r wide.
struct Curls {
    // The builders pass half the fold's depth as f, and q is half of that, so two half ellipses of
    // height 2 * q, one above the other, span the whole fold. A fold of 200 gives f 100 and q 50.
    int64_t f, q, r;
    double rq;  // the horizontal factor r / q, in single precision
    Curls(const PlacardFigures& p, int64_t f_, int64_t notch)
        : f(f_), q(TruncToLong(static_cast<double>(f_) * 0.5))
    {
        const float k = 0.033333335f;
        // Half the notch is the cap because two curls face each other across the fold, one centred
        // at x0 + r and one at x0 + x2 - r; a larger r would make them cross. W 3000 and a notch
        // of 375 give min(100, 187) = 100, and with q 50 the factor rq is 2.
        r = std::min<int64_t>(TruncToLong(static_cast<float>(p.W) * k), notch >> 1);
        // A fold less than 2 twips deep has no curl to speak of: its points fall on the centre.
        rq = q == 0 ? 0.0 : static_cast<double>(static_cast<float>(r) / static_cast<float>(q));
    }
};

// The band runs from 0 down to y1 and the tails from H - y1 down to H. On each side the tail's
// lower edge curls up from H to H - fd, goes back to the band's side and curls up again to y1,
// which draws the fold as an S.
void CurledBelow(PlacardFigures& f)
{
    const int64_t W = f.W, H = f.H, x0 = f.hx[0], y1 = f.hy[1], x2 = f.hx[2], a = f.m;
    const Curls c(f, TruncToLong(static_cast<double>(H - y1) * 0.5), f.fill ? a : x2);
    const int64_t q = c.q, r = c.r, fd = c.f;
    const double rq = c.rq;
    ShapePath& p = f.out;
    if (!f.fill) {
        p.M(x0 + x2, y1).L(x0 + x2, H - q);
        p.M(W - x0 - x2, y1).L(W - x0 - x2, H - q);
        // Angle 0 points right and kHalfPi up, so a forward arc turns anticlockwise on the screen.
        // This one leads from the band's right side to its top edge, and the C that follows sets
        // its exact end.
        p.M(W - x0, H - q - fd).L(W - x0, q).ArcF(W - r - x0, q, q, 0, kHalfPi, kStep, rq);
        p.C(W - r - x0, 0).L(r + x0, 0).ArcF(r + x0, q, q, kHalfPi, kPi, kStep, rq);
        p.C(x0, q).L(x0, H - q - fd);
        p.M(x0, H - y1).L(0, H - y1).L(x2, H - (y1 >> 1)).L(0, H).L(x0 - r + x2, H);
        // Going forward from kThreeHalfPi to kHalfPi passes through angle 0, so this half ellipse
        // bulges to the right and touches x0 + x2, where the fold's inner edge begins.
        p.ArcF(x0 - r + x2, H - q, q, kThreeHalfPi, kHalfPi, kStep, rq).C(x0 - r + x2, H - fd);
        p.L(r + x0, H - fd).ArcB(r + x0, H - q - fd, q, kThreeHalfPi, kHalfPi, kStep, rq);
        // The handle's own y1 ends the curl and takes up the lost halves: with H 2000 and y1 1795,
        // fd is 102 and q 51, so the arc alone would stop at 1796.
        p.C(r + x0, y1).L(W - r - x0, y1);
        p.ArcB(W - r - x0, H - q - fd, q, kHalfPi, kThreeHalfPi, kStep, rq).C(W - r - x0, H - fd);
        p.L(r - x0 - x2 + W, H - fd).ArcF(r - x0 - x2 + W, H - q, q, kHalfPi, kThreeHalfPi, kStep, rq);
        p.C(r - x0 - x2 + W, H).L(W, H).L(W - x2, H - (y1 >> 1)).L(W, H - y1).L(W - x0, H - y1);
        ShapePath& s = f.shading;
        s.M(x0 + x2, y1).L(r + x0, y1).ArcF(r + x0, q + y1, q, kHalfPi, kThreeHalfPi, kStep, rq);
        s.C(r + x0, H - fd).L(x0 - r + x2, H - fd).ArcB(x0 - r + x2, H - q, q, kHalfPi, 0, kStep, rq);
        s.Z(x0 + x2, H - q);
        s.M(W - x0 - x2, y1).L(W - r - x0, y1);
        s.ArcB(W - r - x0, q + y1, q, kHalfPi, kThreeHalfPi, kStep, rq).C(W - r - x0, H - fd);
        s.L(r - x0 - x2 + W, H - fd).ArcF(r - x0 - x2 + W, H - q, q, kHalfPi, kPi, kStep, rq);
        s.Z(W - x0 - x2, H - q);
        // The text box is drawn in by r at the sides and by q at the top to stay clear of the
        // rounded corners.
        f.Text(r + x0, q, W - r - x0, H - 2 * fd);
    } else {
        p.M(W - x0, H - y1).L(W - x0, q).ArcF(W - r - x0, q, q, 0, kHalfPi, kStep, rq);
        p.C(W - r - x0, 0).L(r + x0, 0).ArcF(r + x0, q, q, kHalfPi, kPi, kStep, rq);
        p.C(x0, q).L(x0, H - y1).L(0, H - y1).L(a, H - (y1 >> 1)).L(0, H).L(x0 - r + a, H);
        // The silhouette needs just the outer quarter of the curl, up to angle 0. From there it
        // follows the fold's inner edge straight up to y1, leaving out the S inside.
        p.ArcF(x0 - r + a, H - q, q, kThreeHalfPi, kTwoPi, kStep, rq).C(x0 + a, H - q);
        p.L(x0 + a, y1).L(W - x0 - a, y1).L(W - x0 - a, H - q);
        p.ArcF(r - x0 - a + W, H - q, q, kPi, kThreeHalfPi, kStep, rq).C(r - x0 - a + W, H);
        p.L(W, H).L(W - a, H - (y1 >> 1)).Z(W, H - y1);
    }
}

// CurledBelow turned upside down: the band runs from y1 to H, the tails from 0 to H - y1, and y1
// itself is the depth of the fold. H 2000 and y1 200 give fd 100, q 50 and a notch at 900. The
// turned arcs swap ArcF and ArcB, so a change to one builder has to be carried over to the other
// by hand.
void CurledAbove(PlacardFigures& f)
{
    const int64_t W = f.W, H = f.H, x0 = f.hx[0], y1 = f.hy[1], x2 = f.hx[2], a = f.m;
    const Curls c(f, TruncToLong(static_cast<double>(y1) * 0.5), f.fill ? a : x2);
    const int64_t q = c.q, r = c.r, fd = c.f, mid = (H - y1) >> 1;
    const double rq = c.rq;
    ShapePath& p = f.out;
    if (!f.fill) {
        p.M(x0 + x2, q).L(x0 + x2, y1);
        p.M(W - x0 - x2, q).L(W - x0 - x2, y1);
        p.M(x0, q + fd).L(x0, H - q).ArcF(r + x0, H - q, q, kPi, kThreeHalfPi, kStep, rq);
        p.C(r + x0, H).L(W - r - x0, H).ArcF(W - r - x0, H - q, q, kThreeHalfPi, kTwoPi, kStep, rq);
        p.C(W - x0, H - q).L(W - x0, q + fd);
        p.M(x0, H - y1).L(0, H - y1).L(x2, mid).L(0, 0).L(x0 - r + x2, 0);
        p.ArcB(x0 - r + x2, q, q, kHalfPi, kThreeHalfPi, kStep, rq).C(x0 - r + x2, fd);
        p.L(r + x0, fd).ArcF(r + x0, q + fd, q, kHalfPi, kThreeHalfPi, kStep, rq).C(r + x0, y1);
        p.L(W - r - x0, y1).ArcF(W - r - x0, q + fd, q, kThreeHalfPi, kHalfPi, kStep, rq);
        p.C(W - r - x0, fd).L(r - x0 - x2 + W, fd);
        p.ArcB(r - x0 - x2 + W, q, q, kThreeHalfPi, kHalfPi, kStep, rq).C(r - x0 - x2 + W, 0);
        p.L(W, 0).L(W - x2, mid).L(W, H - y1).L(W - x0, H - y1);
        ShapePath& s = f.shading;
        s.M(x0 + x2, y1).L(r + x0, y1).ArcB(r + x0, y1 - q, q, kThreeHalfPi, kHalfPi, kStep, rq);
        s.C(r + x0, fd).L(x0 - r + x2, fd).ArcF(x0 - r + x2, q, q, kThreeHalfPi, kTwoPi, kStep, rq);
        s.Z(x0 + x2, q);
        s.M(W - x0 - x2, y1).L(W - r - x0, y1);
        s.ArcF(W - r - x0, y1 - q, q, kThreeHalfPi, kHalfPi, kStep, rq).C(W - r - x0, fd);
        s.L(r - x0 - x2 + W, fd).ArcB(r - x0 - x2 + W, q, q, kThreeHalfPi, kPi, kStep, rq);
        s.Z(W - x0 - x2, q);
        f.Text(r + x0, 2 * fd, W - r - x0, H - q);
    } else {
        p.M(x0, H - y1).L(0, H - y1).L(a, mid).L(0, 0).L(x0 - r + a, 0);
        // Backward from kHalfPi, the end kTwoPi is the same direction as 0, so this is a quarter
        // turn that ends at x0 + a.
        p.ArcB(x0 - r + a, q, q, kHalfPi, kTwoPi, kStep, rq).C(x0 + a, q).L(x0 + a, y1);
        p.L(W - x0 - a, y1).L(W - x0 - a, q).ArcB(r - x0 - a + W, q, q, kPi, kHalfPi, kStep, rq);
        p.C(r - x0 - a + W, 0).L(W, 0).L(W - a, mid).L(W, H - y1).L(W - x0, H - y1).L(W - x0, H - q);
        p.ArcB(W - r - x0, H - q, q, kTwoPi, kThreeHalfPi, kStep, rq).C(W - r - x0, H);
        p.L(r + x0, H).ArcB(r + x0, H - q, q, kThreeHalfPi, kPi, kStep, rq).Z(x0, H - q);
    }
}

// Codes 310 (tails below the band) and 315 (above): straight folds and tails.
void Straight(PlacardFigures& f, bool below)
{
    const int64_t W = f.W, H = f.H, x0 = f.hx[0], y1 = f.hy[1], x2 = f.hx[2], a = f.m;
    // The edge of the band away from the tails, and the notch's depth down the tails.
    const int64_t far = below ? 0 : H, tail = below ? H : 0;
    // Halfway down the tails in both cases. With H 2000 and y1 1800 the lower tails span 200 to
    // 2000 and the notch lies at 1100; with y1 200 the upper ones span 0 to 1800 and it lies at
    // 900.
    const int64_t notch = below ? H - (y1 >> 1) : (H - y1) >> 1;
    ShapePath& p = f.out;
    if (!f.fill) {
        p.M(x0 + x2, below ? y1 : 0).L(x0 + x2, below ? H : y1);
        p.M(W - x0 - x2, below ? y1 : 0).L(W - x0 - x2, below ? H : y1);
        // The band, from its right side round to its left below the tails, the other way above.
        const int64_t from = below ? W - x0 : x0, to = below ? x0 : W - x0;
        p.M(from, y1).L(from, far).L(to, far).L(to, y1);
        // One stroke draws both tails. It goes from the tail's inner corner at x0 + x2 slantwise
        // to the band's side at y1, along the band's edge and down the other slant, so each fold
        // shows as a triangle, shaded below.
        p.M(x0, H - y1).L(0, H - y1).L(x2, notch).L(0, tail).L(x0 + x2, tail).L(x0, y1);
        p.L(W - x0, y1).L(W - x0 - x2, tail).L(W, tail).L(W - x2, notch).L(W, H - y1).L(W - x0, H - y1);
        ShapePath& s = f.shading;
        s.M(x0 + x2, y1).L(x0, y1).Z(x0 + x2, tail);
        s.M(W - x0 - x2, y1).L(W - x0, y1).Z(W - x0 - x2, tail);
        if (below)
            f.Text(x0, 0, W - x0, y1);
        else
            f.Text(x0, y1, W - x0, H);
    } else {
        p.M(W - x0, H - y1).L(W - x0, far).L(x0, far).L(x0, H - y1).L(0, H - y1).L(a, notch);
        p.L(0, tail).L(x0 + a, tail).L(x0 + a, y1).L(W - x0 - a, y1).L(W - x0 - a, tail);
        p.L(W, tail).L(W - a, notch).Z(W, H - y1);
    }
}

// Code 301 (tails below the band) with curved tail edges.
void CurvedBelow(PlacardFigures& f)
{
    const int64_t W = f.W, H = f.H, x0 = f.hx[0], y1 = f.hy[1], x2 = f.hx[2], y2 = f.hy[2], a = f.m;
    const int64_t fd = (H - y1) >> 1;
    const int64_t x23 = MD(x0, 2, 3), x13 = MD(x0, 1, 3);
    // The tail's edge falls from fd at the band to 2 * fd at the outer end, by a quarter of fd
    // after one third of the way and by half after two. With fd 200 its points lie at 200, 250,
    // 300 and 400.
    const int64_t f14 = MD(fd, 1, 4), f12 = MD(fd, 1, 2), f34 = MD(fd, 3, 4);
    ShapePath& p = f.out;
    const int64_t notchX = f.fill ? a : x2;
    // Both forms come to about half the height: y1 is H - 2 * fd, so fd cancels out of the first,
    // and handle 2 starts at half the height. H 2000 and fd 200 give 2000 - 800 - 200 = 1000
    // whichever is used, so moving the fold leaves the notch where it is.
    const int64_t notchY = f.fill ? H - (y1 >> 1) - fd : H - y2;
    // Continues a figure that already stands at (x0, fd), and ends at the fold's inner edge, x0 +
    // notchX.
    auto tails = [&](ShapePath& t) {
        t.C(x23, f14 + fd).C(x13, f12 + fd).C(0, 2 * fd).L(notchX, notchY).L(0, H);
        t.C(x13, H - f12).C(x23, H - f34).C(x0 + notchX, H - fd);
    };
    // Starts from (W - x0 - notchX, H - fd) and stops before the last point of its upper curve.
    // The caller adds that point, as C to leave the outline open or as Z to close the fill.
    auto rightTail = [&](ShapePath& t) {
        t.C(W - x23, f14 - fd + H).C(W - x13, f12 - fd + H).C(W, H).L(W - notchX, notchY);
        t.L(W, 2 * fd).C(W - x13, f12 + fd).C(W - x23, f14 + fd);
    };
    if (!f.fill) {
        p.M(x0 + x2, H - 2 * fd).L(x0 + x2, H - fd);
        p.M(W - x0 - x2, H - 2 * fd).L(W - x0 - x2, H - fd);
        p.M(W - x0, H - 2 * fd).L(W - x0, 0).L(x0, 0).L(x0, H - 2 * fd);
        p.M(x0, fd);
        tails(p);
        p.L(x0, H - 2 * fd).L(W - x0, H - 2 * fd).L(W - x0 - x2, H - fd);
        rightTail(p);
        p.C(W - x0, fd);
        ShapePath& s = f.shading;
        s.M(x0 + x2, H - 2 * fd).L(x0, H - 2 * fd).Z(x0 + x2, H - fd);
        s.M(W - x0 - x2, H - 2 * fd).L(W - x0, H - 2 * fd).Z(W - x0 - x2, H - fd);
        f.Text(x0, 0, W - x0, H - 2 * fd);
    } else {
        p.M(W - x0, fd).L(W - x0, 0).L(x0, 0).L(x0, fd);
        tails(p);
        p.L(x0 + a, H - 2 * fd).L(W - x0 - a, H - 2 * fd).L(W - x0 - a, H - fd);
        rightTail(p);
        p.Z(W - x0, fd);
    }
}

// Code 306 (tails above the band) with curved tail edges.
void CurvedAbove(PlacardFigures& f)
{
    // The band lies between 2 * fd and H here, and the tails' outer ends between 0 and H - 2 * fd.
    // The notch again comes to about half the height, since the halves of y1 cancel.
    const int64_t W = f.W, H = f.H, x0 = f.hx[0], y1 = f.hy[1], x2 = f.hx[2], a = f.m;
    const int64_t fd = y1 >> 1;
    const int64_t x23 = MD(x0, 2, 3), x13 = MD(x0, 1, 3);
    const int64_t f14 = MD(fd, 1, 4), f12 = MD(fd, 1, 2), f34 = MD(fd, 3, 4);
    const int64_t notchX = f.fill ? a : x2, notchY = fd + ((H - y1) >> 1);
    ShapePath& p = f.out;
    // The outline's left tail runs up by 1/2 and 3/4 of f, the fill's by f - 1/2 and f - 1/4.
    const int64_t up1 = f.fill ? fd - f12 : f12, up2 = f.fill ? fd - f14 : f34;
    // The two ways of reckoning up1 can differ by one through rounding: with fd 201, f12 is 101
    // but fd - f12 is 100. Outline and fill therefore need not share these points exactly.
    auto leftTail = [&](ShapePath& t) {
        t.C(x23, H - f14 - fd).C(x13, H - f12 - fd).C(0, H - 2 * fd).L(notchX, notchY).L(0, 0);
        t.C(x13, up1).C(x23, up2).C(x0 + notchX, fd);
    };
    auto rightTail = [&](ShapePath& t) {
        t.C(W - x23, fd - f14).C(W - x13, fd - f12).C(W, 0).L(W - notchX, notchY).L(W, H - 2 * fd);
        t.C(W - x13, H - f12 - fd).C(W - x23, H - f14 - fd);
    };
    if (!f.fill) {
        p.M(x0 + x2, fd).L(x0 + x2, 2 * fd);
        p.M(W - x0 - x2, fd).L(W - x0 - x2, 2 * fd);
        p.M(x0, 2 * fd).L(x0, H).L(W - x0, H).L(W - x0, 2 * fd);
        p.M(x0, H - fd);
        leftTail(p);
        p.L(x0, 2 * fd).L(W - x0, 2 * fd).L(W - x0 - x2, fd);
        rightTail(p);
        p.C(W - x0, H - fd);
        ShapePath& s = f.shading;
        s.M(x0 + x2, 2 * fd).L(x0, 2 * fd).Z(x0 + x2, fd);
        s.M(W - x0 - x2, 2 * fd).L(W - x0, 2 * fd).Z(W - x0 - x2, fd);
        f.Text(x0, 2 * fd, W - x0, H);
    } else {
        p.M(W - x0, H - fd).L(W - x0, H).L(x0, H).L(x0, H - fd);
        leftTail(p);
        p.L(x0 + a, 2 * fd).L(W - x0 - a, 2 * fd).L(W - x0 - a, fd);
        rightTail(p);
        p.Z(W - x0, H - fd);
    }
}
}  // namespace

// Must name the same codes as BuildRibbonFigures: a code listed here gets three handles from
// PlacardHandleCount, and BuildPlacard then takes its measure from the third.
bool IsRibbon(LONG code)
{
    switch (code) {
    case 300: case 301: case 305: case 306: case 310: case 315: return true;
    default: return false;
    }
}

// A false return means that nothing was written to f.
bool BuildRibbonFigures(LONG code, PlacardFigures& f)
{
    switch (code) {
    case 300: CurledBelow(f); return true;
    case 305: CurledAbove(f); return true;
    case 310: Straight(f, true); return true;
    case 315: Straight(f, false); return true;
    case 301: CurvedBelow(f); return true;
    case 306: CurvedAbove(f); return true;
    default: return false;
    }
}
