/*
 * Collects the user's choices for making a table, inserting or deleting rows and columns,
 * splitting cells and setting cell margins. The work on the table is not done here: OnOK leaves
 * the choices in members, and for the new table and insert/delete dialogs also in statics that the
 * next opening starts from. OnInitDialog must fill limits before values and raise its ready flag
 * last, because filling a control sends the same notifications as the user's typing. OnSize may
 * swap the template when the screen turns, after which spins are tied to their edits again.
 */
#include "dialogs/TableDialogs.h"

#include <algorithm>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowDC.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorQueries.h"
#include "tables/TablePainting.h"

namespace {
constexpr int kNumbersInputMode = 2;
// The new table dialog.
constexpr UINT kRowsEdit = 1329, kRowsSpin = 240, kColumnsEdit = 1328, kColumnsSpin = 239;
constexpr UINT kWidthRule = 11394, kWidthEdit = 1021, kHeightRule = 11395, kHeightEdit = 1023;
constexpr UINT kAsCharacter = 1011, kAsObject = 11445, kPreview = 11642;
// Insert/delete.
constexpr UINT kRowsRadio = 10051, kColumnsRadio = 10052, kFirstRadio = 10053, kSecondRadio = 10054;
constexpr UINT kCountEdit = 10011, kCountSpin = 1003, kCountLabel = 203, kDirectionGroup = 10201,
               kPositionGroup = 10202;
// Split.
constexpr UINT kSplitColumns = 10011, kSplitColumnsSpin = 10031, kSplitRows = 10012, kSplitRowsSpin = 10032,
               kMergeBox = 1012;

// False means that the bar got no window; the OnInitDialog methods that call this then return -1
// instead of TRUE.
bool CreateOkCancelBar(CKivDialog* dialog)
{
    dialog->CreateSoftKeyBar();
    return dialog->m_wndSoftKeyBar.m_hWnd != nullptr;
}

void SetNumbersInput(CWnd* dialog, std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
        if (CWnd* edit = dialog->GetDlgItem(static_cast<int>(id)))
            edit->SendMessage(EM_SETINPUTMODE, 0, kNumbersInputMode);
}

void Enable(CWnd* dialog, UINT id, BOOL enable)
{
    if (CWnd* control = dialog->GetDlgItem(static_cast<int>(id)))
        control->EnableWindow(enable);
}

// The library's range check of a number exchange: its message, and the dialog stays open.
bool CheckRange(CWnd* dialog, UINT id, int low, int high, LONG* value)
{
    int v = 0;
    // The number is compared only if it could be read. The caller's variable is written only on
    // success, so with limits 1 and 10 an entry of 0, 11 or plain text leaves it unchanged.
    if (!ReadDlgInt(dialog, id, &v) || v < low || v > high) {
        CString text;
        text.Format(u"%d에서 %d 사이의 정수를 입력하십시오.", low, high);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* edit = dialog->GetDlgItem(static_cast<int>(id)))
            edit->SetFocus();
        return false;
    }
    *value = v;
    return true;
}

// CB_ERR (-1) stands both for a missing combo box and for one with nothing selected, so callers
// comparing with a row index need no extra test.
int ComboSelection(const CWnd* dialog, UINT id)
{
    auto* combo = dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(id)));
    return combo ? combo->GetCurSel() : CB_ERR;
}
}  // namespace

// ---- new table ----

LONG CDlgNewTable::s_nLastRows = 4;
// The counts offered at the next opening, 4 rows by 5 columns at first. Only an accepted OK
// changes them; Cancel does not.
LONG CDlgNewTable::s_nLastColumns = 5;

// Draws the grid from the counts now in the parent's edits, so the picture follows the typing
// before anything is stored.
void CTableGridPreview::OnPaint()
{
    // Constructed before any return, since it is what validates the window; without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    // The whole area is painted because OnCountEdited invalidates without erasing; otherwise lines
    // of the former grid would stay visible.
    dc.FillSolidRect(&r, 0xFFFFFF);
    auto* dialog = dynamic_cast<CDlgNewTable*>(GetParent());
    if (!dialog)
        return;
    // A tenth of the size is left free on each side: a control 200 wide gets a grid from 20 to
    // 180.
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    DrawBorderPreview(&dc, dialog->PreviewRows(), dialog->PreviewColumns(), r.left + w / 10, r.top + h / 10,
                      r.right - w / 10, r.bottom - h / 10);
}

