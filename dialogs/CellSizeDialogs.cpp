/*
 * Runs two small dialogs over the width and height of cells. In the first, a value committed in
 * either number edit arrives as a notification, is limited and stored, and checks the box of its
 * direction; OK then reads the boxes and limits both sizes once more. The second only carries two
 * check box states between fields and controls. Both build a soft key bar during initialisation
 * and swap templates when the orientation changes.
 */
#include "dialogs/CellSizeDialogs.h"

#include <algorithm>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogTemplates.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Controls.h"

namespace {
constexpr int kNumbersInputMode = 2;

bool CreateOkCancelBar(CWnd* dialog, CCommandBar& bar)
{
    if (!bar.Create(dialog, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR))
        return false;
    bar.InsertMenuBar(kSoftKeyMenuOkCancel, 0xFFFF);
    return true;
}
}  // namespace

// ---- cell size ----

CDlgCellSize::CDlgCellSize(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgCellSize::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!CreateOkCancelBar(this, m_wndSoftKeyBar))
        return -1;
    struct Side {
        UINT id;
        LONG minimum, maximum, value;
    };
    for (const Side& side : {Side{1021, m_nMinWidth, m_nMaxWidth, m_nWidth}, Side{1023, m_nMinHeight, m_nMaxHeight, m_nHeight}}) {
        auto* edit = dynamic_cast<CKivNumEdit*>(GetDlgItem(static_cast<int>(side.id)));
        // A missing edit is passed over; its size keeps the opener's value, which OnOK still
        // limits.
        if (!edit)
            continue;
        edit->SendMessage(EM_SETINPUTMODE, 0, kNumbersInputMode);
        edit->SetMinimum(side.minimum);
        edit->SetMaximum(side.maximum);
        edit->SetUnit(g_nDefaultUnit);
        edit->SetValue(side.value);
    }
    // Set only once both edits are filled. Until then OnNotify swallows their notifications, so
    // filling cannot check a box as typing does.
    m_bInitialised = 1;
    return TRUE;
}

// With limits 200 to 5000, 0 becomes 200 and 9000 becomes 5000, but 100 is stored as it is; OnOK
// later raises it to 200.
void CDlgCellSize::TakeSize(UINT edit, UINT box, LONG value, LONG minimum, LONG maximum, LONG* size)
{
    *size = value < 1 ? minimum : std::min(value, maximum);
    if (*size != value)
        if (auto* numEdit = dynamic_cast<CKivNumEdit*>(GetDlgItem(static_cast<int>(edit))))
            numEdit->SetValue(*size);
    CheckDlgButton(m_hWnd, static_cast<int>(box), BST_CHECKED);
}

BOOL CDlgCellSize::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only the header is read until code and id match, as other notifications carry a different
    // structure.
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (block && block->hdr.code == static_cast<UINT>(NM_CLICK) && (block->hdr.idFrom == 1021 || block->hdr.idFrom == 1023)) {
        if (m_bInitialised) {
            if (block->hdr.idFrom == 1021)
                TakeSize(1021, 10071, block->value, m_nMinWidth, m_nMaxWidth, &m_nWidth);
            else
                TakeSize(1023, 10072, block->value, m_nMinHeight, m_nMaxHeight, &m_nHeight);
        }
        return TRUE;
    }
    return CKivDialog::OnNotify(wParam, lParam, result);
}

void CDlgCellSize::OnOK()
{
    m_bWidth = IsDlgButtonChecked(m_hWnd, 10071) == BST_CHECKED;
    m_bHeight = IsDlgButtonChecked(m_hWnd, 10072) == BST_CHECKED;
    // std::clamp needs a maximum no smaller than the minimum; with a minimum of 300 and a maximum
    // of 0 the inner max makes the result 300.
    m_nWidth = std::clamp(m_nWidth, m_nMinWidth, std::max(m_nMinWidth, m_nMaxWidth));
    m_nHeight = std::clamp(m_nHeight, m_nMinHeight, std::max(m_nMinHeight, m_nMaxHeight));
    CDialog::OnOK();
}

void CDlgCellSize::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(kPortraitTemplate, IDD))
        CKivDialog::OnSize(type, cx, cy);
}

// ---- cell size adjust ----

CDlgCellSizeAdjust::CDlgCellSizeAdjust(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgCellSizeAdjust::OnInitDialog()
{
    CDialog::OnInitDialog();
    return CreateOkCancelBar(this, m_wndCommandBar) ? TRUE : -1;
}

void CDlgCellSizeAdjust::DoDataExchange(BOOL saveAndValidate)
{
    if (saveAndValidate) {
        m_bWidth = IsDlgButtonChecked(m_hWnd, 1012) == BST_CHECKED;
        m_bHeight = IsDlgButtonChecked(m_hWnd, 1013) == BST_CHECKED;
    } else {
        CheckDlgButton(m_hWnd, 1012, m_bWidth ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, 1013, m_bHeight ? BST_CHECKED : BST_UNCHECKED);
    }
}

BOOL CDlgCellSizeAdjust::PreTranslateMessage(MSG* msg)
{
    // The bar may not exist yet when messages arrive; once it does, it sees them before the base
    // class.
    if (m_wndCommandBar.m_hWnd && m_wndCommandBar.TranslateSoftKey(msg))
        return TRUE;
    return CKivDialog::PreTranslateMessage(msg);
}

void CDlgCellSizeAdjust::OnSize(UINT type, int cx, int cy)
{
    // Here IDD is the portrait template, the reverse of CDlgCellSize.
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
