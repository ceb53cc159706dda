// The L-turn block arrows: the shaft makes one right-angle turn between tail and head, with
// square or rounded corners.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

extern const ArrowFormula kLTurnArrows[] = {
    // 514: head right at the top, tail below
    {514,
     "M (H0.x - Lx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Wy) ; L H0 ; L (H0.x - Lx, H0.y + Wy) ; "
     "L (H0.x - Lx, H0.y + Sy) ; L (H1.x + Sx, H0.y + Sy) ; L (H1.x + Sx, H1.y) ; "
     "L (H1.x - Sx, H1.y) ; Z (H1.x - Sx, H0.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 515: head right at the bottom, tail above
    {515,
     "M (H0.x - Lx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Wy) ; L H0 ; L (H0.x - Lx, H0.y + Wy) ; "
     "L (H0.x - Lx, H0.y + Sy) ; L (H1.x - Sx, H0.y + Sy) ; L (H1.x - Sx, H1.y) ; "
     "L (H1.x + Sx, H1.y) ; Z (H1.x + Sx, H0.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 521: head left at the top, tail below
    {521,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x - Sx, H0.y + Sy) ; L (H1.x - Sx, H1.y) ; "
     "L (H1.x + Sx, H1.y) ; Z (H1.x + Sx, H0.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 522: head left at the bottom, tail above
    {522,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x + Sx, H0.y + Sy) ; L (H1.x + Sx, H1.y) ; "
     "L (H1.x - Sx, H1.y) ; Z (H1.x - Sx, H0.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 528: head down at the left, tail to the right
    {528,
     "M (H0.x + Sx, H0.y - Ly) ; L (H0.x + Wx, H0.y - Ly) ; L H0 ; L (H0.x - Wx, H0.y - Ly) ; "
     "L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Sx, H1.y - Sy) ; L (H1.x, H1.y - Sy) ; "
     "L (H1.x, H1.y + Sy) ; Z (H0.x + Sx, H1.y + Sy)",
     "(H0.x - Sx, H1.y - Sy, H1.x, H1.y + Sy)"},
    // 529: head up at the left, tail to the right
    {529,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y + Sy) ; L (H1.x, H1.y + Sy) ; "
     "L (H1.x, H1.y - Sy) ; Z (H0.x + Sx, H1.y - Sy)",
     "(H0.x - Sx, H1.y - Sy, H1.x, H1.y + Sy)"},
    // 535: head down at the right, tail to the left
    {535,
     "M (H0.x + Sx, H0.y - Ly) ; L (H0.x + Wx, H0.y - Ly) ; L H0 ; L (H0.x - Wx, H0.y - Ly) ; "
     "L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Sx, H1.y + Sy) ; L (H1.x, H1.y + Sy) ; "
     "L (H1.x, H1.y - Sy) ; Z (H0.x + Sx, H1.y - Sy)",
     "(H1.x, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 536: head up at the right, tail to the left
    {536,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y - Sy) ; L (H1.x, H1.y - Sy) ; "
     "L (H1.x, H1.y + Sy) ; Z (H0.x + Sx, H1.y + Sy)",
     "(H1.x, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 506: head right at the top, tail below
    {506,
     "M (H0.x - Lx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Wy) ; L H0 ; L (H0.x - Lx, H0.y + Wy) ; "
     "L (H0.x - Lx, H0.y + Sy) ; L (H1.x + Sx + Rx, H0.y + Sy) ; "
     "arc+ [(H1.x + Sx + Rx, H0.y + Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 180] ; "
     "C (H1.x + Sx, H0.y + Sy + Ry) ; L (H1.x + Sx, H1.y) ; L (H1.x - Sx, H1.y) ; "
     "L (H1.x - Sx, H0.y - Sy + Ry) ; "
     "arc- [(H1.x - Sx + Rx, H0.y - Sy + Ry) | Rx, 1, Ry/Rx | 180 -> 90] ; "
     "C (H1.x - Sx + Rx, H0.y - Sy) ; Z (H0.x - Lx, H0.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 542: head right at the bottom, tail above
    {542,
     "M (H0.x - Lx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Wy) ; L H0 ; L (H0.x - Lx, H0.y + Wy) ; "
     "L (H0.x - Lx, H0.y + Sy) ; L (H1.x - Sx + Rx, H0.y + Sy) ; "
     "arc- [(H1.x - Sx + Rx, H0.y + Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 180] ; "
     "C (H1.x - Sx, H0.y + Sy - Ry) ; L (H1.x - Sx, H1.y) ; L (H1.x + Sx, H1.y) ; "
     "L (H1.x + Sx, H0.y - Sy - Ry) ; "
     "arc+ [(H1.x + Sx + Rx, H0.y - Sy - Ry) | Rx, 1, Ry/Rx | 180 -> 270] ; "
     "C (H1.x + Sx + Rx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H0.x - Ex, H0.y + Sy)"},
    // 543: head left at the top, tail below
    {543,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x - Sx - Rx, H0.y + Sy) ; "
     "arc- [(H1.x - Sx - Rx, H0.y + Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 0] ; "
     "C (H1.x - Sx, H0.y + Sy + Ry) ; L (H1.x - Sx, H1.y) ; L (H1.x + Sx, H1.y) ; "
     "L (H1.x + Sx, H0.y - Sy + Ry) ; "
     "arc+ [(H1.x + Sx - Rx, H0.y - Sy + Ry) | Rx, 1, Ry/Rx | 0 -> 90] ; "
     "C (H1.x + Sx - Rx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 544: head left at the bottom, tail above
    {544,
     "M (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; L (H0.x + Lx, H0.y + Wy) ; "
     "L (H0.x + Lx, H0.y + Sy) ; L (H1.x + Sx - Rx, H0.y + Sy) ; "
     "arc+ [(H1.x + Sx - Rx, H0.y + Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 0] ; "
     "C (H1.x + Sx, H0.y + Sy - Ry) ; L (H1.x + Sx, H1.y) ; L (H1.x - Sx, H1.y) ; "
     "L (H1.x - Sx, H0.y - Sy - Ry) ; "
     "arc- [(H1.x - Sx - Rx, H0.y - Sy - Ry) | Rx, 1, Ry/Rx | 0 -> 270] ; "
     "C (H1.x - Sx - Rx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Sy)",
     "(H0.x + Ex, H0.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 560: head down at the left, tail to the right
    {560,
     "M (H0.x + Sx, H0.y - Ly) ; L (H0.x + Wx, H0.y - Ly) ; L H0 ; L (H0.x - Wx, H0.y - Ly) ; "
     "L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Sx, H1.y - Sy + Ry) ; "
     "arc- [(H0.x - Sx + Rx, H1.y - Sy + Ry) | Rx, 1, Ry/Rx | 180 -> 90] ; "
     "C (H0.x - Sx + Rx, H1.y - Sy) ; L (H1.x, H1.y - Sy) ; L (H1.x, H1.y + Sy) ; "
     "L (H0.x + Sx + Rx, H1.y + Sy) ; "
     "arc+ [(H0.x + Sx + Rx, H1.y + Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 180] ; "
     "C (H0.x + Sx, H1.y + Sy + Ry) ; L (H0.x + Sx, H0.y - Ly)",
     "(H0.x - Sx, H1.y - Sy, H1.x, H1.y + Sy)"},
    // 561: head up at the left, tail to the right
    {561,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y + Sy - Ry) ; "
     "arc+ [(H0.x - Sx + Rx, H1.y + Sy - Ry) | Rx, 1, Ry/Rx | 180 -> 270] ; "
     "C (H0.x - Sx + Rx, H1.y + Sy) ; L (H1.x, H1.y + Sy) ; L (H1.x, H1.y - Sy) ; "
     "L (H0.x + Sx + Rx, H1.y - Sy) ; "
     "arc- [(H0.x + Sx + Rx, H1.y - Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 180] ; "
     "C (H0.x + Sx, H1.y - Sy - Ry) ; L (H0.x + Sx, H0.y + Ly)",
     "(H0.x - Sx, H1.y - Sy, H1.x, H1.y + Sy)"},
    // 562: head down at the right, tail to the left
    {562,
     "M (H0.x + Sx, H0.y - Ly) ; L (H0.x + Wx, H0.y - Ly) ; L H0 ; L (H0.x - Wx, H0.y - Ly) ; "
     "L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Sx, H1.y + Sy + Ry) ; "
     "arc+ [(H0.x - Sx - Rx, H1.y + Sy + Ry) | Rx, 1, Ry/Rx | 0 -> 90] ; "
     "C (H0.x - Sx - Rx, H1.y + Sy) ; L (H1.x, H1.y + Sy) ; L (H1.x, H1.y - Sy) ; "
     "L (H0.x + Sx - Rx, H1.y - Sy) ; "
     "arc- [(H0.x + Sx - Rx, H1.y - Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 0] ; "
     "C (H0.x + Sx, H1.y - Sy + Ry) ; L (H0.x + Sx, H0.y - Ly)",
     "(H1.x, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 563: head up at the right, tail to the left
    {563,
     "M (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; L (H0.x - Wx, H0.y + Ly) ; "
     "L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y - Sy - Ry) ; "
     "arc- [(H0.x - Sx - Rx, H1.y - Sy - Ry) | Rx, 1, Ry/Rx | 0 -> 270] ; "
     "C (H0.x - Sx - Rx, H1.y - Sy) ; L (H1.x, H1.y - Sy) ; L (H1.x, H1.y + Sy) ; "
     "L (H0.x + Sx - Rx, H1.y + Sy) ; "
     "arc+ [(H0.x + Sx - Rx, H1.y + Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 0] ; "
     "C (H0.x + Sx, H1.y + Sy - Ry) ; L (H0.x + Sx, H0.y + Ly)",
     "(H1.x, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
};

extern const std::size_t kLTurnArrowsCount = std::size(kLTurnArrows);

}  // namespace blockarrow
