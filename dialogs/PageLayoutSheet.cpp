/*
 * Runs the page setup sheet and its paper page. The pages share the sheet's m_data by pointer;
 * that record holds millimetres while the sheet is open, whereas the number edits hold twips, so
 * each value passes through Tw or Mm on its way. Commands and edit notifications change the record
 * first, then the dependent controls and column layouts are brought up to date. The page's own
 * writes into the number edits are bracketed by m_bFilling, so that they are not taken for typing.
 * RunPageSetupSheet works on a copy and gives it back in twips after OK.
 */
#include "dialogs/PageLayoutSheet.h"

#include <algorithm>
#include <utility>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "dialogs/PageNumberDialogs.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kPaperList = 1347, kWidthEdit = 1021, kHeightEdit = 1023;
constexpr UINT kPortraitRadio = 221, kLandscapeRadio = 222, kOneSidedRadio = 223, kTwoSidedRadio = 224;
constexpr UINT kFirstLeftRadio = 225, kFirstRightRadio = 226, kLeftBox = 239, kRightBox = 240;
constexpr UINT kTopEdit = 1022, kBottomEdit = 1024, kFirstSideEdit = 1025, kSecondSideEdit = 1026;
constexpr UINT kFirstSideLabel = 241, kSecondSideLabel = 242, kNumberingButton = 1473, kApplyAllBox = 102;
constexpr UINT kPaperKindCommand = 243, kOrientationCommand = 244;
constexpr UINT kLeftText = 478, kRightText = 479, kInnerText = 480, kOuterText = 481;
constexpr LONG kMaxLength = 1120;  // mm

// Short names for the two conversions: the record counts millimetres, while the number edits and
// the paper size table count twips.
LONG Tw(LONG mm) { return MillimetresToTwips(mm); }
LONG Mm(LONG twips) { return TwipsToMillimetres(twips); }
}  // namespace