CDlgNewTable::CDlgNewTable(CKivDoc* document, CWnd* parent) : CKivDialog(IDD, parent), m_pDocument(document)
{
    RegisterDialogTemplates();
}

void CDlgNewTable::ReadDocumentState()
{
    // The settings' new-table option places every new table as an object.
    const KVAppEnv* settings = GetAppEnv();
    // Only ever switches the option on, so an opener that has set it already keeps it.
    if (settings && settings->newTableOptionA != 0)
        m_bObjectOption = TRUE;
    if (!m_pDocument)
        return;
    KVCaret* caret = m_pDocument->GetCaret();
    m_nCaretMode = caret ? caret->m_mode : 0;
    KVPage* page = nullptr;
    // Only caret modes 1 and 2 allow a table that stands as a character. OnInitDialog repeats this
    // test, and the two must agree.
    const bool asObject = m_bObjectOption || (m_nCaretMode != 1 && m_nCaretMode != 2);
    if (!asObject && caret)
        page = caret->GetPage();
    // Serves both the object case, which skips the caret's page, and a caret that has no page.
    if (!page && m_pDocument->m_kivOp)
        page = m_pDocument->m_kivOp->GetCurPage(FALSE);
    // The paper size becomes the maximum of the width and height edits. Without a page the members
    // keep the values they had.
    if (page && page->m_paper) {
        m_nPaperWidth = page->m_paper->m_width;
        m_nPaperHeight = page->m_paper->m_height;
    }
    if (caret && caret->GetFrame())
        m_nCaretFrameWidth = caret->GetFrame()->GetWidth();
    // This happens on opening, so cell mode is over even if the user then cancels.
    m_pDocument->m_tableEditor.EndCellMode(nullptr);
}

// An unreadable edit, for example one just emptied, falls back to the stored count; a typed 25 is
// drawn as 10.
int CDlgNewTable::PreviewRows() const
{
    int v = 0;
    return ReadDlgInt(this, kRowsEdit, &v) ? std::clamp(v, 1, 10) : static_cast<int>(m_nRows);
}

int CDlgNewTable::PreviewColumns() const
{
    int v = 0;
    return ReadDlgInt(this, kColumnsEdit, &v) ? std::clamp(v, 1, 10) : static_cast<int>(m_nColumns);
}

BOOL CDlgNewTable::OnInitDialog()
{
    // Keeps the EN_CHANGE messages caused by the filling below away from OnCountEdited until all
    // controls are ready.
    m_bFilling = true;
    CDialog::OnInitDialog();
    AddComboStrings(this, kWidthRule, {22085, 22086, 22087});
    AddComboStrings(this, kHeightRule, {22088, 22089});
    SetNumbersInput(this, {kRowsEdit, kColumnsEdit, kWidthEdit, kHeightEdit});
    // Must come before the limits and the placement below, which use the paper size, caret mode
    // and object option it finds.
    ReadDocumentState();
    SetDlgItemInt(m_hWnd, kRowsEdit, static_cast<UINT>(s_nLastRows), TRUE);
    SetDlgItemInt(m_hWnd, kColumnsEdit, static_cast<UINT>(s_nLastColumns), TRUE);
    const bool asObject = m_bObjectOption || (m_nCaretMode != 1 && m_nCaretMode != 2);
    BindSpin(this, kRowsSpin, kRowsEdit, 1, m_nMaxRows);
    BindSpin(this, kColumnsSpin, kColumnsEdit, 1, m_nMaxColumns);
    // 14400 / 254 is about 56.7, so the smallest size is 57 after rounding.
    const LONG minimum = MulDiv(1, 14400, 254);
    for (auto [id, maximum] : {std::pair{kWidthEdit, m_nPaperWidth}, std::pair{kHeightEdit, m_nPaperHeight}})
        if (CKivNumEdit* edit = GetNumEdit(this, id)) {
            edit->SetMinimum(minimum);
            edit->SetMaximum(maximum);
            edit->SetUnit(g_nDefaultUnit);
        }
    if (asObject) {
        // The range holds one button and the id to check is 0, so this only clears the
        // as-character button.
        CheckRadioButton(m_hWnd, kAsCharacter, kAsCharacter, 0);
        CheckDlgButton(m_hWnd, kAsObject, BST_CHECKED);
        // Mode 0, which also stands for a missing caret, leaves the object placement as the only
        // choice.
        if (m_nCaretMode == 0)
            Enable(this, kAsCharacter, FALSE);
        m_nPlacement = 1;
    } else {
        // A table in the text starts at the width of the frame that holds the caret, and the size
        // edits stay locked until a rule that needs them is chosen.
        m_nWidth = m_nCaretFrameWidth;
        Enable(this, kWidthEdit, FALSE);
        Enable(this, kHeightEdit, FALSE);
        CheckDlgButton(m_hWnd, kAsCharacter, BST_CHECKED);
        CheckDlgButton(m_hWnd, kAsObject, BST_UNCHECKED);
        m_nPlacement = 0;
    }
    // The first rule has to be selected before UpdateSizeControls, which reads the selection to
    // decide on the edits.
    for (UINT id : {kWidthRule, kHeightRule})
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id))))
            combo->SetCurSel(0);
    // The values go in after the minimum, maximum and unit set above.
    if (CKivNumEdit* edit = GetNumEdit(this, kWidthEdit))
        edit->SetValue(m_nWidth);
    if (CKivNumEdit* edit = GetNumEdit(this, kHeightEdit))
        edit->SetValue(m_nHeight);
    UpdateSizeControls();
    m_bFilling = false;
    return CreateOkCancelBar(this) ? TRUE : -1;
}

