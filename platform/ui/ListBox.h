#pragma once
// The list box control over a QListWidget: a single-selection list of texts in the order they
// were added, the LB_ messages the program sends, and, with LBS_NOTIFY, the selection change a
// user makes reaching the parent as WM_COMMAND with LBN_SELCHANGE.
#include "platform/ui/CWnd.h"

inline constexpr DWORD LBS_NOTIFY = 0x0001;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr int LB_ERR = -1;
inline constexpr UINT LBN_SELCHANGE = 1;

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
    void GetText(int index, CString& text) const;
    void ResetContent() { SendMessage(LB_RESETCONTENT, 0, 0); }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
