#pragma once
// The command bar: the handset's menu bar with its two soft keys, shown as a bar along the
// bottom of its window with one button per soft key. Each top-level entry of the menu bar's
// menu is one soft key (left, then right) labelled with its text; pressing it (a click, or the
// soft-key keys F1 and F2) sends its command (a popup's: the id the resource gives it) to the
// bar's parent as WM_COMMAND.
#include <vector>

#include "platform/ui/CWnd.h"
#include "platform/ui/Menu.h"

class QPushButton;

inline constexpr DWORD CBRS_TOP = 0x2000;
inline constexpr DWORD CBRS_SIZE_FIXED = 0x0004;

inline constexpr UINT TB_GETBUTTONINFOW = WM_USER + 63;
inline constexpr UINT TB_SETBUTTONINFOW = WM_USER + 64;
inline constexpr UINT TB_GETBUTTONINFO = TB_GETBUTTONINFOW;
inline constexpr UINT TB_SETBUTTONINFO = TB_SETBUTTONINFOW;
inline constexpr DWORD TBIF_IMAGE = 0x0001;
inline constexpr DWORD TBIF_TEXT = 0x0002;
inline constexpr DWORD TBIF_STATE = 0x0004;
inline constexpr DWORD TBIF_COMMAND = 0x0020;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;

// TB_SETBUTTONINFO's record; the button is named by its command in wParam.
struct TBBUTTONINFO {
    UINT cbSize = sizeof(TBBUTTONINFO);
    DWORD dwMask = 0;
    int idCommand = 0;
    int iImage = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    WORD cx = 0;
    DWORD_PTR lParam = 0;
    LPTSTR pszText = nullptr;
    int cchText = 0;
};

class CCommandBar : public CWnd {
    DECLARE_DYNAMIC(CCommandBar)

public:
    CCommandBar() = default;
    ~CCommandBar() override;

    BOOL Create(CWnd* parent, DWORD style = 0x50002800, UINT id = 0xE800);
    // Builds the soft keys from the menu resource (button: where; 0xFFFF appends).
    BOOL InsertMenuBar(UINT menuId, WORD button = 0xFFFF);
    // The bar's standard buttons: nothing on the handset but success.
    BOOL AddAdornments(DWORD flags = 0);
    DWORD GetBarStyle() const { return m_barStyle; }
    void SetBarStyle(DWORD style) { m_barStyle = style; }
    // The menu the soft keys came from (its popups are what they open).
    CMenu* GetMenu() { return m_menu.m_hMenu ? &m_menu : nullptr; }

    int GetHeight() const { return m_height; }
    // A bar sized to nothing counts as hidden: its parent gives its room to the view.
    bool IsShown() const;
    void PlaceAt(const RECT& rect);

    int GetSoftKeyCount() const { return static_cast<int>(m_keys.size()); }
    UINT GetSoftKeyCommand(int index) const;
    CString GetSoftKeyText(int index) const;
    bool IsSoftKeyEnabled(int index) const;
    // As a click on the soft key.
    void PressSoftKey(int index);

    // Runs the update handlers of the soft keys' commands through the target.
    void UpdateSoftKeys(CCmdTarget* target);
    // F1 and F2 (the soft-key keys) press the soft keys; TRUE when the message was one.
    BOOL TranslateSoftKey(const MSG* msg);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    struct SoftKey {
        UINT command;
        CString text;
        QPushButton* button;
    };
    void LayOutKeys();
    int FindKey(UINT command) const;

    CMenu m_menu;
    std::vector<SoftKey> m_keys;
    DWORD m_barStyle = 0;
    int m_height = 32;
    bool m_shown = true;
};
