// The step arrows (the shaft steps sideways between two right-angle turns) and the U-turn
// arrows (it folds back), the latter with square or rounded corners.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

bool BuildStepOrUTurnArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box)
{
    [[maybe_unused]] const auto& [Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H] = in.dims;
    switch (code) {
    case 502: {  // head right at the top, tail at the bottom left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.L(H1.x + Sx, H2.y + Sy);
        o.L(H1.x + Sx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H1.x - Sx, H0.y - Sy);
        o.Z(H1.x - Sx, H2.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 503: {  // head right at the bottom, tail at the top left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.L(H1.x + Sx, H2.y - Sy);
        o.L(H1.x + Sx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.Z(H1.x - Sx, H2.y + Sy);
        box = {H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 509: {  // head left at the top, tail at the bottom right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.L(H1.x + Sx, H2.y - Sy);
        o.L(H1.x + Sx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.Z(H1.x - Sx, H2.y + Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 510: {  // head left at the bottom, tail at the top right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.L(H1.x + Sx, H2.y + Sy);
        o.L(H1.x + Sx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H1.x - Sx, H0.y - Sy);
        o.Z(H1.x - Sx, H2.y - Sy);
        box = {H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 516: {  // head down at the right, tail at the top left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.L(H2.x - Sx, H1.y + Sy);
        o.L(H0.x - Sx, H1.y + Sy);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Sx, H1.y - Sy);
        o.Z(H2.x + Sx, H1.y - Sy);
        box = {H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 517: {  // head up at the right, tail at the bottom left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.L(H2.x - Sx, H1.y - Sy);
        o.L(H0.x - Sx, H1.y - Sy);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Sx, H1.y + Sy);
        o.Z(H2.x + Sx, H1.y + Sy);
        box = {H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 523: {  // head down at the left, tail at the top right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.L(H2.x + Sx, H1.y + Sy);
        o.L(H0.x + Sx, H1.y + Sy);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Sx, H1.y - Sy);
        o.Z(H2.x - Sx, H1.y - Sy);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    case 524: {  // head up at the left, tail at the bottom right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.L(H2.x + Sx, H1.y - Sy);
        o.L(H0.x + Sx, H1.y - Sy);
        o.L(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y + Sy);
        o.Z(H2.x - Sx, H1.y + Sy);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    case 504: {  // head left at the bottom, turning at the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.L(H1.x + Sx, H2.y - Sy);
        o.L(H1.x + Sx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H1.x - Sx, H0.y - Sy);
        o.Z(H1.x - Sx, H2.y + Sy);
        box = {H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 505: {  // head left at the top, turning at the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.L(H1.x + Sx, H2.y + Sy);
        o.L(H1.x + Sx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.Z(H1.x - Sx, H2.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 511: {  // head right at the bottom, turning at the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.L(H1.x - Sx, H2.y - Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H1.x + Sx, H0.y - Sy);
        o.Z(H1.x + Sx, H2.y + Sy);
        box = {H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 512: {  // head right at the top, turning at the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.L(H1.x - Sx, H2.y + Sy);
        o.L(H1.x - Sx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H1.x + Sx, H0.y + Sy);
        o.Z(H1.x + Sx, H2.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 518: {  // head down at the right, turning at the top
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.L(H2.x - Sx, H1.y - Sy);
        o.L(H0.x + Sx, H1.y - Sy);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Sx, H1.y + Sy);
        o.Z(H2.x + Sx, H1.y + Sy);
        box = {H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 519: {  // head up at the right, turning at the bottom
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.L(H2.x - Sx, H1.y + Sy);
        o.L(H0.x + Sx, H1.y + Sy);
        o.L(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y - Sy);
        o.Z(H2.x + Sx, H1.y - Sy);
        box = {H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 525: {  // head down at the left, turning at the top
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.L(H2.x + Sx, H1.y - Sy);
        o.L(H0.x - Sx, H1.y - Sy);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Sx, H1.y + Sy);
        o.Z(H2.x - Sx, H1.y + Sy);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    case 526: {  // head up at the left, turning at the bottom
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.L(H2.x + Sx, H1.y + Sy);
        o.L(H0.x - Sx, H1.y + Sy);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Sx, H1.y - Sy);
        o.Z(H2.x - Sx, H1.y - Sy);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    case 564: {  // head left at the bottom, turning at the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.L(H1.x + Sx - Rx, H2.y - Sy);
        o.ArcCw(H1.x + Sx - Rx, H2.y - Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k0);
        o.C(H1.x + Sx, H2.y - Sy + Ry);
        o.L(H1.x + Sx, H0.y + Sy - Ry);
        o.ArcCw(H1.x + Sx - Rx, H0.y + Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k270);
        o.C(H1.x + Sx - Rx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H1.x - Sx - Rx, H0.y - Sy);
        o.ArcCcw(H1.x - Sx - Rx, H0.y - Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k0);
        o.C(H1.x - Sx, H0.y - Sy - Ry);
        o.L(H1.x - Sx, H2.y + Sy + Ry);
        o.ArcCcw(H1.x - Sx - Rx, H2.y + Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k90);
        o.C(H1.x - Sx - Rx, H2.y + Sy);
        o.L(H2.x, H2.y + Sy);
        box = {H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 565: {  // head left at the top, turning at the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.L(H1.x + Sx - Rx, H2.y + Sy);
        o.ArcCcw(H1.x + Sx - Rx, H2.y + Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k0);
        o.C(H1.x + Sx, H2.y + Sy - Ry);
        o.L(H1.x + Sx, H0.y - Sy + Ry);
        o.ArcCcw(H1.x + Sx - Rx, H0.y - Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k90);
        o.C(H1.x + Sx - Rx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Sx - Rx, H0.y + Sy);
        o.ArcCw(H1.x - Sx - Rx, H0.y + Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k0);
        o.C(H1.x - Sx, H0.y + Sy + Ry);
        o.L(H1.x - Sx, H2.y - Sy - Ry);
        o.ArcCw(H1.x - Sx - Rx, H2.y - Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k270);
        o.C(H1.x - Sx - Rx, H2.y - Sy);
        o.L(H2.x, H2.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 566: {  // head right at the bottom, turning at the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y + Sy);
        o.L(H2.x, H2.y - Sy);
        o.L(H1.x - Sx + Rx, H2.y - Sy);
        o.ArcCcw(H1.x - Sx + Rx, H2.y - Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k180);
        o.C(H1.x - Sx, H2.y - Sy + Ry);
        o.L(H1.x - Sx, H0.y + Sy - Ry);
        o.ArcCcw(H1.x - Sx + Rx, H0.y + Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k270);
        o.C(H1.x - Sx + Rx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H1.x + Sx + Rx, H0.y - Sy);
        o.ArcCw(H1.x + Sx + Rx, H0.y - Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k180);
        o.C(H1.x + Sx, H0.y - Sy - Ry);
        o.L(H1.x + Sx, H2.y + Sy + Ry);
        o.ArcCw(H1.x + Sx + Rx, H2.y + Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k90);
        o.C(H1.x + Sx + Rx, H2.y + Sy);
        o.L(H2.x, H2.y + Sy);
        box = {H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 567: {  // head right at the top, turning at the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x, H2.y - Sy);
        o.L(H2.x, H2.y + Sy);
        o.L(H1.x - Sx + Rx, H2.y + Sy);
        o.ArcCw(H1.x - Sx + Rx, H2.y + Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k180);
        o.C(H1.x - Sx, H2.y + Sy - Ry);
        o.L(H1.x - Sx, H0.y - Sy + Ry);
        o.ArcCw(H1.x - Sx + Rx, H0.y - Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k90);
        o.C(H1.x - Sx + Rx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H1.x + Sx + Rx, H0.y + Sy);
        o.ArcCcw(H1.x + Sx + Rx, H0.y + Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k180);
        o.C(H1.x + Sx, H0.y + Sy + Ry);
        o.L(H1.x + Sx, H2.y - Sy - Ry);
        o.ArcCcw(H1.x + Sx + Rx, H2.y - Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k270);
        o.C(H1.x + Sx + Rx, H2.y - Sy);
        o.L(H2.x, H2.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 513: {  // head down at the right, turning at the top
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.L(H2.x - Sx, H1.y - Sy + Ry);
        o.ArcCw(H2.x - Sx + Rx, H1.y - Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k90);
        o.C(H2.x - Sx + Rx, H1.y - Sy);
        o.L(H0.x + Sx - Rx, H1.y - Sy);
        o.ArcCw(H0.x + Sx - Rx, H1.y - Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k0);
        o.C(H0.x + Sx, H1.y - Sy + Ry);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Sx, H1.y + Sy + Ry);
        o.ArcCcw(H0.x - Sx - Rx, H1.y + Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k90);
        o.C(H0.x - Sx - Rx, H1.y + Sy);
        o.L(H2.x + Sx + Rx, H1.y + Sy);
        o.ArcCcw(H2.x + Sx + Rx, H1.y + Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k180);
        o.Z(H2.x + Sx, H1.y + Sy + Ry);
        box = {H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 545: {  // head up at the right, turning at the bottom
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x + Sx, H2.y);
        o.L(H2.x - Sx, H2.y);
        o.L(H2.x - Sx, H1.y + Sy - Ry);
        o.ArcCcw(H2.x - Sx + Rx, H1.y + Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k270);
        o.C(H2.x - Sx + Rx, H1.y + Sy);
        o.L(H0.x + Sx - Rx, H1.y + Sy);
        o.ArcCcw(H0.x + Sx - Rx, H1.y + Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k0);
        o.C(H0.x + Sx, H1.y + Sy - Ry);
        o.L(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y - Sy - Ry);
        o.ArcCw(H0.x - Sx - Rx, H1.y - Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k270);
        o.C(H0.x - Sx - Rx, H1.y - Sy);
        o.L(H2.x + Sx + Rx, H1.y - Sy);
        o.ArcCw(H2.x + Sx + Rx, H1.y - Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k180);
        o.C(H2.x + Sx, H1.y - Sy - Ry);
        o.L(H2.x + Sx, H2.y);
        box = {H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 546: {  // head down at the left, turning at the top
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.L(H2.x + Sx, H1.y - Sy + Ry);
        o.ArcCcw(H2.x + Sx - Rx, H1.y - Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k90);
        o.C(H2.x + Sx - Rx, H1.y - Sy);
        o.L(H0.x - Sx + Rx, H1.y - Sy);
        o.ArcCcw(H0.x - Sx + Rx, H1.y - Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k180);
        o.C(H0.x - Sx, H1.y - Sy + Ry);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Sx, H1.y + Sy + Ry);
        o.ArcCw(H0.x + Sx + Rx, H1.y + Sy + Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k90);
        o.C(H0.x + Sx + Rx, H1.y + Sy);
        o.L(H2.x - Sx - Rx, H1.y + Sy);
        o.ArcCw(H2.x - Sx - Rx, H1.y + Sy + Ry, D(Ry), D(Rx)/D(Ry), 1, k90, k0);
        o.C(H2.x - Sx, H1.y + Sy + Ry);
        o.L(H2.x - Sx, H2.y);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    case 547: {  // head up at the left, turning at the bottom
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H2.x - Sx, H2.y);
        o.L(H2.x + Sx, H2.y);
        o.L(H2.x + Sx, H1.y + Sy - Ry);
        o.ArcCw(H2.x + Sx - Rx, H1.y + Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k0, k270);
        o.C(H2.x + Sx - Rx, H1.y + Sy);
        o.L(H0.x - Sx + Rx, H1.y + Sy);
        o.ArcCw(H0.x - Sx + Rx, H1.y + Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k180);
        o.C(H0.x - Sx, H1.y + Sy - Ry);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Sx, H1.y - Sy - Ry);
        o.ArcCcw(H0.x + Sx + Rx, H1.y - Sy - Ry, D(Rx), 1, D(Ry)/D(Rx), k180, k270);
        o.C(H0.x + Sx + Rx, H1.y - Sy);
        o.L(H2.x - Sx - Rx, H1.y - Sy);
        o.ArcCcw(H2.x - Sx - Rx, H1.y - Sy - Ry, D(Ry), D(Rx)/D(Ry), 1, k270, k0);
        o.C(H2.x - Sx, H1.y - Sy - Ry);
        o.L(H2.x - Sx, H2.y);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    default:
        return false;
    }
    return true;
}

}  // namespace blockarrow
