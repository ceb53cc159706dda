#pragma once
// The window procedure that renders the held clip data (docmodel/KVSystemEnv.h) in the format
// another program or the system asks for, and lets it go when the clipboard is emptied.
#include "platform/base/Types.h"
#include "platform/ui/Messages.h"

// Installs the render procedure on the window that offers the clipboard data (once).
void InstallClipboardRenderProc(HWND wnd);
LRESULT ClipboardRenderWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
