/*
 * Fills five page dialogs from the caller's public members, keeps their controls in step while
 * they are open and writes the results back on OK. OnInitDialog ties the spins to the edits and
 * shows the starting numbers, and OnOK ends with IDOK only when its checks pass; otherwise it
 * returns with the dialog still open. The copy, add and paste dialogs also react to typing,
 * ignoring some or all of the edit changes that their own set-up causes. The helpers at the top
 * work on control ids, which the dialogs share.
 */
#include "dialogs/PageRangeDialogs.h"

#include <climits>

#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
// The ids are shared but their meaning is not: the add dialog keeps the count in kStartEdit and
// the position in kEndEdit, while the paste and go-to dialogs have a single page in kStartEdit.
constexpr UINT kStartEdit = 10011, kEndEdit = 10012, kStartSpin = 1003, kEndSpin = 1004;
constexpr UINT kFirstRadio = 10051, kSecondRadio = 10052, kThirdRadio = 10053, kFourthRadio = 10054;
constexpr UINT kCurrentPageText = 201;
constexpr UINT kWholeDocumentMessage = 20221;  // "문서 내의 모든 쪽을 지울 수는 없습니다."
constexpr UINT kNoSuchPageMessage = 20244;     // "지정한 쪽이 문서 내에 존재하지 않습니다."
constexpr UINT kBadRangeMessage = 20571;       // "범위가 잘못되어 있습니다."

UINT CommandId(WPARAM wParam) { return LOWORD(wParam); }
UINT CommandCode(WPARAM wParam) { return HIWORD(wParam); }

// A spin pressed up past the end pushes the end up; one pressed down below the start pulls the
// start down (each while the new value still lies in the document).
void FollowRangeSpins(CWnd* dialog, const SpinStep& step, UINT startEdit, UINT endEdit, UINT startSpin, UINT endSpin,
                      int first, int last)
{
    int start = 0, end = 0;
    // With 3 to 5 shown in a document of 10 pages, pressing the start spin up to 6 finds the end 5
    // below it and makes the range 6 to 6.
    if (step.spin == startSpin && step.direction > 0 && step.position <= last && ReadDlgInt(dialog, endEdit, &end) &&
        end < step.position)
        SetDlgInt(dialog, endEdit, step.position);
    if (step.spin == endSpin && step.direction < 0 && step.position >= first &&
        ReadDlgInt(dialog, startEdit, &start) && start > step.position)
        SetDlgInt(dialog, startEdit, step.position);
}

// The checked radio of a run of ids as an index from 0; -1 for none.
LONG CheckedIndex(const CWnd* dialog, std::initializer_list<UINT> ids)
{
    // The position in the list becomes the stored value, so callers must list the ids in the order
    // of the m_nRange, m_nSide or m_nPlace numbering.
    LONG index = 0;
    for (UINT id : ids) {
        if (IsChecked(dialog, id))
            return index;
        ++index;
    }
    return -1;
}
}  // namespace

// ---- copy ----

CDlgCopyPage::CDlgCopyPage(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

void CDlgCopyPage::ShowRange(LONG start, LONG end)
{
    // Setting an edit sends EN_CHANGE at once, while the other edit still holds its old number.
    // Going from 1 to 10 to the current page 4 passes through 4 to 10, which OnCommand would take
    // for "some pages"; the flag makes it ignore both changes.
    m_bUpdating = true;
    SetDlgInt(this, kStartEdit, start);
    SetDlgInt(this, kEndEdit, end);
    m_bUpdating = false;
}

BOOL CDlgCopyPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    // The dialog opens on the first radio whatever m_nRange held before; ShowRange then fills in
    // m_nStart and m_nEnd without moving the radio.
    CheckRadioButton(m_hWnd, kFirstRadio, kThirdRadio, kFirstRadio);
    m_nRange = 0;
    BindSpin(this, kStartSpin, kStartEdit, m_nFirstPage, m_nLastPage, m_nStart);
    BindSpin(this, kEndSpin, kEndEdit, m_nFirstPage, m_nLastPage, m_nEnd);
    ShowRange(m_nStart, m_nEnd);
    m_bInitialised = 1;
    return TRUE;
}

