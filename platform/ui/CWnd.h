#pragma once
// CWnd: a window of the program over a QWidget. Qt's events arrive as the window messages
// (keys, characters, buttons, focus, size, paint, timers, input method), each through
// WindowProc: OnWndMsg picks the handler (the map's ON_MESSAGE entries first, then the
// virtual On... handlers below); a message nobody takes goes to DefWindowProc. A handler
// that calls Default() hands its message to the default processing, which for a control
// is the control's own behaviour.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/Messages.h"

class CDC;
class CMenu;
class CScrollBar;
class QWidget;
struct CCreateContext;

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;

// InvalidateRect/RedrawWindow flags the program uses.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_UPDATENOW = 0x0100;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The window object of a handle, or null for a handle of no CWnd or a destroyed window.
    static CWnd* FromHandle(HWND wnd);
    static CWnd* FromHandlePermanent(HWND wnd) { return FromHandle(wnd); }
    // The Qt widget behind the window (null before creation).
    QWidget* GetWidget() const;

    // Creation. The class name chooses the widget: "EDIT", "BUTTON", "STATIC", "LISTBOX",
    // "COMBOBOX" make the Qt control of that kind, any other name a plain window.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, CCreateContext* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                          const RECT& rect, CWnd* parent, UINT id, LPVOID param = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();
    // After the window is gone (WM_NCDESTROY); frames and views delete themselves here.
    virtual void PostNcDestroy() {}

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    // WM_COMMAND: routes the id (and a control's notification code) through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Seen before a key or pointer message is dispatched, on the target and each parent in
    // turn; TRUE eats the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Asks every child and the window itself to update its command user interface.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL deep = TRUE);

    // Handlers. Each default hands the message to Default().
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnTimer(UINT_PTR id);
    virtual BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    virtual void OnContextMenu(CWnd* wnd, CPoint point);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);

    // Painting.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    // Paints now when part of the window is invalid.
    void UpdateWindow();
    BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // Geometry (client coordinates are the widget's; the screen is the desktop's).
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;

    // State.
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    BOOL SetForegroundWindow();
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int id);
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void SetFont(class CFont* font, BOOL redraw = TRUE);

    // Timers: WM_TIMER with the id every elapse milliseconds until KillTimer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void (*timerProc)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Scroll bars of a window with WS_HSCROLL or WS_VSCROLL.
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const;
    void ShowScrollBar(int bar, BOOL show = TRUE);

    // The system caret of the window (one for the process, as on the handset).
    void CreateSolidCaret(int width, int height);
    void ShowCaret();
    void HideCaret();
    static void SetCaretPos(POINT point);

    // Attach a handle made elsewhere; Detach gives it up without destroying it.
    BOOL Attach(HWND wnd);
    HWND Detach();

    // Handlers reached through a message-map id routing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // The message WindowProc is handling, or null.
    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }

protected:
    const MSG* m_pCurrentMsg = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Makes the Qt application when there is none yet (headless under QT_QPA_PLATFORM=offscreen
// when no display is set); tests call it before making windows.
void EnsureUiApplication();

// The window procedure of every CWnd: WindowProc of the handle's window object. A procedure
// installed with SetWindowLongPtrW passes messages on to it with CallWindowProcW.
LRESULT AfxWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

// The plain calls on handles.
LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessageW(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(wnd, message, wParam, lParam);
}
BOOL PostMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessageW(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(wnd, message, wParam, lParam);
}
LRESULT CallWindowProcW(WNDPROC proc, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Only GWL_WNDPROC (the procedure), GWL_STYLE and GWL_ID; the old value is returned.
LONG_PTR SetWindowLongPtrW(HWND wnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND wnd, int index);
// The handset's 32-bit call: here it keeps the full pointer width, so a procedure survives.
inline LONG_PTR SetWindowLongW(HWND wnd, int index, LONG_PTR value)
{
    return SetWindowLongPtrW(wnd, index, value);
}
inline LONG_PTR GetWindowLongW(HWND wnd, int index) { return GetWindowLongPtrW(wnd, index); }
BOOL IsWindow(HWND wnd);
BOOL IsWindowEnabled(HWND wnd);
BOOL EnableWindow(HWND wnd, BOOL enable);
BOOL IsWindowVisible(HWND wnd);
BOOL ShowWindow(HWND wnd, int command);
BOOL UpdateWindow(HWND wnd);
BOOL InvalidateRect(HWND wnd, LPCRECT rect, BOOL erase);
BOOL GetClientRect(HWND wnd, LPRECT rect);
BOOL GetWindowRect(HWND wnd, LPRECT rect);
BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetForegroundWindow(HWND wnd);
HWND GetForegroundWindow();
HWND SetFocus(HWND wnd);
HWND GetFocus();
HWND GetParent(HWND wnd);
HWND GetDlgItem(HWND dialog, int id);
HWND SetCapture(HWND wnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL DestroyWindow(HWND wnd);
BOOL SetWindowTextW(HWND wnd, LPCTSTR text);
int GetWindowTextW(HWND wnd, LPTSTR buffer, int size);
BOOL ClientToScreen(HWND wnd, LPPOINT point);
BOOL ScreenToClient(HWND wnd, LPPOINT point);
// The innermost shown window of the program under a screen point, or null.
HWND WindowFromPoint(POINT screenPoint);
// A top-level window of this process by class name (null: any) and title (null: any).
HWND FindWindowW(LPCTSTR className, LPCTSTR windowName);
inline HWND FindWindow(LPCTSTR className, LPCTSTR windowName) { return FindWindowW(className, windowName); }
// The desktop: a window the size of the handset screen (see HandsetScreen.h).
HWND GetDesktopWindow();
// The active top-level window of the program, or null.
HWND GetActiveWindow();
UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, void (*timerProc)(HWND, UINT, UINT_PTR, DWORD));
BOOL KillTimer(HWND wnd, UINT_PTR id);
