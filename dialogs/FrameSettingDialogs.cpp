/*
 * Runs four small dialogs that set a frame's alignment, its size, a curvature and a line width.
 * Each writes the user's choice into its own members as the controls report it, so the caller
 * finds the result there once the dialog has ended. Radio buttons arrive through OnCommand, while
 * lengths arrive through OnNotify, where one helper picks out the notifications of a given numeric
 * edit.
 */
#include "dialogs/FrameSettingDialogs.h"

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogTemplates.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Controls.h"

namespace {
CKivNumEdit* NumEdit(const CWnd* dialog, int id) { return dynamic_cast<CKivNumEdit*>(dialog->GetDlgItem(id)); }

// The value a numeric edit told its dialog, when the notification is one of that edit's.
bool NumEditValue(LPARAM lParam, UINT id, LONG* value)
{
    // The target is written only on a match. Callers hand in their members directly and rely on
    // these staying as they are when the notification belongs to another control.
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK) || block->hdr.idFrom != id)
        return false;
    *value = block->value;
    return true;
}

// Gives an edit its range, unit and starting value, in that order. A null edit is skipped.
void PrepareNumEdit(CKivNumEdit* edit, int minimum, int maximum, int value)
{
    if (!edit)
        return;
    edit->SetMinimum(minimum);
    edit->SetMaximum(maximum);
    edit->SetUnit(g_nDefaultUnit);
    edit->SetValue(value);
}
}  // namespace

// ---- frame align ----

CDlgFrameAlign::CDlgFrameAlign(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgFrameAlign::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    CheckRadioButton(m_hWnd, 10051, 10055, 10051);
    CheckRadioButton(m_hWnd, 10056, 10060, 10056);
    return TRUE;
}

// m_nAlign packs two choices: the first radio group sets one bit in bits 8 to 11, the second one
// bit in bits 0 to 3, and the first button of a group clears its part. Each branch keeps the other
// group's bits. Clicking 10054 gives 1 << 2 moved up by 8, 0x400; clicking 10059 then adds 0x004,
// which makes 0x404.
BOOL CDlgFrameAlign::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == 10051)
            m_nAlign &= 0xFF;
        else if (id >= 10052 && id <= 10055)
            m_nAlign = (m_nAlign & 0xFF) | ((1 << (id - 10052)) << 8);
        else if (id == 10056)
            m_nAlign &= ~0xFF;
        else if (id >= 10057 && id <= 10060)
            m_nAlign = (m_nAlign & ~0xFF) | (1 << (id - 10057));
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgFrameAlign::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}

// ---- frame size ----

CDlgFrameSize::CDlgFrameSize(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgFrameSize::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    CheckRadioButton(m_hWnd, 100, 103, 100);
    CheckRadioButton(m_hWnd, 110, 113, 110);
    PrepareNumEdit(NumEdit(this, 1021), 0, m_nMaxWidth, m_nWidth);
    PrepareNumEdit(NumEdit(this, 1023), 0, m_nMaxHeight, m_nHeight);
    // Both groups start on their first button, rule 0, and a size can be typed only under rule 3.
    for (int id : {1021, 1023})
        if (CWnd* edit = GetDlgItem(id))
            edit->EnableWindow(FALSE);
    return TRUE;
}

BOOL CDlgFrameSize::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && ((id >= 100 && id <= 103) || (id >= 110 && id <= 113))) {
        // One comparison is enough to tell the groups apart, since the test above lets only 100 to
        // 103 and 110 to 113 through. Id 112 sets height rule 2 and disables edit 1023; id 103
        // sets width rule 3 and enables edit 1021.
        const bool width = id <= 103;
        const int rule = id - (width ? 100 : 110);
        (width ? m_nWidthRule : m_nHeightRule) = rule;
        if (CWnd* edit = GetDlgItem(width ? 1021 : 1023))
            edit->EnableWindow(rule == 3);  // only "지정 크기로" takes a size
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgFrameSize::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A notification comes from one edit, so at most one of the two sizes changes.
    if (NumEditValue(lParam, 1021, &m_nWidth) || NumEditValue(lParam, 1023, &m_nHeight))
        return TRUE;
    return CKivDialog::OnNotify(wParam, lParam, result);
}

void CDlgFrameSize::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}

// ---- curvature ----

CDlgCurvature::CDlgCurvature(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgCurvature::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The upper limit is 50 mm in twips, about 2835.
    PrepareNumEdit(NumEdit(this, 1249), 0, MulDiv(50, 14400, 254), m_nCurvature);
    // Set only after the edit is filled. Until then OnNotify swallows its notifications without
    // storing them, so setting up the range cannot alter m_nCurvature.
    m_bInitialised = 1;
    CenterWindow();
    return TRUE;
}

BOOL CDlgCurvature::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LONG value = 0;
    if (NumEditValue(lParam, 1249, &value)) {
        if (m_bInitialised)
            m_nCurvature = value;
        return TRUE;
    }
    return CKivDialog::OnNotify(wParam, lParam, result);
}

void CDlgCurvature::OnOK()
{
    // Reads the edit once more, so the result is what it holds at OK and does not depend on a last
    // notification. Without the edit, the value stored before stands.
    if (CKivNumEdit* edit = NumEdit(this, 1249))
        m_nCurvature = edit->GetValue();
    CDialog::OnOK();
}

void CDlgCurvature::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}

// ---- line width ----

CDlgLineWidth::CDlgLineWidth(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgLineWidth::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    // The bar's window has to exist before a menu can be put into it, so a failure ends the set-up
    // here.
    if (!m_wndSoftKeyBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR))
        return -1;
    m_wndSoftKeyBar.InsertMenuBar(kSoftKeyMenuOkCancel, 0xFFFF);
    return TRUE;
}

BOOL CDlgLineWidth::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (NumEditValue(lParam, 1021, &m_nWidth))
        return TRUE;
    return CKivDialog::OnNotify(wParam, lParam, result);
}

void CDlgLineWidth::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
