/*
 * Draws the arrowhead lists and turns values into items and back. PreparePopup records in
 * m_openedBy which part opened the list, and IsPairList reads it, so cell size, item lookup and
 * drawing all switch together between single heads and whole pairs. In the head lists an item is
 * the head's number; in the pair list it is an index into m_pairs. Heads are copied out of one
 * strip bitmap, or out of its mirrored copy for the left end.
 */
#include "dialogs/CKivArrowPalette.h"

#include <algorithm>

#include "dialogs/PaletteStrips.h"

namespace {
constexpr LONG kFixedPairs[4] = {0x00000000, 0x00010000, 0x00000001, 0x00010001};
}

BOOL CKivArrowPalette::MakeStrip() { return MakeArrowStrip(&m_strip); }

BOOL CKivArrowPalette::LoadItems()
{
    if (!CKivStripPalette::LoadItems())
        return FALSE;
    m_nCount = kHeads;
    return TRUE;
}

SIZE CKivArrowPalette::GetCellSize() const
{
    return IsPairList() ? SIZE{2 * m_stripWidth + 10, kStripBand + 10} : SIZE{m_stripWidth + 10, kStripBand + 10};
}

void CKivArrowPalette::PreparePopup(LONG value, UINT parts)
{
    m_openedBy = parts;
    // Without the strip there is nothing to draw, so the popup gets no items at all.
    if (!m_strip.m_hObject) {
        m_nCount = 0;
        return;
    }
    if (!IsPairList()) {
        if ((parts & 0x4) && !m_mirrored.m_hObject)
            MirrorStrip(m_strip, &m_mirrored);
        m_nCount = kHeads;
        return;
    }
    // Rebuilt at each opening: the four fixed pairs, then the current one when it is none
    // of them.
    m_pairs.assign(std::begin(kFixedPairs), std::end(kFixedPairs));
    // With a current value of 0x00020003 the list grows to five and that pair becomes item 4; a
    // value of 0x00010000 is already item 1 and adds nothing.
    if (std::find(m_pairs.begin(), m_pairs.end(), value) == m_pairs.end())
        m_pairs.push_back(value);
    m_nCount = static_cast<int>(m_pairs.size());
}

int CKivArrowPalette::ItemOfValue(LONG value) const
{
    if (IsPairList()) {
        auto it = std::find(m_pairs.begin(), m_pairs.end(), value);
        return it == m_pairs.end() ? -1 : static_cast<int>(it - m_pairs.begin());
    }
    return value >= 0 && value < kHeads ? static_cast<int>(value) : -1;
}

LONG CKivArrowPalette::PairAt(int item) const
{
    return item >= 0 && item < static_cast<int>(m_pairs.size()) ? m_pairs[static_cast<size_t>(item)] : 0;
}

void CKivArrowPalette::DrawHead(CDC* dc, int x, int y, int kind, bool left, BOOL enabled)
{
    if (kind < 0 || kind >= kHeads)
        return;
    // The face can be drawn before a left list was ever opened, so the mirrored strip is also made
    // here on first need.
    if (left && !m_mirrored.m_hObject)
        MirrorStrip(m_strip, &m_mirrored);
    DrawStripBand(dc, left ? m_mirrored : m_strip, kind, x, y, enabled);
}

void CKivArrowPalette::DrawPair(CDC* dc, const RECT& rect, LONG pair, BOOL enabled)
{
    const auto v = static_cast<DWORD>(pair);
    // The two heads meet at the middle of the rectangle: the left one ends there and the right one
    // starts there.
    const int x = (rect.left + rect.right) / 2 - m_stripWidth;
    const int y = rect.top + (rect.bottom - rect.top - kStripBand) / 2;
    DrawHead(dc, x, y, static_cast<int>(v >> 16), true, enabled);
    DrawHead(dc, x + m_stripWidth, y, static_cast<int>(v & 0xFFFF), false, enabled);
}

void CKivArrowPalette::DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled)
{
    if (!m_strip.m_hObject)
        return;
    // On the face, item is the pair value itself and not an index, so it must not go through
    // PairAt.
    if (mode == kPaletteFaceMode) {
        DrawPair(dc, rect, item, enabled);
        return;
    }
    const RECT r = palette_draw::Shrink(rect, 3);
    if (IsPairList()) {
        DrawPair(dc, r, PairAt(item), enabled);
        return;
    }
    DrawHead(dc, r.left + (r.right - r.left - m_stripWidth) / 2, r.top + (r.bottom - r.top - kStripBand) / 2, item,
             (m_openedBy & 0x4) != 0, enabled);
}
