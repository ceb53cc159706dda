#pragma once
// Showing the text again after an edit: which lines are laid out again, the whole view
// invalidated without erasing (the rectangles worked out here only matter where a page area is
// painted at once), and a text block shown without a repaint by inverting its pieces, which a
// second inversion takes back.
#include <vector>

#include "docmodel/RedrawFlags.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// The brush of the patterned inversion (brush mode 1).
inline constexpr COLORREF kBlockInvertColour = 0x002020;

// Inverts every non-empty rectangle (device pixels): brush mode 0 inverts the pixels, brush mode
// 1 XORs them with the block brush. Empty rectangles are passed over. Returns the number of
// rectangles inverted.
int InvertLineSegments(HDC dc, const std::vector<RECT>& segments, int brushMode);

// Set when a redraw was cut short by a waiting key or a line's update rectangle could not be
// worked out; the next complete run clears it.
BOOL IsRedrawPending();
void SetRedrawPending(BOOL pending);
