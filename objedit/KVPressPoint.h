#pragma once
// Whether the pointer of a tracking loop still stands where the button went down. Such a point
// has not moved, whatever snapping would make of it: the grid and the guides pull a moving point,
// and a click that is snapped would turn into a small drag (a second click on a shape moved it
// onto the grid, a click on a diamond reshaped the shape).
#include "platform/base/Types.h"

inline bool StillAtPressPoint(POINT now, POINT pressed) { return now.x == pressed.x && now.y == pressed.y; }
