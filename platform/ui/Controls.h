#pragma once
// The standard controls the dialogs are made of, over Qt widgets: the edit (a QLineEdit), the
// push button (a QGroupBox for BS_GROUPBOX, a QCheckBox or QRadioButton for the check and radio
// styles) and the static text (a QLabel). Their own Qt behaviour is their default processing: a handler of the
// derived class sees each key and click first and calls Default() to let the control act.
// Changes reach the parent as WM_COMMAND notifications (EN_CHANGE, BN_CLICKED).
#include "platform/ui/CWnd.h"

inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_GETINPUTMODE = 221;
inline constexpr UINT EM_SETINPUTMODE = 222;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr int NM_CLICK = -2;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;
inline constexpr DWORD SS_CENTER = 0x0001;

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void LimitText(int characters);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A notification of this edit before its parent hears it; TRUE keeps it from the parent.
    virtual BOOL OnReflectedNotify(UINT) { return FALSE; }

private:
    int m_inputMode = 1;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Radio buttons: BST_CHECKED or BST_UNCHECKED.
    int GetCheck() const;
    void SetCheck(int check);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A check box's click follows its style as it is at the click: an automatic box toggles, an
// automatic three-state box cycles unchecked, checked, indeterminate; the others leave the state
// to their dialog.
// Check boxes and radio buttons of a dialog by id: the radio button of first..last to check
// (the others are cleared), a check box's state, whether a button is checked, the checked one
// of a range (0 for none). An automatic radio button
// checks itself and clears the others of its group (the buttons from one with WS_GROUP up to
// the next control that starts a group or is no radio button) when it is clicked.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
int GetCheckedRadioButton(HWND dialog, int first, int last);

// A control's text as a decimal number (an optional "-" when signed, then digits; surrounding
// blanks allowed); translated tells whether it read. SetDlgItemInt writes one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text);

// The platform's beep; the tests count them.
BOOL MessageBeep(UINT type);
int GetMessageBeepCount();
