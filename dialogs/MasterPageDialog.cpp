/*
 * Collects a page range, the sides it covers and two master numbers, and checks them before
 * closing with OK. The page limits, current page and parity fields must be set first, since
 * ReadPages and OnInitDialog start from them. OnCommand then keeps the radio buttons, range edits
 * and side boxes in step, and m_bUpdating marks the dialog's own writes so that they aren't taken
 * for typing. OnOK reads the controls again and fills the result fields.
 */
#include "dialogs/MasterPageDialog.h"

#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kKindText = 201;
constexpr UINT kCurrentRadio = 10051, kAllRadio = 10052, kSomeRadio = 10053;
constexpr UINT kStartEdit = 10011, kEndEdit = 10012, kLeftMasterEdit = 10013, kRightMasterEdit = 10014;
constexpr UINT kStartSpin = 1003, kEndSpin = 1004, kLeftMasterSpin = 1005, kRightMasterSpin = 1006;
constexpr UINT kLeftBox = 1012, kRightBox = 1013;
constexpr UINT kTwoSidedText = 21649;     // "양면 문서"
constexpr UINT kNoSuchPageMessage = 20244;  // "지정한 쪽이 문서 내에 존재하지 않습니다."
}  // namespace

CDlgMasterPage::CDlgMasterPage(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

// m_nCurrentPage must be set before this call: page 5 is looked up at index 4. Without such a page
// m_nCurrentMaster keeps the value it had; without a master array the count becomes 0.
void CDlgMasterPage::ReadPages(const KVPageArray* bodyPages, const KVPageArray* masterPages)
{
    m_nMasterCount = masterPages ? masterPages->GetSize() : 0;
    const KVPage* current = bodyPages && m_nCurrentPage >= 1 ? bodyPages->GetAt(m_nCurrentPage - 1) : nullptr;
    if (current)
        m_nCurrentMaster = current->m_masterNumber;
}

// True when the page's oddness agrees with the start side. With m_nStartSide 1, page 3 is left and
// page 4 right; with 0, page 4 is left. In a one-sided document the answer is false for every
// page.
bool CDlgMasterPage::IsLeftHandPage(int page) const
{
    return m_bTwoSided && ((page % 2 == 1) == (m_nStartSide == 1));
}

void CDlgMasterPage::ShowRange(LONG start, LONG end)
{
    // SetDlgInt raises EN_CHANGE for each edit; without the flag OnCommand would take the new
    // numbers for typing and move the radio button to kSomeRadio.
    m_bUpdating = 1;
    SetDlgInt(this, kStartEdit, start);
    SetDlgInt(this, kEndEdit, end);
    m_bUpdating = 0;
}

// kLeftMasterEdit is left out because it also serves one-sided documents, so it stays usable for
// every range.
void CDlgMasterPage::EnableSides(BOOL enable)
{
    for (UINT id : {kLeftBox, kRightBox, kRightMasterEdit, kRightMasterSpin})
        EnableDlgItem(this, id, enable);
}

BOOL CDlgMasterPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckRadioButton(m_hWnd, kCurrentRadio, kSomeRadio, kCurrentRadio);
    m_nRange = 0;
    for (auto [spin, edit] : {std::pair{kLeftMasterSpin, kLeftMasterEdit}, std::pair{kRightMasterSpin, kRightMasterEdit}}) {
        BindSpin(this, spin, edit, 1, m_nMasterCount, m_nCurrentMaster);
        SetDlgInt(this, edit, m_nCurrentMaster);
    }
    BindSpin(this, kStartSpin, kStartEdit, m_nFirstPage, m_nLastPage, m_nCurrentPage);
    BindSpin(this, kEndSpin, kEndEdit, m_nFirstPage, m_nLastPage, m_nCurrentPage);
    ShowRange(m_nCurrentPage, m_nCurrentPage);
    if (m_bTwoSided)
        SetDlgItemText(m_hWnd, kKindText, LoadDialogString(kTwoSidedText));
    EnableSides(FALSE);
    m_bInitialised = 1;
    m_bUpdating = 0;
    return TRUE;
}

