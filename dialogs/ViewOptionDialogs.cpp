/*
 * Runs three modal option dialogs for their commands. Each Run function copies the caller's values
 * into a dialog object and writes back only when DoModal gives IDOK, so a cancel leaves them
 * untouched. In between, OnInitDialog moves the members into the controls. The grid dialog then
 * takes spacing and colour from notifications while it is open, whereas the page count and the
 * zoom are read from their edit in OnOK.
 */
#include "dialogs/ViewOptionDialogs.h"

#include <algorithm>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kShowBox = 101, kSnapBox = 102, kSpacingEdit = 1021, kColorPicker = 1264, kDotsRadio = 1265,
               kLinesRadio = 1266;
constexpr UINT kCountEdit = 10011, kCountSpin = 1003;
constexpr int kNumbersInputMode = 2;
}  // namespace

// ---- grid ----

CDlgGrid::CDlgGrid(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

void CDlgGrid::DoDataExchange(BOOL saveAndValidate)
{
    if (saveAndValidate) {
        m_bShow = IsChecked(this, kShowBox);
        m_bSnap = IsChecked(this, kSnapBox);
    } else {
        SetChecked(this, kShowBox, m_bShow);
        SetChecked(this, kSnapBox, m_bSnap);
    }
}

BOOL CDlgGrid::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CKivNumEdit* spacing = GetNumEdit(this, kSpacingEdit)) {
        spacing->SetMinimum(0);
        // The spacing is held in twips, so the limit of 15 mm becomes 15 * 14400 / 254, rounded to
        // 850. The minimum of 0 is looser than what is kept, since OnOK raises small values.
        spacing->SetMaximum(MulDiv(15, 14400, 254));
        spacing->SetUnit(g_nDefaultUnit);
        spacing->SetValue(m_nSpacing);
    }
    if (CKivPickButton* color = GetPickButton(this, kColorPicker))
        color->SetValue(static_cast<LONG>(m_crColor));
    CheckRadioButton(m_hWnd, kDotsRadio, kLinesRadio, m_nShape == 0 ? kDotsRadio : kLinesRadio);
    m_bInitialised = TRUE;
    return TRUE;
}

BOOL CDlgGrid::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (block && block->hdr.code == static_cast<UINT>(NM_CLICK)) {
        if (block->hdr.idFrom == kSpacingEdit) {
            // A value reported while OnInitDialog is still setting up the edit is swallowed, so
            // applying the limits cannot replace the caller's spacing before SetValue uses it.
            if (m_bInitialised)
                m_nSpacing = block->value;
            return TRUE;
        }
        if (block->hdr.idFrom == kColorPicker) {
            m_crColor = static_cast<COLORREF>(block->value);
            return TRUE;
        }
    }
    return CKivDialog::OnNotify(wParam, lParam, result);
}

void CDlgGrid::OnOK()
{
    m_nShape = IsChecked(this, kDotsRadio) ? 0 : 1;
    // An entry of 0 becomes 57 twips here, which RunGridDialog turns back into 1 mm.
    if (m_nSpacing < kMinimumSpacing)
        m_nSpacing = kMinimumSpacing;
    CDialog::OnOK();
}

void CDlgGrid::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}

BOOL RunGridDialog(CWnd* parent, GridViewOptions* options)
{
    CDlgGrid dialog(parent);
    dialog.m_bShow = options->show;
    dialog.m_bSnap = options->snap;
    dialog.m_nSpacing = MulDiv(options->spacingMillimetres, 14400, 254);
    dialog.m_crColor = options->color;
    dialog.m_nShape = options->shape;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    options->show = dialog.m_bShow;
    options->snap = dialog.m_bSnap;
    // Both conversions round to the nearest, so whole millimetres survive the trip: 5 mm goes in
    // as 283 twips, and 283 * 254 / 14400 = 4.99 comes back as 5.
    options->spacingMillimetres = MulDiv(dialog.m_nSpacing, 254, 14400);
    options->color = dialog.m_crColor;
    options->shape = dialog.m_nShape;
    return TRUE;
}

