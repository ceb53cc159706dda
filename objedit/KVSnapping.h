#pragma once
// Pulling the pointer's page point onto the page's guide lines and the grid while a shape is
// drawn or a frame is moved or resized, and keeping a corner drag's aspect ratio. Each snap
// changes its coordinate in place and answers whether it changed it. In edge mode (a moving
// selection) the first selected frame's edge is what lands on the guide or grid line, with the
// pen-down point as the reference.
#include "platform/base/Types.h"

class KVKivOp;
class KVPage;

inline constexpr int kViewOptionSnapGuides = 2;
inline constexpr int kViewOptionSnapGrid = 10;
inline constexpr int kViewOptionGridSpacing = 11;

int SnapPoint(KVKivOp& op, const KVPage* page, POINT& point, BOOL edgeMode);
int SnapToVerticalGuides(KVKivOp& op, const KVPage* page, LONG& x, LONG distance, BOOL edgeMode);
int SnapToHorizontalGuides(KVKivOp& op, const KVPage* page, LONG& y, LONG distance, BOOL edgeMode);
int SnapToGridX(KVKivOp& op, const KVPage* page, LONG& x, LONG spacing, BOOL edgeMode);
int SnapToGridY(KVKivOp& op, const KVPage* page, LONG& y, LONG spacing, BOOL edgeMode);
// Corner handles only (side handles 5-8 are left alone): the axis that grew more is cut back to
// the other axis's factor about the fixed corner (fixedX, fixedY); each axis keeps its own
// direction.
void ConstrainResizePoint(int handle, LONG fixedX, LONG fixedY, LONG startX, LONG startY, LONG& x, LONG& y);
