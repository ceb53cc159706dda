/*
 * Runs a message loop from the press on a guide to the button's release, drawing straight onto the
 * view's tracking DC, and touches the page only after the loop. The line is its own eraser: a
 * second draw at the same point restores the pixels, so a new position is drawn only after the
 * previous one has been drawn again. The result says that the press was used up, not that a guide
 * changed.
 */
#include "objedit/KVGuideTracking.h"

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVViewPort.h"
#include "objedit/ObjectEditing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "tables/KVPointerHitTest.h"

int TrackHandle(KVKivOp& op, KVPointerEvent& event)
{
    const bool vertical = event.hitKind == hit_kind::kVerticalGuide;
    if ((!vertical && event.hitKind != hit_kind::kHorizontalGuide) || event.handle < 1 || event.handle > 10 || !event.page)
        return 0;
    RECT client{};
    if (op.m_view)
        op.m_view->GetViewClientRect(&client);
    CDC* dc = GetTrackingDC(op);
    HDC h = dc ? dc->m_hDC : nullptr;
    const int saved = h ? SaveDC(h) : 0;
    HPEN pen = h ? CreatePen(PS_SOLID, 0, 0xC0C0C0) : nullptr;
    if (h) {
        SetROP2(h, R2_XORPEN);
        SelectObject(h, pen);
    }
    auto draw = [&](POINT p) {
        if (!h)
            return;
        if (vertical) {
            MoveToEx(h, p.x, client.top, nullptr);
            LineTo(h, p.x, client.bottom);
        } else {
            MoveToEx(h, client.left, p.y, nullptr);
            LineTo(h, client.right, p.y);
        }
    };
    bool drawn = false, moved = false;
    POINT last = event.devicePoint;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            continue;
        const POINT p = event.rawPoint;
        if (event.message == WM_MOUSEMOVE && (p.x != last.x || p.y != last.y)) {
            if (drawn)
                draw(last);
            draw(p);
            drawn = true;
            moved = true;
            last = p;
        }
        if (event.message == WM_LBUTTONUP) {
            // A release away from the press counts as a move even when no mouse move came before
            // it.
            moved = moved || p.x != event.devicePoint.x || p.y != event.devicePoint.y;
            last = p;
            break;
        }
    }
    if (drawn)
        draw(last);
    if (h) {
        // RestoreDC takes the pen out of the DC first, since a selected pen must not be deleted.
        RestoreDC(h, saved);
        DeleteObject(pen);
    }
    ReleaseTrackingDC(op, dc);
    if (!moved)
        return 1;
    KVPage* page = event.page;
    // PtInRect leaves out the right and bottom edges, so a release at x equal to client.right
    // removes the guide.
    const bool inside = PtInRect(&client, last) && op.PageFromPoint(last.x, last.y, TRUE) == page;
    if (inside) {
        POINT pp = last;
        DevicePointToPage(op, page, pp);
        if (vertical)
            page->MoveVerticalGuide(event.handle, pp.x, TwipTolerance());
        else
            page->MoveHorizontalGuide(event.handle, pp.y, TwipTolerance());
    } else if (vertical) {
        page->RemoveVerticalGuide(event.handle);
    } else {
        page->RemoveHorizontalGuide(event.handle);
    }
    if (op.m_view)
        op.m_view->InvalidateDocRect(nullptr, FALSE);
    return 1;
}
