#include "platform/ui/PropertySheet.h"

#include <QTabBar>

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
        m_tabs->addTab(QString::fromUtf16(static_cast<LPCTSTR>(page->GetCaption())));
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CString CPropertySheet::GetTabText(int index) const
{
    return m_tabs && index >= 0 && index < m_tabs->count() ? CString(m_tabs->tabText(index).toStdU16String().c_str())
                                                           : CString();
}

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
    for (CPropertyPage* page : m_pages)
        m_tabs->addTab(QString::fromUtf16(static_cast<LPCTSTR>(page->GetCaption())));
    m_tabs->show();
    SetActivePage(static_cast<int>(m_startPage) < GetPageCount() ? static_cast<int>(m_startPage) : 0);
    QObject::connect(m_tabs.data(), &QTabBar::currentChanged, m_tabs.data(), [this](int index) {
        if (index != m_active && !SetActivePage(index) && m_tabs)
            m_tabs->setCurrentIndex(m_active);  // the page did not let go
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
        if (!current->OnKillActive())
            return FALSE;
        current->ShowWindow(SW_HIDE);
    }
    m_active = index;
    if (m_tabs && m_tabs->currentIndex() != index) {
        const QSignalBlocker quiet(m_tabs.data());
        m_tabs->setCurrentIndex(index);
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

void CPropertySheet::OnOK()
{
    if (CPropertyPage* current = GetActivePage(); current && current->m_hWnd && !current->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnOK();
    EndDialog(IDOK);
}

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
