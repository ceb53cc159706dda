/*
 * Draws two arrows and turns presses on them into steps of a bounded position. A press captures
 * the mouse, steps once and starts a timer; each tick steps again by an increment chosen from the
 * acceleration table, until the release stops it. Step takes its start from the buddy's text when
 * the style asks for it, stores the result through SetPos, which writes the buddy, and then
 * notifies the parent. m_held ties these together: it picks the sunken arrow and lets the timer
 * step.
 */
#include "platform/ui/UpDown.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gdi/CDC.h"
#include "platform/ui/WindowDC.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatDelay = 400;   // ms before a held arrow repeats
constexpr UINT kRepeatPeriod = 100;  // ms between repeats
constexpr COLORREF kFace = 0xC0C0C0;
constexpr COLORREF kArrow = 0x000000;

// A triangle of rows pointing up or down, centred in the rectangle.
void DrawArrow(CDC& dc, const RECT& r, bool up, bool sunken)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A 16 by 10 arrow area gives min(4, 5) = 4 rows, drawn 2, 4, 6 and 8 pixels wide from the
    // tip; the floor of one row keeps a tiny button marked.
    const int rows = std::max(1, std::min(w / 4, h / 2));
    const int cx = r.left + w / 2 + (sunken ? 1 : 0);
    const int top = r.top + (h - rows) / 2 + (sunken ? 1 : 0);
    for (int i = 0; i < rows; ++i) {
        const int half = up ? i : rows - 1 - i;
        dc.FillSolidRect(cx - half - 1, top + i, 2 * half + 2, 1, kArrow);
    }
}
}  // namespace

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, u"msctls_updown32", nullptr, style | WS_CHILD, rect, parent, id);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // The limits may run either way, as the default 100 to 0 does, but std::clamp needs the
    // smaller one first.
    m_position = std::clamp(m_position, std::min(lower, upper), std::max(lower, upper));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    lower = m_lower;
    upper = m_upper;
}

int CSpinButtonCtrl::SetPos(int position)
{
    const int old = m_position;
    m_position = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    if ((GetStyle() & UDS_SETBUDDYINT) && IsWindow(m_buddy))
        SetWindowTextW(m_buddy, CString::FromUtf8(std::to_string(m_position)));
    return old;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    CWnd* old = GetBuddy();
    // The handle is kept, not the object, so IsWindow can tell later whether the buddy still
    // exists.
    m_buddy = buddy ? buddy->m_hWnd : nullptr;
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return IsWindow(m_buddy) ? CWnd::FromHandle(m_buddy) : nullptr; }

BOOL CSpinButtonCtrl::SetAccel(int count, const UDACCEL* accel)
{
    // A refused table leaves the former one in use.
    if (count <= 0 || !accel)
        return FALSE;
    m_accel.assign(accel, accel + count);
    return TRUE;
}

int CSpinButtonCtrl::SetBase(int base)
{
    const int old = m_base;
    // Another base is ignored; the return value is the base before the call either way.
    if (base == 10 || base == 16)
        m_base = base;
    return old;
}

BOOL CSpinButtonCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case UDM_SETRANGE:
        // The upper limit in the low word, the lower in the high word.
        SetRange32(static_cast<SHORT>(HIWORD(lParam)), static_cast<SHORT>(LOWORD(lParam)));
        *pResult = 0;
        return TRUE;
    case UDM_GETRANGE:
        *pResult = MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
        return TRUE;
    case UDM_SETPOS: *pResult = SetPos(static_cast<SHORT>(LOWORD(lParam))); return TRUE;
    case UDM_GETPOS: *pResult = static_cast<WORD>(m_position); return TRUE;
    case UDM_SETBUDDY: {
        CWnd* old = GetBuddy();
        m_buddy = reinterpret_cast<HWND>(wParam);
        *pResult = reinterpret_cast<LRESULT>(old ? old->m_hWnd : nullptr);
        return TRUE;
    }
    case UDM_GETBUDDY: *pResult = reinterpret_cast<LRESULT>(IsWindow(m_buddy) ? m_buddy : nullptr); return TRUE;
    case UDM_SETACCEL:
        *pResult = SetAccel(static_cast<int>(wParam), reinterpret_cast<const UDACCEL*>(lParam));
        return TRUE;
    case UDM_SETBASE: *pResult = SetBase(static_cast<int>(wParam)); return TRUE;
    case UDM_GETBASE: *pResult = m_base; return TRUE;
    default: return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
}

void CSpinButtonCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // OnLButtonDown splits the area the same way, so the two must change together. With a height
    // of 21 the middle is 10, and row 10 belongs to the lower arrow.
    const int middle = (client.top + client.bottom) / 2;
    RECT upper{client.left, client.top, client.right, middle};
    RECT lower{client.left, middle, client.right, client.bottom};
    for (auto [rect, up] : {std::pair{upper, true}, std::pair{lower, false}}) {
        const bool sunken = m_held == (up ? 1 : -1);
        dc.FillSolidRect(&rect, kFace);
        dc.DrawEdge(&rect, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        DrawArrow(dc, rect, up, sunken);
    }
}

void CSpinButtonCtrl::Notify(UINT code)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(m_position)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CSpinButtonCtrl::Step(int direction, int increment)
{
    if ((GetStyle() & UDS_SETBUDDYINT) && IsWindow(m_buddy)) {
        // The buddy's number is where the step starts.
        TCHAR text[32] = {};
        GetWindowTextW(m_buddy, text, 32);
        std::string digits;
        // Commas are skipped and the first other character ends the number: "1,250 m" reads as
        // 1250. A minus counts only ahead of the digits.
        for (const TCHAR* p = text; *p; ++p)
            if ((*p >= u'0' && *p <= u'9') || (*p == u'-' && digits.empty()))
                digits += static_cast<char>(*p);
            else if (*p != u',')
                break;
        // Text without a number leaves the stored position as the start.
        if (!digits.empty() && digits != "-")
            m_position = static_cast<int>(std::strtol(digits.c_str(), nullptr, m_base));
    }
    const int low = std::min(m_lower, m_upper), high = std::max(m_lower, m_upper);
    // Up moves toward the upper limit, whichever way the range runs.
    const int sign = (m_upper >= m_lower ? 1 : -1) * direction;
    // The wider type keeps a step near the ends of int from overflowing before the limits are
    // applied.
    long long next = static_cast<long long>(m_position) + static_cast<long long>(sign) * increment;
    if (next > high)
        next = (GetStyle() & UDS_WRAP) ? low : high;
    else if (next < low)
        next = (GetStyle() & UDS_WRAP) ? high : low;
    SetPos(static_cast<int>(next));
    Notify(SB_THUMBPOSITION);
}

void CSpinButtonCtrl::OnLButtonDown(UINT, CPoint point)
{
    RECT client;
    GetClientRect(&client);
    m_held = point.y < (client.top + client.bottom) / 2 ? 1 : -1;
    m_ticks = 0;
    // With the capture, a release outside the button still arrives here and ends the hold.
    SetCapture();
    Invalidate(FALSE);
    Step(m_held, m_accel.empty() ? 1 : static_cast<int>(m_accel.front().nInc));
    // Step sends a message to the parent, and the hold may have ended during it; then no repeat
    // starts.
    if (m_held)
        SetTimer(kRepeatTimer, kRepeatDelay);
}

void CSpinButtonCtrl::OnTimer(UINT_PTR id)
{
    if (id != kRepeatTimer || !m_held)
        return;
    if (m_ticks == 0) {
        // The first tick ends the long delay; the timer is set again with the shorter period.
        KillTimer(kRepeatTimer);
        SetTimer(kRepeatTimer, kRepeatPeriod);
    }
    ++m_ticks;
    // Whole seconds: tick 16 gives (400 + 1600) / 1000 = 2, where the default table goes to 5, and
    // tick 46 gives 5, where it goes to 20. The last entry that matches wins, so entries must be
    // in rising order of nSec.
    const UINT held = (kRepeatDelay + static_cast<UINT>(m_ticks) * kRepeatPeriod) / 1000;
    UINT increment = 1;
    for (const UDACCEL& a : m_accel)
        if (held >= a.nSec)
            increment = a.nInc;
    Step(m_held, static_cast<int>(increment));
}

void CSpinButtonCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!m_held)
        return;
    // Cleared before the calls below, so a late tick finds no held arrow and returns.
    m_held = 0;
    KillTimer(kRepeatTimer);
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate(FALSE);
    Notify(SB_ENDSCROLL);
}
