/*
 * Edits one page-number record: the pages it covers, its place and distance, its start number and,
 * in a second dialog, its style, affixes, font and underline. Controls write into m_info as soon
 * as they change, so the caller reads m_info and GetPageRange after IDOK and drops the dialog
 * otherwise. m_bInitialised and m_bEditing keep the dialogs' own writes into the edits from being
 * taken for typing. The range is held as a mode with a start and an end, and becomes a first page
 * and a count only in GetPageRange.
 */
#include "dialogs/PageNumberDialogs.h"

#include <algorithm>

#include "dialogs/CDlgFont.h"
#include "dialogs/CDlgLineProperty.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "drawing/KVSimpleShapes.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
// The position in this array is the value of m_nMode, so the radio buttons must stay in the order
// of the modes.
constexpr UINT kModeRadios[] = {1476, 1477, 1478, 1479, 1480};
constexpr UINT kStartEdit = 229, kStartSpin = 243, kEndEdit = 230, kEndSpin = 244;
constexpr UINT kWholeBox = 1323, kNumberEdit = 227, kNumberSpin = 228, kVerticalList = 100, kHorizontalList = 101;
constexpr UINT kGapEdit = 1021, kShownBox = 1475, kOptionsButton = 3;
constexpr WORD kShownFlag = 0x1, kUnderlinedFlag = 0x4;
// The stored code for each list row: the fourth row of the vertical list stores 5, not 3. Rows,
// codes and the consecutive text ids starting at the two constants below must keep the same order.
constexpr BYTE kVerticalCodes[] = {0, 1, 2, 5, 6};
constexpr BYTE kHorizontalCodes[] = {0, 1, 2, 3, 4};
constexpr UINT kFirstVerticalText = 21651, kFirstHorizontalText = 21656;

// Option dialog controls.
constexpr UINT kStyleList = 1431, kFontButton = 1433, kPrefixEdit = 1427, kSuffixEdit = 1428, kUnderlineBox = 1486,
               kUnderlineButton = 1434;

// The reverse of the tables above, from stored code to list row: vertical code 6 gives row 4.
template <size_t N>
int IndexOfCode(const BYTE (&codes)[N], BYTE code)
{
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == code)
            return static_cast<int>(i);
    return 0;  // an unknown code shows the first item
}

// An inch is 1440 twips or 25.4 mm; both are scaled by ten to stay in integers. MulDiv rounds, so
// 210 mm gives 11906 and 297 mm gives 16838.
LONG Twips(LONG mm) { return MulDiv(mm, 14400, 254); }
}  // namespace

// The width is kept in one byte, with 255 standing for 284 twips. A choice of 284 is stored as 255
// and read back as 284; widths below 255 are kept exactly.
LONG UnderlineWidthToTwips(BYTE stored) { return stored == 255 ? 284 : stored; }
BYTE UnderlineWidthFromTwips(LONG twips) { return static_cast<BYTE>(std::clamp<LONG>(twips, 0, 255)); }

// ---- the main dialog ----

CDlgPageNumber::CDlgPageNumber(CWnd* parent)
    : CKivDialog(IDD, parent), m_nPaperWidth(Twips(210)), m_nPaperHeight(Twips(297))
{
    RegisterDialogTemplates();
}

BOOL CDlgPageNumber::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The number is marked as shown whenever the dialog opens, whatever the record said; clearing
    // the box removes the flag again.
    m_info.options |= kShownFlag;
    BindSpin(this, kStartSpin, kStartEdit, 1, 9999);
    BindSpin(this, kEndSpin, kEndEdit, 0, 9999);
    BindSpin(this, kNumberSpin, kNumberEdit, 1, 9999);
    for (UINT i = 0; i < 5; ++i) {
        AddComboStrings(this, kVerticalList, {kFirstVerticalText + i});
        AddComboStrings(this, kHorizontalList, {kFirstHorizontalText + i});
    }
    // The distance is held in twips, from 0 to 50 mm, which is 2835 twips.
    if (CKivNumEdit* gap = GetNumEdit(this, kGapEdit)) {
        gap->SetMinimum(0);
        gap->SetMaximum(Twips(50));
        gap->SetUnit(g_nDefaultUnit);
        gap->SetValue(m_info.distance);
    }
    ShowRange();
    SetChecked(this, kShownBox, (m_info.options & kShownFlag) != 0);
    m_bEditing = 1;  // the dialog's own writes are no typing
    SetDlgInt(this, kNumberEdit, m_info.startNumber);
    m_bEditing = 0;
    SetComboSelection(this, kVerticalList, IndexOfCode(kVerticalCodes, m_info.verticalPlace));
    SetComboSelection(this, kHorizontalList, IndexOfCode(kHorizontalCodes, m_info.alignment));
    // Reads the shown box and the vertical place, so it must follow the lines that set them.
    ApplyEnabling();
    // Set last: until now change notifications from the controls being filled are ignored.
    m_bInitialised = 1;
    return TRUE;
}

