/*
 * Opens and closes the DCs that draw into a window's off-screen picture. BeginPaint takes over the
 * invalid area, clips a DC to it and has the background erased; EndPaint deletes that DC. The two
 * classes tie such a DC to a scope.
 */
#include "platform/ui/WindowDC.h"

#include "platform/gdi/GdiQt.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowInternal.h"

using namespace ui_internal;

HDC BeginPaint(HWND wnd, LPPAINTSTRUCT ps)
{
    if (!IsLive(wnd) || !wnd->widget || !ps)
        return nullptr;
    const QSize size = BackingSize(wnd);
    const QRect area = wnd->invalid.boundingRect() & QRect(QPoint(0, 0), size);
    const bool erase = wnd->erasePending;
    // Cleared before the erase message and the drawing, so an area invalidated during them stays
    // marked for the next paint.
    wnd->invalid = QRegion();
    wnd->erasePending = false;
    // A window with no picture yet gets one only when its paint draws: one that only erases
    // (a frame under its views, a box of Qt controls) stays white without one.
    HDC dc = !wnd->backing.isNull()
                 ? CreateImageDC(&wnd->backing)
                 : CreateDeferredImageDC(wnd, size, [wnd]() -> QImage* { return IsLive(wnd) ? &EnsureBacking(wnd) : nullptr; });
    ps->hdc = dc;
    // QRect::right() is the last pixel inside, one short of a RECT's edge: left 10 and width 5
    // must give 15, not 14.
    ps->rcPaint = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    ps->fErase = FALSE;
    if (!dc)
        return nullptr;
    ::IntersectClipRect(dc, ps->rcPaint.left, ps->rcPaint.top, ps->rcPaint.right, ps->rcPaint.bottom);
    if (erase)
        ps->fErase = SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (ps && ps->hdc)
        DeleteDC(ps->hdc);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    if (HDC dc = BeginPaint(m_hWnd, &m_ps))
        Attach(dc);
}

CPaintDC::~CPaintDC()
{
    // Detached first, because EndPaint deletes the DC through m_ps.
    Detach();
    EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    if (HDC dc = ::GetDC(m_hWnd))
        Attach(dc);
}

CClientDC::~CClientDC()
{
    if (HDC dc = Detach())
        ::ReleaseDC(m_hWnd, dc);
}
