#pragma once
// Tests of device points and page rectangles against the part of the document the view shows.
// The client rectangle is the view's, after its DC is prepared; without a view it is empty.
#include "platform/base/Types.h"

class KVKivOp;
class KVPage;

// Without band: whether the point lies in the client rectangle shrunk by dx and dy on each side.
// With band: 1 inside the client rectangle (band untouched); else 0, and band 1 when the point
// lies in the client rectangle grown by dx and dy, 2 farther out. 0 without a view.
BOOL PointInViewArea(const KVKivOp& op, POINT point, int dx, int dy, int* band = nullptr);
// Whether the point lies in the main window's area, in view client coordinates, shrunk by dx
// and dy.
BOOL PointInFrameWindowArea(const KVKivOp& op, POINT point, int dx, int dy);

namespace rect_visibility {
inline constexpr int kVisible = 0;
inline constexpr int kAbove = 1;
inline constexpr int kBelow = 2;
inline constexpr int kLeft = 3;
inline constexpr int kRight = 4;
}  // namespace rect_visibility

// Where a rectangle of page twips lies against the visible part of the page: above, below, left
// or right of it, or at least partly visible (0).
int RectVisibility(const KVKivOp& op, const KVPage* page, const RECT& rect);