KVDlgPCPaper::KVDlgPCPaper() : CPropertyPage(IDD)
{
    RegisterDialogTemplates();
    // Without this flag the sheet offers no Help for the page.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Takes millimetres. While m_bFilling is set, OnNotify swallows the edits' notifications;
// otherwise showing a size could end in OnPaperSizeEdited, which turns the paper into the user's
// own kind.
void KVDlgPCPaper::ShowSize(LONG width, LONG height)
{
    m_bFilling = true;
    if (CKivNumEdit* edit = GetNumEdit(this, kWidthEdit))
        edit->SetValue(Tw(width));
    if (CKivNumEdit* edit = GetNumEdit(this, kHeightEdit))
        edit->SetValue(Tw(height));
    m_bFilling = false;
}

void KVDlgPCPaper::SetMarginLabels()
{
    // Target 3 edits both definitions at once, where left and right would be ambiguous, so the
    // side margins are then called inner and outer.
    const bool both = m_pData->target == 3;
    SetDlgItemText(m_hWnd, kFirstSideLabel, LoadDialogString(both ? kInnerText : kLeftText));
    SetDlgItemText(m_hWnd, kSecondSideLabel, LoadDialogString(both ? kOuterText : kRightText));
}

// A left-hand page has its inner margin at the right: 1025 shows its right margin.
void KVDlgPCPaper::ShowMargins()
{
    const KVPageDef& def = m_pData->Shown();
    // Shown returns a reference into the record, so comparing addresses tells which definition is
    // on display.
    const bool leftHand = &def == &m_pData->leftDef;
    m_bFilling = true;
    for (auto [id, value] : {std::pair{kTopEdit, LONG{def.topMargin}}, std::pair{kBottomEdit, LONG{def.bottomMargin}},
                             std::pair{kFirstSideEdit, LONG{leftHand ? def.rightMargin : def.leftMargin}},
                             std::pair{kSecondSideEdit, LONG{leftHand ? def.leftMargin : def.rightMargin}}})
        if (CKivNumEdit* edit = GetNumEdit(this, id))
            edit->SetValue(Tw(value));
    m_bFilling = false;
}

BOOL KVDlgPCPaper::OnInitDialog()
{
    CDialog::OnInitDialog();
    KVPageSetupData& data = *m_pData;
    KVPaperSize& paper = data.paper;
    SIZE size{};
    // The table's twips are converted before comparing, because the record holds whole millimetres
    // and a comparison in twips could fail on rounding alone.
    if (paper.m_kind != kPaperKindUser &&
        (!GetPaperSizeEntry(paper.m_kind, size) || Mm(size.cx) != paper.m_width || Mm(size.cy) != paper.m_height)) {
        // A kind that no longer matches the paper would replace its size with the kind's: without
        // a kind of this size the paper is the user's own.
        BYTE matched = kPaperKindUser;
        // The first kind whose width and height both agree wins; if none does, matched keeps the
        // user kind.
        for (int kind = 0; kind <= 14; ++kind)
            if (GetPaperSizeEntry(kind, size) && Mm(size.cx) == paper.m_width && Mm(size.cy) == paper.m_height) {
                matched = static_cast<BYTE>(kind);
                break;
            }
        paper.m_kind = matched;
    }
    SetChecked(this, kApplyAllBox, data.applyAll);
    // The limits are given in twips like the values: 0 to 1120 mm for lengths and margins alike.
    // The tighter limit for margins, half the paper, is applied in OnMarginEdited.
    for (UINT id : {kWidthEdit, kHeightEdit, kTopEdit, kBottomEdit, kFirstSideEdit, kSecondSideEdit})
        if (CKivNumEdit* edit = GetNumEdit(this, id)) {
            edit->SetMinimum(0);
            edit->SetMaximum(Tw(kMaxLength));
            edit->SetUnit(g_nDefaultUnit);
        }
    // The names go in by kind number, because OnPaperKind takes the selected index as the kind.
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(kPaperList))))
        for (int kind = 0; kind < GetPaperSizeCount(); ++kind)
            list->AddString(GetPaperKindName(kind));
    SetComboSelection(this, kPaperList, paper.m_kind);
    CheckRadioButton(m_hWnd, kPortraitRadio, kLandscapeRadio, paper.m_landscape ? kLandscapeRadio : kPortraitRadio);
    // Posted, not called, so it is handled after this function has returned. It fills the width
    // and height edits; lParam 1 marks the opening, on which OnPaperKind skips OnOrientation and
    // so leaves the columns as they came.
    PostMessage(WM_COMMAND, kPaperKindCommand, 1);
    CheckRadioButton(m_hWnd, kOneSidedRadio, kTwoSidedRadio, data.twoSided ? kTwoSidedRadio : kOneSidedRadio);
    // Two-sided printing needs a side to edit: target 0 becomes 3, both sides. Target 1 is the
    // left-hand definition alone and 2 the right-hand one.
    if (data.twoSided) {
        CheckRadioButton(m_hWnd, kFirstLeftRadio, kFirstRightRadio, data.startSide == 1 ? kFirstLeftRadio : kFirstRightRadio);
        if (data.target == 0)
            data.target = 3;
        SetChecked(this, kLeftBox, data.target == 1 || data.target == 3);
        SetChecked(this, kRightBox, data.target == 2 || data.target == 3);
    } else {
        for (UINT id : {kFirstLeftRadio, kFirstRightRadio, kLeftBox, kRightBox})
            EnableDlgItem(this, id, FALSE);
    }
    SetMarginLabels();
    // Page numbering is not offered while a master is being edited.
    EnableDlgItem(this, kNumberingButton, !data.masterEditing);
    ShowMargins();
    return TRUE;
}

// The other pages work on the same record, so the box and the labels are read from it again each
// time this page comes to the front.
BOOL KVDlgPCPaper::OnSetActive()
{
    if (m_pData && m_hWnd) {
        SetChecked(this, kApplyAllBox, m_pData->applyAll);
        SetMarginLabels();
    }
    return TRUE;
}

// Takes the size of the selected kind into the record. The user kind, or a kind without a table
// entry, keeps the present size; with nothing selected the record stays as it is.
void KVDlgPCPaper::OnPaperKind(bool initialising)
{
    const int kind = GetComboSelection(this, kPaperList);
    if (kind < 0)
        return;
    KVPaperSize& paper = m_pData->paper;
    LONG width = paper.m_width, height = paper.m_height;
    SIZE size{};
    if (kind != kPaperKindUser && GetPaperSizeEntry(kind, size)) {
        width = Mm(size.cx);
        height = Mm(size.cy);
        // On opening, the record's landscape flag decides: upright sides such as 210 x 297 are
        // turned to 297 x 210. A later choice leaves this to OnOrientation, which goes by the
        // radio buttons.
        if (initialising && paper.m_landscape && width < height)
            std::swap(width, height);
    }
    ShowSize(width, height);
    paper.m_width = width;
    paper.m_height = height;
    paper.m_kind = static_cast<BYTE>(kind);
    // The size must be in the record before this call, since OnOrientation sorts the sides it
    // finds there and then lays out the columns.
    if (!initialising)
        OnOrientation();
}

