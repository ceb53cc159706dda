/*
 * Shows a grid of cells as a popup over the dialog and hands the picked item to the button that
 * owns it. Popup places and creates the window, then captures the mouse, so presses outside the
 * window arrive here too and close it. Moving the mouse changes the hot item, and releasing it on
 * an item selects that item, closes the popup and passes the index to the owner. Painting, hit
 * testing and redrawing share GetItemRect, whose empty rectangle stands for "no item".
 */
#include "dialogs/CKivPalette.h"

#include <algorithm>

#include <QWidget>

#include "dialogs/CKivPickButton.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/WindowDC.h"

namespace {
constexpr int kBorder = 1;
constexpr LRESULT kWantAllKeys = 0x0004;
constexpr UINT kSetCursor = 0x0020;

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

namespace palette_draw {
RECT Shrink(const RECT& rect, int d) { return RECT{rect.left + d, rect.top + d, rect.right - d, rect.bottom - d}; }

void CenteredText(CDC* dc, const RECT& rect, LPCTSTR text, BOOL enabled, int height)
{
    CFont font;
    CFont* old = nullptr;
    // A negative lfHeight asks for the character height in pixels, without the internal leading.
    if (height > 0) {
        LOGFONTW lf{};
        lf.lfHeight = -height;
        lf.lfWeight = 400;
        font.CreateFontIndirect(&lf);
        old = dc->SelectObject(&font);
    } else {
        dc->SelectStockObject(SYSTEM_FONT);
    }
    RECT r = rect;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(enabled ? RGB(0, 0, 0) : kPaletteGrayText);
    dc->DrawText(text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The local font must leave the DC before it is destroyed at the end of the function. The
    // stock font needs no such step and stays selected.
    if (old)
        dc->SelectObject(old);
}
}  // namespace palette_draw

SIZE CKivPalette::CalcWindowSize() const
{
    const int columns = std::max(1, GetColumns());
    // Rounds up so that a partly filled last row counts: 10 items in 4 columns give 13 / 4 = 3
    // rows. At least one column is assumed, which also avoids a division by zero.
    const int rows = (m_nCount + columns - 1) / columns;
    const SIZE cell = GetCellSize();
    return SIZE{columns * cell.cx + 2 * kBorder, rows * cell.cy + 2 * kBorder};
}

// Items run row by row, in client coordinates, so the border is not added here: with 4 columns,
// item 6 is in column 2 of row 1. An index out of range, such as -1, gives an empty rectangle, so
// callers can pass it on unchecked.
RECT CKivPalette::GetItemRect(int item) const
{
    if (item < 0 || item >= m_nCount)
        return RECT{};
    const int columns = std::max(1, GetColumns());
    const SIZE cell = GetCellSize();
    const int x = (item % columns) * cell.cx, y = (item / columns) * cell.cy;
    return RECT{x, y, x + cell.cx, y + cell.cy};
}

int CKivPalette::HitTest(POINT point) const
{
    for (int i = 0; i < m_nCount; ++i) {
        const RECT r = GetItemRect(i);
        if (r.right > r.left && Contains(r, point))
            return i;
    }
    return -1;
}

BOOL CKivPalette::Popup(CKivPickButton* button, LONG value, UINT parts)
{
    // A popup that is already open is not opened again.
    if (!button || !button->m_hWnd || m_hWnd)
        return FALSE;
    m_openedBy = parts;
    // Runs before the size and the selected item are worked out, so that both can depend on what
    // it prepares.
    PreparePopup(value, parts);
    RECT below;
    button->GetWindowRect(&below);
    CWnd* top = button->GetTopLevelParent();
    RECT topRect{0, 0, 0, 0};
    if (top)
        top->GetWindowRect(&topRect);
    const SIZE size = CalcWindowSize();
    const HandsetScreen& screen = GetHandsetScreen();
    // Centred under the button, 2 pixels below it; above it when its middle would lie in the
    // lower half of the screen.
    int x = (below.left + below.right) / 2 - size.cx / 2;
    int y = below.bottom + 2;
    // On a screen 640 high, a popup 100 high under a button ending at 300 would start at 302 with
    // its middle at 352, past 320, so it goes above the button.
    if (y + size.cy / 2 > screen.height / 2)
        y = below.top - 2 - size.cy;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // popup larger than the screen starts at 0.
    x = std::clamp(x, 0, std::max(0, screen.width - static_cast<int>(size.cx)));
    y = std::clamp(y, 0, std::max(0, screen.height - static_cast<int>(size.cy)));
    m_nSelected = ItemOfValue(value);
    m_nHot = m_nKind == kPaletteArrow ? -1 : m_nSelected;
    // The popup is a child of the dialog laid over the other controls, so that it lives and
    // goes with the dialog; the focus stays on the button.
    x -= topRect.left;
    y -= topRect.top;
    if (!CreateEx(0, u"MelvarPalette", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
                  RECT{x, y, x + size.cx, y + size.cy}, top ? top : button, 0))
        return FALSE;
    if (QWidget* w = GetWidget())
        w->raise();
    SetCapture();
    return TRUE;
}

void CKivPalette::Dismiss()
{
    if (!m_hWnd)
        return;
    // The capture is released only if the popup still holds it, so another window's capture is
    // left alone.
    if (GetCapture() == this)
        ReleaseCapture();
    DestroyWindow();
}

void CKivPalette::RedrawItem(int item)
{
    const RECT r = GetItemRect(item);
    if (m_hWnd && r.right > r.left)
        InvalidateRect(&r, FALSE);
}

void CKivPalette::DrawItem(CDC* dc, int item)
{
    RECT r = GetItemRect(item);
    if (r.right <= r.left)
        return;
    dc->FillSolidRect(&r, kPaletteFaceColor);
    // The hot state is tested first, so an item both hot and selected gets the hot frame. The
    // content is drawn last, over face and frame.
    if (item == m_nHot)
        dc->Draw3dRect(&r, kPaletteShadowColor, kPaletteLightColor);
    else if (item == m_nSelected)
        dc->Draw3dRect(&r, kPaletteLightColor, kPaletteShadowColor);
    DrawItemContent(dc, r, item, 0, m_bEnabled);
}

void CKivPalette::DrawAll(CDC* dc, const RECT& area)
{
    for (int i = 0; i < m_nCount; ++i) {
        const RECT r = GetItemRect(i);
        if (r.right > r.left && r.left < area.right && r.right > area.left && r.top < area.bottom &&
            r.bottom > area.top)
            DrawItem(dc, i);
    }
}

void CKivPalette::OnPaint()
{
    CPaintDC dc(this);
    const RECT area = dc.m_ps.rcPaint;
    // The whole area is filled first because the items may not cover it, as with a last row that
    // is not full.
    dc.FillSolidRect(&area, kPaletteFaceColor);
    DrawAll(&dc, area);
}

void CKivPalette::OnMouseMove(UINT, CPoint point)
{
    const int hot = HitTest(point);
    // Moves within one cell stop here and cause no repaint. Otherwise the old and the new item are
    // redrawn; either may be -1, which RedrawItem ignores.
    if (hot == m_nHot)
        return;
    const int old = m_nHot;
    m_nHot = hot;
    RedrawItem(old);
    RedrawItem(hot);
}

void CKivPalette::OnLButtonDown(UINT, CPoint point)
{
    RECT client;
    GetClientRect(&client);
    if (!Contains(client, point)) {
        Dismiss();  // a press outside closes the popup
        return;
    }
    // The press does not select yet, and the item may be -1 when it hits no cell.
    OnPressInside(HitTest(point));
}

void CKivPalette::OnLButtonUp(UINT, CPoint point)
{
    RECT client;
    GetClientRect(&client);
    if (!Contains(client, point)) {
        // Dragging out of the popup and releasing there closes it without a selection.
        Dismiss();
        return;
    }
    const int item = HitTest(point);
    if (item < 0)
        return;
    const int old = m_nSelected;
    m_nSelected = item;
    RedrawItem(old);
    RedrawItem(item);
    // Must stay last, since OnSelect destroys the popup's window.
    OnSelect(item);
}

void CKivPalette::OnSelect(int item)
{
    // The owner is copied before Dismiss, so nothing after it reads a member of the palette.
    CKivPickButton* owner = m_pOwner;
    Dismiss();
    if (!owner)
        return;
    owner->SetSelection(item);
    // The focus goes back to the dialog's focus control: the button, which kept it.
    if (owner->m_hWnd)
        owner->SetFocus();
}

BOOL CKivPalette::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The answer asks the dialog to leave every key to this window.
    if (message == WM_GETDLGCODE) {
        *pResult = kWantAllKeys;
        return TRUE;
    }
    if (message == kSetCursor) {
        *pResult = TRUE;  // the cursor is left alone
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
