/*
 * Reads the view's and the main window's rectangles through one helper, which empties the output
 * before it looks for a window, so callers get a defined rectangle even on FALSE.
 */
#include "docmodel/KVViewPort.h"

#include "docmodel/CKivDoc.h"
#include "platform/ui/CWinApp.h"

namespace {
BOOL WindowRect(const CWnd* window, RECT* out, bool client)
{
    if (!out)
        return FALSE;
    SetRectEmpty(out);
    if (!window || !window->m_hWnd)
        return FALSE;
    if (client)
        window->GetClientRect(out);
    else
        window->GetWindowRect(out);
    return TRUE;
}
}  // namespace

// Null too when the attached document is of another class.
CKivDoc* KVViewPort::GetDocument() const { return dynamic_cast<CKivDoc*>(m_pDocument); }

BOOL KVViewPort::GetViewClientRect(RECT* out) const { return WindowRect(this, out, true); }

BOOL KVViewPort::GetViewWindowRect(RECT* out) const { return WindowRect(this, out, false); }

BOOL KVViewPort::GetMainWindowRect(RECT* out) { return WindowRect(AfxGetMainWnd(), out, false); }
