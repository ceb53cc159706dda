#pragma once
// Showing the text again after an edit: which lines are laid out again and the whole view
// invalidated without erasing (the rectangles worked out here only matter where a page area is
// painted at once).
#include "docmodel/RedrawFlags.h"
#include "platform/base/Types.h"

// Set when a redraw was cut short by a waiting key or a line's update rectangle could not be
// worked out; the next complete run clears it.
BOOL IsRedrawPending();
void SetRedrawPending(BOOL pending);
