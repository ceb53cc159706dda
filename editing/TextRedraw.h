#pragma once
// Showing the text again after an edit: which lines are laid out again, the whole view
// invalidated without erasing (the rectangles worked out here only matter where a page area is
// painted at once), and a text block shown without a repaint by inverting its pieces, which a
// second inversion takes back.
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// The brush of the patterned inversion (brush mode 1).
inline constexpr COLORREF kBlockInvertColour = 0x002020;

// Bits of the redraw flags.
namespace redraw_flag {
inline constexpr BYTE kStopOnKey = 0x01;    // a waiting key cuts the run short after its first line
inline constexpr BYTE kWholeHolder = 0x02;  // the holder round the run is repainted too
inline constexpr BYTE kPaintNow = 0x04;     // the area is painted at once on the given view
// Nothing but the run's lines changed (a character typed): in body text only their area is
// repainted, not the whole view.
inline constexpr BYTE kLinesAlone = 0x08;
}  // namespace redraw_flag

// Inverts every non-empty rectangle (device pixels): brush mode 0 inverts the pixels, brush mode
// 1 XORs them with the block brush. Empty rectangles are passed over. Returns the number of
// rectangles inverted.
int InvertLineSegments(HDC dc, const std::vector<RECT>& segments, int brushMode);

// Set when a redraw was cut short by a waiting key or a line's update rectangle could not be
// worked out; the next complete run clears it.
BOOL IsRedrawPending();
void SetRedrawPending(BOOL pending);
