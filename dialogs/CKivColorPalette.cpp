/*
 * Shows a colour grid with special items and an intensity slider, and draws the chosen colour on
 * the picker's face. A slider move reaches OnVScroll, which stores the intensity; GetItemValue
 * then lightens the colours on each request, while m_colors keeps the plain ones. A press stores
 * the picker's value in m_previous, and OnSelect falls back on it when the item pressed is no
 * lasting choice. Pen and key input is shared out between grid and slider by GetSliderRect and
 * m_sliderActive.
 */
#include "dialogs/CKivColorPalette.h"

#include <algorithm>
#include <string>

#include "dialogs/CKivPatternPalette.h"
#include "dialogs/CKivPickButton.h"

namespace {
constexpr COLORREF kOwnColors[10] = {0xCCFFFF, 0x33FFCC, 0x33CC33, 0x00CCFF, 0x006CFF,
                                     0x006699, 0x8E00D6, 0xFF3399, 0xFFCC00, 0xFF6600};
// Marks an item that carries its own colour instead of a cell number. It makes the item negative,
// which sets it apart from all cell and special items.
constexpr LONG kCustomBit = static_cast<LONG>(0x80000000u);

// Moves a channel p percent of the way to 255, rounded by the added 50. For c = 51 and p = 50 this
// is 51 + (10200 + 50) / 100 = 153; p = 0 leaves c as it is.
BYTE Lighten(BYTE c, int p) { return static_cast<BYTE>(c + ((255 - c) * p + 50) / 100); }
}  // namespace

CKivColorPalette::CKivColorPalette() : CKivPalette(kPaletteColor)
{
    m_nCount = 33;
    LoadItems();
}

BOOL CKivColorPalette::LoadItems()
{
    PALETTEENTRY entries[20] = {};
    const UINT got = GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, entries);
    // Entries the system palette did not deliver become black, so no cell is left undefined.
    for (UINT i = 0; i < 20; ++i)
        m_colors[i] = i < got ? RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue) : RGB(0, 0, 0);
    for (int i = 0; i < 10; ++i)
        m_colors[20 + static_cast<size_t>(i)] = kOwnColors[i];
    return TRUE;
}

void CKivColorPalette::SetOptions(UINT specialFlags, BOOL extra)
{
    m_special = specialFlags;
    // The extra item is the last one, number 32, so a count of 32 is enough to drop it without
    // moving the others.
    if (!extra && m_extra) {
        m_extra = false;
        m_nCount = 32;
    }
}

// The top is 99 because at 100 every cell would turn white and the colours could not be told
// apart.
void CKivColorPalette::SetIntensity(int percent) { m_intensity = std::clamp(percent, 0, 99); }

LONG CKivColorPalette::GetItemValue(LONG item) const
{
    // A custom item gives back its colour without lightening: 0x80123456 becomes 0x00123456. The
    // value -1 also has the top bit set, so it is kept out here and reaches the last return
    // unchanged.
    if (item < 0 && item != -1)
        return item & ~kCustomBit;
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
    return item;
}

int CKivColorPalette::FindItem(LONG color) const
{
    if (color == -1)
        return kTransparent;
    // The search compares with the plain entries, so a colour that was lightened by the slider is
    // normally not found and ItemOfColor makes it a custom item.
    for (int i = 0; i < 30; ++i)
        if (static_cast<LONG>(m_colors[static_cast<size_t>(i)]) == color)
            return i;
    return -1;
}

LONG CKivColorPalette::ItemOfColor(LONG color) const
{
    const int item = FindItem(color);
    return item >= 0 ? item : (color | kCustomBit);
}

RECT CKivColorPalette::GetItemRect(int item) const
{
    if (item >= 0 && item < 30) {
        // Item 17 is in column 2 and row 3, so its cell starts at x = 40, y = 60.
        const int x = (item % kColumns) * kCell, y = (item / kColumns) * kCell;
        return RECT{x, y, x + kCell, y + kCell};
    }
    const int row6 = 6 * kCell;
    // With the extra item this cell is 80 pixels wide and item 31 takes the last 20. Without it
    // the cell fills all 100 pixels, and item 31 gets the empty rectangle at the end.
    if (item == kTransparent)
        return RECT{0, row6, (m_extra ? 4 : 5) * kCell, row6 + kCell};
    if (item == kMore && m_extra)
        return RECT{4 * kCell, row6, 5 * kCell, row6 + kCell};
    if (item == kExtra && m_extra)
        return RECT{0, row6 + kCell, 5 * kCell, row6 + 2 * kCell};
    return RECT{};
}

