#pragma once
// The base of the program's dialogs: the handset's two soft keys (menu 2011: OK and Cancel)
// and the process-wide pointer to the dialog most recently made, which a second start of the
// program brings to the front instead of opening a document behind it.
#include "platform/ui/CDialog.h"
#include "platform/ui/CommandBar.h"

class CKivDialog;

// The orientation rule of the dialogs and pages with a portrait and a landscape template, for
// their WM_SIZE handlers: lays the window out again from the template of the screen's
// orientation (landscape for a square screen) unless it was laid out for it already, and keeps
// the orientation in lastOrientation. TRUE when it relaid the window (the default size
// handling is then skipped).
BOOL ApplyOrientationRule(HWND wnd, int* lastOrientation, UINT portraitTemplate, UINT landscapeTemplate);

// The dialog most recently constructed, cleared by the destruction of any of them; never owned.
extern CKivDialog* g_pCurrentDialog;

inline constexpr UINT kSoftKeyMenuOkCancel = 2011;

class CKivDialog : public CDialog {
    DECLARE_DYNAMIC(CKivDialog)

public:
    CKivDialog(UINT templateId, CWnd* parent = nullptr);
    ~CKivDialog() override;

    BOOL OnInitDialog() override;
    void CreateSoftKeyBar();
    BOOL PreTranslateMessage(MSG* msg) override;

    // The orientation rule of the dialogs with a portrait and a landscape template, for their
    // WM_SIZE handlers: lays the dialog out again from the template of the screen's
    // orientation (landscape for a square screen) unless it was laid out for it already.
    // TRUE when it relaid the dialog (the default size handling is then skipped).
    BOOL ApplyOrientation(UINT portraitTemplate, UINT landscapeTemplate);

    CCommandBar m_wndSoftKeyBar;
    int m_nLastOrientation = 0;  // 1 portrait, -1 landscape, 0 square or not laid out yet
};
