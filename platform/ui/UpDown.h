#pragma once
// The up-down control ("msctls_updown32"): two arrows that step a position within a range.
// A press on the upper arrow steps up, on the lower arrow down, and keeps stepping while it is
// held, faster as the acceleration table says. Each step reaches the parent as WM_VSCROLL with
// SB_THUMBPOSITION and the new position in the high word; the release as SB_ENDSCROLL. With
// UDS_SETBUDDYINT the buddy window's text is read before a step and shows the new position.
#include <vector>

#include "platform/ui/CWnd.h"

inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

inline constexpr UINT UDM_SETRANGE = WM_USER + 101;
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETACCEL = WM_USER + 107;
inline constexpr UINT UDM_SETBASE = WM_USER + 109;
inline constexpr UINT UDM_GETBASE = WM_USER + 110;

struct UDACCEL {
    UINT nSec;  // seconds held before this increment applies
    UINT nInc;
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const { return m_position; }
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    BOOL SetAccel(int count, const UDACCEL* accel);
    int SetBase(int base);
    int GetBase() const { return m_base; }
    // Which arrow is held: 1 the upper, -1 the lower, 0 none.
    int GetHeldArrow() const { return m_held; }

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

private:
    void Step(int direction, int increment);
    void Notify(UINT code);

    int m_lower = 100;  // the control's own default range runs downward, 100 to 0
    int m_upper = 0;
    int m_position = 0;
    int m_base = 10;
    HWND m_buddy = nullptr;
    std::vector<UDACCEL> m_accel{{0, 1}, {2, 5}, {5, 20}};
    int m_held = 0;
    int m_ticks = 0;  // repeat ticks since the press
};
