/*
 * Asks for a text with hidden characters in a modal dialog and hands it to the caller only on OK.
 * RunPasswordEntry builds the dialog; OnInitDialog fills and masks the controls, OnOK moves the
 * typed text into m_entry, and the caller's copy is taken before the destructor wipes that member.
 */
#include "app/PasswordEntryDialog.h"

#include <QLineEdit>

#include "dialogs/DialogTemplates.h"
#include "docmodel/KVDocPassword.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CPasswordEntryDlg, CKivDialog)

namespace {
void Wipe(CString& text)
{
    std::u16string& s = text.Str();
    // The zeroing comes before clear(), which sets the size to 0 and would leave nothing to
    // overwrite.
    SecureZero(s.data(), s.size() * sizeof(char16_t));
    s.clear();
}
}  // namespace

CPasswordEntryDlg::CPasswordEntryDlg(const CString& caption, const CString& prompt, int maxLength)
    : CKivDialog(IDD, nullptr), m_caption(caption), m_prompt(prompt), m_maxLength(maxLength)
{
    RegisterDialogTemplates();
}

CPasswordEntryDlg::~CPasswordEntryDlg() { Wipe(m_entry); }

void CPasswordEntryDlg::HideEntry()
{
    if (CWnd* entry = GetDlgItem(kEntry))
        if (auto* edit = qobject_cast<QLineEdit*>(entry->GetWidget()))
            edit->setEchoMode(QLineEdit::Password);
}

BOOL CPasswordEntryDlg::OnInitDialog()
{
    CKivDialog::OnInitDialog();
    SetWindowText(m_caption);
    SetDlgItemText(m_hWnd, kPrompt, m_prompt);
    HideEntry();
    if (auto* entry = dynamic_cast<CEdit*>(GetDlgItem(kEntry))) {
        entry->LimitText(m_maxLength);
        entry->SetWindowText(u"");
        entry->SetFocus();
    }
    return TRUE;
}

void CPasswordEntryDlg::OnSize(UINT type, int cx, int cy)
{
    // After a switch of layout the prompt and the masking are set again; other size changes go to
    // the base class.
    if (ApplyOrientation(IDD, kLandscapeTemplate)) {
        SetDlgItemText(m_hWnd, kPrompt, m_prompt);
        HideEntry();
    } else {
        CKivDialog::OnSize(type, cx, cy);
    }
}

void CPasswordEntryDlg::OnOK()
{
    if (CWnd* entry = GetDlgItem(kEntry)) {
        entry->GetWindowText(m_entry);
        // The control holds the typed text no longer than needed.
        entry->SetWindowText(u"");
    }
    // Holds the length bound whatever the control let through: with m_maxLength 12, 15 characters
    // keep the first 12.
    if (m_entry.GetLength() > m_maxLength)
        m_entry = m_entry.Left(m_maxLength);
    EndDialog(IDOK);
}

BOOL RunPasswordEntry(const CString& caption, const CString& prompt, int maxLength, CString& entry)
{
    // Without the program's window there is nobody to ask (a converter or reader run alone).
    if (!AfxGetMainWnd())
        return FALSE;
    CPasswordEntryDlg dialog(caption, prompt, maxLength);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    entry = dialog.Entry();
    return TRUE;
}
