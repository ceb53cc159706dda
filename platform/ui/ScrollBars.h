#pragma once
// The standard scroll bars of a plain window: Qt scroll bars laid along its right and bottom
// edges, outside its client area. Only the window layer's own sources include this.
#include <QSize>

#include "platform/base/Types.h"
#include "platform/ui/CWnd.h"

namespace ui_internal {

// The largest position the info allows (a page's worth short of the range's end).
int ScrollMaxPos(const SCROLLINFO& s);
// The window's client size: its widget less the scroll bars shown.
QSize ClientSize(HWND wnd);
// Shows or hides one standard bar (SB_HORZ, SB_VERT or SB_BOTH); a change of the client size
// is told to the window with WM_SIZE.
void ShowStandardScrollBar(HWND wnd, int bar, bool show);
// After SetScrollInfo: the bar shows the stored range, page and position, and appears when the
// range can scroll (or stays, disabled, with SIF_DISABLENOSCROLL), else goes.
void ScrollInfoChanged(HWND wnd, int bar, UINT mask);
// Places the bars along the widget's edges (after a resize).
void LayoutScrollBars(HWND wnd);

}  // namespace ui_internal