// Derives start and end from the mode and shows them. On page 4 of 10, kToCurrent gives 1 to 4,
// kFromCurrent 4 to 10 and kCurrentPage 4 to 4. The whole-document mark is dropped on every change
// of mode and set again for all pages alone.
void CDlgPageNumber::ShowRange()
{
    m_bWholeDocument = 0;
    // The minimum keeps a mode above 4 from reading past the radio array.
    CheckRadioButton(m_hWnd, kModeRadios[0], kModeRadios[4], kModeRadios[std::min<int>(m_nMode, 4)]);
    LONG start = m_nCurrentPage, end = m_nCurrentPage;
    switch (m_nMode) {
    case kAllPages:
        start = 1;
        end = m_nPageCount;
        m_bWholeDocument = 1;
        break;
    case kSomePages:
        // This keeps the stored range, which is the one the previous mode left behind: coming from
        // 1 to 4, the user goes on from 1 to 4.
        start = m_nStart;
        end = m_nEnd;
        break;
    case kToCurrent: start = 1; break;
    case kFromCurrent: end = m_nPageCount; break;
    default: break;
    }
    m_nStart = start;
    m_nEnd = end;
    // Without this mark, writing the two edits would reach OnRangeEdited, which switches the mode
    // to kSomePages.
    m_bEditing = 1;
    SetDlgInt(this, kStartEdit, start);
    SetDlgInt(this, kEndEdit, end);
    m_bEditing = 0;
    SetChecked(this, kWholeBox, m_bWholeDocument);
    // With all pages chosen the whole-document box is ticked and locked.
    EnableDlgItem(this, kWholeBox, m_nMode != kAllPages);
}

// Goes by the box, not by the flag in m_info, so the box must be up to date first.
void CDlgPageNumber::ApplyEnabling()
{
    const BOOL shown = IsChecked(this, kShownBox);
    for (UINT id : {kOptionsButton, kNumberEdit, kNumberSpin, kVerticalList, kHorizontalList})
        EnableDlgItem(this, id, shown);
    // A number in the header or footer keeps no distance from the body.
    const BYTE vertical = m_info.verticalPlace;
    EnableDlgItem(this, kGapEdit, shown && vertical != 5 && vertical != 6);
}

// Keeps start from passing end by pulling the other edit along: with 2 to 5, a start of 8 gives 8
// to 8 and an end of 1 gives 1 to 1. If ClampDlgInt answers false, range and mode stay as they
// are.
void CDlgPageNumber::OnRangeEdited(UINT id)
{
    int value = 0;
    if (!ClampDlgInt(this, id, 1, m_nPageCount, &value))
        return;
    m_bEditing = 1;
    if (id == kStartEdit) {
        m_nStart = value;
        if (m_nEnd < value) {
            m_nEnd = value;
            SetDlgInt(this, kEndEdit, value);
        }
    } else {
        m_nEnd = value;
        if (m_nStart > value) {
            m_nStart = value;
            SetDlgInt(this, kStartEdit, value);
        }
    }
    m_bEditing = 0;
    // A typed range is a range of the user's own, so the radio buttons move to kSomePages.
    // ShowRange is not called, which leaves the whole-document choice alone.
    m_nMode = kSomePages;
    CheckRadioButton(m_hWnd, kModeRadios[0], kModeRadios[4], kModeRadios[kSomePages]);
    EnableDlgItem(this, kWholeBox, TRUE);
}

