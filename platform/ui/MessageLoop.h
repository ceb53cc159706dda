#pragma once
// The message loop for the modal steps that pump messages themselves (pointer tracking, a long
// search): GetMessage waits for the next key, character, pointer or posted message and hands
// it over undispatched; paints and timers run meanwhile as usual. DoModal-style loops run a
// nested event loop until EndModalLoop.
#include "platform/base/Types.h"
#include "platform/ui/Messages.h"

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// FALSE when the program is quitting (WM_QUIT), else TRUE with the message. The filters
// (window, range) are not supported: every input message comes back.
BOOL GetMessage(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax);
inline BOOL GetMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax)
{
    return GetMessage(msg, wnd, filterMin, filterMax);
}
// Runs what is pending without waiting; TRUE with the first input message in the range
// (0, 0: any), removed with PM_REMOVE.
BOOL PeekMessage(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove);
inline BOOL PeekMessageW(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove)
{
    return PeekMessage(msg, wnd, filterMin, filterMax, remove);
}
// TRUE when a key-down or character message waits in the input queue. It only looks: unlike
// PeekMessage it runs no events, so nothing is painted, timed or dispatched meanwhile, and it
// may be asked in the middle of any work (the layout asks it between lines).
BOOL IsKeyMessageWaiting();
// Characters come with their key messages already: nothing to translate.
inline BOOL TranslateMessage(const MSG*) { return FALSE; }
LRESULT DispatchMessage(const MSG* msg);
inline LRESULT DispatchMessageW(const MSG* msg) { return DispatchMessage(msg); }
void PostQuitMessage(int exitCode);

// A nested event loop in which every message is dispatched as it comes (dialogs); it ends with
// EndModalLoop's code. Loops nest: EndModalLoop ends the innermost.
int RunModalLoop();
void EndModalLoop(int result);
int ModalLoopDepth();
// TRUE while the program waits in a loop below its main one: a dialog's, a property sheet's, a
// message box's or a menu's, or a step that takes messages itself (a pointer tracked, a long
// search). What a message handled there does must not pull the ground from under that loop's
// owner (a document replaced under the dialog that edits it).
BOOL IsInNestedMessageLoop();
