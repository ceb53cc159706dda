#pragma once
// The fill pattern palette of the "kivpattern" picker: the 8 × 8 patterns brushes paint with,
// 8 to a row in the two colours the dialog gives, and a fill-effects item below them. Item 0
// (no pattern) spans the first three cells; the value is the item number.
#include "dialogs/CKivPalette.h"

class CKivPatternPalette : public CKivPalette {
public:
    static constexpr int kCell = 20;
    static constexpr int kColumns = 8;
    static constexpr int kFillEffects = 64;

    CKivPatternPalette() : CKivPalette(kPalettePattern) { m_nCount = 65; }

    // Fills the rectangle with pattern n (0 paints as 1: the background alone; 2 the
    // foreground alone; 3-63 mixed), clear bits in the foreground colour, set bits in the
    // background colour.
    static void FillPattern(CDC* dc, const RECT& rect, int pattern, COLORREF foreground, COLORREF background);

    int GetColumns() const override { return kColumns; }
    SIZE GetCellSize() const override { return SIZE{kCell, kCell}; }
    RECT GetItemRect(int item) const override;
    void DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled) override;
    void OnSelect(int item) override;

    COLORREF m_foreground = 0x000000;
    COLORREF m_background = 0xFFFFFF;
    BOOL m_textFace = FALSE;

protected:
    void OnPressInside(int) override;

private:
    int m_previous = -1;
};
