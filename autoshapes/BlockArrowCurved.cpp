// The curved block arrows: a band along half an ellipse with the head at one end; the part of
// the band next to the tail is its back face, drawn as outline 3. Outline 1 is an open stroke
// that crosses itself where the band turns over.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

bool BuildCurvedArrow(LONG code, const OutlineInput& in, Path& o, Path& o3, TextBox& box)
{
    [[maybe_unused]] const auto& [Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H] = in.dims;
    switch (code) {
    case 530: {  // head pointing down at the right; the band arches over the top from the tail at the bottom left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x, H1.y + H - e);
        o.ArcCcw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, ts, k180);
        o.C(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.ArcCw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, k180, (k180 - ts));
        o.C(H1.x, H1.y + H - e);
        if (ts > th) {
            o.ArcCw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, ts, th);
            o.C(c + f - Sx, H - Ly);
        }
        o.L(c + f - Wx, H - Ly);
        o.L(H0);
        o.L(c + f + Wx, H - Ly);
        o.L(c + f + Sx, H - Ly);
        o.ArcCcw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, th, k90);
        o.C(H1.x + Sx, H1.y);
        o.L(H1.x - Sx, H1.y);
        o3.M(H1.x, H1.y + H - e);
        o3.ArcCcw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, ts, k180);
        o3.C(H2.x - Sx, H2.y);
        o3.L(H2.x + Sx, H2.y);
        o3.ArcCw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, k180, (k180 - ts));
        o3.C(H1.x, H1.y + H - e);
        box = {Sx, -Sy, W - Sx, H + Sy};
        break;
    }
    case 568: {  // head pointing down at the left; the band arches over the top from the tail at the bottom right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x, H1.y + H - e);
        o.ArcCw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, (k180 - ts), k0);
        o.C(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.ArcCcw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, k0, ts);
        o.C(H1.x, H1.y + H - e);
        if ((k180 - ts) < (k180 - th)) {
            o.ArcCcw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, (k180 - ts), (k180 - th));
            o.C(c - f + Sx, H - Ly);
        }
        o.L(c - f + Wx, H - Ly);
        o.L(H0);
        o.L(c - f - Wx, H - Ly);
        o.L(c - f - Sx, H - Ly);
        o.ArcCw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, (k180 - th), k90);
        o.C(H1.x - Sx, H1.y);
        o.L(H1.x + Sx, H1.y);
        o3.M(H1.x, H1.y + H - e);
        o3.ArcCw(c - Sx, H, D(H), (1.0 / D(H))*D(a), 1, ts, k0);
        o3.C(H2.x - Sx, H2.y);
        o3.L(H2.x + Sx, H2.y);
        o3.ArcCcw(c + Sx, H, D(H), (1.0 / D(H))*D(a), 1, k0, (k180 - ts));
        o3.C(H1.x, H1.y + H - e);
        box = {Sx, -Sy, W - Sx, H + Sy};
        break;
    }
    case 531: {  // head pointing up at the right; the band sags below from the tail at the top left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x, H1.y + e - H);
        o.ArcCcw(c + Sx, 0, D(H), (1.0 / D(H))*D(a), 1, (ts + k180), (k360 - th));
        o.C(c + f + Sx, Ly);
        o.L(c + f + Wx, Ly);
        o.L(H0);
        o.L(c + f - Wx, Ly);
        o.L(c + f - Sx, Ly);
        if ((k360 - th) > (k360 - ts)) {
            o.ArcCw(c - Sx, 0, D(H), (1.0 / D(H))*D(a), 1, (k360 - th), (k360 - ts));
            o.C(H1.x, H1.y + e - H);
        }
        o.ArcCw(c + Sx, 0, D(H), (1.0 / D(H))*D(a), 1, (ts + k180), k180);
        o.C(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.ArcCcw(c - Sx, 0, D(H), (1.0 / D(H))*D(a), 1, k180, k270);
        o.C(H1.x - Sx, H1.y);
        o.L(H1.x + Sx, H1.y);
        o3.M(H1.x - Sx, H1.y);
        o3.ArcCw(c - Sx, 0, D(H), (1.0 / D(H))*D(a), 1, k270, k180);
        o3.C(H2.x - Sx, H2.y);
        o3.L(H2.x + Sx, H2.y);
        o3.ArcCcw(c + Sx, 0, D(H), (1.0 / D(H))*D(a), 1, k180, k270);
        o3.C(H1.x + Sx, H1.y);
        o3.L(H1.x - Sx, H1.y);
        box = {Sx, -Sy, W - Sx, H + Sy};
        break;
    }
    case 569: {  // head pointing up at the left; the band sags below from the tail at the top right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x, H1.y + e - H);
        o.ArcCw(c - Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, (k360 - ts), (th + k180));
        o.C(c - f - Sx, Ly);
        o.L(c - f - Wx, Ly);
        o.L(H0);
        o.L(c - f + Wx, Ly);
        o.L(c - f + Sx, Ly);
        if ((th + k180) < (ts + k180)) {
            o.ArcCcw(c + Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, (th + k180), (ts + k180));
            o.C(H1.x, H1.y + e - H);
        }
        o.ArcCcw(c - Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, (k360 - ts), k0);
        o.C(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.ArcCw(c + Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, k0, k270);
        o.C(H1.x + Sx, H1.y);
        o.L(H1.x - Sx, H1.y);
        o3.M(H2.x + Sx, H2.y);
        o3.ArcCw(c + Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, k0, k270);
        o3.C(H1.x + Sx, H1.y);
        o3.L(H1.x - Sx, H1.y);
        o3.ArcCcw(c - Sx, 0, D(H), D(a)*(1.0 / D(H)), 1, k270, k0);
        o3.C(H2.x - Sx, H2.y);
        o3.L(H2.x + Sx, H2.y);
        box = {Sx, -Sy, W - Sx, H + Sy};
        break;
    }
    case 537: {  // head pointing right at the bottom; the band bulges to the left from the tail at the top right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x + W - e, H1.y);
        o.ArcCw(W, c - Sy, D(W), 1, D(a)/D(W), (ts + k180), k90);
        o.C(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.ArcCcw(W, c + Sy, D(W), 1, D(a)/D(W), k90, (k180 - ts));
        o.C(H1.x + W - e, H1.y);
        if ((ts + k180) < (th + k180)) {
            o.ArcCcw(W, c - Sy, D(W), 1, D(a)/D(W), (ts + k180), (th + k180));
            o.C(W - Lx, c + f - Sy);
        }
        o.L(W - Lx, c + f - Wy);
        o.L(H0);
        o.L(W - Lx, c + f + Wy);
        o.L(W - Lx, c + f + Sy);
        o.ArcCw(W, c + Sy, D(W), 1, D(a)/D(W), (th + k180), k180);
        o.C(H1.x, H1.y + Sy);
        o.L(H1.x, H1.y - Sy);
        o3.M(H1.x + W - e, H1.y);
        o3.ArcCw(W, c + Sy, D(W), 1, D(a)/D(W), (k180 - ts), k90);
        o3.C(H2.x, H2.y + Sy);
        o3.L(H2.x, H2.y - Sy);
        o3.ArcCcw(W, c - Sy, D(W), 1, D(a)/D(W), k90, (ts + k180));
        o3.C(H1.x + W - e, H1.y);
        box = {Sx, -Sy, W - Sx, H + Sy};
        break;
    }
    case 570: {  // head pointing right at the top; the band bulges to the left from the tail at the bottom right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x + W - e, H1.y);
        o.ArcCcw(W, c + Sy, D(W), 1, D(a)/D(W), (k180 - ts), k270);
        o.C(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.ArcCw(W, c - Sy, D(W), 1, D(a)/D(W), k270, (ts + k180));
        o.C(H1.x + W - e, H1.y);
        if ((k180 - ts) > (k180 - th)) {
            o.ArcCw(W, c + Sy, D(W), 1, D(a)/D(W), (k180 - ts), (k180 - th));
            o.C(W - Lx, c - f + Sy);
        }
        o.L(W - Lx, c - f + Wy);
        o.L(H0);
        o.L(W - Lx, c - f - Wy);
        o.L(W - Lx, c - f - Sy);
        o.ArcCcw(W, c - Sy, D(W), 1, D(a)/D(W), (k180 - th), k180);
        o.C(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        o3.M(H1.x + W - e, H1.y);
        o3.ArcCcw(W, c + Sy, D(W), 1, D(a)/D(W), (k180 - ts), k270);
        o3.C(H2.x, H2.y + Sy);
        o3.L(H2.x, H2.y - Sy);
        o3.ArcCw(W, c - Sy, D(W), 1, D(a)/D(W), k270, (ts + k180));
        o3.C(H1.x + W - e, H1.y);
        box = {Sx, -Sy, W - Sx, H + Sy};
        break;
    }
    case 538: {  // head pointing left at the bottom; the band bulges to the right from the tail at the top left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x + e - W, H1.y);
        o.ArcCw(0, c + Sy, D(W), 1, D(a)/D(W), ts, (k360 - th));
        o.C(Lx, c + f + Sy);
        o.L(Lx, c + f + Wy);
        o.L(H0);
        o.L(Lx, c + f - Wy);
        o.L(Lx, c + f - Sy);
        if ((k360 - th) < (k360 - ts)) {
            o.ArcCcw(0, c - Sy, D(W), 1, D(a)/D(W), (k360 - th), (k360 - ts));
            o.C(H1.x + e - W, H1.y);
        }
        o.ArcCcw(0, c + Sy, D(W), 1, D(a)/D(W), ts, k90);
        o.C(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.ArcCw(0, c - Sy, D(W), 1, D(a)/D(W), k90, k0);
        o.C(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        o3.M(H2.x, H2.y - Sy);
        o3.ArcCw(0, c - Sy, D(W), 1, D(a)/D(W), k90, k0);
        o3.C(H1.x, H1.y - Sy);
        o3.L(H1.x, H1.y + Sy);
        o3.ArcCcw(0, c + Sy, D(W), 1, D(a)/D(W), k0, k90);
        o3.C(H2.x, H2.y + Sy);
        o3.L(H2.x, H2.y - Sy);
        box = {Sx, -Sy, W - Sx, H + Sy};
        break;
    }
    case 571: {  // head pointing left at the top; the band bulges to the right from the tail at the bottom left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        [[maybe_unused]] const auto [a, c, e, f, ts, th] = in.Curved(code);
        o.M(H1.x + e - W, H1.y);
        o.ArcCcw(0, c - Sy, D(W), 1, D(a)/D(W), (k360 - ts), th);
        o.C(Lx, c - f - Sy);
        o.L(Lx, c - f - Wy);
        o.L(H0);
        o.L(Lx, c - f + Wy);
        o.L(Lx, c - f + Sy);
        if (th > ts) {
            o.ArcCw(0, c + Sy, D(W), 1, D(a)/D(W), th, ts);
            o.C(H1.x + e - W, H1.y);
        }
        o.ArcCw(0, c - Sy, D(W), 1, D(a)/D(W), (k360 - ts), k270);
        o.C(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.ArcCcw(0, c + Sy, D(W), 1, D(a)/D(W), k270, k360);
        o.C(H1.x, H1.y + Sy);
        o.L(H1.x, H1.y - Sy);
        o3.M(H1.x, H1.y + Sy);
        o3.ArcCw(0, c + Sy, D(W), 1, D(a)/D(W), k0, k270);
        o3.C(H2.x, H2.y + Sy);
        o3.L(H2.x, H2.y - Sy);
        o3.ArcCcw(0, c - Sy, D(W), 1, D(a)/D(W), k270, k0);
        o3.C(H1.x, H1.y - Sy);
        o3.L(H1.x, H1.y + Sy);
        box = {Sx, -Sy, W - Sx, H + Sy};
        break;
    }
    default:
        return false;
    }
    return true;
}

}  // namespace blockarrow
