/*
 * Places and paints the pattern cells and turns the last item into a command rather than a lasting
 * choice. A press records the current selection, the release hands 64 to the button, and the
 * recorded pattern is then put back in both the palette and the button. The press must therefore
 * be seen before OnSelect runs.
 */
#include "dialogs/CKivPatternPalette.h"

#include "dialogs/CKivPickButton.h"
#include "docmodel/KVDBrush.h"

void CKivPatternPalette::FillPattern(CDC* dc, const RECT& rect, int pattern, COLORREF foreground,
                                     COLORREF background)
{
    KVDBrush brush;
    brush.fillKind = KVDBrush::kSolidOrPattern;
    // Numbers outside 1 to 63 paint as 1, so 0 and an unset -1 show the background alone.
    brush.fillMode = static_cast<int8_t>(pattern <= 0 || pattern > 63 ? 1 : pattern);
    brush.foreColor = foreground;
    brush.backColor = background;
    brush.FillRect(dc, rect.left, rect.top, rect.right, rect.bottom);
}

RECT CKivPatternPalette::GetItemRect(int item) const
{
    if (item == 0)
        return RECT{0, 0, 3 * kCell, kCell};
    if (item == 1 || item == 2 || item < 0 || item >= m_nCount)
        return RECT{};  // covered by item 0
    // Items 3 to 63 keep their plain grid places, the last row ending at y 160; this item takes
    // the full width from 160 to 180.
    if (item == kFillEffects)
        return RECT{0, 8 * kCell, kColumns * kCell, 9 * kCell};
    return CKivPalette::GetItemRect(item);
}

void CKivPatternPalette::DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled)
{
    if (mode == kPaletteFaceMode && m_textFace) {
        CString text;
        if (m_pOwner && m_pOwner->m_hWnd)
            m_pOwner->GetWindowText(text);
        palette_draw::CenteredText(dc, rect, text, enabled);
        return;
    }
    const RECT r = palette_draw::Shrink(rect, 3);
    if (item != kFillEffects)
        FillPattern(dc, r, item, enabled ? m_foreground : kPaletteShadowColor,
                    enabled ? m_background : kPaletteFaceColor);
    if (item == 0 || item == kFillEffects) {
        const bool narrow = r.right - r.left <= 48;
        CString text;
        if (item == 0)
            text.LoadString(183);
        else
            text.LoadString(narrow ? 180 : 177);
        palette_draw::CenteredText(dc, r, text, enabled);
    }
}

void CKivPatternPalette::OnPressInside(int item)
{
    // Fill effects is never recorded, so there is always an earlier pattern or -1 to return to.
    if (m_nSelected != kFillEffects)
        m_previous = m_nSelected;
    (void)item;
}

void CKivPatternPalette::OnSelect(int item)
{
    CKivPickButton* owner = m_pOwner;
    CKivPalette::OnSelect(item);
    if (item == kFillEffects && owner) {
        // The dialog got 64; the face keeps the pattern chosen before.
        m_nSelected = m_previous;
        owner->RestoreValue(m_previous);
    }
}
