/*
 * Gives the rest of the program one vocabulary of integer widths, handles, result codes and small
 * plain records, with constexpr helpers that pack and unpack them. The scalar names are aliases,
 * not distinct types: BOOL, INT, LONG and HRESULT are all int32_t, so the compiler neither tells
 * them apart in overloads nor warns when they are mixed. WPARAM, LPARAM, HANDLE and the other
 * pointer-sized names follow the host's pointer width, so they don't have the fixed size the rest
 * have.
 */
#pragma once
// The fixed-size Win32-style types and constants the system is written in. Sizes are those of
// 32-bit Windows, whatever the host: they appear in stored records.
#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using ULONG = uint32_t;
using USHORT = uint16_t;
using UCHAR = uint8_t;
using LONG = int32_t;
using INT = int32_t;
using SHORT = int16_t;
using BOOL = int32_t;
using CHAR = char;
using WCHAR = char16_t;
using TCHAR = char16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORDLONG = uint64_t;
using COLORREF = uint32_t;
using HRESULT = int32_t;
using SCODE = int32_t;
using LCID = uint32_t;
using ATOM = uint16_t;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using DWORD_PTR = uintptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPTSTR = char16_t*;
using LPCTSTR = const char16_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPWORD = WORD*;
using LPLONG = LONG*;
using LPINT = INT*;
using LPUINT = UINT*;
using LPBOOL = BOOL*;
using PBYTE = BYTE*;

using HANDLE = void*;
// Windows are opaque handles; the window layer defines what they point to.
struct HWND__;
using HWND = HWND__*;

// BOOL is a plain integer, so a non-zero value other than 1 passes an if but does not equal TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Pastes the u prefix onto a literal to make it char16_t text, matching TCHAR. The argument is not
// macro-expanded before pasting, so it must be the literal itself.
#define _T(x) u##x
#define TEXT(x) u##x

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr UINT CP_KOREAN = 949;

inline constexpr HRESULT S_OK = 0;
// Positive, so SUCCEEDED holds for it as well as for S_OK; only a direct comparison tells the two
// apart.
inline constexpr HRESULT S_FALSE = 1;
// The cast turns the set top bit into the sign: 0x80004005 becomes -2147467259, which is what
// FAILED tests for.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
// A system error code (LastError.h) as a failure result of facility 7; 0 and codes that are
// results already stay as they are.
inline constexpr HRESULT HRESULT_FROM_WIN32(DWORD code)
{
    // Code 5 becomes 0x80070005, the same as E_ACCESSDENIED; passing that result in again returns
    // it unchanged because it is negative. Only the low 16 bits of a positive code survive.
    return static_cast<HRESULT>(code) <= 0 ? static_cast<HRESULT>(code)
                                           : static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

inline constexpr COLORREF RGB(int r, int g, int b)
{
    // Red sits in the lowest byte, so RGB(1, 2, 3) is 0x030201. Components are masked, not
    // clamped: 256 becomes 0.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

inline constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// The halves come back unsigned: a packed -5 reads as 65531 until it is cast to SHORT.
inline constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
inline constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// The high word is widened before the shift so that its top bit never lands in a signed int's sign
// bit.
inline constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
inline constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
// Right and bottom are exclusive, as everywhere in the drawing calls.
struct RECT {
    // A left of 10 and a right of 30 cover 20 columns, 10 to 29.
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};
using CLSID = GUID;
using IID = GUID;
using REFCLSID = const CLSID&;
using REFIID = const IID&;
// Compares field by field; C++20 also derives != from this operator.
inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline constexpr GUID GUID_NULL{};
inline constexpr GUID CLSID_NULL{};
