#pragma once
// The colour palette: 30 colours in 5 columns of 20-pixel cells, lightened toward white by an
// intensity, with the special items "투명" (no colour, -1), ">>" (-2) and the extra item (-3)
// below them. It pops up under its picker; a release on an item chooses it and the picker
// tells its dialog (WM_NOTIFY, NM_CLICK and the value).
#include <array>
#include <functional>

#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"

class CKivColorPalette : public CWnd {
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
    int GetItemCount() const { return m_extra ? 33 : 32; }
    // The extra item goes for good when the flag is 0; special flags 0x1 and 0x2 disable
    // "투명" and ">>".
    void SetOptions(UINT specialFlags, BOOL extra);
    void SetIntensity(int percent);
    // The value of an item: a colour lightened by the intensity, or -1, -2, -3.
    LONG GetItemValue(int item) const;
    // The item that shows the colour (-1 selects "투명"); -1 for a colour no cell shows.
    int FindItem(LONG value) const;
    // The cell of an item in the popup's client area (empty for an item without one).
    RECT GetItemRect(int item) const;
    int HitTest(POINT point) const;
    SIZE CalcWindowSize() const;

    // Opens below (or above) the owner with the item of the value selected; the choice, if
    // any, arrives at OnChoose.
    BOOL Popup(CWnd* owner, LONG value);
    void Dismiss();
    int GetSelectedItem() const { return m_selected; }

    void OnPaint() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

    // Called with the chosen item; a disabled special item is no choice.
    std::function<void(int item)> OnChoose;

private:
    std::array<COLORREF, 30> m_colors{};
    bool m_extra = true;
    UINT m_special = 0;
    int m_intensity = 0;
    int m_selected = -1;
    int m_hot = -1;
};

// The colour picker: a button whose face shows the chosen colour; a press opens the palette.
class CKivColorPicker : public CWnd {
public:
    CKivColorPicker() = default;
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    LONG GetValue() const;
    void SetValue(LONG value);
    CKivColorPalette& GetPalette() { return m_palette; }

    void OnPaint() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    void Choose(int item);
    void Notify();

    CKivColorPalette m_palette;
    int m_item = -1;             // the palette item of the value, -1 for a custom colour
    LONG m_customColor = -1;     // the value when no cell shows it
    int m_previousItem = -1;
};