void KVDlgPCPaper::OnOrientation()
{
    KVPaperSize& paper = m_pData->paper;
    const bool landscape = IsChecked(this, kLandscapeRadio);
    // Sorting the sides instead of swapping them makes a repeated call harmless: 210 x 297 gives
    // 297 x 210 for landscape, and 297 x 210 stays as it is.
    const LONG small = std::min(paper.m_width, paper.m_height), large = std::max(paper.m_width, paper.m_height);
    paper.m_landscape = landscape ? 1 : 0;
    paper.m_width = landscape ? large : small;
    paper.m_height = landscape ? small : large;
    ShowSize(paper.m_width, paper.m_height);
    // Both definitions follow the new paper, whatever the margins edit.
    const RECT rect = m_pData->PaperRect();
    for (KVPageDef* def : {&m_pData->leftDef, &m_pData->rightDef})
        def->RecalcColumns(0, rect, -1, -1);
}

// A typed size drops the chosen kind, and the orientation follows from the sides: wider than high
// is landscape, while a square counts as portrait. The edits are not written here, so the user's
// typing is not disturbed.
void KVDlgPCPaper::OnPaperSizeEdited(UINT id, LONG twips)
{
    KVPaperSize& paper = m_pData->paper;
    SetComboSelection(this, kPaperList, kPaperKindUser);
    paper.m_kind = kPaperKindUser;
    (id == kWidthEdit ? paper.m_width : paper.m_height) = Mm(twips);
    paper.m_landscape = paper.m_height < paper.m_width ? 1 : 0;
    CheckRadioButton(m_hWnd, kPortraitRadio, kLandscapeRadio, paper.m_landscape ? kLandscapeRadio : kPortraitRadio);
    const RECT rect = m_pData->PaperRect();
    // Unlike OnOrientation, which recalculates both definitions, this reaches those that ForEdited
    // visits.
    m_pData->ForEdited([&rect](KVPageDef& def) { def.RecalcColumns(0, rect, -1, -1); });
}

void KVDlgPCPaper::OnMarginEdited(UINT id, LONG twips)
{
    const KVPaperSize& paper = m_pData->paper;
    const bool vertical = id == kTopEdit || id == kBottomEdit;
    // Each margin may take at most half the paper, so opposite margins cannot overlap: on a width
    // of 210 mm the limit is 105, on a height of 297 mm it is 148 after integer division.
    const LONG half = (vertical ? paper.m_height : paper.m_width) / 2;
    LONG mm = Mm(twips);
    const LONG kept = std::clamp<LONG>(mm, 0, half);
    // The edit is rewritten only when the value was out of range: 120 mm typed for a side margin
    // on 210 mm paper comes back as 105. m_bFilling keeps this correction from re-entering the
    // function.
    if (kept != mm) {
        mm = kept;
        m_bFilling = true;
        if (CKivNumEdit* edit = GetNumEdit(this, id))
            edit->SetValue(Tw(mm));
        m_bFilling = false;
    }
    const WORD value = static_cast<WORD>(mm);
    KVPageDef* left = &m_pData->leftDef;
    m_pData->ForEdited([&](KVPageDef& def) {
        // The first side edit is the left margin of a right-hand page but the right margin of a
        // left-hand page; the second edit is the reverse. With both edited, 20 in the first edit
        // sets rightDef.leftMargin and leftDef.rightMargin, which keeps the pages mirrored.
        const bool leftHand = &def == left;
        if (id == kTopEdit)
            def.topMargin = value;
        else if (id == kBottomEdit)
            def.bottomMargin = value;
        else if ((id == kFirstSideEdit) != leftHand)
            def.leftMargin = value;
        else
            def.rightMargin = value;
    });
    const RECT rect = m_pData->PaperRect();
    // Runs after the margins are stored, since the columns are laid out from them. The first
    // argument tells what changed: 2 for top or bottom, 1 for a side margin, and 0 where the paper
    // itself changed.
    m_pData->ForEdited([&](KVPageDef& def) { def.RecalcColumns(vertical ? 2 : 1, rect, -1, -1); });
}

