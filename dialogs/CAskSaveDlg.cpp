/*
 * Gets a yes, no or cancel answer before a changed document closes: AskToSaveChanges picks the
 * message box or CAskSaveDlg, and around the dialog it hides the frame's command bar through the
 * SavePromptFrame hooks.
 */
#include "dialogs/CAskSaveDlg.h"

#include "dialogs/DialogTemplates.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CAskSaveDlg, CKivDialog)

CAskSaveDlg::CAskSaveDlg(const CString& question, CWnd* parent) : CKivDialog(IDD, parent), m_question(question)
{
    RegisterDialogTemplates();
}

BOOL CAskSaveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(m_hWnd, kQuestionText, m_question);
    g_pCurrentDialog = this;
    return TRUE;
}

// Yes and no end the dialog with their own ids, which AskToSaveChanges reads from DoModal; other
// commands go on to CKivDialog.
BOOL CAskSaveDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == 0 && (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO)) {
        EndDialog(LOWORD(wParam));
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

KVSavePromptFrame& SavePromptFrame()
{
    static KVSavePromptFrame frame;
    return frame;
}

int AskToSaveChanges(const CString& question)
{
    const KVSavePromptFrame& hooks = SavePromptFrame();
    CWnd* frame = hooks.mainFrame ? hooks.mainFrame() : nullptr;
    // The prompt is a window of the program's screen; without it the box asks.
    if (GetHandsetScreen().edition == HandsetEdition::Touch || !frame)
        return AfxMessageBox(question, MB_YESNOCANCEL);
    if (hooks.showCommandBar)
        hooks.showCommandBar(frame, FALSE);
    CAskSaveDlg dialog(question, frame);
    const INT_PTR answer = dialog.DoModal();
    // The frame's window may be gone once the modal loop ends, so its handle is tested before the
    // bar returns.
    if (frame->m_hWnd && hooks.showCommandBar)
        hooks.showCommandBar(frame, TRUE);
    // Whatever is not a clear yes or no counts as cancel.
    return answer == IDYES || answer == IDNO ? static_cast<int>(answer) : IDCANCEL;
}
