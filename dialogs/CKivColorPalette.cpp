#include "dialogs/CKivColorPalette.h"

#include <functional>

#include <QWidget>

#include "dialogs/CKivNumEdit.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WindowDC.h"

namespace {
constexpr COLORREF kOwnColors[10] = {0xCCFFFF, 0x33FFCC, 0x33CC33, 0x00CCFF, 0x006CFF,
                                     0x006699, 0x8E00D6, 0xFF3399, 0xFFCC00, 0xFF6600};
constexpr COLORREF kFace = RGB(192, 192, 192);

BYTE Lighten(BYTE c, int p) { return static_cast<BYTE>(c + ((255 - c) * p + 50) / 100); }
}  // namespace

CKivColorPalette::CKivColorPalette()
{
    PALETTEENTRY entries[20] = {};
    const UINT got = GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, entries);
    for (UINT i = 0; i < 20; ++i)
        m_colors[i] = i < got ? RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue) : RGB(0, 0, 0);
    for (int i = 0; i < 10; ++i)
        m_colors[20 + static_cast<size_t>(i)] = kOwnColors[i];
}

void CKivColorPalette::SetOptions(UINT specialFlags, BOOL extra)
{
    m_special = specialFlags;
    if (!extra)
        m_extra = false;
}

void CKivColorPalette::SetIntensity(int percent) { m_intensity = std::clamp(percent, 0, 99); }

LONG CKivColorPalette::GetItemValue(int item) const
{
    if (item >= 0 && item < 30) {
        const COLORREF c = m_colors[static_cast<size_t>(item)];
        return static_cast<LONG>(RGB(Lighten(GetRValue(c), m_intensity), Lighten(GetGValue(c), m_intensity),
                                     Lighten(GetBValue(c), m_intensity)));
    }
    if (item == kTransparent)
        return -1;
    if (item == kMore)
        return -2;
    if (item == kExtra)
        return -3;
    return 0;
}

int CKivColorPalette::FindItem(LONG value) const
{
    if (value == -1)
        return kTransparent;
    for (int i = 0; i < 30; ++i)
        if (static_cast<LONG>(m_colors[static_cast<size_t>(i)]) == value)
            return i;
    return -1;
}

RECT CKivColorPalette::GetItemRect(int item) const
{
    if (item >= 0 && item < 30) {
        const int x = (item % kColumns) * kCell, y = (item / kColumns) * kCell;
        return RECT{x, y, x + kCell, y + kCell};
    }
    const int row6 = 6 * kCell;
    if (item == kTransparent)
        return RECT{0, row6, (m_extra ? 4 : 5) * kCell, row6 + kCell};
    if (item == kMore && m_extra)
        return RECT{4 * kCell, row6, 5 * kCell, row6 + kCell};
    if (item == kExtra && m_extra)
        return RECT{0, row6 + kCell, 5 * kCell, row6 + 2 * kCell};
    return RECT{};
}

int CKivColorPalette::HitTest(POINT point) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        const RECT r = GetItemRect(i);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return i;
    }
    return -1;
}

SIZE CKivColorPalette::CalcWindowSize() const
{
    return SIZE{kColumns * kCell + kSliderWidth + 2, 7 * kCell + (m_extra ? kCell : 0) + 2};
}

BOOL CKivColorPalette::Popup(CWnd* owner, LONG value)
{
    if (!owner || m_hWnd)
        return FALSE;
    RECT button;
    owner->GetWindowRect(&button);
    CWnd* top = owner->GetTopLevelParent();
    RECT topRect{0, 0, 0, 0};
    if (top)
        top->GetWindowRect(&topRect);
    const SIZE size = CalcWindowSize();
    // Centred under the picker, 2 pixels below it; above it when its middle would lie in the
    // lower half of the screen.
    int x = (button.left + button.right) / 2 - size.cx / 2 - topRect.left;
    int y = button.bottom + 2 - topRect.top;
    const int screenHeight = GetHandsetScreen().height;
    if (button.bottom + 2 + size.cy / 2 > screenHeight / 2)
        y = button.top - 2 - size.cy - topRect.top;
    x = std::clamp(x, 0, std::max(0, GetHandsetScreen().width - static_cast<int>(size.cx)));
    y = std::clamp(y, 0, std::max(0, screenHeight - static_cast<int>(size.cy)));
    m_selected = FindItem(value);
    m_hot = m_selected;
    if (!CreateEx(0, u"MelvarPalette", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
                  RECT{x, y, x + size.cx, y + size.cy}, top ? top : owner, 0))
        return FALSE;
    if (QWidget* w = GetWidget())
        w->raise();
    SetCapture();
    return TRUE;
}

