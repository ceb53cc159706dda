/*
 * Edits one shared paragraph-attribute change through two property pages, with a mask bit for each
 * field that has a single known value. The sheet owns the change and gives its address to both
 * pages: the format page fills its controls from it and writes them back in OnOK, while the tab
 * page writes into it at each edit. PrepareForEditing has to run before the sheet and
 * FinishEditing after OK, because the pages work in points and the change is otherwise in twips.
 * Until its OnInitDialog is through, a page passes commands straight to the base class.
 */
#include "dialogs/ParaFormatSheet.h"

#include <cstdlib>

#include "dialogs/CKivDialog.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"

namespace {
// The ids run without a gap, so a button's id minus kAlignFirst is the stored alignment value: 103
// stands for 2.
constexpr UINT kAlignFirst = 101, kAlignLast = 106;
constexpr UINT kHangulGuard = 107, kLatinGuard = 108, kBaseline = 1096;
constexpr UINT kLetterEdit = 109, kLetterSpin = 113, kWordEdit = 110, kWordSpin = 114;
constexpr UINT kBeforeEdit = 112, kBeforeSpin = 116, kAfterEdit = 123, kAfterSpin = 124;
constexpr UINT kLeftEdit = 118, kLeftSpin = 121, kRightEdit = 119, kRightSpin = 122;
constexpr UINT kIndentEdit = 117, kIndentSpin = 120;
// Both bits share the options byte with the alignment in its low four bits, so each write must
// mask out its own part only.
constexpr BYTE kHangulBit = 0x80, kLatinBit = 0x40;

// An edit with its spin, range, the mask bit of its field and the clamp while typing.
struct SpinField {
    UINT edit, spin;
    int low, high;
    DWORD bit;
    // Where this is false, EN_CHANGE leaves the typed number alone; only the first-line indent
    // does so.
    bool clampWhileTyping;
};
// This table drives the filling, the clamping and the reading back of the edits. A new row also
// needs a case in FieldValue and StoreField, which treat an id they don't list as the right
// indent, and a pair in KVDlgPara::OnSize.
constexpr SpinField kSpinFields[] = {
    {kLetterEdit, kLetterSpin, -50, 100, para_mask::kLetterSpacing, true},
    {kWordEdit, kWordSpin, -75, 75, para_mask::kWordSpacing, true},
    {kBeforeEdit, kBeforeSpin, 0, 50, para_mask::kSpaceBefore, true},
    {kAfterEdit, kAfterSpin, 0, 50, para_mask::kSpaceAfter, true},
    {kLeftEdit, kLeftSpin, 0, 600, para_mask::kLeftIndent, true},
    {kIndentEdit, kIndentSpin, -600, 600, para_mask::kFirstIndent, false},
    {kRightEdit, kRightSpin, 0, 600, para_mask::kRightIndent, true},
};

int FieldValue(const KVParaAttChange& c, UINT edit)
{
    switch (edit) {
    case kLetterEdit: return c.letterSpacing;
    // The field is an unsigned WORD, so the cast brings the sign back: -10 is held as 0xFFF6 and
    // would otherwise read as 65526.
    case kWordEdit: return static_cast<SHORT>(c.wordSpacing);
    case kBeforeEdit: return c.att.spaceBefore;
    case kAfterEdit: return c.att.spaceAfter;
    case kLeftEdit: return c.att.leftIndent;
    case kIndentEdit: return c.att.firstIndent;
    default: return c.att.rightIndent;
    }
}

// The counterpart of FieldValue; the two switches must name the same field for the same edit, or
// OnOK would write one field's value into another.
void StoreField(KVParaAttChange& c, UINT edit, int v)
{
    switch (edit) {
    case kLetterEdit: c.letterSpacing = static_cast<SHORT>(v); break;
    case kWordEdit: c.wordSpacing = static_cast<WORD>(static_cast<SHORT>(v)); break;
    case kBeforeEdit: c.att.spaceBefore = static_cast<WORD>(v); break;
    case kAfterEdit: c.att.spaceAfter = static_cast<WORD>(v); break;
    case kLeftEdit: c.att.leftIndent = static_cast<SHORT>(v); break;
    case kIndentEdit: c.att.firstIndent = static_cast<SHORT>(v); break;
    default: c.att.rightIndent = static_cast<SHORT>(v); break;
    }
}

// The guard box of a mask bit: its state, or the third state when the field is mixed.
void ShowGuard(CWnd* page, UINT id, bool known, bool on)
{
    if (!known) {
        // A two-state box can't show BST_INDETERMINATE, so its type has to change before the check
        // is set. The mask 0xF removes the old button type, which shares those bits with the new
        // one.
        if (CWnd* box = page->GetDlgItem(static_cast<int>(id)))
            box->ModifyStyle(0xF, BS_AUTO3STATE);
        CheckDlgButton(page->m_hWnd, static_cast<int>(id), BST_INDETERMINATE);
    } else {
        CheckDlgButton(page->m_hWnd, static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Takes a guard box back into the change. The third state clears the mask bit and leaves the
// option bit as it was, so a mixed field stays mixed; a plain state sets the mask bit even when
// the user never touched the box.
void ReadGuard(CWnd* page, UINT id, DWORD bit, BYTE optionBit, KVParaAttChange& c)
{
    const UINT state = IsDlgButtonChecked(page->m_hWnd, static_cast<int>(id));
    if (state == static_cast<UINT>(BST_INDETERMINATE)) {
        c.mask &= ~bit;
        return;
    }
    c.mask |= bit;
    c.att.options = static_cast<BYTE>(state == static_cast<UINT>(BST_CHECKED) ? (c.att.options | optionBit)
                                                                              : (c.att.options & ~optionBit));
}
}  // namespace

// ---- paragraph format page ----

KVDlgPara::KVDlgPara() : CPropertyPage(IDD) { RegisterDialogTemplates(); }

BOOL KVDlgPara::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_nLastAlignButton = 0;
    m_nAlignToggle = 0;
    if (!m_pChange)
        return TRUE;
    KVParaAttChange& c = *m_pChange;
    // With differing alignments no radio is checked, and OnOK reads that back as "leave the
    // alignment alone".
    if (c.mask & para_mask::kAlignment)
        CheckRadioButton(m_hWnd, kAlignFirst, kAlignLast, static_cast<int>(kAlignFirst) + c.att.GetAlignment());
    ShowGuard(this, kHangulGuard, (c.mask & para_mask::kKeepWideWords) != 0, (c.att.options & kHangulBit) != 0);
    ShowGuard(this, kLatinGuard, (c.mask & para_mask::kKeepLatinWords) != 0, (c.att.options & kLatinBit) != 0);
    AddComboStrings(this, kBaseline, {21888, 21889, 21890, 21891});  // index = 3 - stored value
    if (c.mask & para_mask::kBaseline)
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kBaseline)))
            combo->SetCurSel(std::abs(c.att.objectPlacement - 3));
    m_spacing.Init(this, c);
    for (const SpinField& f : kSpinFields) {
        BindSpin(this, f.spin, f.edit, f.low, f.high);
        // The spin's position and the edit's text are set separately from the same value. A mixed
        // field is left empty, and as long as OnOK can't read a number there its bit stays clear.
        if (c.mask & f.bit) {
            if (CKivNumSpin* spin = GetSpin(this, f.spin))
                spin->SetPos(FieldValue(c, f.edit));
            SetDlgItemInt(m_hWnd, static_cast<int>(f.edit), static_cast<UINT>(FieldValue(c, f.edit)), TRUE);
        } else {
            SetDlgItemText(m_hWnd, static_cast<int>(f.edit), u"");
        }
    }
    // This comes last, since the writes above can send EN_CHANGE and the handlers must not take
    // them for typing.
    m_bInitialised = true;
    return TRUE;
}

