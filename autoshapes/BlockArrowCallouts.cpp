// The arrow callouts: a text box with one straight arrow leaving it, or with two in opposite
// directions and the box in the middle.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

bool BuildArrowCallout(LONG code, const OutlineInput& in, Path& o, TextBox& box)
{
    [[maybe_unused]] const auto& [Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H] = in.dims;
    switch (code) {
    case 532: {  // head right, box at the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2), H4 = in.Hd(4);
        o.M(H0);
        o.L(H2.x, H0.y - Wy);
        o.L(H2.x, H0.y - Sy);
        o.L(H4.x, H2.y);
        o.L(H4);
        o.L(H1.x, H4.y);
        o.L(H1.x, H4.y + Bh);
        o.L(H4.x, H4.y + Bh);
        o.L(H4.x, H0.y + Sy);
        o.L(H2.x, H0.y + Sy);
        o.Z(H2.x, H2.y + Wy + Sy);
        box = {H1.x, H4.y, H4.x, H4.y + Bh};
        break;
    }
    case 539: {  // head left, box at the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2), H4 = in.Hd(4);
        o.M(H0);
        o.L(H2.x, H0.y + Wy);
        o.L(H2.x, H0.y + Sy);
        o.L(H4.x, H0.y + Sy);
        o.L(H4.x, H4.y + Bh);
        o.L(H1.x, H4.y + Bh);
        o.L(H1.x, H4.y);
        o.L(H4);
        o.L(H4.x, H2.y);
        o.L(H2);
        o.Z(H2.x, H2.y - Wy + Sy);
        box = {H4.x, H4.y, H1.x, H4.y + Bh};
        break;
    }
    case 533: {  // head up, box below
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2), H4 = in.Hd(4);
        o.M(H0);
        o.L(H0.x - Wx, H2.y);
        o.L(H0.x - Sx, H2.y);
        o.L(H0.x - Sx, H4.y);
        o.L(H4.x - Vw, H4.y);
        o.L(H4.x - Vw, H1.y);
        o.L(H4.x, H1.y);
        o.L(H4);
        o.L(H0.x + Sx, H4.y);
        o.L(H0.x + Sx, H2.y);
        o.Z(H0.x + Wx, H2.y);
        box = {H4.x - Vw, H4.y, H4.x, H1.y};
        break;
    }
    case 540: {  // head down, box above
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2), H4 = in.Hd(4);
        o.M(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H2);
        o.L(H2.x, H4.y);
        o.L(H4);
        o.L(H4.x, H1.y);
        o.L(H4.x - Vw, H1.y);
        o.L(H4.x - Vw, H4.y);
        o.L(H0.x - Sx, H4.y);
        o.L(H0.x - Sx, H2.y);
        o.Z(H0.x - Wx, H2.y);
        box = {H4.x - Vw, H1.y, H4.x, H4.y};
        break;
    }
    case 601: {  // heads left and right, box in the middle
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2), H4 = in.Hd(4);
        o.M(H0);
        o.L(H2.x, H0.y + Wy);
        o.L(H2.x, H0.y + Sy);
        o.L(H4.x, H0.y + Sy);
        o.L(H4.x, H4.y + Bh);
        o.L(H4.x + Bw, H4.y + Bh);
        o.L(H4.x + Bw, H1.y + Sy);
        o.L(H1.x - Lx, H1.y + Sy);
        o.L(H1.x - Lx, H1.y + Wy);
        o.L(H1);
        o.L(H1.x - Lx, H1.y - Wy);
        o.L(H1.x - Lx, H1.y - Sy);
        o.L(H4.x + Bw, H1.y - Sy);
        o.L(H4.x + Bw, H4.y);
        o.L(H4);
        o.L(H4.x, H2.y);
        o.L(H2);
        o.Z(H2.x, H2.y - Wy + Sy);
        box = {H4.x, H4.y, H4.x + Bw, H4.y + Bh};
        break;
    }
    case 605: {  // heads up and down, box in the middle
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2), H4 = in.Hd(4);
        o.M(H0);
        o.L(H0.x - Wx, H2.y);
        o.L(H0.x - Sx, H2.y);
        o.L(H0.x - Sx, H4.y);
        o.L(H4.x - Vw, H4.y);
        o.L(H4.x - Vw, H4.y + Vh);
        o.L(H1.x - Sx, H4.y + Vh);
        o.L(H1.x - Sx, H1.y - Ly);
        o.L(H1.x - Wx, H1.y - Ly);
        o.L(H1);
        o.L(H1.x + Wx, H1.y - Ly);
        o.L(H1.x + Sx, H1.y - Ly);
        o.L(H1.x + Sx, H4.y + Vh);
        o.L(H4.x, H4.y + Vh);
        o.L(H4);
        o.L(H0.x + Sx, H4.y);
        o.L(H0.x + Sx, H2.y);
        o.Z(H0.x + Wx, H2.y);
        box = {H4.x - Vw, H4.y, H4.x, H4.y + Vh};
        break;
    }
    default:
        return false;
    }
    return true;
}

}  // namespace blockarrow
