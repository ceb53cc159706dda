// The L-turn block arrows: the shaft makes one right-angle turn between tail and head, with
// square or rounded corners.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

bool BuildLTurnArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box)
{
    [[maybe_unused]] const auto& [Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H] = in.dims;
    switch (code) {
    case 514: {  // head right at the top, tail below
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H1.x + Sx, H0.y + Sy);
        o.L(H1.x + Sx, H1.y);
        o.L(H1.x - Sx, H1.y);
        o.Z(H1.x - Sx, H0.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 515: {  // head right at the bottom, tail above
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.L(H1.x - Sx, H1.y);
        o.L(H1.x + Sx, H1.y);
        o.Z(H1.x + Sx, H0.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 521: {  // head left at the top, tail below
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.L(H1.x - Sx, H1.y);
        o.L(H1.x + Sx, H1.y);
        o.Z(H1.x + Sx, H0.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 522: {  // head left at the bottom, tail above
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x + Sx, H0.y + Sy);
        o.L(H1.x + Sx, H1.y);
        o.L(H1.x - Sx, H1.y);
        o.Z(H1.x - Sx, H0.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 528: {  // head down at the left, tail to the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Sx, H1.y - Sy);
        o.L(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        o.Z(H0.x + Sx, H1.y + Sy);
        box = {H0.x - Sx, H1.y - Sy, H1.x, H1.y + Sy};
        break;
    }
    case 529: {  // head up at the left, tail to the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y + Sy);
        o.L(H1.x, H1.y + Sy);
        o.L(H1.x, H1.y - Sy);
        o.Z(H0.x + Sx, H1.y - Sy);
        box = {H0.x - Sx, H1.y - Sy, H1.x, H1.y + Sy};
        break;
    }
    case 535: {  // head down at the right, tail to the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Sx, H1.y + Sy);
        o.L(H1.x, H1.y + Sy);
        o.L(H1.x, H1.y - Sy);
        o.Z(H0.x + Sx, H1.y - Sy);
        box = {H1.x, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 536: {  // head up at the right, tail to the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y - Sy);
        o.L(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        o.Z(H0.x + Sx, H1.y + Sy);
        box = {H1.x, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 506: {  // head right at the top, tail below
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H1.x + Sx + Rx, H0.y + Sy);
        o.ArcCcw(H1.x + Sx + Rx, H0.y + Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k180);
        o.C(H1.x + Sx, H0.y + Sy + Ry);
        o.L(H1.x + Sx, H1.y);
        o.L(H1.x - Sx, H1.y);
        o.L(H1.x - Sx, H0.y - Sy + Ry);
        o.ArcCw(H1.x - Sx + Rx, H0.y - Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k90);
        o.C(H1.x - Sx + Rx, H0.y - Sy);
        o.Z(H0.x - Lx, H0.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 542: {  // head right at the bottom, tail above
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H1.x - Sx + Rx, H0.y + Sy);
        o.ArcCw(H1.x - Sx + Rx, H0.y + Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k180);
        o.C(H1.x - Sx, H0.y + Sy - Ry);
        o.L(H1.x - Sx, H1.y);
        o.L(H1.x + Sx, H1.y);
        o.L(H1.x + Sx, H0.y - Sy - Ry);
        o.ArcCcw(H1.x + Sx + Rx, H0.y - Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k270);
        o.C(H1.x + Sx + Rx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 543: {  // head left at the top, tail below
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Sx - Rx, H0.y + Sy);
        o.ArcCw(H1.x - Sx - Rx, H0.y + Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k0);
        o.C(H1.x - Sx, H0.y + Sy + Ry);
        o.L(H1.x - Sx, H1.y);
        o.L(H1.x + Sx, H1.y);
        o.L(H1.x + Sx, H0.y - Sy + Ry);
        o.ArcCcw(H1.x + Sx - Rx, H0.y - Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k90);
        o.C(H1.x + Sx - Rx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 544: {  // head left at the bottom, tail above
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x + Sx - Rx, H0.y + Sy);
        o.ArcCcw(H1.x + Sx - Rx, H0.y + Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k0);
        o.C(H1.x + Sx, H0.y + Sy - Ry);
        o.L(H1.x + Sx, H1.y);
        o.L(H1.x - Sx, H1.y);
        o.L(H1.x - Sx, H0.y - Sy - Ry);
        o.ArcCw(H1.x - Sx - Rx, H0.y - Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k270);
        o.C(H1.x - Sx - Rx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 560: {  // head down at the left, tail to the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Sx, H1.y - Sy + Ry);
        o.ArcCw(H0.x - Sx + Rx, H1.y - Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k90);
        o.C(H0.x - Sx + Rx, H1.y - Sy);
        o.L(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        o.L(H0.x + Sx + Rx, H1.y + Sy);
        o.ArcCcw(H0.x + Sx + Rx, H1.y + Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k180);
        o.C(H0.x + Sx, H1.y + Sy + Ry);
        o.L(H0.x + Sx, H0.y - Ly);
        box = {H0.x - Sx, H1.y - Sy, H1.x, H1.y + Sy};
        break;
    }
    case 561: {  // head up at the left, tail to the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y + Sy - Ry);
        o.ArcCcw(H0.x - Sx + Rx, H1.y + Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k270);
        o.C(H0.x - Sx + Rx, H1.y + Sy);
        o.L(H1.x, H1.y + Sy);
        o.L(H1.x, H1.y - Sy);
        o.L(H0.x + Sx + Rx, H1.y - Sy);
        o.ArcCw(H0.x + Sx + Rx, H1.y - Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k180);
        o.C(H0.x + Sx, H1.y - Sy - Ry);
        o.L(H0.x + Sx, H0.y + Ly);
        box = {H0.x - Sx, H1.y - Sy, H1.x, H1.y + Sy};
        break;
    }
    case 562: {  // head down at the right, tail to the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Sx, H1.y + Sy + Ry);
        o.ArcCcw(H0.x - Sx - Rx, H1.y + Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k90);
        o.C(H0.x - Sx - Rx, H1.y + Sy);
        o.L(H1.x, H1.y + Sy);
        o.L(H1.x, H1.y - Sy);
        o.L(H0.x + Sx - Rx, H1.y - Sy);
        o.ArcCw(H0.x + Sx - Rx, H1.y - Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k0);
        o.C(H0.x + Sx, H1.y - Sy + Ry);
        o.L(H0.x + Sx, H0.y - Ly);
        box = {H1.x, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 563: {  // head up at the right, tail to the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y - Sy - Ry);
        o.ArcCw(H0.x - Sx - Rx, H1.y - Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k270);
        o.C(H0.x - Sx - Rx, H1.y - Sy);
        o.L(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        o.L(H0.x + Sx - Rx, H1.y + Sy);
        o.ArcCcw(H0.x + Sx - Rx, H1.y + Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k0);
        o.C(H0.x + Sx, H1.y + Sy - Ry);
        o.L(H0.x + Sx, H0.y + Ly);
        box = {H1.x, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    default:
        return false;
    }
    return true;
}

}  // namespace blockarrow
