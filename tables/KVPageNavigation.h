#pragma once
// What part of the document the view shows: going to a page, switching between the body and
// the master pages (each keeps its own view position), scrolling while a tracker's pointer is
// outside the client area, and scrolling a document point into view.
#include "platform/base/Types.h"

class CDC;
class KVKivOp;

// Makes page n (from 1; 0 is the first, a number past the end the last) current and scrolls to
// it, 1 mm above and left of its corner. A caret or block moves to the start of its text.
void GotoPage(KVKivOp& op, UINT n);
// flag 1 starts editing the master pages, 0 ends it. 1 when the mode changed; 0 when it was
// already so or there is no document.
int ToggleMasterPage(KVKivOp& op, int flag);
// Scrolls by stepX (stepY; -1 means stepX) device pixels towards the side of the client area
// the point lies beyond, while the document goes on there. With slowNearEdge and the pen down,
// a point less than 100 pixels beyond the edge scrolls by a tenth of the step plus one. The
// tracking state's last point moves with the scroll.
void AutoScrollAt(KVKivOp& op, CDC* dc, POINT point, int stepX, int stepY, BOOL slowNearEdge);
// Scrolls so that the document point (twips) is visible, when it lies inside the document.
void ScrollIntoView(KVKivOp& op, LONG x, LONG y);
// Keeps the scroll origin inside the document extent for the view's client size: a document
// narrower than the window is centred (a negative origin), a wider one keeps its horizontal
// origin within 0..extent - width; the vertical origin stays within 0..extent - height. Nothing
// without a view window.
void AdjustScrollOrigin(KVKivOp& op);
// After going to a place: a page wider than the window shows its body from the first visible
// page's left margin on; when the window holds the body (and the view does not fit the body's
// width itself), the page is centred, its two margins cut alike.
void KeepBodyInView(KVKivOp& op);
