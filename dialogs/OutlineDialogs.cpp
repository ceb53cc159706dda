#include "dialogs/OutlineDialogs.h"

#include <climits>

#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kNumberEdit = 10011, kNumberSpin = 1003;
}  // namespace

CDlgOutlineStartNumber::CDlgOutlineStartNumber(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgOutlineStartNumber::OnInitDialog()
{
    CDialog::OnInitDialog();
    BindSpin(this, kNumberSpin, kNumberEdit, 1, kHighest, m_nStart);
    SetDlgInt(this, kNumberEdit, m_nStart);
    m_bInitialised = true;
    return TRUE;
}

BOOL CDlgOutlineStartNumber::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kNumberEdit && HIWORD(wParam) == EN_CHANGE) {
        // Corrected while typing: above 256 is 256, 0 and below is 1.
        if (m_bInitialised)
            ClampDlgInt(this, kNumberEdit, 1, kHighest);
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgOutlineStartNumber::OnOK()
{
    int start = 0;
    if (!CheckDlgIntRange(this, kNumberEdit, INT_MIN, INT_MAX, &start))
        return;
    m_nStart = start;
    EndDialog(IDOK);
}

void CDlgOutlineStartNumber::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kNumberSpin, kNumberEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}
