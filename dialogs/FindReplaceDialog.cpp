/*
 * Drives one find, replace or replace-all from a modeless dialog over a search state that lives
 * outside it. Edits and option changes are read from the controls into that state, and each action
 * stores both texts before it asks the state to search from the caret. Searching can pump
 * messages, so the window, and with it this object, may be gone when a search returns; the state's
 * dialog pointer, cleared as the window is destroyed, is how an action finds out. An action that
 * runs to its end destroys the window itself.
 */
#include "dialogs/FindReplaceDialog.h"

#include <algorithm>

#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVViewPort.h"
#include "editing/KVFindReplace.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kSearchCombo = 1025, kReplaceCombo = 1026;
constexpr UINT kExactCaseCheck = 102, kWholeWordsCheck = 103;
// The three ids must stay consecutive: CheckRadioButton in UpdateControls clears the range from
// kUpRadio to kWholeRadio before it checks one.
constexpr UINT kUpRadio = 106, kDownRadio = 107, kWholeRadio = 108;
// kCloseButton has the value of IDCANCEL, so OnCommand has no case for it and leaves it to the
// base class.
constexpr UINT kFindButton = 109, kReplaceButton = 110, kReplaceAllButton = 111, kStopButton = 114, kCloseButton = 2;
constexpr UINT kNotFound = 20992;
constexpr UINT kReplacedCount = 20993;
constexpr UINT kTextTool = 1;

CComboBox* ComboOf(const CWnd* dialog, UINT id) { return dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(id))); }

// Copies at most size - 1 characters and ends the buffer with a zero. With a size of 260, a text
// of 300 characters is cut to 259. A missing control gives an empty text.
void ReadText(const CWnd* dialog, UINT id, WCHAR* buffer, int size)
{
    CString text;
    if (CWnd* control = dialog->GetDlgItem(static_cast<int>(id)))
        control->GetWindowText(text);
    const int n = std::min(text.GetLength(), size - 1);
    std::copy_n(static_cast<LPCTSTR>(text), n, buffer);
    buffer[n] = 0;
}

void ShowNotFound()
{
    CString text;
    text.LoadString(kNotFound);
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}
}  // namespace

// The finder is held by reference and must outlive the dialog. The templates are registered here
// so that they are there before Create looks for one.
CDlgFindReplace::CDlgFindReplace(KVFindReplace& finder, CWnd* parent) : CKivDialog(IDD, parent), m_finder(finder)
{
    RegisterDialogTemplates();
}

// The edit context of the view the dialog was opened over, else the active document's.
KVKivOp* CDlgFindReplace::Context() const
{
    if (m_finder.m_context && m_finder.m_context->m_document)
        return m_finder.m_context;
    // Asked again at each call, so the fallback follows whichever document is active at that
    // moment.
    CKivDoc* doc = GetActiveKivDoc();
    return doc && doc->m_kivOp ? doc->m_kivOp.get() : nullptr;
}

// Null unless the caret stands in a line and has a mode other than kNone. Find, Replace and
// ReplaceAll do nothing in that case, and they leave the dialog open.
KVCaret* CDlgFindReplace::Caret() const
{
    KVKivOp* context = Context();
    KVCaret* caret = context && context->m_document ? context->m_document->GetCaret() : nullptr;
    return caret && caret->m_line && caret->m_mode != caret_mode::kNone ? caret : nullptr;
}

bool CDlgFindReplace::ReadOnly() const
{
    const KVKivOp* context = Context();
    const CKivDoc* doc = context ? context->m_document : nullptr;
    return doc && (doc->m_flags & kivdoc_flags::kReadOnly);
}

BOOL CDlgFindReplace::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    for (UINT id : {kSearchCombo, kReplaceCombo})
        if (CComboBox* combo = ComboOf(this, id))
            combo->LimitText(kMaxText);
    ShowDlgItem(this, kStopButton, FALSE);
    if (m_finder.m_searchLength > 0) {
        std::copy_n(m_finder.m_searchBuffer, KVFindReplace::kBufferSize, m_searchText);
        SetDlgItemText(m_hWnd, kSearchCombo, m_searchText);
    }
    if (m_finder.m_replaceLength > 0) {
        std::copy_n(m_finder.m_replaceBuffer, KVFindReplace::kBufferSize, m_replaceText);
        SetDlgItemText(m_hWnd, kReplaceCombo, m_replaceText);
    }
    // The texts are in the members by now, which UpdateControls tests to decide whether the
    // buttons are enabled.
    m_finder.UpdateScope();
    FillCombos();
    UpdateControls();
    if (!m_wndSoftKeyBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndSoftKeyBar.InsertMenuBar(kSoftKeyMenu, 0xFFFF))
        return -1;
    return TRUE;
}

