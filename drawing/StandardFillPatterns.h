#pragma once
// The 48 standard 8 x 8 fill patterns that Word documents name, for matching an imported
// pattern and for writing one back as a device-independent bitmap. A row is one byte, most
// significant bit the leftmost pixel; 1 is the background, 0 the foreground.
#include "platform/base/LocalHeap.h"
#include "platform/base/Types.h"

inline constexpr int kStandardFillCount = 48;

// The 8 rows of standard pattern number (0-47); null outside the table.
const BYTE* GetStandardFillRows(int number);

// The pattern record of the Word converter holds its 8 rows as 8 consecutive 32-bit values
// from byte 48 on (at least 80 bytes), of which only the low byte counts. Returns the number of
// the first standard pattern with those rows, -1 when none has them or the record is null.
int FindStandardFillIndex(const BYTE* record);

// A new zero-initialised moveable local-heap block of 80 bytes: a 40-byte bitmap information
// header for an 8 x 8 one-bit bitmap, two palette entries (the back colour for the 0 bits, the
// fore colour for the set bits of the pattern; no colour gives white and black), and 8
// rows of 4 bytes (the pattern byte first). The caller frees it. Null for a number outside 0-47
// or when no block can be had.
HLOCAL CreatePatternDib(COLORREF fore, COLORREF back, int number);
