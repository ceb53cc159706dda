#pragma once
// The input-method context of a window. Qt's input-method events become the composition
// messages: a preedit (the unfinished syllable) is WM_IME_COMPOSITION with the composition
// string, a commit is WM_IME_COMPOSITION with the result string; WM_IME_STARTCOMPOSITION and
// WM_IME_ENDCOMPOSITION frame them. The strings are read with ImmGetCompositionStringW.
#include "platform/base/Types.h"

struct HIMC__;
using HIMC = HIMC__*;
struct HKL__;
using HKL = HKL__*;

// Parts of a composition (lParam of WM_IME_COMPOSITION, index of ImmGetCompositionStringW).
inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr DWORD GCS_COMPATTR = 0x0010;
inline constexpr DWORD GCS_COMPCLAUSE = 0x0020;
inline constexpr DWORD GCS_CURSORPOS = 0x0080;
inline constexpr DWORD GCS_RESULTSTR = 0x0800;
inline constexpr BYTE ATTR_INPUT = 0;
inline constexpr BYTE ATTR_TARGET_CONVERTED = 1;
inline constexpr BYTE ATTR_CONVERTED = 2;

inline constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
inline constexpr DWORD CPS_COMPLETE = 0x0001;
inline constexpr DWORD CPS_CANCEL = 0x0004;

inline constexpr DWORD IME_CMODE_NATIVE = 0x0001;
inline constexpr DWORD IME_CMODE_KATAKANA = 0x0002;
inline constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;
inline constexpr DWORD IME_CMODE_SOFTKBD = 0x0080;

// WM_IME_NOTIFY codes.
inline constexpr WPARAM IMN_OPENCANDIDATE = 0x0005;
inline constexpr WPARAM IMN_SETCONVERSIONMODE = 0x0006;
inline constexpr WPARAM IMN_SETSENTENCEMODE = 0x0007;
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;

inline constexpr DWORD CFS_DEFAULT = 0x0000;
inline constexpr DWORD CFS_POINT = 0x0002;
inline constexpr DWORD CFS_CANDIDATEPOS = 0x0040;
inline constexpr DWORD CFS_EXCLUDE = 0x0080;

struct COMPOSITIONFORM {
    DWORD dwStyle = 0;
    POINT ptCurrentPos;
    RECT rcArea;
};
struct CANDIDATEFORM {
    DWORD dwIndex = 0;
    DWORD dwStyle = 0;
    POINT ptCurrentPos;
    RECT rcArea;
};

HIMC ImmGetContext(HWND wnd);
BOOL ImmReleaseContext(HWND wnd, HIMC context);
// Bytes of the part (UTF-16 strings: 2 per character; attributes: 1; clauses: 4 per offset;
// the cursor position is returned itself). With a buffer, copies at most bufferBytes.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD bufferBytes);
// NI_COMPOSITIONSTR with CPS_COMPLETE commits the unfinished text (a result message follows at
// once); with CPS_CANCEL drops it.
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
// Where the input method shows its own windows; the composition point is what Qt is told as
// the cursor rectangle.
BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
BOOL ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* form);
BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);
// The keyboard layout: the language in the low word. Japanese and Chinese input methods are
// told by their locale; any other input is Korean (0x0412) on this system.
HKL GetKeyboardLayout(DWORD thread);
// Makes a layout the current one (null: back to the input method's); returns the previous.
HKL ActivateKeyboardLayout(HKL layout, UINT flags);

// Asks the desktop's input method to take keys one at a time, in the order typed. Called before
// the application object exists; a setting the user made stays.
void KeepInputMethodKeysInOrder();