// Rebuilds both lists from the histories. ResetContent also empties the edit part of a combo box,
// so the current text is put back afterwards; a length of 0 leaves the edit empty.
void CDlgFindReplace::FillCombos()
{
    const auto fill = [this](UINT id, const CStringList& history, WORD length, const WCHAR* text) {
        CComboBox* combo = ComboOf(this, id);
        if (!combo)
            return;
        combo->ResetContent();
        for (POSITION at = history.GetHeadPosition(); at;)
            combo->AddString(history.GetNext(at));
        if (length > 0)
            SetDlgItemText(m_hWnd, id, text);
    };
    fill(kSearchCombo, m_finder.m_searchHistory, m_finder.m_searchLength, m_finder.m_searchBuffer);
    fill(kReplaceCombo, m_finder.m_replaceHistory, m_finder.m_replaceLength, m_finder.m_replaceBuffer);
}

void CDlgFindReplace::ReadControls()
{
    ReadText(this, kSearchCombo, m_searchText, 260);
    ReadText(this, kReplaceCombo, m_replaceText, 260);
    // Only the bits this dialog shows are cleared. The others in m_options pass through unchanged.
    UINT options = m_finder.m_options & ~(find_option::kExactCase | find_option::kWholeWords | find_option::kDirectionMask);
    if (IsChecked(this, kExactCaseCheck))
        options |= find_option::kExactCase;
    if (IsChecked(this, kWholeWordsCheck))
        options |= find_option::kWholeWords;
    // The down button is tested first and whole document is what remains when neither down nor up
    // is checked. ReplaceAll relies on this order.
    if (IsChecked(this, kDownRadio))
        options |= find_option::kDown;
    else if (IsChecked(this, kUpRadio))
        options |= find_option::kUp;
    else
        options |= find_option::kWholeDocument;
    m_finder.m_options = options;
}

// Sets the buttons, checks and radios from m_options, not from the controls, so a caller that
// reacts to the user has to run ReadControls first.
void CDlgFindReplace::UpdateControls()
{
    const bool hasText = m_searchText[0] != 0 || GetDlgItem(static_cast<int>(kSearchCombo))->GetWindowTextLength() > 0;
    const bool readOnly = ReadOnly();
    EnableDlgItem(this, kFindButton, hasText);
    EnableDlgItem(this, kReplaceButton, hasText && !readOnly);
    EnableDlgItem(this, kReplaceAllButton, hasText && !readOnly);
    SetChecked(this, kExactCaseCheck, (m_finder.m_options & find_option::kExactCase) != 0);
    SetChecked(this, kWholeWordsCheck, (m_finder.m_options & find_option::kWholeWords) != 0);
    const UINT direction = m_finder.m_options & find_option::kDirectionMask;
    const UINT radio = direction == find_option::kDown ? kDownRadio : direction == find_option::kUp ? kUpRadio : kWholeRadio;
    CheckRadioButton(m_hWnd, kUpRadio, kWholeRadio, static_cast<int>(radio));
    if (readOnly)
        EnableDlgItem(this, kReplaceCombo, FALSE);
}

// The combos are filled last because both setters change the histories they list.
void CDlgFindReplace::StoreTexts()
{
    ReadControls();
    m_finder.SetSearchText(m_searchText);
    m_finder.SetReplaceText(m_replaceText);
    FillCombos();
}

BOOL CDlgFindReplace::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kSearchCombo || id == kReplaceCombo) && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        // At CBN_SELCHANGE the edit part still holds the old text. The chosen entry is written
        // into it first, or ReadControls would pick up the search text from before the choice.
        if (id == kSearchCombo && code == CBN_SELCHANGE)
            if (CComboBox* combo = ComboOf(this, id); combo && combo->GetCurSel() >= 0) {
                CString chosen;
                combo->GetLBText(combo->GetCurSel(), chosen);
                SetDlgItemText(m_hWnd, id, chosen);
            }
        // The order matters: updating first would reset the checks and radios to the old options
        // and lose what the user has clicked since.
        ReadControls();
        UpdateControls();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kFindButton: Find(); return TRUE;
        case kReplaceButton: Replace(); return TRUE;
        case kReplaceAllButton: ReplaceAll(); return TRUE;
        case kStopButton: Stop(); return TRUE;
        default: break;
        }
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

