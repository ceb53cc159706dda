/*
 * Runs four small number dialogs. In each, OnInitDialog puts the public members the opener has set
 * into the controls, and OnOK reads the controls back into those members before the dialog closes.
 * While a dialog is open, the paragraph and letter spacing clamp the number at every change, the
 * width ratios are checked only at OK, and the line spacing records whether the user touched
 * anything. On a turn of the screen OnSize tries the other template first and, where a dialog has
 * spins, ties them to their edits again.
 */
#include "dialogs/SpacingDialogs.h"

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "docmodel/MessageBoxes.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kParaSpacingEdit = 111, kParaSpacingSpin = 115;
constexpr UINT kLetterEdit = 109, kLetterSpin = 113;
constexpr UINT kRatio1Edit = 201, kRatio1Spin = 1003, kRatio2Edit = 203, kRatio2Spin = 1004;
constexpr UINT kRatioText = 207;
}  // namespace

// ---- paragraph spacing ----

CDlgParaSpacing::CDlgParaSpacing(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgParaSpacing::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    // The limits 0 and 50 are repeated in OnCommand's clamp, so the two must change together.
    BindSpin(this, kParaSpacingSpin, kParaSpacingEdit, 0, 50, m_nSpacing);
    SetDlgItemInt(m_hWnd, kParaSpacingEdit, static_cast<UINT>(m_nSpacing), TRUE);
    // Set last: filling the edit above sends EN_CHANGE, and OnCommand must not clamp while the
    // dialog is still being set up.
    m_bInitialised = true;
    return TRUE;
}

BOOL CDlgParaSpacing::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kParaSpacingEdit && HIWORD(wParam) == EN_CHANGE) {
        if (m_bInitialised)
            ClampDlgInt(this, kParaSpacingEdit, 0, 50);
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgParaSpacing::PreTranslateMessage(MSG* msg)
{
    // The helper's result is not used, so the message goes on to the base whatever the spin did
    // with it.
    TranslateSpinEditKey(this, msg, {{kParaSpacingEdit, kParaSpacingSpin}});
    return CDialog::PreTranslateMessage(msg);
}

void CDlgParaSpacing::OnOK()
{
    int value = 0;  // an unreadable spacing reads as 0
    ReadDlgInt(this, kParaSpacingEdit, &value);
    m_nSpacing = value;
    CDialog::OnOK();
}

void CDlgParaSpacing::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kParaSpacingSpin, kParaSpacingEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- line spacing ----

CDlgLineSpacing::CDlgLineSpacing(CWnd* parent) : CKivDialog(IDD, parent)
{
    RegisterDialogTemplates();
    // Gives every attribute a defined value before the opener fills in the ones it knows.
    m_change.att.SetDefault();
}

// A clear kLineSpacing bit in the mask is how the opener says that the selected paragraphs differ.
BOOL CDlgLineSpacing::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    m_spacing.Init(this, m_change);
    if (!(m_change.mask & para_mask::kLineSpacing)) {
        // Paragraphs of different spacing: the first kind and nothing shown.
        m_bOpenedMixed = true;
        if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(LineSpacingControls::kKindList)))
            list->SetCurSel(0);
        if (CKivNumEdit* edit = GetNumEdit(this, LineSpacingControls::kValueEdit)) {
            edit->ShowUnitLabel(TRUE);
            edit->SetMaximum(5000);
            edit->SetUnit(kUnitPoint);
            edit->SetValue(0);
        }
    }
    // Notifications sent during the filling above must not count as a choice. They would set
    // m_bTouched, and OK over mixed paragraphs would then write the 0 shown in the edit.
    m_bInitialised = true;
    return TRUE;
}

BOOL CDlgLineSpacing::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == LineSpacingControls::kKindList && HIWORD(wParam) == CBN_SELCHANGE) {
        if (m_bInitialised) {
            m_spacing.OnKindChanged(this, m_change);
            m_bTouched = true;
        }
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgLineSpacing::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMHDR*>(lParam);
    // Any notification from the value edit counts as a choice, whatever its code. It also sets the
    // mask bit, which is clear when the dialog opened mixed.
    if (block && block->idFrom == LineSpacingControls::kValueEdit) {
        if (m_bInitialised) {
            m_change.mask |= para_mask::kLineSpacing;
            m_bTouched = true;
        }
        return TRUE;
    }
    return CKivDialog::OnNotify(wParam, lParam, result);
}

