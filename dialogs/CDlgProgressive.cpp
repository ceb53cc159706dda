/*
 * Shows a progress box that leaves the focus with the program's window. The constructor registers
 * the bar's control class, which must happen before Create builds the dialog from its template.
 * SetProgress then updates the text and the bar, and DestroyWindow reactivates the window that
 * Create remembered.
 */
#include "dialogs/CDlgProgressive.h"

#include <algorithm>

#include <QApplication>
#include <QProgressBar>

#include "dialogs/DialogTemplates.h"
#include "dialogs/HostedWidget.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Controls.h"

IMPLEMENT_DYNAMIC(CDlgProgressive, CKivDialog)

namespace {
void RegisterProgressBarClass()
{
    // The static initialiser runs once, so further dialogs do not register the class again.
    static const bool done = [] {
        RegisterControlClass(u"kivprogress", []() -> CWnd* { return new CProgressBar; }, u"kivprogress");
        return true;
    }();
    (void)done;
}
}  // namespace

int CProgressBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The Qt bar must exist before SetRange, which does nothing without it.
    m_bar = FillWithWidget<QProgressBar>(*this);
    if (!m_bar)
        return -1;
    m_bar->setTextVisible(false);
    SetRange(0, 100);
    return 0;
}

void CProgressBar::SetRange(int low, int high)
{
    if (m_bar)
        m_bar->setRange(low, high);
}

// Keeps the position as given and clamps only what the bar shows: 150 in a range of 0 to 100 shows
// 100, while GetPos returns 150. QProgressBar ignores a value outside its range, so without the
// clamp the bar would stay where it was.
void CProgressBar::SetPos(int pos)
{
    m_pos = pos;
    if (m_bar)
        m_bar->setValue(std::clamp(pos, m_bar->minimum(), m_bar->maximum()));
}

int CProgressBar::GetPos() const { return m_pos; }

CDlgProgressive::CDlgProgressive(CWnd* parent) : CKivDialog(IDD, parent)
{
    RegisterProgressBarClass();
    RegisterDialogTemplates();
}

BOOL CDlgProgressive::Create()
{
    if (!AfxGetMainWnd())
        return FALSE;
    // Read before the box exists, so that it cannot be the box itself.
    m_previousActive = QApplication::activeWindow();
    return CKivDialog::Create(IDD, nullptr);
}

BOOL CDlgProgressive::DestroyWindow()
{
    const BOOL destroyed = CKivDialog::DestroyWindow();
    // The window that was active before the box is active again, with its focus.
    if (m_previousActive)
        m_previousActive->activateWindow();
    return destroyed;
}

BOOL CDlgProgressive::OnInitDialog()
{
    // No soft keys: the box only reports, and never takes the focus from the program's window.
    CDialog::OnInitDialog();
    if (QWidget* window = GetWidget()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    CenterWindow();
    if (auto* bar = dynamic_cast<CProgressBar*>(GetDlgItem(kBar))) {
        bar->SetRange(0, 100);
        bar->SetPos(0);
    }
    return TRUE;
}

void CDlgProgressive::SetProgress(const CString& text, int position)
{
    m_text = text;
    m_pos = position;
    // Without a window only the members are updated.
    if (!m_hWnd)
        return;
    SetDlgItemText(m_hWnd, kText, m_text);
    if (auto* bar = dynamic_cast<CProgressBar*>(GetDlgItem(kBar)))
        bar->SetPos(m_pos);
}
