#pragma once
// The colour palette of the "kivcolor" picker: 30 colours in 5 columns of 20-pixel cells,
// lightened toward white by an intensity, with the special items "투명" (no colour, -1), ">>"
// (-2) and the extra item (-3) below them. The picker's face shows the colour in a fill pattern
// on a background colour, or a preview bitmap its dialog paints.
#include <array>

#include "dialogs/CKivPalette.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Slider.h"

class CKivColorPalette : public CKivPalette {
public:
    static constexpr int kCell = 20;
    static constexpr int kColumns = 5;
    static constexpr int kSliderWidth = 45;
    static constexpr int kTransparent = 30;
    static constexpr int kMore = 31;
    static constexpr int kExtra = 32;

    CKivColorPalette();

    // Entries 0-19 from the platform's default palette, 20-29 the program's own.
    const std::array<COLORREF, 30>& GetColors() const { return m_colors; }
    // The extra item goes for good when the flag is 0; special flags 0x1 and 0x2 disable
    // "투명" and ">>".
    void SetOptions(UINT specialFlags, BOOL extra);
    void SetIntensity(int percent);
    int GetIntensity() const { return m_intensity; }
    // The value of an item: a colour lightened by the intensity, -1, -2, -3, or for a custom
    // item (the colour with the top bit set) that colour.
    LONG GetItemValue(LONG item) const;
    // The item that shows the colour: -1 selects "투명", an unlightened entry its cell, any
    // other colour a custom item no cell shows.
    LONG ItemOfColor(LONG color) const;
    // The cell item of a colour, -1 when no cell shows it.
    int FindItem(LONG color) const;

    BOOL LoadItems() override;
    int GetColumns() const override { return kColumns; }
    SIZE GetCellSize() const override { return SIZE{kCell, kCell}; }
    SIZE CalcWindowSize() const override;
    RECT GetItemRect(int item) const override;
    void DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled) override;
    void OnSelect(int item) override;
    // The popup of every palette, then the intensity slider at the right of the grid.
    BOOL Popup(CKivPickButton* button, LONG value, UINT parts) override;
    void Dismiss() override;
    // The cells, then (unless the slider is moving) the etched line and the "100 %" label.
    void DrawAll(CDC* dc, const RECT& area) override;
    // Keys go to the slider while it is active (from a press in it until a press elsewhere).
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    CSliderCtrl& GetSlider() { return m_slider; }
    RECT GetSliderRect() const;

    // Face settings of the picker.
    BOOL m_fillPreview = FALSE;
    BOOL m_previewShown = FALSE;
    int m_facePattern = 2;
    COLORREF m_faceBackground = 0xFFFFFF;
    CBitmap m_preview;

protected:
    // The picker's value when the pen went down: an item, or a custom colour no cell shows.
    void OnPressInside(int) override;

private:
    bool IsDisabledSpecial(int item) const;

    std::array<COLORREF, 30> m_colors{};
    bool m_extra = true;
    UINT m_special = 0;
    int m_intensity = 0;
    LONG m_previous = -1;
    CSliderCtrl m_slider;
    bool m_sliding = false;
    bool m_sliderActive = false;
};