BOOL KVDlgPara::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (!m_pChange || !m_bInitialised)
        return CPropertyPage::OnCommand(wParam, lParam);
    if (id >= kAlignFirst && id <= kAlignLast && code == BN_CLICKED) {
        // The mask is not changed before OnOK, so an alignment that was mixed on opening keeps
        // this toggling for as long as the page is open.
        if (!(m_pChange->mask & para_mask::kAlignment)) {
            // Mixed alignment: a second click on the same button takes its check away again.
            if (id == m_nLastAlignButton) {
                m_nAlignToggle = !m_nAlignToggle;
                CheckDlgButton(m_hWnd, static_cast<int>(id), m_nAlignToggle ? BST_CHECKED : BST_UNCHECKED);
            } else {
                // Another button starts over as checked. Three clicks on one button thus give
                // toggle 1, 0 and 1: checked, unchecked, checked.
                m_nAlignToggle = 1;
                m_nLastAlignButton = id;
            }
        }
        return TRUE;
    }
    // Typing only clamps the text here; the fields of the change get their values in OnOK.
    if (code == EN_CHANGE) {
        for (const SpinField& f : kSpinFields)
            if (f.edit == id) {
                if (f.clampWhileTyping)
                    ClampDlgInt(this, id, f.low, f.high);
                return TRUE;
            }
    }
    if (id == LineSpacingControls::kKindList && code == CBN_SELCHANGE) {
        m_spacing.OnKindChanged(this, *m_pChange);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL KVDlgPara::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMHDR*>(lParam);
    // The sender's id decides, whatever the notification code. It counts as handled even before
    // the page is ready, but then nothing is passed to m_spacing.
    if (block && block->idFrom == LineSpacingControls::kValueEdit) {
        if (m_pChange && m_bInitialised)
            m_spacing.OnValueChanged(this, *m_pChange);
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

void KVDlgPara::OnOK()
{
    // A page that was never opened has no controls to read; going on would find no radio checked
    // and no number, and would clear the mask bits of known fields.
    if (!m_pChange || !m_bInitialised)
        return;
    KVParaAttChange& c = *m_pChange;
    const int checked = GetCheckedRadioButton(m_hWnd, kAlignFirst, kAlignLast);
    if (checked) {
        // Only the low four bits are replaced, which keeps the two guard bits: options 0xC1 with
        // button 104 checked become 0xC3.
        c.att.options = static_cast<BYTE>((c.att.options & ~0x0F) | (checked - static_cast<int>(kAlignFirst)));
        c.mask |= para_mask::kAlignment;
    } else {
        c.mask &= ~para_mask::kAlignment;
    }
    ReadGuard(this, kHangulGuard, para_mask::kKeepWideWords, kHangulBit, c);
    ReadGuard(this, kLatinGuard, para_mask::kKeepLatinWords, kLatinBit, c);
    auto* baseline = dynamic_cast<CComboBox*>(GetDlgItem(kBaseline));
    const int index = baseline ? baseline->GetCurSel() : CB_ERR;
    // Without a selection, as for a baseline that was mixed and not chosen since, the stored value
    // stays and its bit is cleared.
    if (index == CB_ERR) {
        c.mask &= ~para_mask::kBaseline;
    } else {
        c.mask |= para_mask::kBaseline;
        c.att.objectPlacement = static_cast<BYTE>(std::abs(index - 3));
    }
    // The two line spacing bits are tested here but not set; m_spacing gets the whole change in
    // its own handlers. A list kind outside 0 to 2 leaves the stored kind as it is.
    if (c.mask & para_mask::kLineSpacingKind) {
        const int kind = m_spacing.SelectedListKind(this);
        if (kind >= 0 && kind <= 2)
            SetSpacingKind(c.att, kind);
    }
    if (c.mask & para_mask::kLineSpacing)
        c.att.lineSpacing = static_cast<SHORT>(m_spacing.ReadValue(this));
    for (const SpinField& f : kSpinFields) {
        int v = 0;
        const BOOL read = ReadDlgInt(this, f.edit, &v);
        // An edit without a readable number writes the old value back onto itself and loses its
        // mask bit, so the field is left out of the change. A readable one gains the bit, even if
        // it was mixed before.
        StoreField(c, f.edit, read ? v : FieldValue(c, f.edit));
        c.mask = read ? (c.mask | f.bit) : (c.mask & ~f.bit);
    }
}

void KVDlgPara::OnSize(UINT type, int cx, int cy)
{
    // When the rule reports that it acted, each spin is paired with its edit again and the base
    // handler is skipped.
    if (ApplyOrientationRule(m_hWnd, &m_nLastOrientation, IDD, kLandscapeTemplate))
        RebindSpins(this, {{kBeforeSpin, kBeforeEdit}, {kAfterSpin, kAfterEdit}, {kLeftSpin, kLeftEdit},
                           {kRightSpin, kRightEdit}, {kIndentSpin, kIndentEdit}, {kLetterSpin, kLetterEdit},
                           {kWordSpin, kWordEdit}});
    else
        CPropertyPage::OnSize(type, cx, cy);
}

// ---- tab stops page ----

namespace {
constexpr UINT kDefaultEdit = 133, kDefaultSpin = 134, kAddEdit = 136, kAddSpin = 137, kAddButton = 1110;
// Both radio groups are read by distance from their first id: alignment 1100 is tab kind 2, and
// fill 1105 is entry 2 of kFillChars. Only kFillOwn has no entry there and takes its character
// from kFillEdit.
constexpr UINT kStopList = 1197, kTabAlignFirst = 1098, kTabAlignLast = 1102, kFillFirst = 1103, kFillOwn = 1107;
constexpr UINT kFillEdit = 135, kDeleteButton = 1004, kDeleteAllButton = 1003;
// The order must match the radios from kFillFirst on; entry 0 means no fill. ShowSelectedStop
// searches exactly these four entries.
constexpr char16_t kFillChars[] = {0, u'.', u'-', u'_'};
}  // namespace

KVDlgTab::KVDlgTab() : CPropertyPage(IDD) { RegisterDialogTemplates(); }

// Callers use the list row directly as the index into tabPos, tabKind and tabFill. That holds only
// while the used slots lie together at the front and the list keeps the order in which FillList
// adds them. A missing list counts as no selection.
int KVDlgTab::Selection() const
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kStopList));
    return list ? list->GetCurSel() : LB_ERR;
}

