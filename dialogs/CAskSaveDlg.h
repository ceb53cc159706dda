#pragma once
// The save prompt of the soft-key handsets: whether a changed document is saved before it is
// closed, with "예", "아니요" and "취소".
#include "dialogs/CKivDialog.h"

class CAskSaveDlg : public CKivDialog {
    DECLARE_DYNAMIC(CAskSaveDlg)

public:
    static constexpr UINT IDD = 863;
    static constexpr UINT kQuestionText = 1699;

    CAskSaveDlg(const CString& question, CWnd* parent = nullptr);

    // No soft keys of its own: the three buttons are the answers.
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_question;
};

// The shell's frame as the save prompt sees it: the program's main window (null without one: the
// message box asks then) and the hiding and showing of its command bar while the prompt asks.
// The shell fills them at start-up; each may be missing.
struct KVSavePromptFrame {
    CWnd* (*mainFrame)() = nullptr;
    void (*showCommandBar)(CWnd* frame, BOOL show) = nullptr;
};
KVSavePromptFrame& SavePromptFrame();

// Asks whether a changed document is saved: IDYES, IDNO or IDCANCEL. The touch-screen handset
// (and a document without the program's main window) asks with the message box; the soft-key
// handset with the save prompt, the frame's command bar hidden meanwhile.
int AskToSaveChanges(const CString& question);