BOOL CDlgPageNumber::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    for (BYTE mode = 0; mode < 5; ++mode)
        if (id == kModeRadios[mode] && code == BN_CLICKED) {
            m_nMode = mode;
            ShowRange();
            return TRUE;
        }
    if (code == EN_CHANGE && (id == kStartEdit || id == kEndEdit)) {
        if (m_bInitialised && !m_bEditing)
            OnRangeEdited(id);
        return TRUE;
    }
    if (code == EN_CHANGE && id == kNumberEdit) {
        int value = 0;
        // A start number is stored only when ClampDlgInt, given 1 to 9999, yields a value;
        // otherwise the last one stays.
        if (m_bInitialised && !m_bEditing && ClampDlgInt(this, id, 1, 9999, &value))
            m_info.startNumber = static_cast<SHORT>(value);
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kVerticalList) {
        const int index = GetComboSelection(this, id);
        // No selection gives -1, which must not index the table; the stored code is then kept.
        if (index >= 0 && index < 5)
            m_info.verticalPlace = kVerticalCodes[index];
        // The new place may be the header or footer, where the distance edit is switched off.
        ApplyEnabling();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kHorizontalList) {
        const int index = GetComboSelection(this, id);
        if (index >= 0 && index < 5)
            m_info.alignment = kHorizontalCodes[index];
        return TRUE;
    }
    if (code == BN_CLICKED && id == kWholeBox) {
        m_bWholeDocument = IsChecked(this, kWholeBox) ? 1 : 0;
        return TRUE;
    }
    if (code == BN_CLICKED && id == kShownBox) {
        if (IsChecked(this, kShownBox))
            m_info.options |= kShownFlag;
        else
            m_info.options &= static_cast<WORD>(~kShownFlag);
        ApplyEnabling();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kOptionsButton) {
        // The options work on a copy, so cancelling them leaves this dialog's record as it was.
        KVPageNumberInfo copy = m_info;
        if (RunOptions(&copy) == IDOK)
            m_info = copy;
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgPageNumber::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (block && block->hdr.code == static_cast<UINT>(NM_CLICK) && block->hdr.idFrom == kGapEdit) {
        // Filling the edit in OnInitDialog may notify too; before m_bInitialised is set that is
        // ignored, so the record keeps its distance.
        if (m_bInitialised)
            m_info.distance = static_cast<WORD>(std::clamp<INT>(block->value, 0, 0xFFFF));
        return TRUE;
    }
    return CKivDialog::OnNotify(wParam, lParam, result);
}

INT_PTR CDlgPageNumber::RunOptions(KVPageNumberInfo* info)
{
    CDlgPageNumberOption options(this);
    options.m_info = *info;
    const INT_PTR result = options.DoModal();
    if (result == IDOK)
        *info = options.m_info;
    return result;
}

// Reads both edits once more before closing; where no number can be read, the last stored start or
// end remains.
void CDlgPageNumber::OnOK()
{
    int start = 0, end = 0;
    if (ReadDlgInt(this, kStartEdit, &start))
        m_nStart = start;
    if (ReadDlgInt(this, kEndEdit, &end))
        m_nEnd = end;
    EndDialog(IDOK);
}

// Count 0 means from the first page on without an end. For all pages it is 1 and 0, from the
// current page on it is that page and 0. In a document of 10 pages, 4 to 9 gives a count of 6,
// while 4 to 10 gives 7, and since 4 + 7 - 1 reaches 10 it becomes 0.
void CDlgPageNumber::GetPageRange(int* firstPage, int* pageCount) const
{
    int first = 1, count = 0;
    switch (m_nMode) {
    case kCurrentPage:
        first = m_nCurrentPage;
        count = 1;
        break;
    case kSomePages:
        first = m_nStart;
        count = m_nEnd - m_nStart + 1;
        break;
    case kToCurrent:
        first = 1;
        count = m_nCurrentPage;
        break;
    case kFromCurrent: first = m_nCurrentPage; break;
    default: break;
    }
    // A range that reaches the document's last page stays open for pages added later.
    if (m_nMode >= kCurrentPage && m_nMode <= kToCurrent && first + count - 1 >= m_nPageCount)
        count = 0;
    *firstPage = first;
    *pageCount = count;
}

void CDlgPageNumber::OnSize(UINT type, int cx, int cy)
{
    // After a change of layout the up-down controls are tied to their edits again; the options
    // dialog has none and needs no such step.
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kStartSpin, kStartEdit}, {kEndSpin, kEndEdit}, {kNumberSpin, kNumberEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}

// ---- the options ----

CDlgPageNumberOption::CDlgPageNumberOption(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgPageNumberOption::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The names must be in the list before one can be selected; the row is the style number
    // itself.
    FillNumberStyleCombo(this, kStyleList, 0);
    SetComboSelection(this, kStyleList, m_info.numberStyle);
    // Setting the texts may raise EN_CHANGE, which OnCommand ignores while m_bInitialised is still
    // false, so the affixes are not written back during filling.
    for (auto [id, text] : {std::pair{kPrefixEdit, m_info.prefix}, std::pair{kSuffixEdit, m_info.suffix}}) {
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(static_cast<int>(id))))
            edit->LimitText(kMaxAffix);
        SetDlgItemText(m_hWnd, static_cast<int>(id), text);
    }
    const BOOL underlined = (m_info.options & kUnderlinedFlag) != 0;
    SetChecked(this, kUnderlineBox, underlined);
    EnableDlgItem(this, kUnderlineButton, underlined);
    m_bInitialised = true;
    return TRUE;
}

