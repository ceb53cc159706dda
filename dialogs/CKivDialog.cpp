/*
 * Gives a dialog its soft key bar and lays it out for the screen's orientation. OnInitDialog
 * builds the bar once the window exists, and PreTranslateMessage then offers each message to the
 * bar before the normal dialog handling. The constructor and destructor keep g_pCurrentDialog up
 * to date.
 */
#include "dialogs/CKivDialog.h"

#include "platform/base/DebugPrint.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/HandsetScreen.h"

IMPLEMENT_DYNAMIC(CKivDialog, CDialog)

CKivDialog* g_pCurrentDialog = nullptr;

CKivDialog::CKivDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent)
{
    g_pCurrentDialog = this;
    TRACE(u"CKivDialog %x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

CKivDialog::~CKivDialog()
{
    g_pCurrentDialog = nullptr;
    TRACE(u"CKivDialog NULL %x\n", 0u);
}

BOOL CKivDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateSoftKeyBar();
    return TRUE;
}

void CKivDialog::CreateSoftKeyBar()
{
    if (m_wndSoftKeyBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR))
        m_wndSoftKeyBar.InsertMenuBar(kSoftKeyMenuOkCancel, 0xFFFF);
}

BOOL CKivDialog::PreTranslateMessage(MSG* msg)
{
    // The bar may be missing when its creation failed; messages then go straight to the dialog.
    if (m_wndSoftKeyBar.m_hWnd && m_wndSoftKeyBar.TranslateSoftKey(msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

BOOL ApplyOrientationRule(HWND wnd, int* lastOrientation, UINT portraitTemplate, UINT landscapeTemplate)
{
    auto modeNow = [] {
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        return width < height ? 1 : width > height ? -1 : 0;
    };
    const int mode = modeNow();
    // A 480 by 640 screen gives 1 and is skipped once 1 is stored. A square screen gives 0, which
    // also means not laid out yet, so it is laid out again on each call.
    if (*lastOrientation != 0 && *lastOrientation == mode)
        return FALSE;
    RelayoutDialog(wnd, mode == 1 ? portraitTemplate : landscapeTemplate);
    *lastOrientation = modeNow();
    return TRUE;
}

BOOL CKivDialog::ApplyOrientation(UINT portraitTemplate, UINT landscapeTemplate)
{
    return ApplyOrientationRule(m_hWnd, &m_nLastOrientation, portraitTemplate, landscapeTemplate);
}