void KVDlgTab::FillList()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kStopList));
    if (!list || !m_pChange)
        return;
    // Emptying the list also drops its selection, so callers select a row afterwards and then call
    // ShowSelectedStop.
    list->ResetContent();
    // A position of 0 marks an unused slot.
    for (int i = 0; i < KVParaAtt::kMaxTabs; ++i)
        if (m_pChange->att.tabPos[i] != 0) {
            CString text;
            text.Format(u"%d Pt", static_cast<int>(m_pChange->att.tabPos[i]));
            list->AddString(text);
        }
}

void KVDlgTab::ShowSelectedStop()
{
    // Clearing or writing the fill edit sends EN_CHANGE. Without this flag OnCommand would take it
    // for typing, check the own-character radio and post a click that stores a fill.
    m_bFilling = true;
    // No button has id 0, so this clears the whole group; without a selected stop it stays clear.
    CheckRadioButton(m_hWnd, kTabAlignFirst, kTabAlignLast, 0);
    SetDlgItemText(m_hWnd, kFillEdit, u"");
    CheckRadioButton(m_hWnd, kFillFirst, kFillOwn, 0);
    const int slot = Selection();
    if (slot != LB_ERR && m_pChange) {
        const BYTE kind = m_pChange->att.tabKind[slot];
        CheckDlgButton(m_hWnd, static_cast<int>(kTabAlignFirst) + kind, BST_CHECKED);
        // A vertical line takes no fill, so its fill controls are disabled and its stored fill is
        // not shown.
        const bool verticalLine = kind == tab_kind::kVerticalLine;
        for (UINT id = kFillFirst; id <= kFillOwn; ++id)
            if (CWnd* radio = GetDlgItem(static_cast<int>(id)))
                radio->EnableWindow(!verticalLine);
        if (CWnd* edit = GetDlgItem(kFillEdit))
            edit->EnableWindow(!verticalLine);
        if (!verticalLine) {
            const WORD fill = m_pChange->att.tabFill[slot];
            // A fill that matches none of the four entries counts as an own character: '*' leaves
            // radio at kFillOwn and appears in the edit, while '.' checks the second radio.
            UINT radio = kFillOwn;
            for (int i = 0; i < 4; ++i)
                if (fill == kFillChars[i])
                    radio = kFillFirst + static_cast<UINT>(i);
            CheckDlgButton(m_hWnd, static_cast<int>(radio), BST_CHECKED);
            if (radio == kFillOwn) {
                const char16_t own[2] = {static_cast<char16_t>(fill), 0};
                SetDlgItemText(m_hWnd, kFillEdit, own);
            }
        }
    }
    m_bFilling = false;
}

