#pragma once
// The system clipboard over Qt's. Formats: CF_TEXT (code page 949 bytes), CF_UNICODETEXT
// (UTF-16 text), CF_DIB (a packed device-independent bitmap), CF_BITMAP (a bitmap handle,
// given only), and formats registered by name, each its own MIME type. A format announced with
// no data (SetClipboardData(format, nullptr)) is rendered only when someone asks for it: the
// owner window gets WM_RENDERFORMAT and answers with SetClipboardData. When the clipboard
// changes hands, the owner gets WM_DESTROYCLIPBOARD.
#include "platform/base/LocalHeap.h"
#include "platform/base/Types.h"

using HGLOBAL = HLOCAL;

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Clipboard blocks are blocks of the local heap.
inline HGLOBAL GlobalAlloc(UINT flags, size_t bytes) { return LocalAlloc(flags, bytes); }
inline HGLOBAL GlobalFree(HGLOBAL block) { return LocalFree(block); }
inline size_t GlobalSize(HGLOBAL block) { return LocalSize(block); }
inline void* GlobalLock(HGLOBAL block) { return LocalLock(block); }
inline BOOL GlobalUnlock(HGLOBAL block) { return LocalUnlock(block); }

// 0 when the name is empty; the same id for the same name; ids from 0xC000.
UINT RegisterClipboardFormatW(LPCTSTR name);
// The MIME type a format travels under ("application/x-melvar-" and the registered name for
// registered formats), for the tests and the peers.
const char* ClipboardFormatMimeType(UINT format);

// FALSE while another window holds it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Makes the window that opened the clipboard its owner, with nothing on it yet.
BOOL EmptyClipboard();
// Takes the block (or bitmap) over; null data announces the format for rendering on demand.
// Outside WM_RENDERFORMAT the clipboard must be open and emptied by the caller.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The data in the format, converted from what the clipboard holds where that loses nothing;
// the block stays the clipboard's (valid until the clipboard is next opened). Needs it open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
