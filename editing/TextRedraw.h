#pragma once
// Showing a text block without a repaint: the device rectangles of its pieces are inverted, and
// since inversion is its own inverse, inverting the same pieces again takes the block back.
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// The brush of the patterned inversion (brush mode 1).
inline constexpr COLORREF kBlockInvertColour = 0x002020;

// Inverts every non-empty rectangle (device pixels): brush mode 0 inverts the pixels, brush mode
// 1 XORs them with the block brush. Empty rectangles are passed over. Returns the number of
// rectangles inverted.
int InvertLineSegments(HDC dc, const std::vector<RECT>& segments, int brushMode);