// The size rules apply only to a table standing as a character. Its width can be typed under the
// third rule (index 2) and its height under the second (index 1); for an object all four controls
// are off.
void CDlgNewTable::UpdateSizeControls()
{
    const BOOL asCharacter = IsDlgButtonChecked(m_hWnd, kAsCharacter) == BST_CHECKED;
    Enable(this, kWidthRule, asCharacter);
    Enable(this, kHeightRule, asCharacter);
    Enable(this, kWidthEdit, asCharacter && ComboSelection(this, kWidthRule) == 2);
    Enable(this, kHeightEdit, asCharacter && ComboSelection(this, kHeightRule) == 1);
}

// Writing the corrected number sends EN_CHANGE and leads back here once more: 12 becomes 10, and
// the second pass finds 10 in range and stops. Text that cannot be read is left alone, so the user
// can empty the edit and type anew.
void CDlgNewTable::OnCountEdited(UINT id)
{
    int v = 0;
    if (ReadDlgInt(this, id, &v) && (v < 1 || v > 10))
        SetDlgItemInt(m_hWnd, static_cast<int>(id), static_cast<UINT>(v < 1 ? 1 : 10), TRUE);
    if (CWnd* preview = GetDlgItem(kPreview))
        preview->Invalidate(FALSE);
}

BOOL CDlgNewTable::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kRowsEdit || id == kColumnsEdit) && code == EN_CHANGE) {
        if (!m_bFilling)
            OnCountEdited(id);
        return TRUE;
    }
    if ((id == kAsCharacter || id == kAsObject) && code == BN_CLICKED) {
        UpdateSizeControls();
        return TRUE;
    }
    if (id == kWidthRule && code == CBN_SELCHANGE) {
        Enable(this, kWidthEdit, ComboSelection(this, kWidthRule) == 2);
        return TRUE;
    }
    if (id == kHeightRule && code == CBN_SELCHANGE) {
        Enable(this, kHeightEdit, ComboSelection(this, kHeightRule) == 1);
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgNewTable::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The cast is made before the sender is known, so only the common header may be read until the
    // code and id match; value belongs to the size edits' own notification.
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (block && block->hdr.code == static_cast<UINT>(NM_CLICK) && block->hdr.idFrom == kWidthEdit) {
        m_nWidth = block->value;
        return TRUE;
    }
    if (block && block->hdr.code == static_cast<UINT>(NM_CLICK) && block->hdr.idFrom == kHeightEdit) {
        m_nHeight = block->value;
        return TRUE;
    }
    return CKivDialog::OnNotify(wParam, lParam, result);
}

