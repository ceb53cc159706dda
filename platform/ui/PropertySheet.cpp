/*
 * Runs a sheet of tabbed child dialogs on top of CDialog and a Qt tab bar. Pages are collected
 * first; OnInitDialog then builds the soft key bar and the tabs and activates the start page. A
 * tab click and a call from code both end in SetActivePage, which asks the old page, makes the new
 * page's window if it has none and shows it. Tab numbers and page numbers can differ, so
 * m_tabPages translates between them. The sheet destroys page windows but does not delete the page
 * objects.
 */
#include "platform/ui/PropertySheet.h"

#include <QTabBar>

#include "platform/base/DebugPrint.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
constexpr int kTabHeight = 26;
constexpr UINT kSoftKeysOkCancel = 2011;
}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {}

// A string id that is 0 or fails to load falls back to the caption of the page's dialog template;
// without a template the caption is empty.
CString CPropertyPage::GetCaption() const
{
    CString caption;
    if (m_captionId && caption.LoadString(m_captionId))
        return caption;
    const DialogTemplate* t = FindDialogTemplate(m_nIDHelp);
    return t ? t->caption : CString();
}

BOOL CPropertyPage::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CDialog(0, parent), m_startPage(selectPage)
{
    m_strCaption.LoadString(captionId);
}

// Reads every page that was added, so the page objects must still exist when the sheet is
// destroyed.
CPropertySheet::~CPropertySheet()
{
    // The pages belong to whoever added them; their windows go with the sheet's.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (m_tabs)
        AddTabOf(GetPageCount() - 1);
}

void CPropertySheet::AddTabOf(int pageIndex)
{
    CPropertyPage* page = GetPage(pageIndex);
    if (!m_tabs || !page || page->m_bCancelKeyPage)
        return;
    // Recorded before addTab, because Qt selects the first tab as it is added and the
    // currentChanged handler looks its page up here. With pages 0, 1 and 2, where page 1 is the
    // Cancel key's, m_tabPages is {0, 2} and page 2 has tab 1.
    m_tabPages.push_back(pageIndex);
    m_tabs->addTab(QString::fromUtf16(static_cast<LPCTSTR>(page->GetCaption())));
}

int CPropertySheet::TabOfPage(int pageIndex) const
{
    for (size_t i = 0; i < m_tabPages.size(); ++i)
        if (m_tabPages[i] == pageIndex)
            return static_cast<int>(i);
    return -1;
}

int CPropertySheet::GetTabCount() const { return m_tabs ? m_tabs->count() : 0; }

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CString CPropertySheet::GetTabText(int tabIndex) const
{
    return m_tabs && tabIndex >= 0 && tabIndex < m_tabs->count()
               ? CString(m_tabs->tabText(tabIndex).toStdU16String().c_str())
               : CString();
}

// The space between the tabs and the soft key bar. A client area of 240 by 320 with a bar 30 high
// gives top 26 and bottom 290; when the client is too low for both, bottom stays at 26 and the
// height is 0.
RECT CPropertySheet::PageRect() const
{
    RECT client;
    GetClientRect(&client);
    const int bar = m_wndSoftKeyBar.m_hWnd ? m_wndSoftKeyBar.GetHeight() : 0;
    return RECT{0, kTabHeight, client.right, std::max<LONG>(kTabHeight, client.bottom - bar)};
}

BOOL CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_active = -1;  // each run starts on its start page
    SetWindowText(m_strCaption);
    if (m_wndSoftKeyBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE800))
        m_wndSoftKeyBar.InsertMenuBar(kSoftKeysOkCancel, 0xFFFF);
    m_tabs = new QTabBar(GetWidget());
    m_tabs->setExpanding(false);
    RECT client;
    GetClientRect(&client);
    m_tabs->setGeometry(0, 0, client.right, kTabHeight);
    // Entries left from an earlier run would put the new tabs out of step with their pages.
    m_tabPages.clear();
    for (int i = 0; i < GetPageCount(); ++i)
        AddTabOf(i);
    m_tabs->show();
    if (IsDebugPrintEnabled()) {
        CString tabs;
        for (int i = 0; i < GetTabCount(); ++i)
            tabs += (i ? CString(u" | ") : CString()) + GetTabText(i);
        OutputDebugString(CString(u"property sheet: [") + m_strCaption + u"] tabs: " + tabs + u"\n");
    }
    SetActivePage(static_cast<int>(m_startPage) < GetPageCount() ? static_cast<int>(m_startPage) : 0);
    // Connected last, so that addTab's selection of the first tab does not activate its page ahead
    // of the start page.
    QObject::connect(m_tabs.data(), &QTabBar::currentChanged, m_tabs.data(), [this](int tab) {
        const int index = tab >= 0 && tab < static_cast<int>(m_tabPages.size()) ? m_tabPages[static_cast<size_t>(tab)] : -1;
        if (index != m_active && !SetActivePage(index) && m_tabs) {
            const QSignalBlocker quiet(m_tabs.data());
            m_tabs->setCurrentIndex(TabOfPage(m_active));  // the page did not let go
        }
    });
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* next = GetPage(index);
    if (!next || !m_hWnd)
        return FALSE;
    if (index == m_active)
        return TRUE;
    if (CPropertyPage* current = GetActivePage(); current && current->m_hWnd) {
        // Asked before anything changes, so a refusal leaves the old page shown and active.
        if (!current->OnKillActive())
            return FALSE;
        current->ShowWindow(SW_HIDE);
    }
    m_active = index;
    if (const int tab = TabOfPage(index); m_tabs && tab >= 0 && m_tabs->currentIndex() != tab) {
        const QSignalBlocker quiet(m_tabs.data());
        m_tabs->setCurrentIndex(tab);
    }
    if (!next->m_hWnd) {
        if (!next->CreateChildDialog(this, PageRect()))
            return FALSE;
        next->SendMessage(WM_INITDIALOG, 0, 0);
    }
    if (next->m_hWnd) {
        next->ShowWindow(SW_SHOW);
        next->OnSetActive();
    }
    return TRUE;
}

void CPropertySheet::OnSize(UINT type, int cx, int cy)
{
    if (m_tabs)
        m_tabs->setGeometry(0, 0, cx, kTabHeight);
    const RECT r = PageRect();
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    CDialog::OnSize(type, cx, cy);
}

// Only the active page is asked, since each page left earlier passed OnKillActive on the way out.
void CPropertySheet::OnOK()
{
    if (CPropertyPage* current = GetActivePage(); current && current->m_hWnd && !current->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnOK();
    EndDialog(IDOK);
}

// OnKillActive is not called here, so no page can refuse.
void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnCancel();
    EndDialog(IDCANCEL);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    if (m_wndSoftKeyBar.m_hWnd && m_wndSoftKeyBar.TranslateSoftKey(msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}
