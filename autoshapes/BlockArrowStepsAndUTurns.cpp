// The step arrows (the shaft steps sideways between two right-angle turns) and the U-turn
// arrows (it folds back), the latter with square or rounded corners.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

// Describes step and U-turn arrows as formula strings, one row a shape code; BuildFormulaArrow
// turns a row into path points and a text box, and BuildOutline then scales both and moves them to
// the object's place. H0 is the tip and H2 the middle of the tail end. H1 places the middle piece
// of the shaft: only its x is read when the head points left or right, only its y when it points
// up or down. An outline starts at the tail end, follows one edge to the head, rounds the tip and
// returns along the other edge.
extern const ArrowFormula kStepAndUTurnArrows[] = {
    // 502: head right at the top, tail at the bottom left
    {502,
     "M (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; L (H1.x + Sx, H2.y + Sy) ; "
     "L (H1.x + Sx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; "
     "L (H0.x - Lx, H0.y - Wy) ; L (H0.x - Lx, H0.y - Sy) ; L (H1.x - Sx, H0.y - Sy) ; "
     "Z (H1.x - Sx, H2.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 503: head right at the bottom, tail at the top left
    {503,
     "M (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; L (H1.x + Sx, H2.y - Sy) ; "
     "L (H1.x + Sx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Wy) ; L H0 ; "
     "L (H0.x - Lx, H0.y + Wy) ; L (H0.x - Lx, H0.y + Sy) ; L (H1.x - Sx, H0.y + Sy) ; "
     "Z (H1.x - Sx, H2.y + Sy)",
     "(H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 509: head left at the top, tail at the bottom right
    {509,
     "M (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; L (H1.x + Sx, H2.y - Sy) ; "
     "L (H1.x + Sx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; "
     "L (H0.x + Lx, H0.y + Wy) ; L (H0.x + Lx, H0.y + Sy) ; L (H1.x - Sx, H0.y + Sy) ; "
     "Z (H1.x - Sx, H2.y + Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 510: head left at the bottom, tail at the top right
    {510,
     "M (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; L (H1.x + Sx, H2.y + Sy) ; "
     "L (H1.x + Sx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Wy) ; L H0 ; "
     "L (H0.x + Lx, H0.y - Wy) ; L (H0.x + Lx, H0.y - Sy) ; L (H1.x - Sx, H0.y - Sy) ; "
     "Z (H1.x - Sx, H2.y - Sy)",
     "(H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 516: head down at the right, tail at the top left
    {516,
     "M (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; L (H2.x - Sx, H1.y + Sy) ; "
     "L (H0.x - Sx, H1.y + Sy) ; L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Wx, H0.y - Ly) ; L H0 ; "
     "L (H0.x + Wx, H0.y - Ly) ; L (H0.x + Sx, H0.y - Ly) ; L (H0.x + Sx, H1.y - Sy) ; "
     "Z (H2.x + Sx, H1.y - Sy)",
     "(H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 517: head up at the right, tail at the bottom left
    {517,
     "M (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; L (H2.x - Sx, H1.y - Sy) ; "
     "L (H0.x - Sx, H1.y - Sy) ; L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Wx, H0.y + Ly) ; L H0 ; "
     "L (H0.x + Wx, H0.y + Ly) ; L (H0.x + Sx, H0.y + Ly) ; L (H0.x + Sx, H1.y + Sy) ; "
     "Z (H2.x + Sx, H1.y + Sy)",
     "(H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 523: head down at the left, tail at the top right
    {523,
     "M (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; L (H2.x + Sx, H1.y + Sy) ; "
     "L (H0.x + Sx, H1.y + Sy) ; L (H0.x + Sx, H0.y - Ly) ; L (H0.x + Wx, H0.y - Ly) ; L H0 ; "
     "L (H0.x - Wx, H0.y - Ly) ; L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Sx, H1.y - Sy) ; "
     "Z (H2.x - Sx, H1.y - Sy)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
    // 524: head up at the left, tail at the bottom right
    {524,
     "M (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; L (H2.x + Sx, H1.y - Sy) ; "
     "L (H0.x + Sx, H1.y - Sy) ; L (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; "
     "L (H0.x - Wx, H0.y + Ly) ; L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y + Sy) ; "
     "Z (H2.x - Sx, H1.y + Sy)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
    // 504: head left at the bottom, turning at the right
    {504,
     "M (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; L (H1.x + Sx, H2.y - Sy) ; "
     "L (H1.x + Sx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Wy) ; L H0 ; "
     "L (H0.x + Lx, H0.y - Wy) ; L (H0.x + Lx, H0.y - Sy) ; L (H1.x - Sx, H0.y - Sy) ; "
     "Z (H1.x - Sx, H2.y + Sy)",
     "(H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 505: head left at the top, turning at the right
    {505,
     "M (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; L (H1.x + Sx, H2.y + Sy) ; "
     "L (H1.x + Sx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; L H0 ; "
     "L (H0.x + Lx, H0.y + Wy) ; L (H0.x + Lx, H0.y + Sy) ; L (H1.x - Sx, H0.y + Sy) ; "
     "Z (H1.x - Sx, H2.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 511: head right at the bottom, turning at the left
    {511,
     "M (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; L (H1.x - Sx, H2.y - Sy) ; "
     "L (H1.x - Sx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Wy) ; L H0 ; "
     "L (H0.x - Lx, H0.y - Wy) ; L (H0.x - Lx, H0.y - Sy) ; L (H1.x + Sx, H0.y - Sy) ; "
     "Z (H1.x + Sx, H2.y + Sy)",
     "(H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 512: head right at the top, turning at the left
    {512,
     "M (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; L (H1.x - Sx, H2.y + Sy) ; "
     "L (H1.x - Sx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Wy) ; L H0 ; "
     "L (H0.x - Lx, H0.y + Wy) ; L (H0.x - Lx, H0.y + Sy) ; L (H1.x + Sx, H0.y + Sy) ; "
     "Z (H1.x + Sx, H2.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 518: head down at the right, turning at the top
    {518,
     "M (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; L (H2.x - Sx, H1.y - Sy) ; "
     "L (H0.x + Sx, H1.y - Sy) ; L (H0.x + Sx, H0.y - Ly) ; L (H0.x + Wx, H0.y - Ly) ; L H0 ; "
     "L (H0.x - Wx, H0.y - Ly) ; L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Sx, H1.y + Sy) ; "
     "Z (H2.x + Sx, H1.y + Sy)",
     "(H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 519: head up at the right, turning at the bottom
    {519,
     "M (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; L (H2.x - Sx, H1.y + Sy) ; "
     "L (H0.x + Sx, H1.y + Sy) ; L (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; L H0 ; "
     "L (H0.x - Wx, H0.y + Ly) ; L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Sx, H1.y - Sy) ; "
     "Z (H2.x + Sx, H1.y - Sy)",
     "(H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 525: head down at the left, turning at the top
    {525,
     "M (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; L (H2.x + Sx, H1.y - Sy) ; "
     "L (H0.x - Sx, H1.y - Sy) ; L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Wx, H0.y - Ly) ; L H0 ; "
     "L (H0.x + Wx, H0.y - Ly) ; L (H0.x + Sx, H0.y - Ly) ; L (H0.x + Sx, H1.y + Sy) ; "
     "Z (H2.x - Sx, H1.y + Sy)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
    // 526: head up at the left, turning at the bottom
    {526,
     "M (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; L (H2.x + Sx, H1.y + Sy) ; "
     "L (H0.x - Sx, H1.y + Sy) ; L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Wx, H0.y + Ly) ; L H0 ; "
     "L (H0.x + Wx, H0.y + Ly) ; L (H0.x + Sx, H0.y + Ly) ; L (H0.x + Sx, H1.y - Sy) ; "
     "Z (H2.x - Sx, H1.y - Sy)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
    // 564: head left at the bottom, turning at the right
    {564,
     "M (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; L (H1.x + Sx - Rx, H2.y - Sy) ; "
     "arc- [(H1.x + Sx - Rx, H2.y - Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 0] ; "
     "C (H1.x + Sx, H2.y - Sy + Ry) ; L (H1.x + Sx, H0.y + Sy - Ry) ; "
     "arc- [(H1.x + Sx - Rx, H0.y + Sy - Ry) | Rx, 1, Ry/Rx | 0 -> 270] ; "
     "C (H1.x + Sx - Rx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Sy) ; L (H0.x + Lx, H0.y + Wy) ; "
     "L H0 ; L (H0.x + Lx, H0.y - Wy) ; L (H0.x + Lx, H0.y - Sy) ; "
     "L (H1.x - Sx - Rx, H0.y - Sy) ; "
     "arc+ [(H1.x - Sx - Rx, H0.y - Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 0] ; "
     "C (H1.x - Sx, H0.y - Sy - Ry) ; L (H1.x - Sx, H2.y + Sy + Ry) ; "
     "arc+ [(H1.x - Sx - Rx, H2.y + Sy + Ry) | Rx, 1, Ry/Rx | 0 -> 90] ; "
     "C (H1.x - Sx - Rx, H2.y + Sy) ; L (H2.x, H2.y + Sy)",
     "(H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 565: head left at the top, turning at the right
    {565,
     "M (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; L (H1.x + Sx - Rx, H2.y + Sy) ; "
     "arc+ [(H1.x + Sx - Rx, H2.y + Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 0] ; "
     "C (H1.x + Sx, H2.y + Sy - Ry) ; L (H1.x + Sx, H0.y - Sy + Ry) ; "
     "arc+ [(H1.x + Sx - Rx, H0.y - Sy + Ry) | Rx, 1, Ry/Rx | 0 -> 90] ; "
     "C (H1.x + Sx - Rx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Sy) ; L (H0.x + Lx, H0.y - Wy) ; "
     "L H0 ; L (H0.x + Lx, H0.y + Wy) ; L (H0.x + Lx, H0.y + Sy) ; "
     "L (H1.x - Sx - Rx, H0.y + Sy) ; "
     "arc- [(H1.x - Sx - Rx, H0.y + Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 0] ; "
     "C (H1.x - Sx, H0.y + Sy + Ry) ; L (H1.x - Sx, H2.y - Sy - Ry) ; "
     "arc- [(H1.x - Sx - Rx, H2.y - Sy - Ry) | Rx, 1, Ry/Rx | 0 -> 270] ; "
     "C (H1.x - Sx - Rx, H2.y - Sy) ; L (H2.x, H2.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 566: head right at the bottom, turning at the left
    {566,
     "M (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; L (H1.x - Sx + Rx, H2.y - Sy) ; "
     "arc+ [(H1.x - Sx + Rx, H2.y - Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 180] ; "
     "C (H1.x - Sx, H2.y - Sy + Ry) ; L (H1.x - Sx, H0.y + Sy - Ry) ; "
     "arc+ [(H1.x - Sx + Rx, H0.y + Sy - Ry) | Rx, 1, Ry/Rx | 180 -> 270] ; "
     "C (H1.x - Sx + Rx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Sy) ; L (H0.x - Lx, H0.y + Wy) ; "
     "L H0 ; L (H0.x - Lx, H0.y - Wy) ; L (H0.x - Lx, H0.y - Sy) ; "
     "L (H1.x + Sx + Rx, H0.y - Sy) ; "
     "arc- [(H1.x + Sx + Rx, H0.y - Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 180] ; "
     "C (H1.x + Sx, H0.y - Sy - Ry) ; L (H1.x + Sx, H2.y + Sy + Ry) ; "
     "arc- [(H1.x + Sx + Rx, H2.y + Sy + Ry) | Rx, 1, Ry/Rx | 180 -> 90] ; "
     "C (H1.x + Sx + Rx, H2.y + Sy) ; L (H2.x, H2.y + Sy)",
     "(H1.x - Sx, H2.y - Sy, H1.x + Sx, H0.y + Sy)"},
    // 567: head right at the top, turning at the left
    {567,
     "M (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; L (H1.x - Sx + Rx, H2.y + Sy) ; "
     "arc- [(H1.x - Sx + Rx, H2.y + Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 180] ; "
     "C (H1.x - Sx, H2.y + Sy - Ry) ; L (H1.x - Sx, H0.y - Sy + Ry) ; "
     "arc- [(H1.x - Sx + Rx, H0.y - Sy + Ry) | Rx, 1, Ry/Rx | 180 -> 90] ; "
     "C (H1.x - Sx + Rx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Sy) ; L (H0.x - Lx, H0.y - Wy) ; "
     "L H0 ; L (H0.x - Lx, H0.y + Wy) ; L (H0.x - Lx, H0.y + Sy) ; "
     "L (H1.x + Sx + Rx, H0.y + Sy) ; "
     "arc+ [(H1.x + Sx + Rx, H0.y + Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 180] ; "
     "C (H1.x + Sx, H0.y + Sy + Ry) ; L (H1.x + Sx, H2.y - Sy - Ry) ; "
     "arc+ [(H1.x + Sx + Rx, H2.y - Sy - Ry) | Rx, 1, Ry/Rx | 180 -> 270] ; "
     "C (H1.x + Sx + Rx, H2.y - Sy) ; L (H2.x, H2.y - Sy)",
     "(H1.x - Sx, H0.y - Sy, H1.x + Sx, H2.y + Sy)"},
    // 513: head down at the right, turning at the top
    {513,
     "M (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; L (H2.x - Sx, H1.y - Sy + Ry) ; "
     "arc- [(H2.x - Sx + Rx, H1.y - Sy + Ry) | Rx, 1, Ry/Rx | 180 -> 90] ; "
     "C (H2.x - Sx + Rx, H1.y - Sy) ; L (H0.x + Sx - Rx, H1.y - Sy) ; "
     "arc- [(H0.x + Sx - Rx, H1.y - Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 0] ; "
     "C (H0.x + Sx, H1.y - Sy + Ry) ; L (H0.x + Sx, H0.y - Ly) ; L (H0.x + Wx, H0.y - Ly) ; "
     "L H0 ; L (H0.x - Wx, H0.y - Ly) ; L (H0.x - Sx, H0.y - Ly) ; "
     "L (H0.x - Sx, H1.y + Sy + Ry) ; "
     "arc+ [(H0.x - Sx - Rx, H1.y + Sy + Ry) | Rx, 1, Ry/Rx | 0 -> 90] ; "
     "C (H0.x - Sx - Rx, H1.y + Sy) ; L (H2.x + Sx + Rx, H1.y + Sy) ; "
     "arc+ [(H2.x + Sx + Rx, H1.y + Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 180] ; "
     "Z (H2.x + Sx, H1.y + Sy + Ry)",
     "(H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 545: head up at the right, turning at the bottom
    {545,
     "M (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; L (H2.x - Sx, H1.y + Sy - Ry) ; "
     "arc+ [(H2.x - Sx + Rx, H1.y + Sy - Ry) | Rx, 1, Ry/Rx | 180 -> 270] ; "
     "C (H2.x - Sx + Rx, H1.y + Sy) ; L (H0.x + Sx - Rx, H1.y + Sy) ; "
     "arc+ [(H0.x + Sx - Rx, H1.y + Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 0] ; "
     "C (H0.x + Sx, H1.y + Sy - Ry) ; L (H0.x + Sx, H0.y + Ly) ; L (H0.x + Wx, H0.y + Ly) ; "
     "L H0 ; L (H0.x - Wx, H0.y + Ly) ; L (H0.x - Sx, H0.y + Ly) ; "
     "L (H0.x - Sx, H1.y - Sy - Ry) ; "
     "arc- [(H0.x - Sx - Rx, H1.y - Sy - Ry) | Rx, 1, Ry/Rx | 0 -> 270] ; "
     "C (H0.x - Sx - Rx, H1.y - Sy) ; L (H2.x + Sx + Rx, H1.y - Sy) ; "
     "arc- [(H2.x + Sx + Rx, H1.y - Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 180] ; "
     "C (H2.x + Sx, H1.y - Sy - Ry) ; L (H2.x + Sx, H2.y)",
     "(H2.x - Sx, H1.y - Sy, H0.x + Sx, H1.y + Sy)"},
    // 546: head down at the left, turning at the top
    {546,
     "M (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; L (H2.x + Sx, H1.y - Sy + Ry) ; "
     "arc+ [(H2.x + Sx - Rx, H1.y - Sy + Ry) | Rx, 1, Ry/Rx | 0 -> 90] ; "
     "C (H2.x + Sx - Rx, H1.y - Sy) ; L (H0.x - Sx + Rx, H1.y - Sy) ; "
     "arc+ [(H0.x - Sx + Rx, H1.y - Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 180] ; "
     "C (H0.x - Sx, H1.y - Sy + Ry) ; L (H0.x - Sx, H0.y - Ly) ; L (H0.x - Wx, H0.y - Ly) ; "
     "L H0 ; L (H0.x + Wx, H0.y - Ly) ; L (H0.x + Sx, H0.y - Ly) ; "
     "L (H0.x + Sx, H1.y + Sy + Ry) ; "
     "arc- [(H0.x + Sx + Rx, H1.y + Sy + Ry) | Rx, 1, Ry/Rx | 180 -> 90] ; "
     "C (H0.x + Sx + Rx, H1.y + Sy) ; L (H2.x - Sx - Rx, H1.y + Sy) ; "
     "arc- [(H2.x - Sx - Rx, H1.y + Sy + Ry) | Ry, Rx/Ry, 1 | 90 -> 0] ; "
     "C (H2.x - Sx, H1.y + Sy + Ry) ; L (H2.x - Sx, H2.y)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
    // 547: head up at the left, turning at the bottom
    {547,
     "M (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; L (H2.x + Sx, H1.y + Sy - Ry) ; "
     "arc- [(H2.x + Sx - Rx, H1.y + Sy - Ry) | Rx, 1, Ry/Rx | 0 -> 270] ; "
     "C (H2.x + Sx - Rx, H1.y + Sy) ; L (H0.x - Sx + Rx, H1.y + Sy) ; "
     "arc- [(H0.x - Sx + Rx, H1.y + Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 180] ; "
     "C (H0.x - Sx, H1.y + Sy - Ry) ; L (H0.x - Sx, H0.y + Ly) ; L (H0.x - Wx, H0.y + Ly) ; "
     "L H0 ; L (H0.x + Wx, H0.y + Ly) ; L (H0.x + Sx, H0.y + Ly) ; "
     "L (H0.x + Sx, H1.y - Sy - Ry) ; "
     "arc+ [(H0.x + Sx + Rx, H1.y - Sy - Ry) | Rx, 1, Ry/Rx | 180 -> 270] ; "
     "C (H0.x + Sx + Rx, H1.y - Sy) ; L (H2.x - Sx - Rx, H1.y - Sy) ; "
     "arc+ [(H2.x - Sx - Rx, H1.y - Sy - Ry) | Ry, Rx/Ry, 1 | 270 -> 0] ; "
     "C (H2.x - Sx, H1.y - Sy - Ry) ; L (H2.x - Sx, H2.y)",
     "(H0.x - Sx, H1.y - Sy, H2.x + Sx, H1.y + Sy)"},
};

// The header declares the table without a bound, so other sources cannot take its size themselves;
// the count has to be formed here, after the full initialiser, and follows when a row is added or
// removed. The rows are grouped by shape and their codes do not rise in order (504 comes after
// 524), so a search may not assume sorted codes. As std::size of an array is a constant
// expression, the count is set before any dynamic initialisation runs.
extern const std::size_t kStepAndUTurnArrowsCount = std::size(kStepAndUTurnArrows);

}  // namespace blockarrow
