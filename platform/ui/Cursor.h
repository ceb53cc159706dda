#pragma once
// The pointer's cursor: the system cursors and the program's cursor resources (shown with the
// nearest Qt cursor shape), the pointer position, and the show count.
#include "platform/base/Types.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using HINSTANCE = struct HINSTANCE__*;

// System cursors, given to LoadCursor with no instance.
inline constexpr UINT IDC_ARROW = 32512;
inline constexpr UINT IDC_IBEAM = 32513;
inline constexpr UINT IDC_WAIT = 32514;
inline constexpr UINT IDC_CROSS = 32515;
inline constexpr UINT IDC_SIZENWSE = 32642;
inline constexpr UINT IDC_SIZENESW = 32643;
inline constexpr UINT IDC_SIZEWE = 32644;
inline constexpr UINT IDC_SIZENS = 32645;
inline constexpr UINT IDC_SIZEALL = 32646;
inline constexpr UINT IDC_NO = 32648;
inline constexpr UINT IDC_HAND = 32649;

// A system cursor (no instance) or one of the program's cursor resources; the same handle for
// the same id every time. Null for an id that is neither.
HCURSOR LoadCursor(HINSTANCE instance, UINT id);
inline HCURSOR LoadCursorW(HINSTANCE instance, UINT id) { return LoadCursor(instance, id); }
// Sets the cursor of the program's windows; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The id a cursor was loaded with (0 for none), for the tests.
UINT GetCursorId(HCURSOR cursor);
// Raises or lowers the show count and returns it; the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);
BOOL GetCursorPos(LPPOINT point);
// Moves the pointer; the window under it (or holding the capture) gets WM_MOUSEMOVE.
BOOL SetCursorPos(int x, int y);
