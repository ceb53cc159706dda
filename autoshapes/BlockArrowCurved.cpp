// The curved block arrows: a band along half an ellipse with the head at one end; the part of
// the band next to the tail is its back face, drawn as outline 3. Outline 1 is an open stroke
// that crosses itself where the band turns over; the fill outline is the whole silhouette of the
// band, traced as one figure from the crossing round the tail and the head back to the crossing.
// a, c, e, f, ts and th are the band's values (ComputeCurvedValues); a guarded group draws the
// stretch of the edge between the two ellipse angles only where it runs the arc's own way.
#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {

extern const CurvedArrowFormula kCurvedArrows[] = {
    // 530: head pointing down at the right; the band arches over the top from the tail at the
    // bottom left
    {530,
     "M (H1.x, H1.y + H - e) ; arc+ [(c - Sx, H) | H, (1/H)*a, 1 | ts -> 180] ; "
     "C (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; "
     "arc- [(c + Sx, H) | H, (1/H)*a, 1 | 180 -> 180 - ts] ; C (H1.x, H1.y + H - e) ; "
     "?(ts > th) [arc- [(c - Sx, H) | H, (1/H)*a, 1 | ts -> th] ; C (c + f - Sx, H - Ly)] ; "
     "L (c + f - Wx, H - Ly) ; L H0 ; L (c + f + Wx, H - Ly) ; L (c + f + Sx, H - Ly) ; "
     "arc+ [(c + Sx, H) | H, (1/H)*a, 1 | th -> 90] ; C (H1.x + Sx, H1.y) ; L (H1.x - Sx, H1.y)",
     "M (H1.x, H1.y + H - e) ; arc+ [(c - Sx, H) | H, (1/H)*a, 1 | ts -> 180] ; "
     "C (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; "
     "arc- [(c + Sx, H) | H, (1/H)*a, 1 | 180 -> 180 - ts] ; C (H1.x, H1.y + H - e)",
     "M (H1.x, H1.y + H - e) ; arc+ [(c + Sx, H) | H, (1/H)*a, 1 | 180 - ts -> 180] ; "
     "C (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; "
     "arc- [(c - Sx, H) | H, (1/H)*a, 1 | 180 -> 90] ; C (H1.x - Sx, H1.y) ; L (H1.x + Sx, H1.y) ; "
     "arc- [(c + Sx, H) | H, (1/H)*a, 1 | 90 -> th] ; C (c + f + Sx, H - Ly) ; "
     "L (c + f + Wx, H - Ly) ; L H0 ; L (c + f - Wx, H - Ly) ; L (c + f - Sx, H - Ly) ; "
     "?(th < ts) [arc+ [(c - Sx, H) | H, (1/H)*a, 1 | th -> ts] ; C (H1.x, H1.y + H - e)]",
     "(Sx, -Sy, W - Sx, H + Sy)"},
    // 568: head pointing down at the left; the band arches over the top from the tail at the
    // bottom right
    {568,
     "M (H1.x, H1.y + H - e) ; arc- [(c + Sx, H) | H, (1/H)*a, 1 | 180 - ts -> 0] ; "
     "C (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; "
     "arc+ [(c - Sx, H) | H, (1/H)*a, 1 | 0 -> ts] ; C (H1.x, H1.y + H - e) ; "
     "?(180 - ts < 180 - th) [arc+ [(c + Sx, H) | H, (1/H)*a, 1 | 180 - ts -> 180 - th] ; "
     "C (c - f + Sx, H - Ly)] ; "
     "L (c - f + Wx, H - Ly) ; L H0 ; L (c - f - Wx, H - Ly) ; L (c - f - Sx, H - Ly) ; "
     "arc- [(c - Sx, H) | H, (1/H)*a, 1 | 180 - th -> 90] ; C (H1.x - Sx, H1.y) ; "
     "L (H1.x + Sx, H1.y)",
     "M (H1.x, H1.y + H - e) ; arc- [(c - Sx, H) | H, (1/H)*a, 1 | ts -> 0] ; "
     "C (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; "
     "arc+ [(c + Sx, H) | H, (1/H)*a, 1 | 0 -> 180 - ts] ; C (H1.x, H1.y + H - e)",
     "M (H1.x, H1.y + H - e) ; arc- [(c - Sx, H) | H, (1/H)*a, 1 | ts -> 0] ; "
     "C (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; "
     "arc+ [(c + Sx, H) | H, (1/H)*a, 1 | 0 -> 90] ; C (H1.x + Sx, H1.y) ; L (H1.x - Sx, H1.y) ; "
     "arc+ [(c - Sx, H) | H, (1/H)*a, 1 | 90 -> 180 - th] ; C (c - f - Sx, H - Ly) ; "
     "L (c - f - Wx, H - Ly) ; L H0 ; L (c - f + Wx, H - Ly) ; L (c - f + Sx, H - Ly) ; "
     "?(180 - th > 180 - ts) [arc- [(c + Sx, H) | H, (1/H)*a, 1 | 180 - th -> 180 - ts] ; "
     "C (H1.x, H1.y + H - e)]",
     "(Sx, -Sy, W - Sx, H + Sy)"},
    // 531: head pointing up at the right; the band sags below from the tail at the top left
    {531,
     "M (H1.x, H1.y + e - H) ; arc+ [(c + Sx, 0) | H, (1/H)*a, 1 | ts + 180 -> 360 - th] ; "
     "C (c + f + Sx, Ly) ; L (c + f + Wx, Ly) ; L H0 ; L (c + f - Wx, Ly) ; L (c + f - Sx, Ly) ; "
     "?(360 - th > 360 - ts) [arc- [(c - Sx, 0) | H, (1/H)*a, 1 | 360 - th -> 360 - ts] ; "
     "C (H1.x, H1.y + e - H)] ; "
     "arc- [(c + Sx, 0) | H, (1/H)*a, 1 | ts + 180 -> 180] ; C (H2.x + Sx, H2.y) ; "
     "L (H2.x - Sx, H2.y) ; arc+ [(c - Sx, 0) | H, (1/H)*a, 1 | 180 -> 270] ; "
     "C (H1.x - Sx, H1.y) ; L (H1.x + Sx, H1.y)",
     "M (H1.x - Sx, H1.y) ; arc- [(c - Sx, 0) | H, (1/H)*a, 1 | 270 -> 180] ; "
     "C (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; "
     "arc+ [(c + Sx, 0) | H, (1/H)*a, 1 | 180 -> 270] ; C (H1.x + Sx, H1.y) ; L (H1.x - Sx, H1.y)",
     "M (H1.x, H1.y + e - H) ; "
     "?(360 - ts < 360 - th) [arc+ [(c - Sx, 0) | H, (1/H)*a, 1 | 360 - ts -> 360 - th] ; "
     "C (c + f - Sx, Ly)] ; "
     "L (c + f - Wx, Ly) ; L H0 ; L (c + f + Wx, Ly) ; L (c + f + Sx, Ly) ; "
     "arc- [(c + Sx, 0) | H, (1/H)*a, 1 | 360 - th -> 270] ; C (H1.x + Sx, H1.y) ; "
     "L (H1.x - Sx, H1.y) ; arc- [(c - Sx, 0) | H, (1/H)*a, 1 | 270 -> 180] ; "
     "C (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y) ; "
     "arc+ [(c + Sx, 0) | H, (1/H)*a, 1 | 180 -> ts + 180] ; C (H1.x, H1.y + e - H)",
     "(Sx, -Sy, W - Sx, H + Sy)"},
    // 569: head pointing up at the left; the band sags below from the tail at the top right
    {569,
     "M (H1.x, H1.y + e - H) ; arc- [(c - Sx, 0) | H, (1/H)*a, 1 | 360 - ts -> th + 180] ; "
     "C (c - f - Sx, Ly) ; L (c - f - Wx, Ly) ; L H0 ; L (c - f + Wx, Ly) ; L (c - f + Sx, Ly) ; "
     "?(th + 180 < ts + 180) [arc+ [(c + Sx, 0) | H, (1/H)*a, 1 | th + 180 -> ts + 180] ; "
     "C (H1.x, H1.y + e - H)] ; "
     "arc+ [(c - Sx, 0) | H, (1/H)*a, 1 | 360 - ts -> 0] ; C (H2.x - Sx, H2.y) ; "
     "L (H2.x + Sx, H2.y) ; arc- [(c + Sx, 0) | H, (1/H)*a, 1 | 0 -> 270] ; "
     "C (H1.x + Sx, H1.y) ; L (H1.x - Sx, H1.y)",
     "M (H2.x + Sx, H2.y) ; arc- [(c + Sx, 0) | H, (1/H)*a, 1 | 0 -> 270] ; "
     "C (H1.x + Sx, H1.y) ; L (H1.x - Sx, H1.y) ; "
     "arc+ [(c - Sx, 0) | H, (1/H)*a, 1 | 270 -> 0] ; C (H2.x - Sx, H2.y) ; L (H2.x + Sx, H2.y)",
     "M (H1.x, H1.y + e - H) ; "
     "?(ts + 180 > th + 180) [arc- [(c + Sx, 0) | H, (1/H)*a, 1 | ts + 180 -> th + 180] ; "
     "C (c - f + Sx, Ly)] ; "
     "L (c - f + Wx, Ly) ; L H0 ; L (c - f - Wx, Ly) ; L (c - f - Sx, Ly) ; "
     "arc+ [(c - Sx, 0) | H, (1/H)*a, 1 | th + 180 -> 270] ; C (H1.x - Sx, H1.y) ; "
     "L (H1.x + Sx, H1.y) ; arc+ [(c + Sx, 0) | H, (1/H)*a, 1 | 270 -> 0] ; "
     "C (H2.x + Sx, H2.y) ; L (H2.x - Sx, H2.y) ; "
     "arc- [(c - Sx, 0) | H, (1/H)*a, 1 | 0 -> 360 - ts] ; C (H1.x, H1.y + e - H)",
     "(Sx, -Sy, W - Sx, H + Sy)"},
    // 537: head pointing right at the bottom; the band bulges to the left from the tail at the
    // top right
    {537,
     "M (H1.x + W - e, H1.y) ; arc- [(W, c - Sy) | W, 1, a/W | ts + 180 -> 90] ; "
     "C (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; "
     "arc+ [(W, c + Sy) | W, 1, a/W | 90 -> 180 - ts] ; C (H1.x + W - e, H1.y) ; "
     "?(ts + 180 < th + 180) [arc+ [(W, c - Sy) | W, 1, a/W | ts + 180 -> th + 180] ; "
     "C (W - Lx, c + f - Sy)] ; "
     "L (W - Lx, c + f - Wy) ; L H0 ; L (W - Lx, c + f + Wy) ; L (W - Lx, c + f + Sy) ; "
     "arc- [(W, c + Sy) | W, 1, a/W | th + 180 -> 180] ; C (H1.x, H1.y + Sy) ; "
     "L (H1.x, H1.y - Sy)",
     "M (H1.x + W - e, H1.y) ; arc- [(W, c + Sy) | W, 1, a/W | 180 - ts -> 90] ; "
     "C (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; "
     "arc+ [(W, c - Sy) | W, 1, a/W | 90 -> ts + 180] ; C (H1.x + W - e, H1.y)",
     "M (H1.x + W - e, H1.y) ; arc- [(W, c + Sy) | W, 1, a/W | 180 - ts -> 90] ; "
     "C (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; "
     "arc+ [(W, c - Sy) | W, 1, a/W | 90 -> 180] ; C (H1.x, H1.y - Sy) ; L (H1.x, H1.y + Sy) ; "
     "arc+ [(W, c + Sy) | W, 1, a/W | 180 -> th + 180] ; C (W - Lx, c + f + Sy) ; "
     "L (W - Lx, c + f + Wy) ; L H0 ; L (W - Lx, c + f - Wy) ; L (W - Lx, c + f - Sy) ; "
     "?(th + 180 > ts + 180) [arc- [(W, c - Sy) | W, 1, a/W | th + 180 -> ts + 180] ; "
     "C (H1.x + W - e, H1.y)]",
     "(Sx, -Sy, W - Sx, H + Sy)"},
    // 570: head pointing right at the top; the band bulges to the left from the tail at the
    // bottom right
    {570,
     "M (H1.x + W - e, H1.y) ; arc+ [(W, c + Sy) | W, 1, a/W | 180 - ts -> 270] ; "
     "C (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; "
     "arc- [(W, c - Sy) | W, 1, a/W | 270 -> ts + 180] ; C (H1.x + W - e, H1.y) ; "
     "?(180 - ts > 180 - th) [arc- [(W, c + Sy) | W, 1, a/W | 180 - ts -> 180 - th] ; "
     "C (W - Lx, c - f + Sy)] ; "
     "L (W - Lx, c - f + Wy) ; L H0 ; L (W - Lx, c - f - Wy) ; L (W - Lx, c - f - Sy) ; "
     "arc+ [(W, c - Sy) | W, 1, a/W | 180 - th -> 180] ; C (H1.x, H1.y - Sy) ; "
     "L (H1.x, H1.y + Sy)",
     "M (H1.x + W - e, H1.y) ; arc+ [(W, c + Sy) | W, 1, a/W | 180 - ts -> 270] ; "
     "C (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; "
     "arc- [(W, c - Sy) | W, 1, a/W | 270 -> ts + 180] ; C (H1.x + W - e, H1.y)",
     "M (H1.x + W - e, H1.y) ; arc+ [(W, c - Sy) | W, 1, a/W | ts + 180 -> 270] ; "
     "C (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; "
     "arc- [(W, c + Sy) | W, 1, a/W | 270 -> 180] ; C (H1.x, H1.y + Sy) ; L (H1.x, H1.y - Sy) ; "
     "arc- [(W, c - Sy) | W, 1, a/W | 180 -> 180 - th] ; C (W - Lx, c - f - Sy) ; "
     "L (W - Lx, c - f - Wy) ; L H0 ; L (W - Lx, c - f + Wy) ; L (W - Lx, c - f + Sy) ; "
     "?(180 - th < 180 - ts) [arc+ [(W, c + Sy) | W, 1, a/W | 180 - th -> 180 - ts] ; "
     "C (H1.x + W - e, H1.y)]",
     "(Sx, -Sy, W - Sx, H + Sy)"},
    // 538: head pointing left at the bottom; the band bulges to the right from the tail at the
    // top left
    {538,
     "M (H1.x + e - W, H1.y) ; arc- [(0, c + Sy) | W, 1, a/W | ts -> 360 - th] ; "
     "C (Lx, c + f + Sy) ; L (Lx, c + f + Wy) ; L H0 ; L (Lx, c + f - Wy) ; L (Lx, c + f - Sy) ; "
     "?(360 - th < 360 - ts) [arc+ [(0, c - Sy) | W, 1, a/W | 360 - th -> 360 - ts] ; "
     "C (H1.x + e - W, H1.y)] ; "
     "arc+ [(0, c + Sy) | W, 1, a/W | ts -> 90] ; C (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; "
     "arc- [(0, c - Sy) | W, 1, a/W | 90 -> 0] ; C (H1.x, H1.y - Sy) ; L (H1.x, H1.y + Sy)",
     "M (H2.x, H2.y - Sy) ; arc- [(0, c - Sy) | W, 1, a/W | 90 -> 0] ; C (H1.x, H1.y - Sy) ; "
     "L (H1.x, H1.y + Sy) ; arc+ [(0, c + Sy) | W, 1, a/W | 0 -> 90] ; C (H2.x, H2.y + Sy) ; "
     "L (H2.x, H2.y - Sy)",
     "M (H1.x + e - W, H1.y) ; "
     "?(360 - ts > 360 - th) [arc- [(0, c - Sy) | W, 1, a/W | 360 - ts -> 360 - th] ; "
     "C (Lx, c + f - Sy)] ; "
     "L (Lx, c + f - Wy) ; L H0 ; L (Lx, c + f + Wy) ; L (Lx, c + f + Sy) ; "
     "arc+ [(0, c + Sy) | W, 1, a/W | 360 - th -> 0] ; C (H1.x, H1.y + Sy) ; L (H1.x, H1.y - Sy) ; "
     "arc+ [(0, c - Sy) | W, 1, a/W | 0 -> 90] ; C (H2.x, H2.y - Sy) ; L (H2.x, H2.y + Sy) ; "
     "arc- [(0, c + Sy) | W, 1, a/W | 90 -> ts] ; C (H1.x + e - W, H1.y)",
     "(Sx, -Sy, W - Sx, H + Sy)"},
    // 571: head pointing left at the top; the band bulges to the right from the tail at the
    // bottom left
    {571,
     "M (H1.x + e - W, H1.y) ; arc+ [(0, c - Sy) | W, 1, a/W | 360 - ts -> th] ; "
     "C (Lx, c - f - Sy) ; L (Lx, c - f - Wy) ; L H0 ; L (Lx, c - f + Wy) ; L (Lx, c - f + Sy) ; "
     "?(th > ts) [arc- [(0, c + Sy) | W, 1, a/W | th -> ts] ; C (H1.x + e - W, H1.y)] ; "
     "arc- [(0, c - Sy) | W, 1, a/W | 360 - ts -> 270] ; C (H2.x, H2.y - Sy) ; "
     "L (H2.x, H2.y + Sy) ; arc+ [(0, c + Sy) | W, 1, a/W | 270 -> 360] ; C (H1.x, H1.y + Sy) ; "
     "L (H1.x, H1.y - Sy)",
     "M (H1.x, H1.y + Sy) ; arc- [(0, c + Sy) | W, 1, a/W | 0 -> 270] ; C (H2.x, H2.y + Sy) ; "
     "L (H2.x, H2.y - Sy) ; arc+ [(0, c - Sy) | W, 1, a/W | 270 -> 0] ; C (H1.x, H1.y - Sy) ; "
     "L (H1.x, H1.y + Sy)",
     "M (H1.x + e - W, H1.y) ; "
     "?(ts < th) [arc+ [(0, c + Sy) | W, 1, a/W | ts -> th] ; C (Lx, c - f + Sy)] ; "
     "L (Lx, c - f + Wy) ; L H0 ; L (Lx, c - f - Wy) ; L (Lx, c - f - Sy) ; "
     "arc- [(0, c - Sy) | W, 1, a/W | th -> 0] ; C (H1.x, H1.y - Sy) ; L (H1.x, H1.y + Sy) ; "
     "arc- [(0, c + Sy) | W, 1, a/W | 0 -> 270] ; C (H2.x, H2.y + Sy) ; L (H2.x, H2.y - Sy) ; "
     "arc+ [(0, c - Sy) | W, 1, a/W | 270 -> 360 - ts] ; C (H1.x + e - W, H1.y)",
     "(Sx, -Sy, W - Sx, H + Sy)"},
};
extern const std::size_t kCurvedArrowsCount = std::size(kCurvedArrows);

}  // namespace blockarrow
