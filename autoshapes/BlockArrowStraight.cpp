// The straight block arrows with one head: plain, striped, notched, pentagon and chevron, in
// the four directions.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

bool BuildStraightArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box)
{
    [[maybe_unused]] const auto& [Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H] = in.dims;
    switch (code) {
    case 500: {  // plain, head right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H1.x, H1.y - Sy);
        o.Z(H1.x, H1.y + Sy);
        box = {H1.x, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 501: {  // plain, head up
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H1.x - Sx, H1.y);
        o.Z(H1.x + Sx, H1.y);
        box = {H0.x - Sx, H0.y + Ey, H0.x + Sx, H1.y};
        break;
    }
    case 507: {  // plain, head left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x, H1.y + Sy);
        o.Z(H1.x, H1.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x, H0.y + Sy};
        break;
    }
    case 508: {  // plain, head down
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H1.x + Sx, H1.y);
        o.Z(H1.x - Sx, H1.y);
        box = {H0.x - Sx, H1.y, H0.x + Sx, H0.y - Ey};
        break;
    }
    case 520: {  // striped, head right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H1.x + Sx/2, H1.y - Sy);
        o.Z(H1.x + Sx/2, H1.y + Sy);
        o.M(H1.x + Sx/4, H1.y - Sy);
        o.L(H1.x + Sx/4, H1.y + Sy);
        o.M(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        box = {H1.x + Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 548: {  // striped, head up
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H1.x - Sx, H1.y - Sy/2);
        o.Z(H1.x + Sx, H1.y - Sy/2);
        o.M(H1.x - Sx, H1.y - Sy/4);
        o.L(H1.x + Sx, H1.y - Sy/4);
        box = {H0.x - Sx, H0.y + Ey, H0.x + Sx, H1.y - Sy};
        break;
    }
    case 549: {  // striped, head left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x - Sx/2, H1.y + Sy);
        o.Z(H1.x - Sx/2, H1.y - Sy);
        o.M(H1.x - Sx/4, H1.y - Sy);
        o.L(H1.x - Sx/4, H1.y + Sy);
        o.M(H1.x, H1.y - Sy);
        o.L(H1.x, H1.y + Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x - Sx, H0.y + Sy};
        break;
    }
    case 550: {  // striped, head down
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H1.x + Sx, H1.y + Sy/2);
        o.Z(H1.x - Sx, H1.y + Sy/2);
        o.M(H1.x + Sx, H1.y + Sy/4);
        o.L(H1.x - Sx, H1.y + Sy/4);
        box = {H0.x - Sx, H1.y + Sy, H0.x + Sx, H0.y - Ey};
        break;
    }
    case 527: {  // notched tail, head right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y + Sy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Sy);
        o.L(H1.x, H1.y - Sy);
        o.L(H1.x + Lx, H1.y);
        o.Z(H1.x, H1.y + Sy);
        box = {H1.x + Lx, H0.y - Sy, H0.x - Ex, H0.y + Sy};
        break;
    }
    case 551: {  // notched tail, head up
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Sx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Sx, H0.y + Ly);
        o.L(H1.x - Sx, H1.y);
        o.L(H1.x, H1.y - Ly);
        o.Z(H1.x + Sx, H1.y);
        box = {H0.x - Sx, H0.y + Ey, H0.x + Sx, H1.y - Ly};
        break;
    }
    case 552: {  // notched tail, head left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Sy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Sy);
        o.L(H1.x, H1.y + Sy);
        o.L(H1.x - Lx, H1.y);
        o.Z(H1.x, H1.y - Sy);
        box = {H0.x + Ex, H0.y - Sy, H1.x - Lx, H0.y + Sy};
        break;
    }
    case 553: {  // notched tail, head down
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Sx, H0.y - Ly);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0.x + Sx, H0.y - Ly);
        o.L(H1.x + Sx, H1.y);
        o.L(H1.x, H1.y + Ly);
        o.Z(H1.x - Sx, H1.y);
        box = {H0.x - Sx, H1.y + Ly, H0.x + Sx, H0.y - Ey};
        break;
    }
    case 534: {  // pentagon, pointing right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H1.x, H1.y - Wy);
        o.Z(H1.x, H1.y + Wy);
        box = {H1.x, H0.y - Wy, H0.x - Ex, H0.y + Wy};
        break;
    }
    case 554: {  // pentagon, pointing up
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Wx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H1.x - Wx, H1.y);
        o.Z(H1.x + Wx, H1.y);
        box = {H0.x - Wx, H0.y + Ey, H0.x + Wx, H1.y};
        break;
    }
    case 555: {  // pentagon, pointing left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Wy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H1.x, H1.y + Wy);
        o.Z(H1.x, H1.y - Wy);
        box = {H0.x + Ex, H0.y - Wy, H1.x, H0.y + Wy};
        break;
    }
    case 556: {  // pentagon, pointing down
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H1.x + Wx, H1.y);
        o.Z(H1.x - Wx, H1.y);
        box = {H0.x - Wx, H1.y, H0.x + Wx, H0.y - Ey};
        break;
    }
    case 541: {  // chevron, pointing right
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Lx, H0.y + Wy);
        o.L(H0.x - Lx, H0.y + Wy);
        o.L(H0);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H0.x - Lx, H0.y - Wy);
        o.L(H1.x, H1.y - Wy);
        o.L(H1.x + Lx, H1.y);
        o.Z(H1.x, H1.y + Wy);
        box = {H1.x + Lx, H0.y - Wy, H0.x - Ex, H0.y + Wy};
        break;
    }
    case 557: {  // chevron, pointing up
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Wx, H0.y + Ly);
        o.L(H0.x + Wx, H0.y + Ly);
        o.L(H0);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H0.x - Wx, H0.y + Ly);
        o.L(H1.x - Wx, H1.y);
        o.L(H1.x, H1.y - Ly);
        o.Z(H1.x + Wx, H1.y);
        box = {H0.x - Wx, H0.y + Ey, H0.x + Wx, H1.y - Ly};
        break;
    }
    case 558: {  // chevron, pointing left
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x + Lx, H0.y - Wy);
        o.L(H0.x + Lx, H0.y - Wy);
        o.L(H0);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H0.x + Lx, H0.y + Wy);
        o.L(H1.x, H1.y + Wy);
        o.L(H1.x - Lx, H1.y);
        o.Z(H1.x, H1.y - Wy);
        box = {H0.x + Ex, H0.y - Wy, H1.x - Lx, H0.y + Wy};
        break;
    }
    case 559: {  // chevron, pointing down
        const Pt H0 = in.Hd(0), H1 = in.Hd(1);
        o.M(H0.x - Wx, H0.y - Ly);
        o.L(H0.x - Wx, H0.y - Ly);
        o.L(H0);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H0.x + Wx, H0.y - Ly);
        o.L(H1.x + Wx, H1.y);
        o.L(H1.x, H1.y + Ly);
        o.Z(H1.x - Wx, H1.y);
        box = {H0.x - Wx, H1.y + Ly, H0.x + Wx, H0.y - Ey};
        break;
    }
    default:
        return false;
    }
    return true;
}

}  // namespace blockarrow
