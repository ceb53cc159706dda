/*
 * Paints a push button and tracks the mouse to turn a press and release into a click. The mouse
 * handlers change only the pressed and inside flags and invalidate; OnPaint turns those flags into
 * ODS_SELECTED for DrawItem. Capture taken on the press keeps moves and the release coming here
 * even when the pointer leaves the button.
 */
#include "dialogs/KVOwnerDrawButton.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/WindowDC.h"

BOOL KVOwnerDrawButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Its own window class: the face is painted here, not by the platform's push button.
    return CreateEx(0, u"KVOwnerDrawButton", caption, style | WS_CHILD, rect, parent, id);
}

void KVOwnerDrawButton::DrawItem(CDC* dc, const RECT& item, UINT state)
{
    CString text;
    GetWindowText(text);
    RECT r = item;
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    if (!text.IsEmpty()) {
        dc->SelectStockObject(SYSTEM_FONT);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(IsWindowEnabled() ? 0x000000 : 0x808080);
        dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Drawn last, so the sunken edge lies on top of the filled background.
    DrawFace(dc, item, state);
}

void KVOwnerDrawButton::DrawFace(CDC* dc, const RECT& rect, UINT state)
{
    if (state & ODS_SELECTED) {
        RECT r = rect;
        dc->DrawEdge(&r, BDR_SUNKENOUTER, BF_RECT);
    }
}

void KVOwnerDrawButton::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    DrawItem(&dc, client, IsPushed() ? ODS_SELECTED : 0);
}

void KVOwnerDrawButton::OnLButtonDown(UINT, CPoint)
{
    m_pushed = m_inside = true;
    SetCapture();
    Invalidate(FALSE);
}

void KVOwnerDrawButton::OnMouseMove(UINT, CPoint point)
{
    if (!m_pushed)
        return;
    RECT client;
    GetClientRect(&client);
    const bool inside = PtInRect(&client, point) != FALSE;
    // Repaints only when the pointer crosses the border: dragging out raises the button, dragging
    // back sinks it again.
    if (inside != m_inside) {
        m_inside = inside;
        Invalidate(FALSE);
    }
}

void KVOwnerDrawButton::OnLButtonUp(UINT, CPoint point)
{
    if (!m_pushed)
        return;
    m_pushed = false;
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate(FALSE);
    RECT client;
    GetClientRect(&client);
    // A release outside cancels the click. The message goes last, since SendMessage runs the
    // parent's handler before returning and the button's state must be settled by then.
    if (PtInRect(&client, point) && GetParent())
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(BN_CLICKED)),
                                 reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT KVOwnerDrawButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A plain window: its text is kept with the handle, and a new text repaints it.
    const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
    // The invalidate follows the default handling because DrawItem reads the stored text back.
    if (message == WM_SETTEXT)
        Invalidate(FALSE);
    return result;
}