BOOL CDlgPageNumberOption::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == EN_CHANGE && (id == kPrefixEdit || id == kSuffixEdit)) {
        if (!m_bInitialised)
            return TRUE;
        CString text;
        if (CWnd* edit = GetDlgItem(static_cast<int>(id)))
            edit->GetWindowText(text);
        // LimitText restrains typing but not text set by a program, so the length is cut here as
        // well before it goes into the record.
        if (text.GetLength() > kMaxAffix)
            text = text.Left(kMaxAffix);
        if (id == kPrefixEdit)
            m_info.SetPrefix(text);
        else
            m_info.SetSuffix(text);
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kStyleList) {
        const int index = GetComboSelection(this, id);
        if (index >= 0)
            m_info.numberStyle = static_cast<BYTE>(index);
        return TRUE;
    }
    if (code == BN_CLICKED && id == kUnderlineBox) {
        const BOOL on = IsChecked(this, kUnderlineBox);
        if (on)
            m_info.options |= kUnderlinedFlag;
        else
            m_info.options &= static_cast<WORD>(~kUnderlinedFlag);
        // The underline's line settings can be opened only while the underline is on; switching it
        // off keeps them in the record.
        EnableDlgItem(this, kUnderlineButton, on);
        return TRUE;
    }
    if (code == BN_CLICKED && id == kFontButton) {
        ChooseFont();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kUnderlineButton) {
        ChooseUnderline();
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

void CDlgPageNumberOption::ChooseFont()
{
    CDlgFont font(this);
    // The record has a single size, so both scripts start with it; after OK the wide one is read
    // back.
    font.m_att.sizeWide = font.m_att.sizeLatin = m_info.fontSize;
    font.m_att.shape = m_info.fontStyle;
    font.m_att.textColor = m_info.textColor;
    const KVFontRecord* face = m_info.faceName[0] ? FindFontRecord(m_info.faceName) : nullptr;
    // A record without a face, or with one that is not found, shows the default font instead.
    if (!face)
        face = GetDefaultFontRecord();
    if (face)
        font.m_hangulFace = font.m_latinFace = *face;
    font.m_mask = text_mask::kAll;
    // With no face in the record, the face bits are taken out of the mask, so the default shown is
    // not taken for a choice. The name is stored below only if the mask has the wide face bit
    // after OK.
    if (!m_info.faceName[0])
        font.m_mask &= ~(text_mask::kFaceWide | text_mask::kFaceLatin);
    if (font.DoModal() != IDOK)
        return;
    if (font.m_mask & text_mask::kFaceWide)
        m_info.SetFaceName(font.m_hangulFace.logFont.lfFaceName);
    m_info.fontSize = font.m_att.sizeWide;
    m_info.fontStyle = font.m_att.shape;
    m_info.textColor = font.m_att.textColor;
}

void CDlgPageNumberOption::ChooseUnderline()
{
    // A temporary line carries the underline's style, width, colour and kind into the line dialog,
    // the kind travelling as the end arrow. The answer is read from the dialog's members, and the
    // line is then dropped.
    KVDrawLine line;
    line.m_pen.style = m_info.underlineStyle;
    line.m_pen.width = UnderlineWidthToTwips(m_info.underlineWidth);
    // Follows the width, since the metrics are worked out from it.
    line.m_pen.UpdateWidthMetrics();
    line.m_pen.foreColor = static_cast<COLORREF>(m_info.underlineColor);
    line.SetEndArrowKind(m_info.underlineKind);
    CDlgLineProperty dialog(this);
    dialog.m_pLineObject = &line;
    if (dialog.DoModal() != IDOK)
        return;
    m_info.underlineStyle = static_cast<BYTE>(dialog.m_nLineStyle);
    // Goes back into one byte: a width of 300 twips is stored as 255 and will be read as 284.
    m_info.underlineWidth = UnderlineWidthFromTwips(dialog.m_nLineWidth);
    m_info.underlineColor = static_cast<LONG>(dialog.m_crColor);
    m_info.underlineKind = static_cast<BYTE>(dialog.m_nEndArrow);
}

void CDlgPageNumberOption::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
