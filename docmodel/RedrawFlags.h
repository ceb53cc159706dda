#pragma once
// The bits a redraw request after an edit carries: how far the repaint reaches and whether it
// may stop for a waiting key.
#include "platform/base/Types.h"

namespace redraw_flag {
inline constexpr BYTE kStopOnKey = 0x01;    // a waiting key cuts the run short after its first line
inline constexpr BYTE kWholeHolder = 0x02;  // the holder round the run is repainted too
inline constexpr BYTE kPaintNow = 0x04;     // the area is painted at once on the given view
// Nothing but the run's lines changed (a character typed): in body text only their area is
// repainted, not the whole view.
inline constexpr BYTE kLinesAlone = 0x08;
}  // namespace redraw_flag
