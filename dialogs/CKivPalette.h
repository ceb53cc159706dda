#pragma once
// The popup palette of a picker button: a grid of cells that opens under (or above) its button,
// follows the pointer with a hot cell, and on a release over a cell chooses it; the button then
// shows the choice and tells its dialog. Each palette kind gives its cells, their layout and
// their drawing; the same drawing paints the button's face (face mode).
#include "platform/base/Types.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"

class CKivPickButton;

// Palette kinds, as the window classes of the pickers name them.
enum PaletteKind {
    kPalettePattern = 0,
    kPaletteLineStyle = 1,
    kPaletteLineWidth = 2,
    kPaletteArrow = 3,
    kPaletteColor = 4,
    kPaletteShadow = 18,
};

// The mode of DrawItemContent that paints the button's face instead of a cell.
inline constexpr int kPaletteFaceMode = 32;

// Colours of the raised and sunken push-button look.
inline constexpr COLORREF kPaletteFaceColor = RGB(192, 192, 192);
inline constexpr COLORREF kPaletteShadowColor = RGB(128, 128, 128);
inline constexpr COLORREF kPaletteLightColor = RGB(255, 255, 255);
inline constexpr COLORREF kPaletteGrayText = RGB(128, 128, 128);

class CKivPalette : public CWnd {
public:
    explicit CKivPalette(int kind) : m_nKind(kind) {}

    virtual int GetFaceWidth() const { return 50; }
    // Opens the popup for the button with the item of the value selected; parts are the press
    // bits that opened it (left, right or main part).
    virtual BOOL Popup(CKivPickButton* button, LONG value, UINT parts);
    // Columns × cell width by the rows the items need, plus the borders.
    virtual SIZE CalcWindowSize() const;
    virtual void Dismiss();
    // A cell with its frame (pressed for the hot item, raised for the selected one) and content.
    virtual void DrawItem(CDC* dc, int item);
    // Closes the popup and hands the item to the button.
    virtual void OnSelect(int item);
    virtual void DrawAll(CDC* dc, const RECT& area);
    virtual int GetColumns() const = 0;
    virtual SIZE GetCellSize() const = 0;
    // One item in a rectangle, as a cell or (mode kPaletteFaceMode) as the button's face.
    virtual void DrawItemContent(CDC* dc, const RECT& rect, int item, int mode, BOOL enabled) = 0;
    void OnKeyDown(UINT, UINT, UINT) override {}
    void OnKeyUp(UINT, UINT, UINT) override {}
    // Base: item i in column i mod c and row i div c.
    virtual RECT GetItemRect(int item) const;
    virtual void SetEnabled(BOOL enabled) { m_bEnabled = enabled; }
    // Makes the kind's items; FALSE when they cannot be had (the palette then has none).
    virtual BOOL LoadItems() { return TRUE; }
    // The item that shows a value, -1 for none.
    virtual int ItemOfValue(LONG value) const { return value >= 0 && value < m_nCount ? static_cast<int>(value) : -1; }

    int HitTest(POINT point) const;
    BOOL IsOpen() const { return m_hWnd != nullptr; }
    int GetKind() const { return m_nKind; }
    int GetItemCount() const { return m_nCount; }
    int GetSelectedItem() const { return m_nSelected; }
    int GetHotItem() const { return m_nHot; }
    void SetSelectedItem(int item) { m_nSelected = item; }

    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CKivPickButton* m_pOwner = nullptr;

protected:
    // Before the popup is placed: kinds set up what depends on the part that opened it.
    virtual void PreparePopup(LONG, UINT) {}
    // A pen press inside the popup, before the release chooses.
    virtual void OnPressInside(int) {}
    void RedrawItem(int item);

    int m_nHot = -1;
    int m_nSelected = -1;
    int m_nKind;
    int m_nCount = 0;
    BOOL m_bEnabled = TRUE;
    UINT m_openedBy = 0;
};

// Drawing helpers the palettes share.
namespace palette_draw {
// Text centred on one line, transparent, grey when disabled.
void CenteredText(CDC* dc, const RECT& rect, LPCTSTR text, BOOL enabled, int height = 0);
// A rectangle shrunk by d pixels on each side.
RECT Shrink(const RECT& rect, int d);
}  // namespace palette_draw
