/*
 * Edits the footnote and endnote settings on two pages of one design and writes them back only on
 * OK. RunNoteSettingsSheet loads each page's fields with LoadFrom, runs the sheet and calls
 * StoreInto, so a page that was never opened stores the values it was loaded with. On an open page
 * the controls hold the state until ReadControls copies it to the fields, except the space and the
 * length, which arrive through OnNotify.
 */
#include "dialogs/NoteSettingsSheet.h"

#include "dialogs/CKivDialog.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVSimpleShapes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kFormatEdit = 10011, kStyleList = 100, kStartEdit = 10012, kStartSpin = 1003, kSpaceEdit = 1021;
constexpr UINT kFirstScheme = 10051, kSecondScheme = 10052, kNormalRadio = 10053, kRaisedRadio = 10054;
constexpr UINT kSeparatorBox = 10071, kLengthLabel = 10101, kLengthEdit = 1023, kColumnWidthBox = 10072,
               kLineButton = 10001, kSeparatorGroup = 10202;
constexpr LONG kMaxSpace = 567;  // 10 mm
constexpr int kHighestStart = 32767;
}  // namespace

KVNoteEnvPage::KVNoteEnvPage(UINT portraitTemplate, UINT landscapeTemplate, bool footnote)
    : CPropertyPage(portraitTemplate),
      m_portraitTemplate(portraitTemplate),
      m_landscapeTemplate(landscapeTemplate),
      m_bFootnote(footnote)
{
    RegisterDialogTemplates();
    m_psp.dwFlags &= ~PSP_HASHELP;
}

KVNoteEnvPage::~KVNoteEnvPage() = default;

// Any nonzero placement selects the first scheme: placements 1 and 2 both give m_nScheme 0, and
// only placement 0 gives 1.
void KVNoteEnvPage::LoadFrom(const KVNote& note)
{
    m_bSeparator = note.m_separatorShown ? 1 : 0;
    m_bColumnWidth = note.m_fullWidth ? 1 : 0;
    m_nNumberStyle = note.m_numberStyle;
    m_strFormat = note.m_formatText;
    m_nStartNumber = note.m_startNumber;
    m_nSpace = note.m_gap;
    m_nSeparatorLength = note.m_separatorLength;
    m_nScheme = note.m_placement != 0 ? 0 : 1;
    m_nPosition = note.m_reserved != 0 ? 1 : 0;
    // The page edits its own line object, so a cancelled sheet leaves the note's line untouched.
    // For a note without a line the copy stays a default one.
    m_pLine = std::make_unique<KVDrawLine>();
    if (const auto* line = dynamic_cast<const KVDrawObj*>(note.m_separatorLine))
        m_pLine->CopyFrom(*line);
    m_bLineChanged = 0;
}

void KVNoteEnvPage::StoreInto(KVNote& note) const
{
    note.m_separatorShown = m_bSeparator ? 1 : 0;
    note.m_fullWidth = m_bColumnWidth ? 1 : 0;
    if (m_nNumberStyle >= 0)
        note.m_numberStyle = static_cast<BYTE>(m_nNumberStyle);
    note.m_formatText = m_strFormat;
    note.m_startNumber = m_nStartNumber;
    note.m_gap = m_nSpace;
    note.m_separatorLength = m_nSeparatorLength;
    // A stored placement other than 1 that already means "continuous" is kept as it is.
    if (m_nScheme == 0 && note.m_placement == 0)
        note.m_placement = 1;
    else if (m_nScheme != 0)
        note.m_placement = 0;
    note.m_reserved = m_nPosition == 1 ? 1 : 0;
    // A changed line is copied only into a line the note already has; none is created here.
    if (m_bLineChanged && m_pLine)
        if (auto* line = dynamic_cast<KVDrawObj*>(note.m_separatorLine))
            line->CopyFrom(*m_pLine);
}

BOOL KVNoteEnvPage::OnInitDialog()
{
    // Filling the start edit raises EN_CHANGE; with a start number of 5 and the second scheme,
    // OnCommand could otherwise switch the radio button to the first.
    m_bFilling = true;
    CDialog::OnInitDialog();
    SetChecked(this, kSeparatorBox, m_bSeparator);
    SetChecked(this, kColumnWidthBox, m_bColumnWidth);
    CheckRadioButton(m_hWnd, kFirstScheme, kSecondScheme, m_nScheme == 0 ? kFirstScheme : kSecondScheme);
    CheckRadioButton(m_hWnd, kNormalRadio, kRaisedRadio, m_nPosition == 0 ? kNormalRadio : kRaisedRadio);
    FillNumberStyleCombo(this, kStyleList, 0);
    SetComboSelection(this, kStyleList, m_nNumberStyle);
    SetDlgItemText(m_hWnd, kFormatEdit, m_strFormat);
    BindSpin(this, kStartSpin, kStartEdit, 1, kHighestStart, m_nStartNumber);
    SetDlgInt(this, kStartEdit, m_nStartNumber);
    if (CKivNumEdit* space = GetNumEdit(this, kSpaceEdit)) {
        space->SetMinimum(1);
        space->SetMaximum(kMaxSpace);
        space->SetUnit(g_nDefaultUnit);
        space->SetValue(m_nSpace);
    }
    if (CKivNumEdit* length = GetNumEdit(this, kLengthEdit)) {
        length->SetUnit(g_nDefaultUnit);
        length->SetValue(m_nSeparatorLength);
    }
    m_bLineChanged = 0;
    ApplySeparatorEnables();
    m_bInitialised = 1;
    m_bFilling = false;
    return TRUE;
}