BOOL CDlgCopyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = CommandId(wParam), code = CommandCode(wParam);
    // The third radio is not handled here, so choosing it leaves the numbers in the edits as the
    // start of a range to be typed.
    if (code == BN_CLICKED && (id == kFirstRadio || id == kSecondRadio)) {
        if (id == kFirstRadio)
            ShowRange(m_nCurrentPage, m_nCurrentPage);
        else
            ShowRange(m_nFirstPage, m_nLastPage);
        return TRUE;
    }
    if (code == EN_CHANGE && (id == kStartEdit || id == kEndEdit)) {
        if (m_bUpdating)
            return TRUE;
        ClampDlgInt(this, id, m_nFirstPage, m_nLastPage);
        int start = 0, end = 0;
        // In a document of one page the current page and the whole document are the same range, so
        // the numbers cannot tell the radios apart and the user's choice is left alone.
        if (m_bInitialised && m_nFirstPage != m_nLastPage && ReadDlgInt(this, kStartEdit, &start) &&
            ReadDlgInt(this, kEndEdit, &end)) {
            // With pages 1 to 10 and current page 4, 4 to 4 selects the first radio, 1 to 10 the
            // second and 2 to 5 the third. CheckRadioButton sends no BN_CLICKED, so this does not
            // come back as a click that rewrites the edits.
            const UINT radio = start == m_nCurrentPage && end == m_nCurrentPage       ? kFirstRadio
                               : start == m_nFirstPage && end == m_nLastPage ? kSecondRadio
                                                                              : kThirdRadio;
            CheckRadioButton(m_hWnd, kFirstRadio, kThirdRadio, static_cast<int>(radio));
        }
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgCopyPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    SpinStep step;
    // The step is only observed here; the message still goes on to the base class.
    if (ReadSpinStep(this, message, wParam, lParam, &step))
        FollowRangeSpins(this, step, kStartEdit, kEndEdit, kStartSpin, kEndSpin, m_nFirstPage, m_nLastPage);
    return CKivDialog::OnWndMsg(message, wParam, lParam, result);
}

void CDlgCopyPage::OnOK()
{
    int start = 0, end = 0;
    // Both edits must pass before a member is written, so a refused number leaves the earlier
    // range in place.
    if (!CheckDlgIntRange(this, kStartEdit, m_nFirstPage, m_nLastPage, &start) ||
        !CheckDlgIntRange(this, kEndEdit, m_nFirstPage, m_nLastPage, &end))
        return;
    m_nStart = start;
    m_nEnd = end;
    m_nRange = CheckedIndex(this, {kFirstRadio, kSecondRadio, kThirdRadio});
    EndDialog(IDOK);
}

void CDlgCopyPage::OnSize(UINT type, int cx, int cy)
{
    // When ApplyOrientation returns true the spins have to be tied to their edits again, and the
    // base OnSize is skipped. The pairs must match those bound in OnInitDialog.
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kStartSpin, kStartEdit}, {kEndSpin, kEndEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- delete ----

CDlgDeletePage::CDlgDeletePage(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgDeletePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    BindSpin(this, kStartSpin, kStartEdit, m_nFirstPage, m_nLastPage, m_nStart);
    BindSpin(this, kEndSpin, kEndEdit, m_nFirstPage, m_nLastPage, m_nEnd);
    SetDlgInt(this, kStartEdit, m_nStart);
    SetDlgInt(this, kEndEdit, m_nEnd);
    return TRUE;
}

BOOL CDlgDeletePage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    SpinStep step;
    if (ReadSpinStep(this, message, wParam, lParam, &step))
        FollowRangeSpins(this, step, kStartEdit, kEndEdit, kStartSpin, kEndSpin, m_nFirstPage, m_nLastPage);
    return CKivDialog::OnWndMsg(message, wParam, lParam, result);
}

