/*
 * Asks for a document name and builds the full path from the selected folder, the name and the
 * selected extension. OnInitDialog fills the two lists and, alongside, m_folders and m_types,
 * which hold the text behind each entry. OnOK runs its checks in order, and each refusal returns
 * without EndDialog, so the dialog stays open for another try; m_filePath is set only after the
 * last check.
 */
#include "app/FileSaveDialog.h"

#include "app/UserDocumentsFolder.h"
#include "dialogs/DialogTemplates.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CFileSaveDlg, CKivDialog)

namespace {
constexpr UINT kIdBadName = 20077;
constexpr UINT kIdReadOnlyTarget = 21536;
constexpr UINT kIdReplaceQuestion = 21511;
constexpr UINT kIdAppTitle = 57344;
constexpr LPARAM kTextInputMode = 1;

int Ask(CWnd* owner, const CString& text, UINT flags)
{
    CString caption;
    caption.LoadString(kIdAppTitle);
    return MessageBoxW(owner->m_hWnd, text, caption, flags);
}

int AskById(CWnd* owner, UINT id, UINT flags)
{
    CString text;
    text.LoadString(id);
    return Ask(owner, text, flags);
}

// The path as the user knows it (the host's form) for the questions of the dialog.
CString ShownPath(const CString& path)
{
    // When no host form comes back, the handset path is shown instead.
    const std::string host = HostPathFromHandset(path);
    return host.empty() ? path : CString::FromUtf8(host);
}
}  // namespace

CFileSaveDlg::CFileSaveDlg(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CFileSaveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_wndSoftKeyBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndSoftKeyBar.InsertMenuBar(kSoftKeyMenu, 0xFFFF))
        return -1;
    // Entries here and in the combo boxes must be added in the same order, since the selected
    // index picks from the vector. The folder needs its trailing separator, because OnOK appends
    // the name directly.
    m_folders = {GetUserDocumentsFolder()};
    m_types = {CString(u".mlv")};
    if (auto* folders = dynamic_cast<CComboBox*>(GetDlgItem(kFolderList))) {
        folders->ResetContent();
        folders->AddString(u"내 문서");
        folders->SetCurSel(0);
    }
    if (auto* types = dynamic_cast<CComboBox*>(GetDlgItem(kTypeList))) {
        types->ResetContent();
        types->AddString(u"채별 Orbita(*.mlv)");
        types->SetCurSel(0);
    }
    if (CWnd* edit = GetDlgItem(kNameEdit)) {
        edit->SendMessage(EM_SETINPUTMODE, 0, kTextInputMode);
        edit->SetWindowText(m_fileName);
        edit->SetFocus();
    }
    SelectWholeName();
    return TRUE;
}

void CFileSaveDlg::DoDataExchange(BOOL saveAndValidate)
{
    CWnd* edit = GetDlgItem(kNameEdit);
    if (!edit)
        return;
    if (saveAndValidate)
        edit->GetWindowText(m_fileName);
    else
        edit->SetWindowText(m_fileName);
}

void CFileSaveDlg::SelectWholeName()
{
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kNameEdit))) {
        // 0 and -1 select the whole text, so typing replaces the proposed name.
        edit->SetSel(0, -1);
        edit->SendMessage(EM_SCROLLCARET, 0, 0);
    }
}

void CFileSaveDlg::OnShowWindow(BOOL show, UINT status)
{
    CKivDialog::OnShowWindow(show, status);
    if (show)
        SelectWholeName();
}

CString CFileSaveDlg::SelectedData(UINT listId, const std::vector<CString>& data) const
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(listId));
    const int index = list ? list->GetCurSel() : -1;
    // A missing list, no selection (-1) or an index past the data gives an empty string.
    return index >= 0 && index < static_cast<int>(data.size()) ? data[static_cast<size_t>(index)] : CString();
}

void CFileSaveDlg::OnOK()
{
    CString name;
    if (CWnd* edit = GetDlgItem(kNameEdit))
        edit->GetWindowText(name);
    // Trimmed before the test, so a name of blanks alone counts as empty.
    name.Trim();
    // A name that could reach out of the documents folder is as wrong as an empty one.
    if (!IsPlainFileName(name)) {
        AskById(this, kIdBadName, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_fileName = name;
    const CString path = SelectedData(kFolderList, m_folders) + name + SelectedData(kTypeList, m_types);
    // A link is refused before the replace question can come up.
    if (IsSymbolicLink(path)) {
        AskById(this, kIdBadName, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const DWORD attributes = GetFileAttributes(path);
    // Attributes come back only when something exists at the path; a new name goes straight on to
    // the folder step.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            AskById(this, kIdBadName, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            AskById(this, kIdReadOnlyTarget, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        CString question;
        question.LoadString(kIdReplaceQuestion);
        if (Ask(this, ShownPath(path) + question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // Left until the name has passed and the question is answered, so a refused name does not
    // reach it.
    if (!EnsureUserDocumentsFolder()) {
        AskById(this, kIdBadName, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_filePath = path;
    EndDialog(IDOK);
}
