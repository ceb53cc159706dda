/*
 * Subclasses one window so that clipboard formats announced without data are produced when they
 * are asked for. Installing keeps the window's former procedure, which gets the messages not
 * finished here and is put back on WM_DESTROY.
 */
#include "editing/ClipboardRender.h"

#include "docmodel/KVClipData.h"
#include "docmodel/KVSystemEnv.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Clipboard.h"

namespace {
WNDPROC g_previousClipboardProc = nullptr;
HWND g_clipboardWindow = nullptr;
}  // namespace

void InstallClipboardRenderProc(HWND wnd)
{
    // One saved procedure serves one window, so later calls do nothing until that window is
    // destroyed.
    if (g_previousClipboardProc || !wnd)
        return;
    g_clipboardWindow = wnd;
    g_previousClipboardProc = reinterpret_cast<WNDPROC>(
        SetWindowLongW(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ClipboardRenderWndProc)));
}

LRESULT ClipboardRenderWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken into a local because WM_DESTROY clears the global before the message is passed on.
    WNDPROC previous = g_previousClipboardProc ? g_previousClipboardProc : &AfxWndProc;
    switch (message) {
    case WM_DESTROY:
        SetWindowLongW(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        g_previousClipboardProc = nullptr;
        g_clipboardWindow = nullptr;
        break;
    case WM_RENDERFORMAT:
        if (!g_heldClipData)
            break;
        // The copy announces the private format, the two text formats and, for copied
        // objects, their picture.
        RenderClipDataFormat(g_heldClipData, LOWORD(wParam), g_privateClipboardFormat);
        return 0;
    case WM_DESTROYCLIPBOARD:
        delete g_heldClipData;
        g_heldClipData = nullptr;
        break;
    default:
        break;
    }
    return CallWindowProcW(previous, wnd, message, wParam, lParam);
}