void CDlgDeletePage::OnOK()
{
    int start = 0, end = 0;
    // This check only holds the numbers to 1 to 32767; their relation to the document is tested
    // below, with a message for each case.
    if (!CheckDlgIntRange(this, kStartEdit, 1, 32767, &start) || !CheckDlgIntRange(this, kEndEdit, 1, 32767, &end))
        return;
    // The members are written before the range is judged, so they can hold a refused range while
    // the dialog is open and count only after IDOK.
    m_nStart = start;
    m_nEnd = end;
    UINT message = 0;
    // The order of the tests decides the message. With pages 1 to 5, 1 to 5 is refused as the
    // whole document, 7 to 4 as a missing page although it is also reversed, and 4 to 2 as a bad
    // range. In a document of one page, 1 to 1 is the whole document, so its only page cannot be
    // deleted.
    if (start == m_nFirstPage && end == m_nLastPage)
        message = kWholeDocumentMessage;
    else if (start < m_nFirstPage || start > m_nLastPage || end < m_nFirstPage || end > m_nLastPage)
        message = kNoSuchPageMessage;
    else if (end < start)
        message = kBadRangeMessage;
    if (message) {
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

void CDlgDeletePage::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kStartSpin, kStartEdit}, {kEndSpin, kEndEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- add ----

CDlgAddPage::CDlgAddPage(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgAddPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    BindSpin(this, kStartSpin, kStartEdit, 1, 100, m_nCount);
    BindSpin(this, kEndSpin, kEndEdit, 1, m_nLastPage, m_nPosition);
    SetDlgInt(this, kStartEdit, m_nCount);
    SetDlgInt(this, kEndEdit, m_nPosition);
    // Any m_nSide other than 0 selects the second radio.
    CheckRadioButton(m_hWnd, kFirstRadio, kSecondRadio, m_nSide == 0 ? kFirstRadio : kSecondRadio);
    m_bInitialised = true;
    return TRUE;
}

BOOL CDlgAddPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = CommandId(wParam), code = CommandCode(wParam);
    if (code == EN_CHANGE && id == kStartEdit) {
        // Changes that arrive before OnInitDialog has finished are swallowed without clamping, so
        // the caller's numbers are shown as given.
        if (m_bInitialised)
            ClampDlgInt(this, id, 1, 100);
        return TRUE;
    }
    if (code == EN_CHANGE && id == kEndEdit) {
        if (m_bInitialised)
            ClampDlgInt(this, id, 1, m_nLastPage);
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgAddPage::OnOK()
{
    int count = 0, position = 0;
    // The position is tested against the wide limit 9999 here; m_nLastPage is the limit given to
    // the spin and to the clamp in OnCommand.
    if (!CheckDlgIntRange(this, kStartEdit, 1, 100, &count) || !CheckDlgIntRange(this, kEndEdit, 1, 9999, &position))
        return;
    m_nCount = count;
    m_nPosition = position;
    m_nSide = CheckedIndex(this, {kFirstRadio, kSecondRadio});
    EndDialog(IDOK);
}

void CDlgAddPage::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kStartSpin, kStartEdit}, {kEndSpin, kEndEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- paste ----

CDlgPastePage::CDlgPastePage(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgPastePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    BindSpin(this, kStartSpin, kStartEdit, m_nFirstPage, m_nLastPage, m_nCurrentPage);
    SetDlgInt(this, kStartEdit, m_nCurrentPage);
    // The dialog opens on "after the current page" whatever m_nPlace holds.
    CheckRadioButton(m_hWnd, kFirstRadio, kFourthRadio, kSecondRadio);
    SetDlgInt(this, kCurrentPageText, m_nCurrentPage);
    m_bInitialised = true;
    return TRUE;
}

BOOL CDlgPastePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = CommandId(wParam), code = CommandCode(wParam);
    if (code == EN_CHANGE && id == kStartEdit) {
        // Without this test, filling the edit in OnInitDialog would count as typing a page.
        if (!m_bInitialised)
            return TRUE;
        // The switch of radios below adds 2 to the index that OnOK stores: 0 becomes 2 and 1
        // becomes 3, so the chosen side is kept. The third and fourth radios stay as they are.
        ClampDlgInt(this, id, m_nFirstPage, m_nLastPage);
        // Typing a page means the given page, before or after as chosen for the current one.
        if (IsChecked(this, kFirstRadio))
            CheckRadioButton(m_hWnd, kFirstRadio, kFourthRadio, kThirdRadio);
        else if (IsChecked(this, kSecondRadio))
            CheckRadioButton(m_hWnd, kFirstRadio, kFourthRadio, kFourthRadio);
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgPastePage::OnOK()
{
    int page = 0;
    // The full int range rules out no page number; the document's limits are applied by the clamp
    // in OnCommand.
    if (!CheckDlgIntRange(this, kStartEdit, INT_MIN, INT_MAX, &page))
        return;
    // The number is stored for every choice, but has a meaning only when m_nPlace is 2 or 3.
    m_nPage = page;
    m_nPlace = CheckedIndex(this, {kFirstRadio, kSecondRadio, kThirdRadio, kFourthRadio});
    EndDialog(IDOK);
}

void CDlgPastePage::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kStartSpin, kStartEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- go to ----

CDlgGoToPage::CDlgGoToPage(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgGoToPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    BindSpin(this, kStartSpin, kStartEdit, 1, m_nLastPage, m_nCurrentPage);
    SetDlgInt(this, kStartEdit, m_nCurrentPage);
    return TRUE;
}

void CDlgGoToPage::OnOK()
{
    int page = 0;
    // No page number is refused for its size, so the caller must be ready for an m_nPage outside
    // the document.
    if (!CheckDlgIntRange(this, kStartEdit, INT_MIN, INT_MAX, &page))
        return;
    m_nPage = page;
    EndDialog(IDOK);
}

void CDlgGoToPage::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kStartSpin, kStartEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}
