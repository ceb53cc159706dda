#include "platform/ui/WindowDC.h"

#include "platform/gdi/GdiQt.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowInternal.h"

using namespace ui_internal;

HDC BeginPaint(HWND wnd, LPPAINTSTRUCT ps)
{
    if (!IsLive(wnd) || !wnd->widget || !ps)
        return nullptr;
    EnsureBacking(wnd);
    const QRect area = wnd->invalid.boundingRect() & wnd->backing.rect();
    const bool erase = wnd->erasePending;
    wnd->invalid = QRegion();
    wnd->erasePending = false;
    HDC dc = CreateImageDC(&wnd->backing);
    ps->hdc = dc;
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
