#pragma once
// Texts of older documents are 8-bit strings in a code page (949 unless a font says otherwise)
// with byte lengths; the current records hold UTF-16 without terminator. These are the rules
// every conversion step uses to carry them over.
#include <string>
#include <vector>

#include "platform/base/Types.h"

// A stored byte text of `length` bytes, up to its first zero byte, in UTF-16. Any length is
// converted whole; a null text gives an empty one.
std::u16string WidenLegacyText(const BYTE* text, size_t length, UINT codePage = 949);

// A zero-padded char field of `width` bytes as a zero-padded UTF-16 field of `width` units
// (2 x width bytes, little-endian). A text longer than the field is cut at the field's end.
std::vector<BYTE> WidenLegacyField(const BYTE* field, size_t width, UINT codePage = 949);

// A 16-bit character code of the older format: codes below 0x100 and the three punctuation
// codes 0x2013, 0x201C and 0x201D stay; any other code is the double-byte character
// high byte, low byte of the code page and becomes its one UTF-16 unit.
WORD ConvertLegacyCharCode(WORD code, UINT codePage = 949);

// The code page of a font's character set byte: 128 gives 932, 129 gives 949, 134 gives 936,
// any other value 949.
UINT CodePageOfCharSet(BYTE charSet);
// The code page of a face name in the font table: as CodePageOfCharSet, but any character set
// other than 128, 129 and 134 gives the system's ANSI code page (CP_ACP).
UINT FaceNameCodePage(BYTE charSet);

// Appends text as UTF-16 little-endian bytes; returns the number of units appended.
size_t AppendUtf16(std::vector<BYTE>& to, const std::u16string& text);
// Widens a stored byte text (the rule above) and appends it; returns its unit count.
size_t AppendWidened(std::vector<BYTE>& to, const BYTE* text, size_t length, UINT codePage = 949);
