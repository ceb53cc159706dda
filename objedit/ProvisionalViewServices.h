#pragma once
// provisional: the view (CKivView) comes with the application shell. Until it exists, object
// editing reaches the few view services it needs through these hooks, which the view fills in
// when it is created (the tests install a fake view). A missing hook, or a null view, behaves as
// a view without a window: nothing happens, rectangles are empty and limits are 0.
#include "platform/base/Types.h"

class CKivView;

struct KVViewServices {
    // The client rectangle after the view's prepare-DC step, in device pixels.
    BOOL (*getClientRect)(CKivView* view, RECT* out) = nullptr;
    // The window rectangles, in screen coordinates, of the view and of the main window.
    BOOL (*getWindowRect)(CKivView* view, RECT* out) = nullptr;
    BOOL (*getMainWindowRect)(CKivView* view, RECT* out) = nullptr;
    // The scroll limit of a scroll bar (0 horizontal, 1 vertical).
    LONG (*getScrollLimit)(CKivView* view, int bar) = nullptr;
    // Scrolls the client area by device pixels and moves the edit context's scroll origin.
    void (*scrollBy)(CKivView* view, int dx, int dy, BOOL update) = nullptr;
    // CKivView::UpdateScrollBars (0 horizontal, 1 vertical, 3 both).
    void (*updateScrollBars)(CKivView* view, int which) = nullptr;
    // CKivView::InvalidateDocRect: the rectangle grown by a pixel, or all of it for null.
    void (*invalidateDocRect)(CKivView* view, const RECT* rect, BOOL erase) = nullptr;
    void (*keepAnchorAfterZoom)(CKivView* view) = nullptr;
    void (*moveImeWindowToCaret)(CKivView* view) = nullptr;
};

KVViewServices& ViewServices();

// The hooks above with a null view and a missing hook taken care of.
BOOL GetViewClientRect(CKivView* view, RECT* out);
BOOL GetViewWindowRect(CKivView* view, RECT* out);
BOOL GetMainWindowRect(CKivView* view, RECT* out);
LONG GetViewScrollLimit(CKivView* view, int bar);
void ScrollViewBy(CKivView* view, int dx, int dy, BOOL update);
void UpdateViewScrollBars(CKivView* view, int which);
void InvalidateViewRect(CKivView* view, const RECT* rect, BOOL erase);
void KeepViewAnchorAfterZoom(CKivView* view);
void MoveViewImeWindowToCaret(CKivView* view);