void KVDlgPCPaper::OnSides(bool twoSided)
{
    KVPageSetupData& data = *m_pData;
    for (UINT id : {kFirstLeftRadio, kFirstRightRadio, kLeftBox, kRightBox})
        EnableDlgItem(this, id, twoSided);
    if (twoSided) {
        data.twoSided = 1;
        // A target of 1 or 2 is kept; 0, left by one-sided printing, becomes both sides.
        if (data.target == 0)
            data.target = 3;
        SetChecked(this, kLeftBox, data.target == 1 || data.target == 3);
        SetChecked(this, kRightBox, data.target == 2 || data.target == 3);
        if (!IsChecked(this, kFirstLeftRadio)) {
            CheckRadioButton(m_hWnd, kFirstLeftRadio, kFirstRightRadio, kFirstRightRadio);
            data.startSide = 0;
        }
    } else {
        SetChecked(this, kLeftBox, FALSE);
        SetChecked(this, kRightBox, FALSE);
        data.twoSided = 0;
        data.startSide = 0;
        // Target 0 means that no side is chosen; switching back to two-sided printing turns it
        // into 3.
        data.target = 0;
    }
    ShowMargins();
    // Changing the printed sides ticks the apply-to-all box. This is a preset, not a lock: a click
    // on the box still clears it.
    data.applyAll = 1;
    SetChecked(this, kApplyAllBox, TRUE);
    // The labels depend on target, so they are set after either branch has settled it.
    SetMarginLabels();
}

// Turns the two boxes into target: 1 for left, 2 for right, 3 for both. If only the left box is
// ticked and the user clears it, the right one is ticked instead and target becomes 2, so
// two-sided printing is not left without a side to edit.
void KVDlgPCPaper::OnMarginTarget(UINT id)
{
    bool left = IsChecked(this, kLeftBox), right = IsChecked(this, kRightBox);
    // The only side checked cannot be switched off: the other side takes its place.
    if (!left && !right) {
        const UINT other = id == kLeftBox ? kRightBox : kLeftBox;
        SetChecked(this, other, TRUE);
        (other == kLeftBox ? left : right) = true;
    }
    m_pData->target = left && right ? 3 : left ? 1 : 2;
    // The other definition may now be on display, so the margin edits are filled again.
    ShowMargins();
    SetMarginLabels();
}

void KVDlgPCPaper::RunPageNumbering()
{
    KVPageSetupData& data = *m_pData;
    CDlgPageNumber dialog(this);
    // If no numbering covers the current page, the dialog starts from its own default record.
    if (const KVPageNumberInfo* info = data.pagination.FindInfo(data.currentPage))
        dialog.m_info = *info;
    // The dialog counts in twips, so paper and margins are converted from the record's
    // millimetres.
    dialog.m_nPaperWidth = Tw(data.paper.m_width);
    dialog.m_nPaperHeight = Tw(data.paper.m_height);
    // The dialog takes a single set of margins, and it is the right-hand definition's even for
    // two-sided printing.
    const KVPageDef& def = data.rightDef;
    dialog.m_margins = RECT{Tw(def.leftMargin), Tw(def.topMargin), Tw(def.rightMargin), Tw(def.bottomMargin)};
    dialog.m_nCurrentPage = data.currentPage;
    dialog.m_nPageCount = data.pageCount;
    dialog.m_nStart = dialog.m_info.firstPage;
    dialog.m_nEnd = dialog.m_info.GetLastPage(data.pageCount);
    // The apply-to-all box picks the opening mode: all pages, or just the current one.
    dialog.m_nMode = data.applyAll ? CDlgPageNumber::kAllPages : CDlgPageNumber::kCurrentPage;
    dialog.m_bWholeDocument = data.applyAll;
    dialog.m_bTwoSided = data.twoSided;
    if (dialog.DoModal() != IDOK)
        return;
    int first = 1, count = 0;
    // GetPageRange turns the chosen mode into a first page and a count, where count 0 means
    // open-ended. Both go into the numbering record before ApplyInfo, which enters it in the
    // working pagination; the caller gets that after the sheet's OK.
    dialog.GetPageRange(&first, &count);
    dialog.m_info.firstPage = static_cast<SHORT>(first);
    dialog.m_info.pageCount = static_cast<SHORT>(count);
    data.pagination.ApplyInfo(dialog.m_info, data.applyAll);
}

