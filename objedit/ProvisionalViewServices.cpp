/*
 * Null-tolerant access to the view through a table of hooks. Each wrapper checks the view and its
 * hook before calling, so callers need no checks of their own; the three rectangle queries share
 * AskRect.
 */
#include "objedit/ProvisionalViewServices.h"

#include "platform/base/Geometry.h"

KVViewServices& ViewServices()
{
    static KVViewServices services;
    return services;
}

namespace {
// Gives the caller a defined rectangle on every path: it is emptied before the view and hook are
// checked, so even callers that ignore the result can read it.
BOOL AskRect(BOOL (*hook)(CKivView*, RECT*), CKivView* view, RECT* out)
{
    if (!out)
        return FALSE;
    SetRectEmpty(out);
    if (!view || !hook)
        return FALSE;
    if (hook(view, out))
        return TRUE;
    // A failing hook may have written part of the rectangle, so it is emptied again.
    SetRectEmpty(out);
    return FALSE;
}
}  // namespace

BOOL GetViewClientRect(CKivView* view, RECT* out) { return AskRect(ViewServices().getClientRect, view, out); }
BOOL GetViewWindowRect(CKivView* view, RECT* out) { return AskRect(ViewServices().getWindowRect, view, out); }
BOOL GetMainWindowRect(CKivView* view, RECT* out) { return AskRect(ViewServices().getMainWindowRect, view, out); }

LONG GetViewScrollLimit(CKivView* view, int bar)
{
    return view && ViewServices().getScrollLimit ? ViewServices().getScrollLimit(view, bar) : 0;
}

void ScrollViewBy(CKivView* view, int dx, int dy, BOOL update)
{
    if (view && ViewServices().scrollBy)
        ViewServices().scrollBy(view, dx, dy, update);
}

void UpdateViewScrollBars(CKivView* view, int which)
{
    if (view && ViewServices().updateScrollBars)
        ViewServices().updateScrollBars(view, which);
}

void InvalidateViewRect(CKivView* view, const RECT* rect, BOOL erase)
{
    if (view && ViewServices().invalidateDocRect)
        ViewServices().invalidateDocRect(view, rect, erase);
}

void KeepViewAnchorAfterZoom(CKivView* view)
{
    if (view && ViewServices().keepAnchorAfterZoom)
        ViewServices().keepAnchorAfterZoom(view);
}

void MoveViewImeWindowToCaret(CKivView* view)
{
    if (view && ViewServices().moveImeWindowToCaret)
        ViewServices().moveImeWindowToCaret(view);
}
