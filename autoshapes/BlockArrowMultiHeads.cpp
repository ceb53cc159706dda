// The block arrows with two, three or four heads: straight, U, step and L shapes with a head
// at both ends, T shapes with three heads and crosses with four.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

bool BuildMultiHeadArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box)
{
    [[maybe_unused]] const auto& [Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H] = in.dims;
    switch (code) {
    case 600: {  // heads left and right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Lx, H1.y + Sy);
        o.L(H1.x - Lx, H1.y + Wy);
        o.L(H1);
        o.L(H1.x - Lx, H1.y - Wy);
        o.Z(H1.x - Lx, H1.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x - Ex, H0.y + Sy};
        break;
    }
    case 604: {  // heads up and down
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0.x + Sx, H0.y + Ly);
        o.L(H1.x + Sx, H1.y - Ly);
        o.L(H1.x + Wx, H1.y - Ly);
        o.L(H1);
        o.L(H1.x - Wx, H1.y - Ly);
        o.Z(H1.x - Sx, H1.y - Ly);
        box = {H0.x - Sx, H0.y + Ey, H0.x + Sx, H1.y - Ey};
        break;
    }
    case 602: {  // two heads pointing right, joined at the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x - Lx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H1.x - Sx, H0.y - Sy);
        o.L(H1.x - Sx, H2.y + Sy);
        o.L(H2.x - Lx, H2.y + Sy);
        o.L(H2.x - Lx, H2.y + Wy);
        o.L(H2);
        o.L(H2.x - Lx, H2.y - Wy);
        o.L(H2.x - Lx, H2.y - Sy);
        o.L(H1.x + Sx, H2.y - Sy);
        o.Z(H1.x + Sx, H0.y + Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 606: {  // two heads pointing left, joined at the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Lx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H1.x + Sx, H0.y - Sy);
        o.L(H1.x + Sx, H2.y + Sy);
        o.L(H2.x + Lx, H2.y + Sy);
        o.L(H2.x + Lx, H2.y + Wy);
        o.L(H2);
        o.L(H2.x + Lx, H2.y - Wy);
        o.L(H2.x + Lx, H2.y - Sy);
        o.L(H1.x - Sx, H2.y - Sy);
        o.Z(H1.x - Sx, H0.y + Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 603: {  // two heads pointing up, joined at the bottom
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y + Sy);
        o.L(H2.x + Sx, H1.y + Sy);
        o.L(H2.x + Sx, H2.y + Ly);
        o.L(H2.x + Wx, H2.y + Ly);
        o.L(H2);
        o.L(H2.x - Wx, H2.y + Ly);
        o.L(H2.x - Sx, H2.y + Ly);
        o.L(H2.x - Sx, H1.y - Sy);
        o.Z(H0.x + Sx, H1.y - Sy);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    case 607: {  // two heads pointing down, joined at the top
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Sx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Sx, H1.y - Sy);
        o.L(H2.x + Sx, H1.y - Sy);
        o.L(H2.x + Sx, H2.y - Ly);
        o.L(H2.x + Wx, H2.y - Ly);
        o.L(H2);
        o.L(H2.x - Wx, H2.y - Ly);
        o.L(H2.x - Sx, H2.y - Ly);
        o.L(H2.x - Sx, H1.y + Sy);
        o.Z(H0.x + Sx, H1.y + Sy);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    case 608: {  // heads right (top) and down (left)
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H1.x - Sx, H0.y - Sy);
        o.L(H1.x - Sx, H1.y - Ly);
        o.L(H1.x - Wx, H1.y - Ly);
        o.L(H1);
        o.L(H1.x + Wx, H1.y - Ly);
        o.L(H1.x + Sx, H1.y - Ly);
        o.Z(H1.x + Sx, H0.y + Sy);
        box = {H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 609: {  // heads right (bottom) and up (left)
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y - Sy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.L(H1.x - Sx, H1.y + Ly);
        o.L(H1.x - Wx, H1.y + Ly);
        o.L(H1);
        o.L(H1.x + Wx, H1.y + Ly);
        o.L(H1.x + Sx, H1.y + Ly);
        o.Z(H1.x + Sx, H0.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 612: {  // heads left (top) and down (right)
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H1.x + Sx, H0.y - Sy);
        o.L(H1.x + Sx, H1.y - Ly);
        o.L(H1.x + Wx, H1.y - Ly);
        o.L(H1);
        o.L(H1.x - Wx, H1.y - Ly);
        o.L(H1.x - Sx, H1.y - Ly);
        o.Z(H1.x - Sx, H0.y + Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 613: {  // heads left (bottom) and up (right)
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x + Sx, H0.y + Sy);
        o.L(H1.x + Sx, H1.y + Ly);
        o.L(H1.x + Wx, H1.y + Ly);
        o.L(H1);
        o.L(H1.x - Wx, H1.y + Ly);
        o.L(H1.x - Sx, H1.y + Ly);
        o.Z(H1.x - Sx, H0.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 610: {  // heads up, right and down
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Sx, H1.y - Sy);
        o.L(H1.x - Lx, H1.y - Sy);
        o.L(H1.x - Lx, H1.y - Wy);
        o.L(H1);
        o.L(H1.x - Lx, H1.y + Wy);
        o.L(H1.x - Lx, H1.y + Sy);
        o.L(H2.x + Sx, H1.y + Sy);
        o.L(H2.x + Sx, H2.y - Ly);
        o.L(H2.x + Wx, H2.y - Ly);
        o.L(H2);
        o.L(H2.x - Wx, H2.y - Ly);
        o.Z(H2.x - Sx, H2.y - Ly);
        box = {H0.x - Sx, H1.y - Sy, H1.x - Ex, H1.y + Sy};
        break;
    }
    case 614: {  // heads up, left and down
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y - Sy);
        o.L(H1.x + Lx, H1.y - Sy);
        o.L(H1.x + Lx, H1.y - Wy);
        o.L(H1);
        o.L(H1.x + Lx, H1.y + Wy);
        o.L(H1.x + Lx, H1.y + Sy);
        o.L(H2.x - Sx, H1.y + Sy);
        o.L(H2.x - Sx, H2.y - Ly);
        o.L(H2.x - Wx, H2.y - Ly);
        o.L(H2);
        o.L(H2.x + Wx, H2.y - Ly);
        o.Z(H2.x + Sx, H2.y - Ly);
        box = {H1.x + Ex, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 611: {  // heads left, up and right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Lx, H0.y + Sy);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0.x + Lx, H0.y - Sy);
        o.L(H1.x - Sx, H0.y - Sy);
        o.L(H1.x - Sx, H1.y + Ly);
        o.L(H1.x - Wx, H1.y + Ly);
        o.L(H1);
        o.L(H1.x + Wx, H1.y + Ly);
        o.L(H1.x + Sx, H1.y + Ly);
        o.L(H1.x + Sx, H2.y - Sy);
        o.L(H2.x - Lx, H2.y - Sy);
        o.L(H2.x - Lx, H2.y - Wy);
        o.L(H2);
        o.L(H2.x - Lx, H2.y + Wy);
        o.Z(H2.x - Lx, H2.y + Sy);
        box = {H0.x + Ex, H0.y - Sy, H2.x - Ex, H0.y + Sy};
        break;
    }
    case 615: {  // heads left, down and right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.L(H1.x - Sx, H1.y - Ly);
        o.L(H1.x - Wx, H1.y - Ly);
        o.L(H1);
        o.L(H1.x + Wx, H1.y - Ly);
        o.L(H1.x + Sx, H1.y - Ly);
        o.L(H1.x + Sx, H2.y + Sy);
        o.L(H2.x - Lx, H2.y + Sy);
        o.L(H2.x - Lx, H2.y + Wy);
        o.L(H2);
        o.L(H2.x - Lx, H2.y - Wy);
        o.Z(H2.x - Lx, H2.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H2.x - Ex, H0.y + Sy};
        break;
    }
    case 616: {  // heads left at the top and right at the bottom
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Sx, H0.y + Sy);
        o.L(H1.x - Sx, H2.y + Sy);
        o.L(H2.x - Lx, H2.y + Sy);
        o.L(H2.x - Lx, H2.y + Wy);
        o.L(H2);
        o.L(H2.x - Lx, H2.y - Wy);
        o.L(H2.x - Lx, H2.y - Sy);
        o.L(H1.x + Sx, H2.y - Sy);
        o.Z(H1.x + Sx, H0.y - Sy);
        box = {H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy};
        break;
    }
    case 620: {  // heads left at the bottom and right at the top
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x + Sx, H0.y + Sy);
        o.L(H1.x + Sx, H2.y + Sy);
        o.L(H2.x - Lx, H2.y + Sy);
        o.L(H2.x - Lx, H2.y + Wy);
        o.L(H2);
        o.L(H2.x - Lx, H2.y - Wy);
        o.L(H2.x - Lx, H2.y - Sy);
        o.L(H1.x - Sx, H2.y - Sy);
        o.Z(H1.x - Sx, H0.y - Sy);
        box = {H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy};
        break;
    }
    case 617: {  // heads up at the right and down at the left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y - Sy);
        o.L(H2.x - Sx, H1.y - Sy);
        o.L(H2.x - Sx, H2.y - Ly);
        o.L(H2.x - Wx, H2.y - Ly);
        o.L(H2);
        o.L(H2.x + Wx, H2.y - Ly);
        o.L(H2.x + Sx, H2.y - Ly);
        o.L(H2.x + Sx, H1.y + Sy);
        o.Z(H0.x + Sx, H1.y + Sy);
        box = {H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy};
        break;
    }
    case 621: {  // heads up at the left and down at the right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y + Sy);
        o.L(H2.x - Sx, H1.y + Sy);
        o.L(H2.x - Sx, H2.y - Ly);
        o.L(H2.x - Wx, H2.y - Ly);
        o.L(H2);
        o.L(H2.x + Wx, H2.y - Ly);
        o.L(H2.x + Sx, H2.y - Ly);
        o.L(H2.x + Sx, H1.y - Sy);
        o.Z(H0.x + Sx, H1.y - Sy);
        box = {H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy};
        break;
    }
    case 618: {  // four heads
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2), H3 = in.Hd(3);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y - Sy);
        o.L(H1.x + Lx, H1.y - Sy);
        o.L(H1.x + Lx, H1.y - Wy);
        o.L(H1);
        o.L(H1.x + Lx, H1.y + Wy);
        o.L(H1.x + Lx, H1.y + Sy);
        o.L(H2.x - Sx, H1.y + Sy);
        o.L(H2.x - Sx, H2.y - Ly);
        o.L(H2.x - Wx, H2.y - Ly);
        o.L(H2);
        o.L(H2.x + Wx, H2.y - Ly);
        o.L(H2.x + Sx, H2.y - Ly);
        o.L(H2.x + Sx, H3.y + Sy);
        o.L(H3.x - Lx, H1.y + Sy);
        o.L(H3.x - Lx, H1.y + Wy);
        o.L(H3.x, H1.y);
        o.L(H3.x - Lx, H1.y - Wy);
        o.L(H3.x - Lx, H1.y - Sy);
        o.Z(H0.x + Sx, H1.y - Sy);
        box = {H1.x + Ex, H1.y - Sy, H3.x - Ex, H1.y + Sy};
        break;
    }
    case 619: {  // four heads, arms with shoulders
        const Pt H0 = in.Hd(0), H1 = in.Hd(1), H2 = in.Hd(2), H3 = in.Hd(3);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H0.x - Sx, H1.y - Wy);
        o.L(H0.x - Wx, H1.y - Wy);
        o.L(H0.x - Wx, H1.y - Sy);
        o.L(H1.x + Lx, H1.y - Sy);
        o.L(H1.x + Lx, H1.y - Wy);
        o.L(H1);
        o.L(H1.x + Lx, H1.y + Wy);
        o.L(H1.x + Lx, H1.y + Sy);
        o.L(H2.x - Wx, H1.y + Sy);
        o.L(H2.x - Wx, H1.y + Wy);
        o.L(H2.x - Sx, H1.y + Wy);
        o.L(H2.x - Sx, H2.y - Ly);
        o.L(H2.x - Wx, H2.y - Ly);
        o.L(H2);
        o.L(H2.x + Wx, H2.y - Ly);
        o.L(H2.x + Sx, H2.y - Ly);
        o.L(H2.x + Sx, H3.y + Wy);
        o.L(H2.x + Wx, H3.y + Wy);
        o.L(H2.x + Wx, H3.y + Sy);
        o.L(H3.x - Lx, H1.y + Sy);
        o.L(H3.x - Lx, H1.y + Wy);
        o.L(H3.x, H1.y);
        o.L(H3.x - Lx, H1.y - Wy);
        o.L(H3.x - Lx, H1.y - Sy);
        o.L(H0.x + Wx, H1.y - Sy);
        o.L(H0.x + Wx, H1.y - Wy);
        o.Z(H0.x + Sx, H1.y - Wy);
        box = {H1.x + Ex, H1.y - Sy, H3.x - Ex, H1.y + Sy};
        break;
    }
    default:
        return false;
    }
    return true;
}

}  // namespace blockarrow
