#pragma once
// A flat push button the program draws itself: its face in the button-face colour with its text
// centred on one line, and a sunken edge only while it is pressed. A click reaches the parent as
// the ordinary button click (WM_COMMAND with BN_CLICKED and its id). The numeric edit of the
// dialogs shows its unit in one.
#include "platform/ui/Controls.h"
#include "platform/ui/OwnerDraw.h"

class CDC;

inline constexpr DWORD BS_OWNERDRAW = 0x000B;

class KVOwnerDrawButton : public CButton {
public:
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Fills the item with the face colour, draws the window text centred, then the face.
    void DrawItem(CDC* dc, const RECT& item, UINT state);
    // The sunken edge while pressed (state ODS_SELECTED); nothing otherwise.
    void DrawFace(CDC* dc, const RECT& rect, UINT state);
    BOOL IsPushed() const { return m_pushed && m_inside; }

    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_pushed = false;
    bool m_inside = false;
};