// ---- several pages ----

CDlgMultiPageView::CDlgMultiPageView(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgMultiPageView::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    BindSpin(this, kCountSpin, kCountEdit, 1, 15, m_nPages);
    SetDlgInt(this, kCountEdit, m_nPages);
    return TRUE;
}

void CDlgMultiPageView::OnOK()
{
    int count = 0;
    // A refused entry returns before EndDialog, so the dialog stays open and m_nPages keeps its
    // old value.
    if (!CheckDlgIntRange(this, kCountEdit, 1, 15, &count))
        return;
    m_nPages = count;
    EndDialog(IDOK);
}

void CDlgMultiPageView::OnSize(UINT type, int cx, int cy)
{
    // When ApplyOrientation takes the change, the spin has to be paired with its edit again and
    // the base handler is skipped. The grid dialog binds no spin and so has no such step.
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kCountSpin, kCountEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

BOOL RunMultiPageViewDialog(CWnd* parent, int* pagesPerRow)
{
    CDlgMultiPageView dialog(parent);
    dialog.m_nPages = std::max(*pagesPerRow, 2);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    *pagesPerRow = dialog.m_nPages;
    return TRUE;
}

// ---- zoom ----

CDlgZoom::CDlgZoom(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgZoom::OnInitDialog()
{
    CKivDialog::OnInitDialog();
    CenterWindow();
    BindSpin(this, kCountSpin, kCountEdit, 10, 400, m_nZoom);
    SetDlgInt(this, kCountEdit, m_nZoom);
    if (CWnd* edit = GetDlgItem(static_cast<int>(kCountEdit)))
        edit->SendMessage(EM_SETINPUTMODE, 0, kNumbersInputMode);
    return TRUE;
}

BOOL CDlgZoom::PreTranslateMessage(MSG* msg)
{
    // Up and Down step the zoom as a press on the spin's arrows would; the keys go on as usual.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
        (msg->wParam == static_cast<WPARAM>(VK_UP) || msg->wParam == static_cast<WPARAM>(VK_DOWN)))
        if (CWnd* spin = GetDlgItem(static_cast<int>(kCountSpin))) {
            RECT r;
            spin->GetClientRect(&r);
            const bool up = msg->wParam == static_cast<WPARAM>(VK_UP);
            const bool down = msg->message == WM_KEYDOWN;
            // A client rectangle's right and bottom lie just outside it, hence the 2 taken off: in
            // a 16 by 24 spin, Up presses at (1, 1) and Down at (14, 22).
            const POINT at = up ? POINT{r.left + 1, r.top + 1} : POINT{r.right - 2, r.bottom - 2};
            // A held key repeats WM_KEYDOWN. While the spin reports a held arrow no further press
            // is sent, so one press lasts until WM_KEYUP sends the release.
            if (!(down && dynamic_cast<CSpinButtonCtrl*>(spin) && dynamic_cast<CSpinButtonCtrl*>(spin)->GetHeldArrow() != 0))
                spin->SendMessage(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                                  MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        }
    return CKivDialog::PreTranslateMessage(msg);
}

void CDlgZoom::OnOK()
{
    int zoom = 0;
    if (!CheckDlgIntRange(this, kCountEdit, 10, 400, &zoom))
        return;
    m_nZoom = static_cast<WORD>(zoom);
    EndDialog(IDOK);
}

void CDlgZoom::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kCountSpin, kCountEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

BOOL RunZoomDialog(CWnd* parent, int* zoom)
{
    CDlgZoom dialog(parent);
    // The clamp must come before the narrowing, as a bare cast would wrap 70000 to 4464. It only
    // fits the type; OnOK enforces 10 to 400.
    dialog.m_nZoom = static_cast<WORD>(std::clamp(*zoom, 0, 0xFFFF));
    if (dialog.DoModal() != IDOK)
        return FALSE;
    *zoom = dialog.m_nZoom;
    return TRUE;
}