WORD KVDlgTab::ReadFillChoice(bool* missing)
{
    if (missing)
        *missing = false;
    const int checked = GetCheckedRadioButton(m_hWnd, kFillFirst, kFillOwn);
    // The first radio and no radio at all both fall through to the final return of 0.
    if (checked >= static_cast<int>(kFillFirst) + 1 && checked < static_cast<int>(kFillOwn))
        return kFillChars[checked - static_cast<int>(kFillFirst)];
    if (checked == static_cast<int>(kFillOwn)) {
        CString own;
        if (CWnd* edit = GetDlgItem(kFillEdit))
            edit->GetWindowText(own);
        // missing lets OnFill tell this 0 from a chosen "no fill"; OnAdd passes no pointer and
        // goes on with 0.
        if (own.IsEmpty()) {
            MessageBeep(static_cast<UINT>(-1));
            if (missing)
                *missing = true;
            return 0;
        }
        // Only the first character typed counts.
        return static_cast<WORD>(own[0]);
    }
    return 0;
}

void KVDlgTab::SuggestPosition(int position)
{
    // The flag keeps OnCommand from handling this write as typing.
    m_bFilling = true;
    SetDlgItemInt(m_hWnd, kAddEdit, static_cast<UINT>(position), TRUE);
    m_bFilling = false;
}