BOOL CDlgMasterPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == kCurrentRadio || id == kAllRadio || id == kSomeRadio)) {
        if (id == kCurrentRadio) {
            ShowRange(m_nCurrentPage, m_nCurrentPage);
            if (m_bTwoSided)
                EnableSides(FALSE);
        } else if (id == kAllRadio) {
            ShowRange(m_nFirstPage, m_nLastPage);
            if (m_bTwoSided) {
                EnableSides(TRUE);
                SetChecked(this, kLeftBox, TRUE);
                SetChecked(this, kRightBox, TRUE);
            }
        } else if (m_bTwoSided) {
            EnableSides(TRUE);
            const bool left = IsLeftHandPage(m_nCurrentPage);
            SetChecked(this, kLeftBox, left);
            SetChecked(this, kRightBox, !left);
        }
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kLeftBox || id == kRightBox)) {
        // One side at least stays chosen.
        if (!IsChecked(this, kLeftBox) && !IsChecked(this, kRightBox))
            SetChecked(this, id, TRUE);
        return TRUE;
    }
    if (code == EN_CHANGE && (id == kStartEdit || id == kEndEdit)) {
        int start = 0, end = 0;
        // An unreadable number stops the test early, so m_nStart, m_nEnd and the radio button
        // change only when both ends can be read and one is new.
        if (m_bInitialised && !m_bUpdating && ReadDlgInt(this, kStartEdit, &start) && ReadDlgInt(this, kEndEdit, &end) &&
            (start != m_nStart || end != m_nEnd)) {
            m_nStart = start;
            m_nEnd = end;
            CheckRadioButton(m_hWnd, kCurrentRadio, kSomeRadio, kSomeRadio);
        }
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgMasterPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The two ends push each other along: with 3 to 3 shown, stepping the start up to 4 raises the
    // end to 4 as well. Positions outside the document push nothing, and the message goes on to
    // the base class either way.
    SpinStep step;
    if (ReadSpinStep(this, message, wParam, lParam, &step)) {
        int start = 0, end = 0;
        if (step.spin == kStartSpin && step.direction > 0 && step.position <= m_nLastPage &&
            ReadDlgInt(this, kEndEdit, &end) && end < step.position)
            SetDlgInt(this, kEndEdit, step.position);
        if (step.spin == kEndSpin && step.direction < 0 && step.position >= m_nFirstPage &&
            ReadDlgInt(this, kStartEdit, &start) && start > step.position)
            SetDlgInt(this, kStartEdit, step.position);
    }
    return CKivDialog::OnWndMsg(message, wParam, lParam, result);
}

void CDlgMasterPage::OnOK()
{
    // All four numbers must pass before any result is stored here; a refusal leaves the dialog
    // open. The right master is checked even while its edit is disabled. With 3 masters, 0 to 3
    // pass and 4 is refused.
    int start = 0, end = 0, left = 0, right = 0;
    const bool read = ReadDlgInt(this, kStartEdit, &start) && ReadDlgInt(this, kEndEdit, &end) &&
                      ReadDlgInt(this, kLeftMasterEdit, &left) && ReadDlgInt(this, kRightMasterEdit, &right);
    auto within = [](int v, int low, int high) { return v >= low && v <= high; };
    // The range may run backwards; the command orders it.
    if (!read || !within(start, m_nFirstPage, m_nLastPage) || !within(end, m_nFirstPage, m_nLastPage) ||
        !within(left, 0, m_nMasterCount) || !within(right, 0, m_nMasterCount)) {
        AfxMessageBox(kNoSuchPageMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nStart = start;
    m_nEnd = end;
    m_nLeftMaster = left;
    m_nRightMaster = right;
    m_bLeft = IsChecked(this, kLeftBox);
    m_bRight = IsChecked(this, kRightBox);
    m_nRange = IsChecked(this, kCurrentRadio) ? 0 : IsChecked(this, kAllRadio) ? 1 : IsChecked(this, kSomeRadio) ? 2 : -1;
    EndDialog(IDOK);
}

void CDlgMasterPage::OnSize(UINT type, int cx, int cy)
{
    // After a template switch the spin pairings and the two-sided text have to be set again.
    if (ApplyOrientation(IDD, kLandscapeTemplate)) {
        RebindSpins(this, {{kStartSpin, kStartEdit}, {kEndSpin, kEndEdit}, {kLeftMasterSpin, kLeftMasterEdit},
                           {kRightMasterSpin, kRightMasterEdit}});
        if (m_bTwoSided && m_bInitialised)
            SetDlgItemText(m_hWnd, kKindText, LoadDialogString(kTwoSidedText));
    } else {
        CKivDialog::OnSize(type, cx, cy);
    }
}
