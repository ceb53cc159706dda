#pragma once
// Conversions between UTF-16 and the Korean code page 949 (CP_ACP on this system), with the
// platform's calling convention: a length of -1 means "up to and including the terminator", a
// zero output size asks for the needed size.
#include <string>
#include <string_view>

#include "platform/base/Types.h"

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst,
                        int dstLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dst,
                        int dstLength, LPCSTR defaultChar, BOOL* usedDefaultChar);
// True for the first byte of a double-byte code of code page 949.
BOOL IsDBCSLeadByte(BYTE b);

// Whole-string forms used by the rest of the platform.
std::u16string Cp949ToUtf16(std::string_view bytes);
std::string Utf16ToCp949(std::u16string_view text);
