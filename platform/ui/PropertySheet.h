#pragma once
// Property sheets: a dialog of tabbed pages, each page a dialog made from its own template as a
// child of the sheet. A page is made when its tab is first chosen (its OnInitDialog then runs);
// leaving a page asks OnKillActive (which exchanges its data), entering one calls OnSetActive.
// OK (a soft key, or Enter) ends the sheet with IDOK once the active page lets go; Cancel ends
// it with IDCANCEL. The two soft keys are the sheet's; a page shows only its controls. A page
// that stands for the Cancel soft key is one of the sheet's pages but has no tab.
#include <vector>

#include <QPointer>
#include <QTabBar>

#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CommandBar.h"

class CPropertySheet;

inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
inline constexpr DWORD PSH_HASHELP = 0x0200;
inline constexpr DWORD PSP_HASHELP = 0x0020;

struct PROPSHEETHEADER {
    DWORD dwFlags = PSH_HASHELP;
};
struct PROPSHEETPAGE {
    DWORD dwFlags = PSP_HASHELP;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)

public:
    // The caption comes from the template unless a string id is given.
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    virtual BOOL OnSetActive() { return TRUE; }
    // Default: the data exchange out of the controls.
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    // The sheet's OK and Cancel reach each page that was made; nothing closes here.
    void OnOK() override {}
    void OnCancel() override {}
    // Enter and Esc belong to the sheet.
    BOOL PreTranslateMessage(MSG* msg) override;

    CString GetCaption() const;
    CPropertySheet* GetSheet() const { return m_pSheet; }

    PROPSHEETPAGE m_psp;

protected:
    // The page is the sheet's Cancel soft key, not a tab: it counts among the pages, and
    // activating it (SetActivePage) does what it does, but no tab shows it.
    bool m_bCancelKeyPage = false;

private:
    friend class CPropertySheet;
    UINT m_captionId;
    CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)

public:
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    // Leaves the active page (when it lets go) and shows the page of the index.
    BOOL SetActivePage(int index);
    // The tabs: one per page except the Cancel soft key's page.
    int GetTabCount() const;
    CString GetTabText(int tabIndex) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;

    PROPSHEETHEADER m_psh;
    CString m_strCaption;
    CCommandBar m_wndSoftKeyBar;

private:
    RECT PageRect() const;
    void AddTabOf(int pageIndex);
    int TabOfPage(int pageIndex) const;

    std::vector<CPropertyPage*> m_pages;
    std::vector<int> m_tabPages;  // the page of each tab
    int m_active = -1;
    UINT m_startPage;
    QPointer<QTabBar> m_tabs;  // goes with the sheet's window
};