BOOL CDlgNewTable::PreTranslateMessage(MSG* msg)
{
    TranslateSpinEditKey(this, msg, {{kRowsEdit, kRowsSpin}, {kColumnsEdit, kColumnsSpin}});
    return CKivDialog::PreTranslateMessage(msg);
}

void CDlgNewTable::DoDataExchange(BOOL saveAndValidate)
{
    if (!saveAndValidate)
        return;
    // 0 is as a character, 1 is as an object and -1 is neither button checked. The rules below
    // likewise become -1 without a selection.
    m_nPlacement = IsDlgButtonChecked(m_hWnd, kAsCharacter) == BST_CHECKED   ? 0
                   : IsDlgButtonChecked(m_hWnd, kAsObject) == BST_CHECKED ? 1
                                                                           : -1;
    m_nWidthRule = ComboSelection(this, kWidthRule);
    m_nHeightRule = ComboSelection(this, kHeightRule);
}

void CDlgNewTable::OnOK()
{
    // Both counts go to locals first, so that 5 columns with 0 rows stores nothing, neither in the
    // members nor for the next opening.
    LONG columns = 0, rows = 0;
    if (!CheckRange(this, kColumnsEdit, 1, 10, &columns) || !CheckRange(this, kRowsEdit, 1, 10, &rows))
        return;
    // The placement and rules are read by this direct call, while the controls still exist; the
    // method ends with EndDialog and does not go through the base's OnOK.
    DoDataExchange(TRUE);
    m_nColumns = columns;
    m_nRows = rows;
    s_nLastColumns = columns;
    s_nLastRows = rows;
    if (CKivNumEdit* edit = GetNumEdit(this, kWidthEdit))
        m_nWidth = edit->GetValue();
    if (CKivNumEdit* edit = GetNumEdit(this, kHeightEdit))
        m_nHeight = edit->GetValue();
    EndDialog(IDOK);
}

