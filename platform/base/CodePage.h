#pragma once
// Conversions between UTF-16 and the code pages: the Korean code page 949 (CP_ACP on this
// system) from a table, any other code page the C library knows through iconv, with the
// platform's calling convention: a length of -1 means "up to and including the terminator", a
// zero output size asks for the needed size, and an output too small for the result fails
// with 0.
//
// Code page 949 is ASCII below 0x80 and otherwise pairs of a lead byte (0x81-0xFE) and a trail
// byte (0x41-0x5A, 0x61-0x7A, 0x81-0xFE). Bytes that are not a character of the code page (0x80,
// 0xFF, a lead byte without a valid trail byte, a pair with no character) each become one '?',
// and a lead byte never swallows a following byte that cannot be a trail byte (the terminator
// among them). Characters the code page lacks become the default character, '?' unless one is
// given.
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;

// codePage: CP_ACP, CP_OEMCP, CP_THREAD_ACP and 949 mean code page 949; CP_UTF8 means UTF-8;
// any other number is that code page (932 Japanese, 936 Chinese ...), with the same handling of
// bytes that are no character; a code page the system lacks fails with 0. Flags are accepted
// and have no effect (all text is precomposed).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst,
                        int dstLength);
// defaultChar: the byte given for characters the code page lacks (null: '?'); *usedDefaultChar
// tells whether it was needed. Both are ignored for CP_UTF8.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dst,
                        int dstLength, LPCSTR defaultChar, BOOL* usedDefaultChar);
// True for the first byte of a double-byte code of code page 949 (0x81-0xFE).
BOOL IsDBCSLeadByte(BYTE b);

// Whole-string forms used by the rest of the platform.
std::u16string Cp949ToUtf16(std::string_view bytes);
// The text of bytes that are well-formed UTF-8 throughout (no overlong form, surrogate or code
// past U+10FFFF); nothing for any other bytes.
std::optional<std::u16string> StrictUtf8ToUtf16(std::string_view bytes);
std::string Utf16ToCp949(std::u16string_view text);
