// The arrow callouts: a text box with one straight arrow leaving it, or with two in opposite
// directions and the box in the middle.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

extern const ArrowFormula kArrowCallouts[] = {
    // 532: head right, box at the left
    {532,
     "M H0 ; L (H2.x, H0.y - Wy) ; L (H2.x, H0.y - Sy) ; L (H4.x, H2.y) ; L H4 ; "
     "L (H1.x, H4.y) ; L (H1.x, H4.y + Bh) ; L (H4.x, H4.y + Bh) ; L (H4.x, H0.y + Sy) ; "
     "L (H2.x, H0.y + Sy) ; Z (H2.x, H2.y + Wy + Sy)",
     "(H1.x, H4.y, H4.x, H4.y + Bh)"},
    // 539: head left, box at the right
    {539,
     "M H0 ; L (H2.x, H0.y + Wy) ; L (H2.x, H0.y + Sy) ; L (H4.x, H0.y + Sy) ; "
     "L (H4.x, H4.y + Bh) ; L (H1.x, H4.y + Bh) ; L (H1.x, H4.y) ; L H4 ; L (H4.x, H2.y) ; "
     "L H2 ; Z (H2.x, H2.y - Wy + Sy)",
     "(H4.x, H4.y, H1.x, H4.y + Bh)"},
    // 533: head up, box below
    {533,
     "M H0 ; L (H0.x - Wx, H2.y) ; L (H0.x - Sx, H2.y) ; L (H0.x - Sx, H4.y) ; "
     "L (H4.x - Vw, H4.y) ; L (H4.x - Vw, H1.y) ; L (H4.x, H1.y) ; L H4 ; "
     "L (H0.x + Sx, H4.y) ; L (H0.x + Sx, H2.y) ; Z (H0.x + Wx, H2.y)",
     "(H4.x - Vw, H4.y, H4.x, H1.y)"},
    // 540: head down, box above
    {540,
     "M H0 ; L (H0.x + Wx, H0.y - Ly) ; L H2 ; L (H2.x, H4.y) ; L H4 ; L (H4.x, H1.y) ; "
     "L (H4.x - Vw, H1.y) ; L (H4.x - Vw, H4.y) ; L (H0.x - Sx, H4.y) ; L (H0.x - Sx, H2.y) ; "
     "Z (H0.x - Wx, H2.y)",
     "(H4.x - Vw, H1.y, H4.x, H4.y)"},
    // 601: heads left and right, box in the middle
    {601,
     "M H0 ; L (H2.x, H0.y + Wy) ; L (H2.x, H0.y + Sy) ; L (H4.x, H0.y + Sy) ; "
     "L (H4.x, H4.y + Bh) ; L (H4.x + Bw, H4.y + Bh) ; L (H4.x + Bw, H1.y + Sy) ; "
     "L (H1.x - Lx, H1.y + Sy) ; L (H1.x - Lx, H1.y + Wy) ; L H1 ; L (H1.x - Lx, H1.y - Wy) ; "
     "L (H1.x - Lx, H1.y - Sy) ; L (H4.x + Bw, H1.y - Sy) ; L (H4.x + Bw, H4.y) ; L H4 ; "
     "L (H4.x, H2.y) ; L H2 ; Z (H2.x, H2.y - Wy + Sy)",
     "(H4.x, H4.y, H4.x + Bw, H4.y + Bh)"},
    // 605: heads up and down, box in the middle
    {605,
     "M H0 ; L (H0.x - Wx, H2.y) ; L (H0.x - Sx, H2.y) ; L (H0.x - Sx, H4.y) ; "
     "L (H4.x - Vw, H4.y) ; L (H4.x - Vw, H4.y + Vh) ; L (H1.x - Sx, H4.y + Vh) ; "
     "L (H1.x - Sx, H1.y - Ly) ; L (H1.x - Wx, H1.y - Ly) ; L H1 ; L (H1.x + Wx, H1.y - Ly) ; "
     "L (H1.x + Sx, H1.y - Ly) ; L (H1.x + Sx, H4.y + Vh) ; L (H4.x, H4.y + Vh) ; L H4 ; "
     "L (H0.x + Sx, H4.y) ; L (H0.x + Sx, H2.y) ; Z (H0.x + Wx, H2.y)",
     "(H4.x - Vw, H4.y, H4.x, H4.y + Vh)"},
};

extern const std::size_t kArrowCalloutsCount = std::size(kArrowCallouts);

}  // namespace blockarrow