BOOL KVDlgTab::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_pChange)
        return TRUE;
    KVParaAtt& att = m_pChange->att;
    // Covers the writes into both edits; ShowSelectedStop sets and clears the flag itself later
    // on.
    m_bFilling = true;
    BindSpin(this, kDefaultSpin, kDefaultEdit, 1, 90, att.tabInterval);
    SetDlgItemInt(m_hWnd, kDefaultEdit, att.tabInterval, TRUE);
    const int count = att.GetTabCount();
    // Proposes the interval itself when there are no stops, 0 when every slot is taken, and
    // otherwise one interval past the last used slot: stops at 40 and 80 with an interval of 40
    // propose 120.
    const int suggestion = count == 0 ? att.tabInterval : count == KVParaAtt::kMaxTabs ? 0 : att.tabPos[count - 1] + att.tabInterval;
    BindSpin(this, kAddSpin, kAddEdit, 1, 999, suggestion);
    SetDlgItemInt(m_hWnd, kAddEdit, static_cast<UINT>(suggestion), TRUE);
    m_bFilling = false;
    FillList();
    // On an empty list this selects nothing, and ShowSelectedStop then leaves the radios clear.
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kStopList)))
        list->SetCurSel(0);
    ShowSelectedStop();
    m_bInitialised = true;
    return TRUE;
}

