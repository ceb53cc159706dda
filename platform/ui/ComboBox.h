#pragma once
// The combo box control over a QComboBox: a drop-down list (CBS_DROPDOWNLIST) or a drop-down
// with an edit field (CBS_DROPDOWN), items with a text and a pointer-sized datum, the CB_
// messages the program sends, and the notifications a choice raises (WM_COMMAND with
// CBN_SELCHANGE and CBN_SELENDOK when the user picks an item, CBN_EDITCHANGE when the user
// changes the text of the edit field, CBN_KILLFOCUS when the control loses the focus). A derived class sees each notification first (OnReflectedNotify) and may
// keep it from the parent.
#include "platform/ui/CWnd.h"

inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_SETEXTENDEDUI = 0x0155;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
inline constexpr int CB_ERR = -1;

inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_SELENDOK = 9;

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int AddString(LPCTSTR text);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    void ResetContent();
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    int SetDroppedWidth(UINT width);
    int GetDroppedWidth() const;
    int SetExtendedUI(BOOL extended = TRUE);
    BOOL LimitText(int characters);
    // The item highlighted in the dropped list (the list's own current item), CB_ERR for none.
    int GetListCurSel() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A notification of this control before its parent hears it; TRUE keeps it from the parent.
    virtual BOOL OnReflectedNotify(UINT) { return FALSE; }

private:
    int m_droppedWidth = 0;
    BOOL m_extendedUI = FALSE;
};