SIZE CKivColorPalette::CalcWindowSize() const
{
    // The width is 100 + 45 + 2 = 147. The height is 162 with the row of the extra item and 142
    // without it.
    return SIZE{kColumns * kCell + kSliderWidth + 2, 7 * kCell + (m_extra ? kCell : 0) + 2};
}

bool CKivColorPalette::IsDisabledSpecial(int item) const
{
    return (item == kTransparent && (m_special & 1)) || (item == kMore && (m_special & 2));
}

void CKivColorPalette::DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled)
{
    if (mode == kPaletteFaceMode) {
        const RECT area = palette_draw::Shrink(rect, 3);
        if (m_fillPreview && m_previewShown && m_preview.m_hObject) {
            CDC memory;
            memory.CreateCompatibleDC(dc);
            CBitmap* old = memory.SelectObject(&m_preview);
            dc->BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, &memory, 0, 0, SRCCOPY);
            // The old bitmap goes back in before the memory context ends, so that m_preview is not
            // still selected in it.
            memory.SelectObject(old);
            return;
        }
        const LONG value = GetItemValue(item);
        if (value < 0) {
            CBrush black(RGB(0, 0, 0));
            dc->FrameRect(&area, &black);  // a special item: an empty box
            return;
        }
        CKivPatternPalette::FillPattern(dc, area, m_facePattern, enabled ? static_cast<COLORREF>(value) : kPaletteShadowColor,
                                        enabled ? m_faceBackground : kPaletteFaceColor);
        return;
    }
    const RECT inner = palette_draw::Shrink(rect, 2);
    if (item >= 0 && item < 30) {
        dc->FillSolidRect(&inner, enabled ? static_cast<COLORREF>(GetItemValue(item)) : kPaletteShadowColor);
        return;
    }
    const char16_t* text = item == kTransparent ? u"투명" : item == kMore ? u">>" : nullptr;
    CString own;
    // The extra item takes its label from the picker's window text; the fixed label is used when
    // that is empty or there is no window.
    if (item == kExtra && m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->GetWindowText(own);
    if (item == kExtra)
        text = own.IsEmpty() ? u"채우기 효과..." : static_cast<LPCTSTR>(own);
    if (text)
        palette_draw::CenteredText(dc, inner, text, enabled && !IsDisabledSpecial(item));
}

void CKivColorPalette::OnSelect(int item)
{
    if (IsDisabledSpecial(item)) {
        m_nSelected = ItemOfValue(m_previous);  // no choice: the popup stays open
        RedrawItem(item);
        RedrawItem(m_nSelected);
        return;
    }
    if (item == kMore) {
        Dismiss();  // ">>" closes the popup and tells nothing
        return;
    }
    // Choosing anything but the extra item returns the face from the preview bitmap to the plain
    // colour pattern.
    if (m_fillPreview && m_previewShown && item != kExtra)
        m_previewShown = FALSE;
    // The owner is read before the base call, so the steps after it do not rely on m_pOwner still
    // being set.
    CKivPickButton* owner = m_pOwner;
    CKivPalette::OnSelect(item);
    if (item == kExtra && owner) {
        // The dialog got -3; the face keeps the earlier colour.
        m_nSelected = ItemOfValue(m_previous);
        owner->RestoreValue(m_previous);
    }
}

void CKivColorPalette::OnPressInside(int)
{
    m_previous = m_pOwner ? m_pOwner->GetStoredValue() : m_nSelected;
}

RECT CKivColorPalette::GetSliderRect() const
{
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    // The slider starts 6 pixels right of the grid, and the last 20 pixels of the height stay free
    // for the percent label.
    return RECT{kColumns * kCell + 6, 0, client.right, client.bottom - kCell};
}

BOOL CKivColorPalette::Popup(CKivPickButton* button, LONG value, UINT parts)
{
    if (!CKivPalette::Popup(button, value, parts))
        return FALSE;
    m_sliderActive = false;
    // The slider can be placed only after the base has opened the popup, because GetSliderRect
    // measures the client area of that window.
    if (m_slider.Create(WS_VISIBLE | TBS_AUTOTICKS | TBS_VERT | TBS_BOTH, GetSliderRect(), this, 1)) {
        m_slider.SetRange(0, 99);
        m_slider.SetLineSize(1);
        m_slider.SetPageSize(10);
        m_slider.SetTicFreq(10);
        m_slider.SetPos(m_intensity);
    }
    return TRUE;
}