void KVDlgTab::OnAdd()
{
    int position = 0;
    if (!ReadDlgInt(this, kAddEdit, &position)) {
        // The whole text is selected so that the next key replaces it.
        if (CWnd* edit = GetDlgItem(kAddEdit))
            edit->SendMessage(EM_SETSEL, 0, -1);
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    const WORD fill = ReadFillChoice();
    const int checked = GetCheckedRadioButton(m_hWnd, kTabAlignFirst, kTabAlignLast);
    // With no alignment radio checked the stop gets kind 0.
    const BYTE kind = static_cast<BYTE>(checked ? checked - static_cast<int>(kTabAlignFirst) : 0);
    // The range is tested before the cast, which would otherwise turn 65537 into 1. A negative
    // result from InsertTab means that the stop was not taken, so neither the list nor the mask
    // changes.
    if (position <= 0 || position > 0xFFFF || m_pChange->att.InsertTab(static_cast<WORD>(position), fill, kind) < 0) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    FillList();
    // The new stop is left unselected, so ShowSelectedStop clears the radios and later clicks on
    // them don't alter it.
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kStopList)))
        list->SetCurSel(-1);
    ShowSelectedStop();
    m_pChange->mask |= para_mask::kTabs;
    // Proposes the next stop one interval on, so repeated adding gives an even row: after 120 with
    // an interval of 40 comes 160.
    SuggestPosition(position + m_pChange->att.tabInterval);
}

void KVDlgTab::OnDelete()
{
    const int slot = Selection();
    if (slot == LB_ERR) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    m_pChange->att.RemoveTab(slot);
    FillList();
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kStopList));
    if (list) {
        const int count = list->GetCount();
        // Selects the stop that moved into the freed row, or the last one: deleting row 2 of three
        // selects row 1. After the only stop the index is -1, which selects nothing, and the
        // proposal below starts again at one interval.
        list->SetCurSel(slot < count ? slot : count - 1);
    }
    ShowSelectedStop();
    m_pChange->mask |= para_mask::kTabs;
    if (Selection() == LB_ERR)
        SuggestPosition(m_pChange->att.tabInterval);
}

void KVDlgTab::OnDeleteAll()
{
    if (Selection() == LB_ERR) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    m_pChange->att.ClearTabs();
    FillList();
    // The list is empty now, so no row gets selected and ShowSelectedStop only clears the
    // controls.
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kStopList)))
        list->SetCurSel(0);
    ShowSelectedStop();
    m_pChange->mask |= para_mask::kTabs;
    SuggestPosition(m_pChange->att.tabInterval);
}

void KVDlgTab::OnAlignment(UINT id)
{
    const bool verticalLine = id == kTabAlignLast;
    // The fill controls follow the radio before the selection is checked, so they also fit a stop
    // that is still to be added with OnAdd.
    for (UINT fill = kFillFirst; fill <= kFillOwn; ++fill)
        if (CWnd* radio = GetDlgItem(static_cast<int>(fill)))
            radio->EnableWindow(!verticalLine);
    if (CWnd* edit = GetDlgItem(kFillEdit))
        edit->EnableWindow(!verticalLine);
    const int slot = Selection();
    if (slot == LB_ERR) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    const int checked = GetCheckedRadioButton(m_hWnd, kTabAlignFirst, kTabAlignLast);
    m_pChange->att.tabKind[slot] = static_cast<BYTE>(checked ? checked - static_cast<int>(kTabAlignFirst) : 0);
    m_pChange->mask |= para_mask::kTabs;
}

void KVDlgTab::OnFill(UINT id)
{
    const int slot = Selection();
    if (slot == LB_ERR) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    bool missing = false;
    const WORD fill = ReadFillChoice(&missing);
    // ReadFillChoice has already beeped; the stop keeps its fill and the focus moves to the edit
    // that needs the character.
    if (id == kFillOwn && missing) {
        if (CWnd* edit = GetDlgItem(kFillEdit))
            edit->SetFocus();
        return;
    }
    m_pChange->att.tabFill[slot] = fill;
    m_pChange->mask |= para_mask::kTabs;
}