void CDlgLineSpacing::OnOK()
{
    // Over paragraphs of different spacing, OK without a choice leaves the change as it came,
    // so that the opener finds nothing to apply instead of setting every paragraph's value to 0.
    if (!m_bOpenedMixed || m_bTouched) {
        // The value is kept as a SHORT, so anything above 32767 would not survive the cast.
        m_change.att.lineSpacing = static_cast<SHORT>(m_spacing.ReadValue(this));
        const int kind = m_spacing.SelectedListKind(this);
        // A kind outside 0 to 2 leaves the kind in the attributes as it was; only the value is
        // replaced.
        if (kind >= 0 && kind <= 2)
            SetSpacingKind(m_change.att, kind);
    }
    CDialog::OnOK();
}

void CDlgLineSpacing::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}

// ---- letter spacing ----

CDlgCharSpacing::CDlgCharSpacing(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgCharSpacing::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    BindSpin(this, kLetterSpin, kLetterEdit, -50, 100, m_nSpacing);
    // The cast and the TRUE belong together: -5 becomes 4294967291 as a UINT, and the signed flag
    // makes it show as -5 again.
    SetDlgItemInt(m_hWnd, kLetterEdit, static_cast<UINT>(m_nSpacing), TRUE);
    m_bInitialised = true;
    return TRUE;
}

BOOL CDlgCharSpacing::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kLetterEdit && HIWORD(wParam) == EN_CHANGE) {
        if (m_bInitialised)
            ClampDlgInt(this, kLetterEdit, -50, 100);
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgCharSpacing::PreTranslateMessage(MSG* msg)
{
    TranslateSpinEditKey(this, msg, {{kLetterEdit, kLetterSpin}});
    return CDialog::PreTranslateMessage(msg);
}

void CDlgCharSpacing::OnOK()
{
    // As with the paragraph spacing, a number that cannot be read is stored as 0 and the dialog
    // still closes.
    int value = 0;
    ReadDlgInt(this, kLetterEdit, &value);
    m_nSpacing = value;
    CDialog::OnOK();
}

void CDlgCharSpacing::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kLetterSpin, kLetterEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- user width ratios ----

CDlgCharWidth::CDlgCharWidth(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgCharWidth::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    // The spins get their range but no starting value; the ratios reach the edits through
    // DoDataExchange.
    BindSpin(this, kRatio1Spin, kRatio1Edit, 25, 250);
    BindSpin(this, kRatio2Spin, kRatio2Edit, 25, 250);
    CreateSoftKeyBar();
    return m_wndSoftKeyBar.m_hWnd ? TRUE : -1;
}

// Works only from the members to the edits. The way back is left to OnOK, which can refuse a
// number and keep the dialog open.
void CDlgCharWidth::DoDataExchange(BOOL saveAndValidate)
{
    if (!saveAndValidate) {
        SetDlgItemInt(m_hWnd, kRatio1Edit, static_cast<UINT>(m_nRatio1), TRUE);
        SetDlgItemInt(m_hWnd, kRatio2Edit, static_cast<UINT>(m_nRatio2), TRUE);
    }
}

BOOL CDlgCharWidth::PreTranslateMessage(MSG* msg)
{
    TranslateSpinEditKey(this, msg, {{kRatio1Edit, kRatio1Spin}, {kRatio2Edit, kRatio2Spin}});
    return CKivDialog::PreTranslateMessage(msg);
}

// The range is tested here and not at each change because the minimum has two digits: a clamp
// while typing would turn the first digit of 120 into 25.
void CDlgCharWidth::OnOK()
{
    int a = 0, b = 0;
    if (!ReadDlgInt(this, kRatio1Edit, &a) || !ReadDlgInt(this, kRatio2Edit, &b)) {
        // The integer exchange's own refusal; the dialog stays open.
        MessageBoxText(u"정수를 입력하십시오.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nRatio1 = a;
    m_nRatio2 = b;
    // Both ends are allowed: 25 and 250 pass, 24 and 251 are refused. The message is the text of a
    // control in the dialog itself, so the wording follows the template.
    if (m_nRatio1 < 25 || m_nRatio1 > 250 || m_nRatio2 < 25 || m_nRatio2 > 250) {
        CString text;
        if (CWnd* note = GetDlgItem(kRatioText))
            note->GetWindowText(text);
        MessageBoxText(text, MB_OK);
        return;
    }
    CDialog::OnOK();
}

void CDlgCharWidth::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kRatio1Spin, kRatio1Edit}, {kRatio2Spin, kRatio2Edit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}
