// The straight block arrows with one head: plain, striped, notched, pentagon and chevron, in
// the four directions.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

// Gives the one-headed straight arrows as formula strings that BuildFormulaArrow looks up by shape
// code and turns into points and a text box relative to the object's corner. H0 is the tip and H1
// the middle of the tail end; the head is built from H0 and the tail from H1, so the shaft edges
// run parallel to an axis only while the two points share the cross coordinate. The path starts at
// a shoulder of the head, rounds the tip and comes back along the tail, in the same turning sense
// for the four directions. Sideways arrows measure the head with Lx and Wy, upright ones with Ly
// and Wx.
extern const ArrowFormula kStraightArrows[] = {
    // 500: plain, head right
    {500,
     "M (H0.x - Lx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; L (H0.x - Lx, H0.y - Wy) ; "
     "L (H0.x - Lx, H0.y - Sy) ; L (H1.x, H1.y - Sy) ; Z (H1.x, H1.y + Sy)",
     "(H1.x, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 501: plain, head up
    {501,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H1.x - Sx, H1.y) ; Z (H1.x + Sx, H1.y)",
     "(H0.x - Sx, H0.y + Ey, H0.x + Sx, H1.y)"},
    // 507: plain, head left
    {507,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x, H1.y + Sy) ; Z (H1.x, H1.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x, H0.y + Sy)"},
    // 508: plain, head down
    {508,
     "M (H0.x - Sx, H0.y - Ly) ; L (H0.x - Wx, H0.y - Ly) ; L H0 ; L (H0.x + Wx, H0.y - Ly) ; "
     "L (H0.x + Sx, H0.y - Ly) ; L (H1.x + Sx, H1.y) ; Z (H1.x - Sx, H1.y)",
     "(H0.x - Sx, H1.y, H0.x + Sx, H0.y - Ey)"},
    // 520: striped, head right
    {520,
     "M (H0.x - Lx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; L (H0.x - Lx, H0.y - Wy) ; "
     "L (H0.x - Lx, H0.y - Sy) ; L (H1.x + Sx/2, H1.y - Sy) ; Z (H1.x + Sx/2, H1.y + Sy) ; "
     "M (H1.x + Sx/4, H1.y - Sy) ; L (H1.x + Sx/4, H1.y + Sy) ; M (H1.x, H1.y - Sy) ; "
     "L (H1.x, H1.y + Sy)",
     "(H1.x + Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 548: striped, head up
    {548,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H1.x - Sx, H1.y - Sy/2) ; Z (H1.x + Sx, H1.y - Sy/2) ; "
     "M (H1.x - Sx, H1.y - Sy/4) ; L (H1.x + Sx, H1.y - Sy/4)",
     "(H0.x - Sx, H0.y + Ey, H0.x + Sx, H1.y - Sy)"},
    // 549: striped, head left
    {549,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x - Sx/2, H1.y + Sy) ; Z (H1.x - Sx/2, H1.y - Sy) ; "
     "M (H1.x - Sx/4, H1.y - Sy) ; L (H1.x - Sx/4, H1.y + Sy) ; M (H1.x, H1.y - Sy) ; "
     "L (H1.x, H1.y + Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x - Sx, H0.y + Sy)"},
    // 550: striped, head down
    {550,
     "M (H0.x - Sx, H0.y - Ly) ; L (H0.x - Wx, H0.y - Ly) ; L H0 ; L (H0.x + Wx, H0.y - Ly) ; "
     "L (H0.x + Sx, H0.y - Ly) ; L (H1.x + Sx, H1.y + Sy/2) ; Z (H1.x - Sx, H1.y + Sy/2) ; "
     "M (H1.x + Sx, H1.y + Sy/4) ; L (H1.x - Sx, H1.y + Sy/4)",
     "(H0.x - Sx, H1.y + Sy, H0.x + Sx, H0.y - Ey)"},
    // 527: notched tail, head right
    {527,
     "M (H0.x - Lx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; L (H0.x - Lx, H0.y - Wy) ; "
     "L (H0.x - Lx, H0.y - Sy) ; L (H1.x, H1.y - Sy) ; L (H1.x + Lx, H1.y) ; "
     "Z (H1.x, H1.y + Sy)",
     "(H1.x + Lx, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 551: notched tail, head up
    {551,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H1.x - Sx, H1.y) ; L (H1.x, H1.y - Ly) ; "
     "Z (H1.x + Sx, H1.y)",
     "(H0.x - Sx, H0.y + Ey, H0.x + Sx, H1.y - Ly)"},
    // 552: notched tail, head left
    {552,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x, H1.y + Sy) ; L (H1.x - Lx, H1.y) ; "
     "Z (H1.x, H1.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x - Lx, H0.y + Sy)"},
    // 553: notched tail, head down
    {553,
     "M (H0.x - Sx, H0.y - Ly) ; L (H0.x - Wx, H0.y - Ly) ; L H0 ; L (H0.x + Wx, H0.y - Ly) ; "
     "L (H0.x + Sx, H0.y - Ly) ; L (H1.x + Sx, H1.y) ; L (H1.x, H1.y + Ly) ; "
     "Z (H1.x - Sx, H1.y)",
     "(H0.x - Sx, H1.y + Ly, H0.x + Sx, H0.y - Ey)"},
    // 534: pentagon, pointing right
    {534,
     "M (H0.x - Lx, H0.y + Wy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; L (H0.x - Lx, H0.y - Wy) ; "
     "L (H0.x - Lx, H0.y - Wy) ; L (H1.x, H1.y - Wy) ; Z (H1.x, H1.y + Wy)",
     "(H1.x, H0.y - Wy, H0.x - Ex, H0.y + Wy)"},
    // 554: pentagon, pointing up
    {554,
     "M (H0.x + Wx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Wx, H0.y + Ly) ; L (H1.x - Wx, H1.y) ; Z (H1.x + Wx, H1.y)",
     "(H0.x - Wx, H0.y + Ey, H0.x + Wx, H1.y)"},
    // 555: pentagon, pointing left
    {555,
     "M (H0.x + Lx, H0.y - Wy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Wy) ; L (H1.x, H1.y + Wy) ; Z (H1.x, H1.y - Wy)",
     "(H0.x + Ex, H0.y - Wy, H1.x, H0.y + Wy)"},
    // 556: pentagon, pointing down
    {556,
     "M (H0.x - Wx, H0.y - Ly) ; L (H0.x - Wx, H0.y - Ly) ; L H0 ; L (H0.x + Wx, H0.y - Ly) ; "
     "L (H0.x + Wx, H0.y - Ly) ; L (H1.x + Wx, H1.y) ; Z (H1.x - Wx, H1.y)",
     "(H0.x - Wx, H1.y, H0.x + Wx, H0.y - Ey)"},
    // 541: chevron, pointing right
    {541,
     "M (H0.x - Lx, H0.y + Wy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; L (H0.x - Lx, H0.y - Wy) ; "
     "L (H0.x - Lx, H0.y - Wy) ; L (H1.x, H1.y - Wy) ; L (H1.x + Lx, H1.y) ; "
     "Z (H1.x, H1.y + Wy)",
     "(H1.x + Lx, H0.y - Wy, H0.x - Ex, H0.y + Wy)"},
    // 557: chevron, pointing up
    {557,
     "M (H0.x + Wx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Wx, H0.y + Ly) ; L (H1.x - Wx, H1.y) ; L (H1.x, H1.y - Ly) ; "
     "Z (H1.x + Wx, H1.y)",
     "(H0.x - Wx, H0.y + Ey, H0.x + Wx, H1.y - Ly)"},
    // 558: chevron, pointing left
    {558,
     "M (H0.x + Lx, H0.y - Wy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Wy) ; L (H1.x, H1.y + Wy) ; L (H1.x - Lx, H1.y) ; "
     "Z (H1.x, H1.y - Wy)",
     "(H0.x + Ex, H0.y - Wy, H1.x - Lx, H0.y + Wy)"},
    // 559: chevron, pointing down
    {559,
     "M (H0.x - Wx, H0.y - Ly) ; L (H0.x - Wx, H0.y - Ly) ; L H0 ; L (H0.x + Wx, H0.y - Ly) ; "
     "L (H0.x + Wx, H0.y - Ly) ; L (H1.x + Wx, H1.y) ; L (H1.x, H1.y + Ly) ; "
     "Z (H1.x - Wx, H1.y)",
     "(H0.x - Wx, H1.y + Ly, H0.x + Wx, H0.y - Ey)"},
};

// Taken from the array itself, so the count stays right when rows change. It does not guard the
// rows' contents: adjacent string literals join into one, so a piece of an outline that continues
// on the next line has to end with its "; " separator, and the comma before the text box is what
// keeps it apart from the outline. Without that comma the two would merge and the row would still
// compile, with a null textBox.
extern const std::size_t kStraightArrowsCount = std::size(kStraightArrows);

}  // namespace blockarrow