void CDlgNewTable::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kRowsSpin, kRowsEdit}, {kColumnsSpin, kColumnsEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- insert and delete ----

LONG CDlgCellInsertDelete::s_nDirection = CDlgCellInsertDelete::kRows;
// Insert and delete share the remembered direction, while the position is used by insert only.
// Both outlive the dialog object.
LONG CDlgCellInsertDelete::s_nPosition = CDlgCellInsertDelete::kSecondPlace;

CDlgCellInsertDelete::CDlgCellInsertDelete(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

int CDlgCellInsertDelete::ClassifyBlock() { return ClassifyCellBlock(m_pTableEditor); }

// Relabels the two position buttons too, since their wording depends on the direction. It also
// stores the direction for the next opening, even when ApplyMode has forced it.
void CDlgCellInsertDelete::ShowDirection(LONG direction)
{
    const bool rows = direction == kRows;
    CheckDlgButton(m_hWnd, kRowsRadio, rows ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, kColumnsRadio, rows ? BST_UNCHECKED : BST_CHECKED);
    if (CWnd* first = GetDlgItem(kFirstRadio))
        first->SetWindowText(LoadDialogString(rows ? 20133 : 20131));
    if (CWnd* second = GetDlgItem(kSecondRadio))
        second->SetWindowText(LoadDialogString(rows ? 20134 : 20132));
    s_nDirection = rows ? kRows : kColumns;
}

// Prepares the dialog for its mode, or returns FALSE with the controls untouched when the
// selection leaves nothing to ask. With mayEnd it also closes the dialog in that case: IDCANCEL
// where the action does not apply, IDOK where it can go ahead without a question.
BOOL CDlgCellInsertDelete::ApplyMode(BOOL mayEnd)
{
    if (m_nMode == kInsert) {
        if (m_nSelectionKind == 1) {
            if (mayEnd)
                EndDialog(IDCANCEL);
            return FALSE;
        }
        const CString caption = LoadDialogString(20102);
        SetWindowText(caption);
        if (CWnd* group = GetDlgItem(kDirectionGroup))
            group->SetWindowText(caption);
        ShowDirection(s_nDirection);
        CheckDlgButton(m_hWnd, kFirstRadio, s_nPosition == kFirstPlace ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, kSecondRadio, s_nPosition == kFirstPlace ? BST_UNCHECKED : BST_CHECKED);
        return TRUE;
    }
    if (m_nSelectionKind == 1 || m_nSelectionKind == 2 || m_nSelectionKind == 6) {
        if (mayEnd)
            EndDialog(IDCANCEL);
        return FALSE;
    }
    // These kinds need no choice of direction, so the opener gets IDOK at once, as if the user had
    // confirmed.
    if (m_nSelectionKind == 4 || m_nSelectionKind == 5) {
        if (mayEnd)
            EndDialog(IDOK);
        return FALSE;
    }
    const CString caption = LoadDialogString(20103);
    SetWindowText(caption);
    if (CWnd* group = GetDlgItem(kDirectionGroup))
        group->SetWindowText(caption);
    // Deleting takes neither a position nor a count, so those controls are switched off and only
    // the direction remains.
    for (UINT id : {kPositionGroup, kFirstRadio, kSecondRadio, kCountSpin, kCountEdit, kCountLabel})
        Enable(this, id, FALSE);
    LONG direction = s_nDirection;
    // A block of class 2 can be deleted only by rows and one of class 3 only by columns. Any other
    // class keeps both buttons and starts from the remembered direction.
    switch (ClassifyBlock()) {
    case 2:
        Enable(this, kColumnsRadio, FALSE);
        direction = kRows;
        break;
    case 3:
        Enable(this, kRowsRadio, FALSE);
        direction = kColumns;
        break;
    default: break;
    }
    ShowDirection(direction);
    return TRUE;
}

BOOL CDlgCellInsertDelete::OnInitDialog()
{
    CDialog::OnInitDialog();
    BindSpin(this, kCountSpin, kCountEdit, 1, 10, 1);
    SetDlgItemInt(m_hWnd, kCountEdit, static_cast<UINT>(m_nCount), TRUE);
    if (!CreateOkCancelBar(this))
        return -1;
    SetNumbersInput(this, {kCountEdit});
    // May already end the dialog. A Win32 dialog ended during its initialisation closes without
    // being shown, so the result needs no test here.
    ApplyMode(TRUE);
    // From here on OnSize may call ApplyMode again; before this the controls are not filled yet.
    m_bInitialised = 1;
    return TRUE;
}

BOOL CDlgCellInsertDelete::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == kRowsRadio || id == kColumnsRadio)) {
        ShowDirection(IsDlgButtonChecked(m_hWnd, kRowsRadio) == BST_CHECKED ? kRows : kColumns);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kFirstRadio || id == kSecondRadio)) {
        // In delete mode these buttons play no part, so the position remembered for insert must
        // not change.
        if (m_nMode == kInsert)
            s_nPosition = IsDlgButtonChecked(m_hWnd, kFirstRadio) == BST_CHECKED ? kFirstPlace : kSecondPlace;
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgCellInsertDelete::PreTranslateMessage(MSG* msg)
{
    // The start of an IME composition is not offered to the spin, but it still reaches the base
    // below.
    if (msg->message != WM_IME_STARTCOMPOSITION)
        TranslateSpinEditKey(this, msg, {{kCountEdit, kCountSpin}});
    return CKivDialog::PreTranslateMessage(msg);
}

// Left empty because OnOK reads the controls itself.
void CDlgCellInsertDelete::DoDataExchange(BOOL) {}

void CDlgCellInsertDelete::OnOK()
{
    // Stored before the count is checked, so the direction is remembered even if the count is then
    // refused.
    s_nDirection = IsDlgButtonChecked(m_hWnd, kRowsRadio) == BST_CHECKED ? kRows : kColumns;
    if (m_nMode == kInsert)
        s_nPosition = IsDlgButtonChecked(m_hWnd, kFirstRadio) == BST_CHECKED ? kFirstPlace : kSecondPlace;
    // Only insert uses the count; delete closes with m_nCount as the opener set it.
    if (m_nMode == kInsert && !CheckRange(this, kCountEdit, 1, 10, &m_nCount))
        return;
    EndDialog(IDOK);
}

void CDlgCellInsertDelete::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate)) {
        RebindSpins(this, {{kCountSpin, kCountEdit}});
        // The new template comes with its own captions and enabled controls, so the mode is
        // applied again, starting from the direction ShowDirection last stored. FALSE keeps a mere
        // turn of the screen from closing the dialog.
        if (m_bInitialised)
            ApplyMode(FALSE);
    } else {
        CKivDialog::OnSize(type, cx, cy);
    }
}

