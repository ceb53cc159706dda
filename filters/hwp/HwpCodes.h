#pragma once
// Conversion between the 16-bit HWP character code and UTF-16, both ways. Unmappable input
// never fails: the forward conversion gives U+25A1, the reverse 0x0020 or 0x3441.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

inline constexpr WCHAR kHwpNoCharacter = 0x25A1;

// HWP code -> UTF-16 by the code zones (ASCII, Latin, kana, shapes, the KS X 1001 symbol rows,
// Hanja, Johab syllables and jamo).
WCHAR HwpCodeToUnicode(WORD code);
// As HwpCodeToUnicode, with the line-drawing and special codes of body text.
WCHAR HwpCharToUnicode(WORD code);
// HwpCharToUnicode of the little-endian code at buffer + offset.
WCHAR HwpCharAtToUnicode(const BYTE* buffer, size_t offset);
// n little-endian codes from buffer + offset through HwpCharToUnicode.
std::u16string HwpStringToUnicode(const BYTE* buffer, size_t offset, size_t n);

// UTF-16 -> HWP code.
WORD UnicodeToHwpCode(WCHAR c);
// The pair table's code for U+017F-U+9FA5, or 0x0020.
WORD FindHwpCodeForUnicode(WCHAR c);
// The code to write for the character of a text node: 10 and 11 become 13, codes below 256 stay.
WORD NodeCodeToHwp(WCHAR code);
// The code to write for the two-byte code (0x8141-0xC8FE) of a symbol node, or 0xFFFF.
WORD SymbolCodeToHwp(WORD code);

// The HWP bytes of a string: two bytes per code, low first; with multibyte a code up to 0xFF is
// one byte and a larger one its high byte then its low byte. Empty for an empty string.
std::vector<BYTE> EncodeHwpString(std::u16string_view text, bool multibyte);
// Decodes a multibyte HWP string (face names, byte strings) from bytes + start: stops at a zero
// byte, after maxBytes bytes or at 255 characters. A name containing "신명조" becomes "신명조체".
CString& HwpBytesToString(CString& out, const BYTE* bytes, size_t start, size_t maxBytes);

// The HWP 5.0 old-Hangul private-use pairs: index (first unit & 0xF) * 1024 + second unit -
// 0xDC00, 0-16383, gives the program's HWP code. Only the first entries of the table are known;
// every other index gives the code of U+25A1.
inline constexpr UINT kOldHangulCount = 16384;
WORD OldHangulToHwpCode(UINT index);
// The old-Hangul code of the text model (layout/OldHangulCodes.h) of an HWP syllable or jamo
// code whose initial, medial and final fields are all ones the HWP code layout gives (a filler
// counting as an empty place); 0 for any other code, which no jamo stands for.
DWORD HwpCodeToOldHangulCode(WORD code);