void CKivColorPalette::Dismiss()
{
    if (m_slider.m_hWnd)
        m_slider.DestroyWindow();
    m_sliderActive = false;
    CKivPalette::Dismiss();
}

void CKivColorPalette::DrawAll(CDC* dc, const RECT& area)
{
    CKivPalette::DrawAll(dc, area);
    // While the slider moves, just the cells are drawn; OnVScroll invalidates the line and the
    // label afterwards.
    if (m_sliding)
        return;
    const RECT slider = GetSliderRect();
    const int x = (kColumns * kCell + slider.left) / 2;
    dc->FillSolidRect(x, slider.top + 5, 1, std::max(0, static_cast<int>(slider.bottom - slider.top) - 10), kPaletteShadowColor);
    dc->FillSolidRect(x + 1, slider.top + 5, 1, std::max(0, static_cast<int>(slider.bottom - slider.top) - 10), kPaletteLightColor);
    RECT label{slider.left, slider.bottom, slider.right, slider.bottom + kCell};
    dc->FillSolidRect(&label, kPaletteFaceColor);
    const int position = m_slider.m_hWnd ? m_slider.GetPos() : m_intensity;
    // The label counts the other way from the slider: position 30 reads "70 %", and position 0 is
    // the full colour.
    const CString text = CString::FromUtf8(std::to_string(100 - position) + " %");
    palette_draw::CenteredText(dc, label, text, m_bEnabled);
}

void CKivColorPalette::OnVScroll(UINT, UINT, CScrollBar*)
{
    if (!m_slider.m_hWnd)
        return;
    m_sliderActive = true;  // the slider took the pen or a key
    m_sliding = true;
    SetIntensity(m_slider.GetPos());
    for (int i = 0; i < 30; ++i)
        RedrawItem(i);
    // This must come before m_sliding is cleared, since DrawAll tests the flag while the cells are
    // painted.
    UpdateWindow();
    m_sliding = false;
    // The etched line and the label follow once the move is drawn.
    const RECT slider = GetSliderRect();
    const RECT label{slider.left, slider.bottom, slider.right, slider.bottom + kCell};
    const RECT line{kColumns * kCell, slider.top, slider.left, slider.bottom};
    InvalidateRect(&label, FALSE);
    InvalidateRect(&line, FALSE);
    // The face gets its colour through GetItemValue too, so a new intensity changes it as well.
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->Invalidate(FALSE);
}

void CKivColorPalette::OnMouseMove(UINT flags, CPoint point)
{
    const RECT slider = GetSliderRect();
    const bool over = point.x >= slider.left && point.x < slider.right && point.y >= slider.top && point.y < slider.bottom;
    if (over) {
        if (GetCapture() == this)
            ReleaseCapture();  // the slider takes the pen
        return;
    }
    // Back over the grid, the popup takes the capture again so that it goes on getting moves
    // outside its window.
    if (GetCapture() != this)
        SetCapture();
    CKivPalette::OnMouseMove(flags, point);
}

void CKivColorPalette::OnLButtonDown(UINT flags, CPoint point)
{
    const RECT slider = GetSliderRect();
    m_sliderActive = point.x >= slider.left && point.x < slider.right && point.y >= slider.top && point.y < slider.bottom;
    // A press on the slider must not reach the base, which would treat it as a press in the popup.
    if (m_sliderActive)
        return;
    CKivPalette::OnLButtonDown(flags, point);
}

void CKivColorPalette::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Keys are dropped while the slider is inactive; they are not handed to the base.
    if (m_sliderActive && m_slider.m_hWnd)
        m_slider.SendMessage(WM_KEYDOWN, key, MAKELPARAM(static_cast<WORD>(repeat), static_cast<WORD>(flags)));
}

void CKivColorPalette::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    if (m_sliderActive && m_slider.m_hWnd)
        m_slider.SendMessage(WM_KEYUP, key, MAKELPARAM(static_cast<WORD>(repeat), static_cast<WORD>(flags)));
}