// Runs after the controls are filled and after a click on either box, because it reads the boxes,
// not the fields. The length edit follows the column-width box alone, the other four controls the
// separator box.
void KVNoteEnvPage::ApplySeparatorEnables()
{
    EnableDlgItem(this, kLengthEdit, !IsChecked(this, kColumnWidthBox));
    const BOOL on = IsChecked(this, kSeparatorBox);
    for (UINT id : {kSeparatorGroup, kLengthLabel, kColumnWidthBox, kLineButton})
        EnableDlgItem(this, id, on);
}

// With validate set, a bad start number returns FALSE before any field has changed. Without it
// nothing is refused: unreadable text keeps the old number and the rest is clamped, 0 to 1 and
// 40000 to 32767, so that the result fits the WORD field.
BOOL KVNoteEnvPage::ReadControls(BOOL validate)
{
    int start = 0;
    if (validate && !CheckDlgIntRange(this, kStartEdit, 1, kHighestStart, &start))
        return FALSE;
    if (!validate && !ReadDlgInt(this, kStartEdit, &start))
        start = m_nStartNumber;
    m_nStartNumber = static_cast<WORD>(start < 1 ? 1 : start > kHighestStart ? kHighestStart : start);
    m_bSeparator = IsChecked(this, kSeparatorBox);
    m_bColumnWidth = IsChecked(this, kColumnWidthBox);
    m_nNumberStyle = GetComboSelection(this, kStyleList);
    if (CWnd* edit = GetDlgItem(static_cast<int>(kFormatEdit)))
        edit->GetWindowText(m_strFormat);
    m_nScheme = IsChecked(this, kFirstScheme) ? 0 : IsChecked(this, kSecondScheme) ? 1 : -1;
    m_nPosition = IsChecked(this, kNormalRadio) ? 0 : IsChecked(this, kRaisedRadio) ? 1 : -1;
    return TRUE;
}

// The property sheet calls this on a page change and on OK; FALSE keeps the user on the page.
BOOL KVNoteEnvPage::OnKillActive() { return ReadControls(TRUE); }

BOOL KVNoteEnvPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == EN_CHANGE && id == kStartEdit) {
        int start = 0;
        // A start number above 1 means the numbers run on.
        if (m_bInitialised && !m_bFilling && ReadDlgInt(this, kStartEdit, &start) && start > 1)
            CheckRadioButton(m_hWnd, kFirstScheme, kSecondScheme, kFirstScheme);
        return TRUE;
    }
    // Writing 1 raises EN_CHANGE too, but the handler above acts only on numbers above 1, so the
    // second radio button stays chosen. The endnote page keeps its number.
    if (code == BN_CLICKED && id == kSecondScheme && m_bFootnote) {
        SetDlgInt(this, kStartEdit, 1);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kSeparatorBox || id == kColumnWidthBox)) {
        ReadControls(FALSE);
        ApplySeparatorEnables();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kLineButton) {
        // Reading first makes m_bSeparator match the box, and without validation a half-typed
        // start number cannot block the button. m_bLineChanged stays set once a run has changed
        // the line, even if a later one is cancelled.
        ReadControls(FALSE);
        if (m_bSeparator && m_pLine && RunLineDialog(m_pLine.get()))
            m_bLineChanged = 1;
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL KVNoteEnvPage::RunLineDialog(KVDrawObj* line)
{
    LONG changed = 0;
    return RunSeparatorLineDialog(this, line, &changed) && changed ? TRUE : FALSE;
}

BOOL KVNoteEnvPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // Other notifications may carry less than an NMCONTROLVALUE, so value is read only once the
    // code and the control id match.
    if (block && block->hdr.code == static_cast<UINT>(NM_CLICK)) {
        if (block->hdr.idFrom == kSpaceEdit) {
            m_nSpace = block->value;
            return TRUE;
        }
        if (block->hdr.idFrom == kLengthEdit) {
            m_nSeparatorLength = block->value;
            return TRUE;
        }
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

void KVNoteEnvPage::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientationRule(m_hWnd, &m_nLastOrientation, m_portraitTemplate, m_landscapeTemplate))
        RebindSpins(this, {{kStartSpin, kStartEdit}});
    else
        CPropertyPage::OnSize(type, cx, cy);
}

KVNoteEnvSheet::KVNoteEnvSheet(CWnd* parent, UINT selectPage) : CPropertySheet(kCaption, parent, selectPage)
{
    RegisterDialogTemplates();
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_HASHELP) | PSH_NOAPPLYNOW;
    AddPage(&m_footnotePage);
    AddPage(&m_endnotePage);
    AddPage(&m_cancelPage);
}

// A null setting still gets its page, which shows the field defaults, and nothing is stored for
// it.
INT_PTR RunNoteSettingsSheet(KVNote* footnote, KVNote* endnote, CWnd* parent)
{
    KVNoteEnvSheet sheet(parent);
    if (footnote)
        sheet.m_footnotePage.LoadFrom(*footnote);
    if (endnote)
        sheet.m_endnotePage.LoadFrom(*endnote);
    const INT_PTR result = sheet.DoModal();
    if (result != IDOK)
        return result;
    if (footnote)
        sheet.m_footnotePage.StoreInto(*footnote);
    if (endnote)
        sheet.m_endnotePage.StoreInto(*endnote);
    return result;
}