// Searches from the caret and selects the match. In whole document mode a miss moves the caret to
// the start of the text and searches a second time; up and down get one pass. The dialog closes
// whether or not something was found.
void CDlgFindReplace::Find()
{
    StoreTexts();
    KVCaret* caret = Caret();
    if (!caret)
        return;
    // Local copies, because m_finder is a member and cannot be reached once the dialog has been
    // deleted during the search. From FindNext on, the state is used only through these.
    KVFindReplace& finder = m_finder;
    const CDlgFindReplace* self = this;
    KVKivOp* context = Context();
    CKivDoc* doc = context ? context->m_document : nullptr;
    caret->SnapToLineStart();
    const int passes = (finder.m_options & find_option::kDirectionMask) == find_option::kWholeDocument ? 2 : 1;
    for (int pass = 1; pass <= passes; ++pass) {
        finder.InitRange(caret);
        if (context)
            context->m_tool = kTextTool;
        caret->Hide();
        if (doc)
            doc->InvalidateView();
        const int found = finder.FindNext();
        // The search pumps messages: the dialog may have gone meanwhile.
        if (finder.m_dialog != self)
            return;
        if (found == 1) {
            caret->Update();
            finder.SelectMatch(caret);
            caret->Update();
            break;
        }
        // After a miss the range is set back to the caret before the view is redrawn.
        finder.InitRange(caret);
        if (doc)
            doc->InvalidateView();
        caret->Update();
        // The message appears only after the last pass and only for a result of 0; other results
        // without a match end silently.
        if (pass == passes) {
            if (found == 0)
                ShowNotFound();
        } else {
            caret->MoveToTextStart(FALSE);
            caret->Hide();
        }
    }
    // Tested again because the message box runs its own message loop. DestroyWindow ends in delete
    // this, so nothing may follow it.
    if (finder.m_dialog == self)
        DestroyWindow();
}

void CDlgFindReplace::Replace()
{
    KVCaret* caret = Caret();
    if (!caret)
        return;
    caret->SnapToLineStart();
    m_finder.InitRange(caret);
    caret->Update();
    if (CKivDoc* doc = caret->m_context ? caret->m_context->m_document : nullptr)
        doc->InvalidateView();
    // Has to come before ReplaceCurrent, which otherwise would work with the texts stored earlier
    // rather than those now in the combos.
    StoreTexts();
    m_finder.ReplaceCurrent(true);
    caret->Update();
    m_finder.SelectMatch(caret);
    // Goes on to the next match and closes the dialog, so this object must not be touched after
    // the call.
    Find();
}

void CDlgFindReplace::ReplaceAll()
{
    KVCaret* caret = Caret();
    if (!caret)
        return;
    KVFindReplace& finder = m_finder;
    const CDlgFindReplace* self = this;
    finder.InitRange(caret);
    // With down and whole document both checked, ReadControls stores kDown, since it tests that
    // button first. This must be done before StoreTexts.
    SetChecked(this, kUpRadio, FALSE);
    SetChecked(this, kDownRadio, TRUE);
    SetChecked(this, kWholeRadio, TRUE);
    StoreTexts();
    ShowDlgItem(this, kStopButton, TRUE);
    // A stop left over from an earlier run would otherwise carry into this one.
    finder.m_options &= ~find_option::kCancel;
    caret->Hide();
    // While the replacing runs, messages can still arrive. Only the stop button is left usable, so
    // no second action can start inside the first.
    for (UINT id : {kFindButton, kReplaceButton, kReplaceAllButton, kCloseButton})
        EnableDlgItem(this, id, FALSE);
    const int count = finder.ReplaceAll();
    if (finder.m_dialog != self)
        return;
    for (UINT id : {kFindButton, kReplaceButton, kReplaceAllButton, kCloseButton})
        EnableDlgItem(this, id, TRUE);
    SetChecked(this, kWholeRadio, FALSE);
    // The caret is fetched anew instead of reusing the pointer from before the run.
    if (KVCaret* now = Caret())
        now->Update();
    ShowDlgItem(this, kStopButton, FALSE);
    finder.m_options &= ~find_option::kCancel;
    if (count > 0) {
        CString format;
        format.LoadString(kReplacedCount);
        CString message;
        message.Format(format, count);
        AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
    } else {
        ShowNotFound();
    }
    if (finder.m_dialog == self)
        DestroyWindow();
}

// Only raises a flag in the shared state; the buttons are restored by ReplaceAll once its call
// returns.
void CDlgFindReplace::Stop() { m_finder.m_options |= find_option::kCancel; }

void CDlgFindReplace::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}

void CDlgFindReplace::OnDestroy()
{
    // Clears the pointer only if it is this dialog's, so that one registered since is kept. Find
    // and ReplaceAll compare against this pointer.
    if (m_finder.m_dialog == this)
        m_finder.m_dialog = nullptr;
    CKivDialog::OnDestroy();
}

CDlgFindReplace* OpenFindReplaceDialog(KVFindReplace& finder, CWnd* parent)
{
    auto* dialog = new CDlgFindReplace(finder, parent);
    // Set before Create, since OnInitDialog runs inside it and the state should already know its
    // dialog.
    finder.m_dialog = dialog;
    if (!dialog->Create(CDlgFindReplace::IDD, parent)) {
        finder.m_dialog = nullptr;
        delete dialog;
        return nullptr;
    }
    return dialog;
}

// Works as a toggle: when a dialog is open the call closes it and opens no other. A null context
// keeps the one from before.
void KVFindReplace::RunDialog(KVKivOp* context, KVViewPort* view)
{
    if (m_dialog) {
        m_dialog->DestroyWindow();
        return;
    }
    if (context)
        m_context = context;
    m_dialog = OpenFindReplaceDialog(*this, view);
}
