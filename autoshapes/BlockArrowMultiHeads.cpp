// The block arrows with two, three or four heads: straight, U, step and L shapes with a head
// at both ends, T shapes with three heads and crosses with four.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

// Holds the formulas for block arrows with more than one head, as a table that pairs a shape
// number with two strings: the outline and a rectangle lying on the shaft. Both are written in
// terms of the anchor points H0 to H3 and a set of size offsets, so one row serves every position
// and size of its shape. Nothing is computed here; the strings are plain data until something
// evaluates them. Rows are grouped by shape rather than sorted by number (604 comes before 602),
// so a row must be found by its number, not by its position or a binary search.
extern const ArrowFormula kMultiHeadArrows[] = {
    // 600: heads left and right
    {600,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x - Lx, H1.y + Sy) ; L (H1.x - Lx, H1.y + Wy) ; L H1 ; "
     "L (H1.x - Lx, H1.y - Wy) ; Z (H1.x - Lx, H1.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x - Ex, H0.y + Sy)"},
    // 604: heads up and down
    {604,
     "M (H0.x - Sx, H0.y + Ly) ; L (H0.x - Wx, H0.y + Ly) ; L H0 ; L (H0.x + Wx, H0.y + Ly) ; "
     "L (H0.x + Sx, H0.y + Ly) ; L (H1.x + Sx, H1.y - Ly) ; L (H1.x + Wx, H1.y - Ly) ; L H1 ; "
     "L (H1.x - Wx, H1.y - Ly) ; Z (H1.x - Sx, H1.y - Ly)",
     "(H0.x - Sx, H0.y + Ey, H0.x + Sx, H1.y - Ey)"},
    // 602: two heads pointing right, joined at the left
    {602,
     "M (H0.x - Lx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; L (H0.x - Lx, H0.y - Wy) ; "
     "L (H0.x - Lx, H0.y - Sy) ; L (H1.x - Sx, H0.y - Sy) ; L (H1.x - Sx, H2.y + Sy) ; "
     "L (H2.x - Lx, H2.y + Sy) ; L (H2.x - Lx, H2.y + Wy) ; L H2 ; L (H2.x - Lx, H2.y - Wy) ; "
     "L (H2.x - Lx, H2.y - Sy) ; L (H1.x + Sx, H2.y - Sy) ; Z (H1.x + Sx, H0.y + Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 606: two heads pointing left, joined at the right
    {606,
     "M (H0.x + Lx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Wy) ; L H0 ; L (H0.x + Lx, H0.y - Wy) ; "
     "L (H0.x + Lx, H0.y - Sy) ; L (H1.x + Sx, H0.y - Sy) ; L (H1.x + Sx, H2.y + Sy) ; "
     "L (H2.x + Lx, H2.y + Sy) ; L (H2.x + Lx, H2.y + Wy) ; L H2 ; L (H2.x + Lx, H2.y - Wy) ; "
     "L (H2.x + Lx, H2.y - Sy) ; L (H1.x - Sx, H2.y - Sy) ; Z (H1.x - Sx, H0.y + Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 603: two heads pointing up, joined at the bottom
    {603,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y + Sy) ; L (H2.x + Sx, H1.y + Sy) ; "
     "L (H2.x + Sx, H2.y + Ly) ; L (H2.x + Wx, H2.y + Ly) ; L H2 ; L (H2.x - Wx, H2.y + Ly) ; "
     "L (H2.x - Sx, H2.y + Ly) ; L (H2.x - Sx, H1.y - Sy) ; Z (H0.x + Sx, H1.y - Sy)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
    // 607: two heads pointing down, joined at the top
    {607,
     "M (H0.x + Sx, H0.y - Ly) ; L (H0.x + Wx, H0.y - Ly) ; L H0 ; L (H0.x - Wx, H0.y - Ly) ; "
     "L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Sx, H1.y - Sy) ; L (H2.x + Sx, H1.y - Sy) ; "
     "L (H2.x + Sx, H2.y - Ly) ; L (H2.x + Wx, H2.y - Ly) ; L H2 ; L (H2.x - Wx, H2.y - Ly) ; "
     "L (H2.x - Sx, H2.y - Ly) ; L (H2.x - Sx, H1.y + Sy) ; Z (H0.x + Sx, H1.y + Sy)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
    // 608: heads right (top) and down (left)
    {608,
     "M (H0.x - Lx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; L (H0.x - Lx, H0.y - Wy) ; "
     "L (H0.x - Lx, H0.y - Sy) ; L (H1.x - Sx, H0.y - Sy) ; L (H1.x - Sx, H1.y - Ly) ; "
     "L (H1.x - Wx, H1.y - Ly) ; L H1 ; L (H1.x + Wx, H1.y - Ly) ; L (H1.x + Sx, H1.y - Ly) ; "
     "Z (H1.x + Sx, H0.y + Sy)",
     "(H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 609: heads right (bottom) and up (left)
    {609,
     "M (H0.x - Lx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Wy) ; L H0 ; L (H0.x - Lx, H0.y + Wy) ; "
     "L (H0.x - Lx, H0.y + Sy) ; L (H1.x - Sx, H0.y + Sy) ; L (H1.x - Sx, H1.y + Ly) ; "
     "L (H1.x - Wx, H1.y + Ly) ; L H1 ; L (H1.x + Wx, H1.y + Ly) ; L (H1.x + Sx, H1.y + Ly) ; "
     "Z (H1.x + Sx, H0.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 612: heads left (top) and down (right)
    {612,
     "M (H0.x + Lx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Wy) ; L H0 ; L (H0.x + Lx, H0.y - Wy) ; "
     "L (H0.x + Lx, H0.y - Sy) ; L (H1.x + Sx, H0.y - Sy) ; L (H1.x + Sx, H1.y - Ly) ; "
     "L (H1.x + Wx, H1.y - Ly) ; L H1 ; L (H1.x - Wx, H1.y - Ly) ; L (H1.x - Sx, H1.y - Ly) ; "
     "Z (H1.x - Sx, H0.y + Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 613: heads left (bottom) and up (right)
    {613,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x + Sx, H0.y + Sy) ; L (H1.x + Sx, H1.y + Ly) ; "
     "L (H1.x + Wx, H1.y + Ly) ; L H1 ; L (H1.x - Wx, H1.y + Ly) ; L (H1.x - Sx, H1.y + Ly) ; "
     "Z (H1.x - Sx, H0.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 610: heads up, right and down
    {610,
     "M (H0.x - Sx, H0.y + Ly) ; L (H0.x - Wx, H0.y + Ly) ; L H0 ; L (H0.x + Wx, H0.y + Ly) ; "
     "L (H0.x + Sx, H0.y + Ly) ; L (H0.x + Sx, H1.y - Sy) ; L (H1.x - Lx, H1.y - Sy) ; "
     "L (H1.x - Lx, H1.y - Wy) ; L H1 ; L (H1.x - Lx, H1.y + Wy) ; L (H1.x - Lx, H1.y + Sy) ; "
     "L (H2.x + Sx, H1.y + Sy) ; L (H2.x + Sx, H2.y - Ly) ; L (H2.x + Wx, H2.y - Ly) ; L H2 ; "
     "L (H2.x - Wx, H2.y - Ly) ; Z (H2.x - Sx, H2.y - Ly)",
     "(H0.x - Sx, H1.y - Sy, H1.x - Ex, H1.y + Sy)"},
    // 614: heads up, left and down
    {614,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y - Sy) ; L (H1.x + Lx, H1.y - Sy) ; "
     "L (H1.x + Lx, H1.y - Wy) ; L H1 ; L (H1.x + Lx, H1.y + Wy) ; L (H1.x + Lx, H1.y + Sy) ; "
     "L (H2.x - Sx, H1.y + Sy) ; L (H2.x - Sx, H2.y - Ly) ; L (H2.x - Wx, H2.y - Ly) ; L H2 ; "
     "L (H2.x + Wx, H2.y - Ly) ; Z (H2.x + Sx, H2.y - Ly)",
     "(H1.x + Ex, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 611: heads left, up and right
    {611,
     "M (H0.x + Lx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Wy) ; L H0 ; L (H0.x + Lx, H0.y - Wy) ; "
     "L (H0.x + Lx, H0.y - Sy) ; L (H1.x - Sx, H0.y - Sy) ; L (H1.x - Sx, H1.y + Ly) ; "
     "L (H1.x - Wx, H1.y + Ly) ; L H1 ; L (H1.x + Wx, H1.y + Ly) ; L (H1.x + Sx, H1.y + Ly) ; "
     "L (H1.x + Sx, H2.y - Sy) ; L (H2.x - Lx, H2.y - Sy) ; L (H2.x - Lx, H2.y - Wy) ; L H2 ; "
     "L (H2.x - Lx, H2.y + Wy) ; Z (H2.x - Lx, H2.y + Sy)",
     "(H0.x + Ex, H0.y - Sy, H2.x - Ex, H0.y + Sy)"},
    // 615: heads left, down and right
    {615,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x - Sx, H0.y + Sy) ; L (H1.x - Sx, H1.y - Ly) ; "
     "L (H1.x - Wx, H1.y - Ly) ; L H1 ; L (H1.x + Wx, H1.y - Ly) ; L (H1.x + Sx, H1.y - Ly) ; "
     "L (H1.x + Sx, H2.y + Sy) ; L (H2.x - Lx, H2.y + Sy) ; L (H2.x - Lx, H2.y + Wy) ; L H2 ; "
     "L (H2.x - Lx, H2.y - Wy) ; Z (H2.x - Lx, H2.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H2.x - Ex, H0.y + Sy)"},
    // 616: heads left at the top and right at the bottom
    {616,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x - Sx, H0.y + Sy) ; L (H1.x - Sx, H2.y + Sy) ; "
     "L (H2.x - Lx, H2.y + Sy) ; L (H2.x - Lx, H2.y + Wy) ; L H2 ; L (H2.x - Lx, H2.y - Wy) ; "
     "L (H2.x - Lx, H2.y - Sy) ; L (H1.x + Sx, H2.y - Sy) ; Z (H1.x + Sx, H0.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 620: heads left at the bottom and right at the top
    {620,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x + Sx, H0.y + Sy) ; L (H1.x + Sx, H2.y + Sy) ; "
     "L (H2.x - Lx, H2.y + Sy) ; L (H2.x - Lx, H2.y + Wy) ; L H2 ; L (H2.x - Lx, H2.y - Wy) ; "
     "L (H2.x - Lx, H2.y - Sy) ; L (H1.x - Sx, H2.y - Sy) ; Z (H1.x - Sx, H0.y - Sy)",
     "(H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 617: heads up at the right and down at the left
    {617,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y - Sy) ; L (H2.x - Sx, H1.y - Sy) ; "
     "L (H2.x - Sx, H2.y - Ly) ; L (H2.x - Wx, H2.y - Ly) ; L H2 ; L (H2.x + Wx, H2.y - Ly) ; "
     "L (H2.x + Sx, H2.y - Ly) ; L (H2.x + Sx, H1.y + Sy) ; Z (H0.x + Sx, H1.y + Sy)",
     "(H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 621: heads up at the left and down at the right
    {621,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y + Sy) ; L (H2.x - Sx, H1.y + Sy) ; "
     "L (H2.x - Sx, H2.y - Ly) ; L (H2.x - Wx, H2.y - Ly) ; L H2 ; L (H2.x + Wx, H2.y - Ly) ; "
     "L (H2.x + Sx, H2.y - Ly) ; L (H2.x + Sx, H1.y - Sy) ; Z (H0.x + Sx, H1.y - Sy)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
    // 618: four heads
    {618,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y - Sy) ; L (H1.x + Lx, H1.y - Sy) ; "
     "L (H1.x + Lx, H1.y - Wy) ; L H1 ; L (H1.x + Lx, H1.y + Wy) ; L (H1.x + Lx, H1.y + Sy) ; "
     "L (H2.x - Sx, H1.y + Sy) ; L (H2.x - Sx, H2.y - Ly) ; L (H2.x - Wx, H2.y - Ly) ; L H2 ; "
     "L (H2.x + Wx, H2.y - Ly) ; L (H2.x + Sx, H2.y - Ly) ; L (H2.x + Sx, H3.y + Sy) ; "
     "L (H3.x - Lx, H1.y + Sy) ; L (H3.x - Lx, H1.y + Wy) ; L (H3.x, H1.y) ; "
     "L (H3.x - Lx, H1.y - Wy) ; L (H3.x - Lx, H1.y - Sy) ; Z (H0.x + Sx, H1.y - Sy)",
     "(H1.x + Ex, H1.y - Sy, H3.x - Ex, H1.y + Sy)"},
    // 619: four heads, arms with shoulders
    {619,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y - Wy) ; L (H0.x - Wx, H1.y - Wy) ; "
     "L (H0.x - Wx, H1.y - Sy) ; L (H1.x + Lx, H1.y - Sy) ; L (H1.x + Lx, H1.y - Wy) ; L H1 ; "
     "L (H1.x + Lx, H1.y + Wy) ; L (H1.x + Lx, H1.y + Sy) ; L (H2.x - Wx, H1.y + Sy) ; "
     "L (H2.x - Wx, H1.y + Wy) ; L (H2.x - Sx, H1.y + Wy) ; L (H2.x - Sx, H2.y - Ly) ; "
     "L (H2.x - Wx, H2.y - Ly) ; L H2 ; L (H2.x + Wx, H2.y - Ly) ; L (H2.x + Sx, H2.y - Ly) ; "
     "L (H2.x + Sx, H3.y + Wy) ; L (H2.x + Wx, H3.y + Wy) ; L (H2.x + Wx, H3.y + Sy) ; "
     "L (H3.x - Lx, H1.y + Sy) ; L (H3.x - Lx, H1.y + Wy) ; L (H3.x, H1.y) ; "
     "L (H3.x - Lx, H1.y - Wy) ; L (H3.x - Lx, H1.y - Sy) ; L (H0.x + Wx, H1.y - Sy) ; "
     "L (H0.x + Wx, H1.y - Wy) ; Z (H0.x + Sx, H1.y - Wy)",
     "(H1.x + Ex, H1.y - Sy, H3.x - Ex, H1.y + Sy)"},
};

// The count comes from the array itself, so adding or removing a row needs no second edit. It has
// to be defined after the table in this file, where the array's full size is known; std::size does
// not accept a bare pointer. The explicit extern matters because a const at namespace scope is
// otherwise local to its file, and other files could not link to it. Its value is a compile-time
// constant, so it is already set before any run-time initialisation of globals elsewhere.
extern const std::size_t kMultiHeadArrowsCount = std::size(kMultiHeadArrows);

}  // namespace blockarrow