// ---- split ----

CDlgCellSplit::CDlgCellSplit(KVTableEditor* editor, CWnd* parent) : CKivDialog(IDD, parent), m_pTableEditor(editor)
{
    RegisterDialogTemplates();
}

BOOL CDlgCellSplit::IsRectangular() { return IsSelectionRectangular(m_pTableEditor); }
BOOL CDlgCellSplit::IsOneSplitCell() { return IsSelectionOneSplitCell(m_pTableEditor); }

BOOL CDlgCellSplit::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!CreateOkCancelBar(this))
        return -1;
    SetNumbersInput(this, {kSplitColumns, kSplitRows});
    // std::clamp needs its low bound not to exceed the high one, so the maximum is raised to at
    // least 1: a maximum of 0 gives 1 column. The same holds for the rows.
    m_nColumns = std::clamp<LONG>(m_nColumns, 1, std::max<LONG>(1, m_nMaxColumns));
    m_nRows = std::clamp<LONG>(m_nRows, 1, std::max<LONG>(1, m_nMaxRows));
    BindSpin(this, kSplitColumnsSpin, kSplitColumns, 1, m_nMaxColumns, m_nColumns);
    BindSpin(this, kSplitRowsSpin, kSplitRows, 1, m_nMaxRows, m_nRows);
    SetDlgItemInt(m_hWnd, kSplitColumns, static_cast<UINT>(m_nColumns), TRUE);
    SetDlgItemInt(m_hWnd, kSplitRows, static_cast<UINT>(m_nRows), TRUE);
    CheckDlgButton(m_hWnd, kMergeBox, m_bMerge ? BST_CHECKED : BST_UNCHECKED);
    // Merging before the split is offered only for a rectangular selection that is not a single
    // split cell.
    if (!IsRectangular() || IsOneSplitCell())
        Enable(this, kMergeBox, FALSE);
    // Until now the EN_CHANGE messages from the two edits were ignored, so filling one could not
    // alter the members.
    m_bInitialised = 1;
    return TRUE;
}

// The member is changed before the edit is rewritten, and that order ends the recursion. With a
// maximum of 8, a typed 9 sets the member to 8 and writes 8, and the EN_CHANGE this causes finds
// both equal and returns. Unreadable text leaves the member alone.
void CDlgCellSplit::OnCountEdited(UINT id, LONG* member, LONG maximum)
{
    int n = 0;
    if (!ReadDlgInt(this, id, &n) || n == *member)
        return;
    if (n < 1) {
        *member = 1;
        SetDlgItemInt(m_hWnd, static_cast<int>(id), 1, TRUE);
    } else if (n > maximum) {
        *member = maximum;
        SetDlgItemInt(m_hWnd, static_cast<int>(id), static_cast<UINT>(maximum), TRUE);
    } else {
        *member = n;
    }
}

BOOL CDlgCellSplit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == EN_CHANGE && (id == kSplitColumns || id == kSplitRows)) {
        if (m_bInitialised) {
            if (id == kSplitColumns)
                OnCountEdited(id, &m_nColumns, m_nMaxColumns);
            else
                OnCountEdited(id, &m_nRows, m_nMaxRows);
        }
        return TRUE;
    }
    if (code == BN_CLICKED && id == kMergeBox) {
        m_bMerge = IsDlgButtonChecked(m_hWnd, kMergeBox) == BST_CHECKED;
        // The row limit depends on merging, the column limit does not. If 6 rows are set and the
        // new limit is 4, the member and the edit both drop to 4; clearing the box again does not
        // bring the 6 back.
        m_nMaxRows = m_bMerge ? m_nMaxRowsMerge : m_nMaxRowsNoMerge;
        if (CKivNumSpin* spin = GetSpin(this, kSplitRowsSpin))
            spin->SetRange32(1, m_nMaxRows);
        if (m_nRows > m_nMaxRows) {
            m_nRows = m_nMaxRows;
            SetDlgItemInt(m_hWnd, kSplitRows, static_cast<UINT>(m_nRows), TRUE);
        }
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgCellSplit::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_IME_STARTCOMPOSITION)
        TranslateSpinEditKey(this, msg, {{kSplitColumns, kSplitColumnsSpin}, {kSplitRows, kSplitRowsSpin}});
    return CKivDialog::PreTranslateMessage(msg);
}