BOOL KVDlgPCPaper::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // Until SetData has been called there is no record to edit, so commands go straight to the
    // base class.
    if (!m_pData)
        return CPropertyPage::OnCommand(wParam, lParam);
    // An internal command, not a control: OnInitDialog posts it with lParam 1 to mark the opening,
    // and another lParam counts as a choice by the user.
    if (code == 0 && id == kPaperKindCommand) {
        OnPaperKind(lParam == 1);
        return TRUE;
    }
    if (code == 0 && id == kOrientationCommand) {
        OnOrientation();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kPaperList) {
        const int kind = GetComboSelection(this, kPaperList);
        // Kinds 14 and 15 select landscape and the others portrait. The radio button has to be set
        // before OnPaperKind, because OnOrientation reads it from there.
        CheckRadioButton(m_hWnd, kPortraitRadio, kLandscapeRadio, kind == 14 || kind == 15 ? kLandscapeRadio : kPortraitRadio);
        OnPaperKind(false);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kPortraitRadio || id == kLandscapeRadio)) {
        OnOrientation();
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kOneSidedRadio || id == kTwoSidedRadio)) {
        OnSides(id == kTwoSidedRadio);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kFirstLeftRadio || id == kFirstRightRadio)) {
        // startSide is 1 when the first page is a left-hand one and 0 when it is a right-hand one.
        // As in OnSides, the change ticks the apply-to-all box.
        m_pData->startSide = id == kFirstLeftRadio ? 1 : 0;
        m_pData->applyAll = 1;
        SetChecked(this, kApplyAllBox, TRUE);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kLeftBox || id == kRightBox)) {
        OnMarginTarget(id);
        return TRUE;
    }
    if (code == BN_CLICKED && id == kApplyAllBox) {
        // The box is the only thing read here; the record takes its state at once, so the other
        // pages see it too.
        m_pData->applyAll = IsChecked(this, kApplyAllBox) ? 1 : 0;
        return TRUE;
    }
    if (code == BN_CLICKED && id == kNumberingButton) {
        RunPageNumbering();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL KVDlgPCPaper::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // The number edits report a new value under the code NM_CLICK. The value field is read only
    // after the sender's id has matched one of this page's edits, since other senders pass a
    // different structure.
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK) || !m_pData)
        return CPropertyPage::OnNotify(wParam, lParam, result);
    const UINT id = static_cast<UINT>(block->hdr.idFrom);
    if (id == kWidthEdit || id == kHeightEdit) {
        // The page's own writes are still answered as handled, but they change nothing in the
        // record.
        if (!m_bFilling)
            OnPaperSizeEdited(id, block->value);
        return TRUE;
    }
    if (id == kTopEdit || id == kBottomEdit || id == kFirstSideEdit || id == kSecondSideEdit) {
        if (!m_bFilling)
            OnMarginEdited(id, block->value);
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

void KVDlgPCPaper::OnSize(UINT type, int cx, int cy)
{
    if (ApplyOrientationRule(m_hWnd, &m_nLastOrientation, IDD, kLandscapeTemplate)) {
        // When the rule has applied a layout, the side labels are set again from target, because
        // the template cannot know which pair of texts is due. The check skips this while the
        // label does not exist.
        if (m_pData && GetDlgItem(static_cast<int>(kFirstSideLabel)))
            SetMarginLabels();
    } else {
        CPropertyPage::OnSize(type, cx, cy);
    }
}

// ---- the sheet ----

KVDlgPCSheet::KVDlgPCSheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage)
{
    RegisterDialogTemplates();
    // There is no Apply button, so the record leaves the sheet in one way only, through OK.
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_HASHELP) | PSH_NOAPPLYNOW;
    // The pages keep the address of m_data, not a copy, so what one page changes the others see.
    // The cancel page gets no record.
    m_paperPage.SetData(&m_data);
    m_columnPage.SetData(&m_data);
    m_regionPage.SetData(&m_data);
    AddPage(&m_paperPage);
    AddPage(&m_columnPage);
    AddPage(&m_regionPage);
    AddPage(&m_cancelPage);
}

INT_PTR RunPageSetupSheet(KVPageSetupData& data, CWnd* parent)
{
    KVDlgPCSheet sheet(KVDlgPCSheet::kCaption, parent, data.command == 4344 ? 0 : 1);
    // Assigned after construction: the pages already point to m_data, so they see these values.
    // The conversion must come before DoModal, because the pages read the record as millimetres.
    sheet.m_data = data;
    sheet.m_data.ToMillimetres();
    const INT_PTR result = sheet.DoModal();
    // On any result but OK the caller's record is untouched, since just the sheet's copy was
    // edited.
    if (result != IDOK)
        return result;
    sheet.m_data.ToTwips();
    data = sheet.m_data;
    return result;
}