BOOL KVDlgTab::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (!m_pChange || !m_bInitialised)
        return CPropertyPage::OnCommand(wParam, lParam);
    if (code == EN_CHANGE) {
        // Writes made by the page itself end here, before any clamping or storing.
        if (m_bFilling)
            return TRUE;
        int v = 0;
        // The default width goes into the change as it is typed, once ClampDlgInt reports success.
        if (id == kDefaultEdit && ClampDlgInt(this, id, 1, 90, &v)) {
            m_pChange->att.tabInterval = static_cast<WORD>(v);
            m_pChange->mask |= para_mask::kTabInterval;
        } else if (id == kAddEdit) {
            ClampDlgInt(this, id, 1, 999);
        } else if (id == kFillEdit) {
            // Typing an own fill character chooses "지정" and stores the character.
            const int checked = GetCheckedRadioButton(m_hWnd, kFillFirst, kFillOwn);
            if (checked != static_cast<int>(kFillOwn)) {
                CheckRadioButton(m_hWnd, kFillFirst, kFillOwn, kFillOwn);
            }
            // Checking a radio from code sends no BN_CLICKED, so the click is posted. It arrives
            // after this notification has returned and reaches OnFill, which stores the character.
            PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kFillOwn), static_cast<WORD>(BN_CLICKED)), 0);
        }
        return TRUE;
    }
    // Buttons and the stop list share this branch; the id tells them apart.
    if (code == BN_CLICKED || code == LBN_SELCHANGE) {
        if (id == kStopList) {
            ShowSelectedStop();
            return TRUE;
        }
        switch (id) {
        case kAddButton: OnAdd(); return TRUE;
        case kDeleteButton: OnDelete(); return TRUE;
        case kDeleteAllButton: OnDeleteAll(); return TRUE;
        default: break;
        }
        if (id >= kTabAlignFirst && id <= kTabAlignLast) {
            OnAlignment(id);
            return TRUE;
        }
        if (id >= kFillFirst && id <= kFillOwn) {
            OnFill(id);
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void KVDlgTab::OnSize(UINT type, int cx, int cy)
{
    // As on the format page, the spins are paired again after the rule has acted.
    if (ApplyOrientationRule(m_hWnd, &m_nLastOrientation, IDD, kLandscapeTemplate))
        RebindSpins(this, {{kDefaultSpin, kDefaultEdit}, {kAddSpin, kAddEdit}});
    else
        CPropertyPage::OnSize(type, cx, cy);
}

// ---- the sheet ----

KVDlgParaSheet::KVDlgParaSheet(CWnd* parent, UINT selectPage) : CPropertySheet(kCaption, parent, selectPage)
{
    RegisterDialogTemplates();
    // Until the opener fills the change, it holds defaults with no field marked as known.
    m_change.att.SetDefault();
    m_change.mask = 0;
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_HASHELP) | PSH_NOAPPLYNOW;
    // Both pages keep this pointer into the sheet, so the change must stay at its address while
    // they are in use.
    m_paraPage.SetChange(&m_change);
    m_tabPage.SetChange(&m_change);
    AddPage(&m_paraPage);
    AddPage(&m_tabPage);
    AddPage(&m_cancelPage);
}

void KVDlgParaSheet::PrepareForEditing()
{
    // The opener must have filled the change by now. The two spacings lie outside att, so
    // converting att leaves them in the same unit for the comparison in FinishEditing.
    m_openingMask = m_change.mask;
    m_openingLetter = m_change.letterSpacing;
    m_openingWord = m_change.wordSpacing;
    m_change.att.ToPoints();
}

void KVDlgParaSheet::FinishEditing()
{
    m_change.att.ToTwips();
    // OnOK sets the bit for every readable edit, so an untouched spacing has to be dropped here:
    // known as -5 on opening and still -5, it loses its bit. One that was mixed on opening keeps
    // it whatever number was typed, since the remembered number was not common to the selection.
    if ((m_openingMask & para_mask::kLetterSpacing) && m_change.letterSpacing == m_openingLetter)
        m_change.mask &= ~para_mask::kLetterSpacing;
    if ((m_openingMask & para_mask::kWordSpacing) && m_change.wordSpacing == m_openingWord)
        m_change.mask &= ~para_mask::kWordSpacing;
}