// Corrects the counts silently instead of refusing them: too large a number becomes the maximum,
// and an unreadable one counts as 0 and becomes 1. The row maximum is the one last chosen by the
// merge box.
void CDlgCellSplit::OnOK()
{
    for (auto [id, member, maximum] : {std::tuple{kSplitColumns, &m_nColumns, m_nMaxColumns},
                                       std::tuple{kSplitRows, &m_nRows, m_nMaxRows}}) {
        int n = 0;
        ReadDlgInt(this, id, &n);
        *member = n > maximum ? maximum : n < 1 ? 1 : n;
    }
    m_bMerge = IsDlgButtonChecked(m_hWnd, kMergeBox) == BST_CHECKED;
    EndDialog(IDOK);
}

void CDlgCellSplit::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kSplitColumnsSpin, kSplitColumns}, {kSplitRowsSpin, kSplitRows}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- cell margins ----

namespace {
// The four edit ids must stay consecutive, from top to right, because OnNotify tests and walks
// them as a range.
constexpr UINT kMarginTop = 1021, kMarginBottom = 1022, kMarginLeft = 1023, kMarginRight = 1024, kMarginAll = 1648;
}

CDlgCellMargin::CDlgCellMargin(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgCellMargin::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (auto [id, value] : {std::pair{kMarginTop, m_nTop}, std::pair{kMarginBottom, m_nBottom},
                             std::pair{kMarginLeft, m_nLeft}, std::pair{kMarginRight, m_nRight}})
        if (CKivNumEdit* edit = GetNumEdit(this, id)) {
            edit->SetMinimum(0);
            // 20 * 14400 / 254 is about 1133.9, so the largest margin is 1134 after rounding.
            edit->SetMaximum(MulDiv(20, 14400, 254));
            edit->SetUnit(g_nDefaultUnit);
            edit->SetValue(value);
        }
    // The box starts checked only if all four margins agree; one that differs clears it, so that
    // an edit does not overwrite the others.
    const bool equal = m_nTop == m_nBottom && m_nTop == m_nLeft && m_nTop == m_nRight;
    CheckDlgButton(m_hWnd, kMarginAll, equal ? BST_CHECKED : BST_UNCHECKED);
    // Set after the loop, so that setting one margin during the filling is not copied to the other
    // three.
    m_bInitialised = 1;
    return TRUE;
}

BOOL CDlgCellMargin::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // Without a block the id is 0, which lies below the range, so the test that follows never
    // reaches the null pointer.
    const UINT id = block ? static_cast<UINT>(block->hdr.idFrom) : 0;
    if (id >= kMarginTop && id <= kMarginRight && block->hdr.code == static_cast<UINT>(NM_CLICK)) {
        if (m_bInitialised && !m_bGuard) {
            // While the new value is copied to the other three edits, a notification from one of
            // them must not start a further round of copying.
            m_bGuard = 1;
            if (IsDlgButtonChecked(m_hWnd, kMarginAll) == BST_CHECKED)
                for (UINT other = kMarginTop; other <= kMarginRight; ++other)
                    if (other != id)
                        if (CKivNumEdit* edit = GetNumEdit(this, other))
                            edit->SetValue(block->value);
            m_bGuard = 0;
        }
        return TRUE;
    }
    return CKivDialog::OnNotify(wParam, lParam, result);
}

void CDlgCellMargin::OnOK()
{
    // An edit that is missing gives a margin of 0.
    auto value = [this](UINT id) {
        CKivNumEdit* edit = GetNumEdit(this, id);
        return edit ? edit->GetValue() : 0;
    };
    m_nTop = value(kMarginTop);
    m_nLeft = value(kMarginLeft);
    m_nBottom = value(kMarginBottom);
    m_nRight = value(kMarginRight);
    CDialog::OnOK();
}

void CDlgCellMargin::OnSize(UINT type, int cx, int cy)
{
    // This dialog has no spins, so nothing needs tying again after the template changes.
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
