/*
 * Loads a strip of pictures into a bitmap and paints each item by copying its piece of the strip,
 * centred in the cell or face. Loading has to come first, because the cell size and item count
 * derive from the strip; a failed load reports an error and leaves no items. The shadow palette
 * adds two text items around its pictures, the last being a command after which the earlier shadow
 * is restored.
 */
#include "dialogs/CKivStripPalette.h"

#include "dialogs/CKivPickButton.h"
#include "dialogs/PaletteStrips.h"
#include "platform/ui/MessageBox.h"

BOOL CKivStripPalette::MakeStrip()
{
    return m_nKind == kPaletteLineStyle ? MakeLineStyleStrip(&m_strip) : MakeLineWidthStrip(&m_strip);
}

void CKivStripPalette::FailLoad()
{
    m_nCount = 0;
    AfxMessageBox(133);
}

BOOL CKivStripPalette::LoadItems()
{
    m_nCount = 0;
    if (!MakeStrip()) {
        FailLoad();
        return FALSE;
    }
    BITMAP info{};
    m_strip.GetBitmap(&info);
    m_stripWidth = info.bmWidth;
    m_stripHeight = info.bmHeight;
    // The count follows from the picture: a strip nine bands tall gives nine items.
    m_nCount = m_stripHeight / kStripBand;
    return TRUE;
}

SIZE CKivStripPalette::GetCellSize() const
{
    // The test avoids a division by zero when loading failed. Of the 10 extra pixels,
    // DrawItemContent takes 6 as its margin.
    return SIZE{m_stripWidth + 10, (m_nCount > 0 ? m_stripHeight / m_nCount : kStripBand) + 10};
}

void CKivStripPalette::DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled)
{
    if (item < 0 || item >= m_nCount) {
        // A face without a valid item is cleared to plain grey; a cell is left untouched.
        if (mode == kPaletteFaceMode)
            dc->FillSolidRect(&rect, kPaletteFaceColor);
        return;
    }
    const RECT r = palette_draw::Shrink(rect, 3);
    const int x = r.left + (r.right - r.left - m_stripWidth) / 2;
    const int y = r.top + (r.bottom - r.top - kStripBand) / 2;
    DrawStripBand(dc, m_strip, item, x, y, enabled);
}

BOOL CKivShadowPalette::LoadItems()
{
    m_nCount = 0;
    if (!MakeShadowStrip(&m_strip)) {
        FailLoad();
        return FALSE;
    }
    // The strip holds 4 × 4 pictures of 20 pixels; with the two text items that makes 18.
    m_stripWidth = m_stripHeight = 80;
    m_nCount = 18;
    return TRUE;
}

SIZE CKivShadowPalette::CalcWindowSize() const { return SIZE{4 * kCell + 2, 6 * kCell + 2}; }

RECT CKivShadowPalette::GetItemRect(int item) const
{
    if (item < 0 || item >= m_nCount)
        return RECT{};
    if (item == kNoShadow)
        return RECT{0, 0, 4 * kCell, kCell};
    if (item == kMoreSettings)
        return RECT{0, 5 * kCell, 4 * kCell, 6 * kCell};
    // Pictures start at item 1 and in the second row. Item 6 gives column 1 and row 2, so its cell
    // starts at 26, 52.
    const int x = ((item - 1) % 4) * kCell, y = ((item - 1) / 4 + 1) * kCell;
    return RECT{x, y, x + kCell, y + kCell};
}

void CKivShadowPalette::DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled)
{
    if (item < 0 || item >= m_nCount) {
        if (mode == kPaletteFaceMode)
            dc->FillSolidRect(&rect, kPaletteFaceColor);
        return;
    }
    const RECT r = palette_draw::Shrink(rect, 3);
    if (item == kNoShadow || item == kMoreSettings) {
        CString text;
        if (item == kMoreSettings && m_pOwner && m_pOwner->m_hWnd)
            m_pOwner->GetWindowText(text);
        // An owner without a caption falls back to the stock text.
        if (text.IsEmpty())
            text.LoadString(item == kNoShadow ? 182 : 181);
        palette_draw::CenteredText(dc, r, text, enabled, 9);
        return;
    }
    // Item 6 is at column 1, row 1 of the strip, the square from 20, 20 to 40, 40.
    const int col = (item - 1) % 4, row = (item - 1) / 4;
    const RECT part{col * 20, row * 20, col * 20 + 20, row * 20 + 20};
    DrawStripPart(dc, m_strip, part, r.left + (r.right - r.left - 20) / 2, r.top + (r.bottom - r.top - 20) / 2, enabled);
}

void CKivShadowPalette::OnPressInside(int)
{
    if (m_nSelected != kMoreSettings)
        m_previous = m_nSelected;
}

void CKivShadowPalette::OnSelect(int item)
{
    CKivPickButton* owner = m_pOwner;
    CKivPalette::OnSelect(item);
    // The notification has already run by now. If the dialog set another value while handling it,
    // the stored value is no longer 17 and is left alone.
    if (item == kMoreSettings && owner && owner->GetStoredValue() == kMoreSettings) {
        // The dialog got 17; the face keeps the shadow chosen before.
        m_nSelected = m_previous;
        owner->RestoreValue(m_previous);
    }
}
