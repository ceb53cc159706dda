#pragma once
// The trackbar control over a QSlider: a range, a position, line and page steps and tick
// marks. A vertical trackbar has its minimum at the top. Each move by the user (pointer or
// keys) reaches the parent as WM_VSCROLL (WM_HSCROLL when horizontal) with the step code and
// the new position in the high word.
#include "platform/ui/CWnd.h"

inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_BOTH = 0x0008;

inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
inline constexpr UINT TB_ENDTRACK = 8;

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int position);
    int GetPos() const;
    int SetLineSize(int size);
    int SetPageSize(int size);
    void SetTicFreq(int frequency);

    // Keys: Up/Left a line toward the minimum, Down/Right toward the maximum, Page Up and Page
    // Down a page, Home and End the ends; each move tells the parent.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
