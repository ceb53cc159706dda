#pragma once
// A character's advance as the measuring of text widths counts it.
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// The advance of the character in the font selected into dc less the font's overhang; 0 when
// the width cannot be read.
int GetCharWidthLessOverhang(HDC dc, WORD c);
