#pragma once
// Keeping the Word import's 64-bit sums of file values within what the model holds.
#include <algorithm>

#include "platform/base/Types.h"

// A sum of file values as a LONG, kept within its range.
inline LONG Clamp32(LONGLONG v)
{
    return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
}

// A coordinate of a frame's rectangle, kept within half of a LONG's range: the width and height
// the model works out from two of them (right - left) then fit a LONG as well.
inline LONG ClampCoordinate(LONGLONG v)
{
    return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x3FFFFFFFLL, 0x3FFFFFFFLL));
}
