#pragma once
// A text block shown without a repaint by inverting its pieces, which a second inversion takes
// back (the KVKivOp members Invert* and UpdateBlockHighlight are defined with these).
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// The brush of the patterned inversion (brush mode 1).
inline constexpr COLORREF kBlockInvertColour = 0x002020;

// Inverts every non-empty rectangle (device pixels): brush mode 0 inverts the pixels, brush mode
// 1 XORs them with the block brush. Empty rectangles are passed over. Returns the number of
// rectangles inverted.
int InvertLineSegments(HDC dc, const std::vector<RECT>& segments, int brushMode);
