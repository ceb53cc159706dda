// The fill outline of the curved arrows: the whole silhouette of the band, traced as one figure
// from the crossing round the tail and the head back to the crossing.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

// Appends the band's silhouette for one of eight curved arrow codes to the caller's path, without
// clearing what the path already holds, and returns false with nothing added for other codes. Each
// case takes the handles and curve values from the input and spells out the third outline text of
// the same code in kCurvedArrows, so a change to one has to be made in the other. Codes 530, 568,
// 537 and 570 go round the tail first and end with the guarded arc; 531, 569, 538 and 571 go to
// the head first and end at the crossing.
bool BuildCurvedFillOutline(LONG code, const OutlineInput& in, Path& o)
{
    [[maybe_unused]] const auto& [Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H] = in.dims;
    switch (code) {
    case 530: {
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x, H1.y + H - e);
        // Both edges are arcs of equal ellipses, shifted apart by 2 * Sx. The radius H is scaled
        // in x by a / H, which gives half axes a across and H down. Angles grow counterclockwise
        // with 90 at the top, so 180 - ts on the right ellipse mirrors ts on the left one, and
        // both fall on x = c where a * cos(ts) = Sx: with a = 100 and Sx = 20, ts is about 78.5
        // and its mirror 101.5.
        o.ArcCcw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, (k180 - ts), k180);
        o.C(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.ArcCw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, k180, k90);
        o.C(H1.x - Sx, H1.y);
        o.L(H1.x + Sx, H1.y);
        o.ArcCw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, k90, th);
        o.C(c + f + Sx, H - Ly);
        o.L(c + f + Wx, H - Ly);
        o.L(H0);
        o.L(c + f - Wx, H - Ly);
        o.L(c + f - Sx, H - Ly);
        // An arc keeps its own direction, so with th = 85 and ts = 78.5 this counterclockwise arc
        // would run 353.5 degrees round the ellipse instead of 6.5 back. When it is skipped, the
        // last point stays at c + f - Sx.
        if (th < ts) {
            o.ArcCcw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, th, ts);
            o.C(H1.x, H1.y + H - e);
        }
        break;
    }
    case 568: {
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x, H1.y + H - e);
        // Mirror image of 530 in x = c: an angle t becomes 180 - t, the two ellipses swap and the
        // arc directions reverse, so the silhouette is traced the opposite way round.
        o.ArcCw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, ts, k0);
        o.C(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.ArcCcw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, k0, k90);
        o.C(H1.x + Sx, H1.y);
        o.L(H1.x - Sx, H1.y);
        o.ArcCcw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, k90, (k180 - th));
        o.C(c - f - Sx, H - Ly);
        o.L(c - f - Wx, H - Ly);
        o.L(H0);
        o.L(c - f + Wx, H - Ly);
        o.L(c - f + Sx, H - Ly);
        // Same condition as th < ts in mirrored angles: th = 30 and ts = 78.5 give 150 > 101.5,
        // and the arc runs clockwise back to the crossing.
        if ((k180 - th) > (k180 - ts)) {
            o.ArcCw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, (k180 - th), (k180 - ts));
            o.C(H1.x, H1.y + H - e);
        }
        break;
    }
    case 531: {
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x, H1.y + e - H);
        // The ellipses are now centred on y = 0 and their lower halves are used, with 270 as the
        // lowest point. Without the guarded arc the trace goes from the crossing straight to the
        // head corner at c + f - Wx.
        if ((k360 - ts) < (k360 - th)) {
            o.ArcCcw(c - Sx, 0, D(H), (1.0 / D(H))*D(a), 1, (k360 - ts), (k360 - th));
            o.C(c + f - Sx, Ly);
        }
        o.L(c + f - Wx, Ly);
        o.L(H0);
        o.L(c + f + Wx, Ly);
        o.L(c + f + Sx, Ly);
        o.ArcCw(c + Sx, 0, D(H), (1.0 / D(H))*D(a), 1, (k360 - th), k270);
        o.C(H1.x + Sx, H1.y);
        o.L(H1.x - Sx, H1.y);
        o.ArcCw(c - Sx, 0, D(H), (1.0 / D(H))*D(a), 1, k270, k180);
        o.C(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.ArcCcw(c + Sx, 0, D(H), (1.0 / D(H))*D(a), 1, k180, (ts + k180));
        o.C(H1.x, H1.y + e - H);
        break;
    }
    case 569: {
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x, H1.y + e - H);
        if ((ts + k180) > (th + k180)) {
            o.ArcCw(c + Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, (ts + k180), (th + k180));
            o.C(c - f + Sx, Ly);
        }
        o.L(c - f + Wx, Ly);
        o.L(H0);
        o.L(c - f - Wx, Ly);
        o.L(c - f - Sx, Ly);
        o.ArcCcw(c - Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, (th + k180), k270);
        o.C(H1.x - Sx, H1.y);
        o.L(H1.x + Sx, H1.y);
        // This arc ends where the circle starts again: counterclockwise from 270 to 0 is a quarter
        // turn. The clockwise arc below, from 0 to 360 - ts, turns back by ts alone.
        o.ArcCcw(c + Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, k270, k0);
        o.C(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.ArcCw(c - Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, k0, (k360 - ts));
        o.C(H1.x, H1.y + e - H);
        break;
    }
    case 537: {
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x + W - e, H1.y);
        // For the sideways arrows the radius is W and y is scaled by a / W, giving half axes W
        // across and a down. The ellipses are shifted in y, so the crossing lies on y = c where a
        // * sin(ts) = Sy: a = 100 and Sy = 20 make ts about 11.5 instead of 78.5.
        o.ArcCw(W, c + Sy, D(W), 1, D(a)/D(W), (k180 - ts), k90);
        o.C(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.ArcCcw(W, c - Sy, D(W), 1, D(a)/D(W), k90, k180);
        o.C(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        o.ArcCcw(W, c + Sy, D(W), 1, D(a)/D(W), k180, (th + k180));
        o.C(W - Lx, c + f + Sy);
        o.L(W - Lx, c + f + Wy);
        o.L(H0);
        o.L(W - Lx, c + f - Wy);
        o.L(W - Lx, c + f - Sy);
        // The test is turned round against 530, because the crossing now lies near the horizontal
        // axis and the head farther from it. With th = 60 and ts = 11.5 the arc goes clockwise
        // from 240 to 191.5.
        if ((th + k180) > (ts + k180)) {
            o.ArcCw(W, c - Sy, D(W), 1, D(a)/D(W), (th + k180), (ts + k180));
            o.C(H1.x + W - e, H1.y);
        }
        break;
    }
    case 570: {
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x + W - e, H1.y);
        o.ArcCcw(W, c - Sy, D(W), 1, D(a)/D(W), (ts + k180), k270);
        o.C(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.ArcCw(W, c + Sy, D(W), 1, D(a)/D(W), k270, k180);
        o.C(H1.x, H1.y + Sy);
        o.L(H1.x, H1.y - Sy);
        o.ArcCw(W, c - Sy, D(W), 1, D(a)/D(W), k180, (k180 - th));
        o.C(W - Lx, c - f - Sy);
        o.L(W - Lx, c - f - Wy);
        o.L(H0);
        o.L(W - Lx, c - f + Wy);
        o.L(W - Lx, c - f + Sy);
        if ((k180 - th) < (k180 - ts)) {
            o.ArcCcw(W, c + Sy, D(W), 1, D(a)/D(W), (k180 - th), (k180 - ts));
            o.C(H1.x + W - e, H1.y);
        }
        break;
    }
    case 538: {
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x + e - W, H1.y);
        // Means th > ts, as in 537: th = 60 and ts = 11.5 give 348.5 > 300, a clockwise run from
        // the crossing to the head.
        if ((k360 - ts) > (k360 - th)) {
            o.ArcCw(0, c - Sy, D(W), 1, D(a)/D(W), (k360 - ts), (k360 - th));
            o.C(Lx, c + f - Sy);
        }
        o.L(Lx, c + f - Wy);
        o.L(H0);
        o.L(Lx, c + f + Wy);
        o.L(Lx, c + f + Sy);
        o.ArcCcw(0, c + Sy, D(W), 1, D(a)/D(W), (k360 - th), k0);
        o.C(H1.x, H1.y + Sy);
        o.L(H1.x, H1.y - Sy);
        o.ArcCcw(0, c - Sy, D(W), 1, D(a)/D(W), k0, k90);
        o.C(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.ArcCw(0, c + Sy, D(W), 1, D(a)/D(W), k90, ts);
        o.C(H1.x + e - W, H1.y);
        break;
    }
    case 571: {
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x + e - W, H1.y);
        if (ts < th) {
            o.ArcCcw(0, c + Sy, D(W), 1, D(a)/D(W), ts, th);
            o.C(Lx, c - f + Sy);
        }
        o.L(Lx, c - f + Wy);
        o.L(H0);
        o.L(Lx, c - f - Wy);
        o.L(Lx, c - f - Sy);
        o.ArcCw(0, c - Sy, D(W), 1, D(a)/D(W), th, k0);
        o.C(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        o.ArcCw(0, c + Sy, D(W), 1, D(a)/D(W), k0, k270);
        o.C(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.ArcCcw(0, c - Sy, D(W), 1, D(a)/D(W), k270, (k360 - ts));
        o.C(H1.x + e - W, H1.y);
        break;
    }
    default:
        return false;
    }
    return true;
}

}  // namespace blockarrow
