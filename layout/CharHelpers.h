#pragma once
// Small character helpers that layout and painting share: the classes of characters the width
// measuring treats apart, vertical punctuation, the form-feed mark and the parts of the current
// date or time.
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// 1 for the characters that keep their full width next to a wide character (quotes, degree
// signs, brackets of the wide set ...), 0 for the middle dot and the ideographic comma and full
// stop; ASCII brackets, quotes and a few signs count only when fontFlag is 0; any other
// character counts when bit 7 of flagByte is set.
int IsKinsokuChar(WORD c, BYTE flagByte, int fontFlag);

// In vertical writing "," becomes the ideographic comma and "." the ideographic full stop, or the
// middle dot before an ASCII digit; every other character stays.
WORD MapVerticalPunctuation(WORD c, WORD next);

// 1 for an ASCII digit or letter when bit 0x40 of flagByte is set and bit 0x80 is clear.
int IsFlaggedAsciiAlnum(WORD c, BYTE flagByte);

// The mark of a form-feed character: a black stroke with a light grey shadow, downwards when
// vertical, else to the right; the device context keeps its pen.
void DrawControlCharMark(HDC dc, int x, int y, int length, int thickness, BOOL vertical);

// The local time as three bytes: for the date codes 135-145 day, month and year - 1900, for any
// other code second, minute and hour.
void GetCurrentDateOrTimeParts(int fieldCode, BYTE* a, BYTE* b, BYTE* c);