void CKivColorPalette::Dismiss()
{
    if (m_hWnd) {
        ReleaseCapture();
        DestroyWindow();
    }
}

void CKivColorPalette::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kFace);
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT r = GetItemRect(i);
        if (r.right <= r.left)
            continue;
        if (i == m_selected || i == m_hot)
            dc.Draw3dRect(&r, i == m_hot ? RGB(0, 0, 0) : RGB(255, 255, 255), i == m_hot ? RGB(255, 255, 255) : RGB(0, 0, 0));
        RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        if (i < 30) {
            dc.FillSolidRect(&inner, static_cast<COLORREF>(GetItemValue(i)));
            continue;
        }
        const bool disabled = (i == kTransparent && (m_special & 1)) || (i == kMore && (m_special & 2));
        const char16_t* text = i == kTransparent ? u"투명" : i == kMore ? u">>" : u"채우기 효과...";
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(disabled ? RGB(128, 128, 128) : RGB(0, 0, 0));
        dc.DrawText(text, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CKivColorPalette::OnMouseMove(UINT, CPoint point)
{
    const int hot = HitTest(point);
    if (hot != m_hot) {
        m_hot = hot;
        Invalidate(FALSE);
    }
}

void CKivColorPalette::OnLButtonUp(UINT, CPoint point)
{
    const int item = HitTest(point);
    if (item < 0) {
        Dismiss();  // a release outside closes it
        return;
    }
    if ((item == kTransparent && (m_special & 1)) || (item == kMore && (m_special & 2)))
        return;  // a disabled special item: the popup stays open
    m_selected = item;
    Dismiss();
    if (OnChoose)
        OnChoose(item);
}

void CKivColorPalette::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_ESCAPE)
        Dismiss();
}

BOOL CKivColorPicker::Create(const RECT& rect, CWnd* parent, UINT id)
{
    if (!CreateEx(0, u"MelvarColorPicker", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id))
        return FALSE;
    m_palette.OnChoose = [this](int item) { Choose(item); };
    return TRUE;
}

LONG CKivColorPicker::GetValue() const { return m_item >= 0 ? m_palette.GetItemValue(m_item) : m_customColor; }

void CKivColorPicker::SetValue(LONG value)
{
    m_item = m_palette.FindItem(value);
    m_customColor = value;
    Invalidate(FALSE);
}

void CKivColorPicker::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kFace);
    dc.Draw3dRect(&client, RGB(255, 255, 255), RGB(0, 0, 0));
    RECT swatch{client.left + 4, client.top + 4, client.right - 15, client.bottom - 4};
    const LONG value = GetValue();
    if (value >= 0)
        dc.FillSolidRect(&swatch, static_cast<COLORREF>(value));
    // The drop glyph: a small triangle at the right.
    const int cx = client.right - 8, cy = (client.top + client.bottom) / 2;
    for (int row = 0; row < 4; ++row) {
        RECT line{cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row};
        dc.FillSolidRect(&line, RGB(0, 0, 0));
    }
}

void CKivColorPicker::OnLButtonUp(UINT, CPoint point)
{
    RECT client;
    GetClientRect(&client);
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom)
        return;  // released outside: nothing opens
    m_palette.Popup(this, GetValue());
}

void CKivColorPicker::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_RETURN) {
        Notify();  // Enter tells the dialog the unchanged value
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CKivColorPicker::Choose(int item)
{
    if (item == CKivColorPalette::kMore)
        return;  // ">>" closes the popup and tells nothing
    const int previous = m_item;
    m_item = item;
    Invalidate(FALSE);
    Notify();
    if (item == CKivColorPalette::kExtra) {
        m_item = previous;  // the dialog got -3; the face keeps the earlier colour
        Invalidate(FALSE);
    }
}

void CKivColorPicker::Notify()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMCONTROLVALUE block;
    block.hdr.hwndFrom = m_hWnd;
    block.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    block.hdr.code = static_cast<UINT>(NM_CLICK);
    block.value = GetValue();
    parent->SendMessage(WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}
