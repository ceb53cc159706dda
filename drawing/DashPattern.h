#pragma once
// The 8 x 8 monochrome patterns that lines, fills and shadows paint with. Pattern n (1-63) is
// index n - 1: 1 paints the background colour solid, 2 the text (fore) colour solid, 3 and
// above mix the two. A printing device context takes lighter rows for patterns 3 to 7.
#include <memory>

#include "platform/base/Types.h"

inline constexpr int kScreenPatternCount = 63;
inline constexpr int kPrintPatternCount = 16;

// Eight rows, row 0 first; the low byte of a row holds its 8 pixels, most significant bit
// leftmost (the word-aligned scan lines of a 1-bit 8 x 8 bitmap). A 0 bit paints the text
// colour, a 1 bit the background colour.
using PatternRows = std::unique_ptr<WORD[]>;

// A new copy of the pattern at the 0-based index. An index outside the table has no pattern of
// its own and gives the fore colour solid (all bits 0), so a damaged pattern number still
// draws a visible line.
PatternRows GetDashPattern(int index, BOOL printing);

class CBitmap;
// Makes bitmap the 8 x 8 one-bit bitmap of the rows, for a pattern brush.
BOOL CreatePatternBitmap(CBitmap* bitmap, const WORD* rows);
