/*
 * Edits a paper form in place and keeps grid, margins and controls in step. A control's
 * notification changes one or two fields of the form, the form recomputes what depends on them,
 * and LayOut works out the grid and shows the fields again, leaving out the one being typed in.
 * Writing to the edits can raise the same notifications as typing, so two flags, one for the
 * set-up and one for showing, make the handlers ignore them. Lengths are held in twips.
 */
#include "dialogs/FormPaperDialog.h"

#include <algorithm>
#include <utility>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PageDialogSupport.h"
#include "docmodel/KVPaperSize.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

namespace {
// Seven consecutive radio buttons. The style number is the id less kFirstStyle, so 1315 stands for
// style 2, and the last one is lit for kUser.
constexpr UINT kFirstStyle = 1313, kLastStyle = 1319;
constexpr UINT kColumnsEdit = 1328, kColumnsSpin = 239, kRowsEdit = 1329, kRowsSpin = 240;
constexpr UINT kPaperList = 1347, kWidthEdit = 1025, kHeightEdit = 1026, kLandscapeRadio = 1331, kPortraitRadio = 1332;
constexpr UINT kTopEdit = 1021, kBottomEdit = 1023, kLeftEdit = 1022, kRightEdit = 1024;
constexpr UINT kCoverBox = 1322, kGapBox = 20012, kGapEdit = 1330, kGapSpin = 1336, kBandBox = 1321, kBandEdit = 1027,
               kIndentBox = 1324;
constexpr int kMaxCount = 200, kMaxGap = 50;

// There are 1440 twips to an inch of 25.4 mm, written here without a fraction as 14400 to 254. So
// 127 mm give 7200 twips.
LONG Twips(LONG mm) { return MulDiv(mm, 14400, 254); }

void SetOption(WORD& options, WORD bit, bool on) { options = static_cast<WORD>(on ? options | bit : options & ~bit); }
}  // namespace

CDlgFormPaper::CDlgFormPaper(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgFormPaper::OnInitDialog()
{
    // Stays set until ShowFields is done, so that filling the edits is not taken for typing, which
    // would change the style to kUser and switch the row gaps on.
    m_bInitialising = true;
    CDialog::OnInitDialog();
    CenterWindow();
    // A square sheet counts as portrait, here and in OnSizeTyped.
    m_bPortrait = m_form.m_paperHeight >= m_form.m_paperWidth ? 1 : 0;
    BindSpin(this, kColumnsSpin, kColumnsEdit, 0, kMaxCount);
    BindSpin(this, kRowsSpin, kRowsEdit, 0, kMaxCount);
    BindSpin(this, kGapSpin, kGapEdit, 0, kMaxGap);
    for (auto [id, mm] : {std::pair{kWidthEdit, 1120L}, std::pair{kHeightEdit, 1120L}, std::pair{kTopEdit, 100L},
                          std::pair{kBottomEdit, 100L}, std::pair{kLeftEdit, 100L}, std::pair{kRightEdit, 100L},
                          std::pair{kBandEdit, 50L}})
        if (CKivNumEdit* edit = GetNumEdit(this, id)) {
            edit->SetMinimum(0);
            edit->SetMaximum(Twips(mm));
            edit->SetUnit(g_nDefaultUnit);
        }
    // The margin edits are narrow: their numbers take the room of the unit label.
    for (UINT id : {kTopEdit, kBottomEdit, kLeftEdit, kRightEdit})
        if (CKivNumEdit* edit = GetNumEdit(this, id))
            edit->ShowUnitLabel(FALSE);
    // Names go in by kind number, so that the place in the list is the kind. OnPaperChosen and
    // ShowFields use the selection that way.
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(kPaperList))))
        for (int kind = 0; kind < GetPaperSizeCount(); ++kind)
            list->AddString(GetPaperKindName(kind));
    ShowFields(0);
    m_bInitialising = false;
    return TRUE;
}

// Writes the whole form to the controls. The edit named by typedIn is left alone, since rewriting
// it would replace the user's half-typed number.
void CDlgFormPaper::ShowFields(UINT typedIn)
{
    m_bShowing = true;
    // A style above 6 lights the last button: style 9 gives 1313 + 6 = 1319, never an id outside
    // the group.
    CheckRadioButton(m_hWnd, kFirstStyle, kLastStyle, static_cast<int>(kFirstStyle + std::min<BYTE>(m_form.m_style, 6)));
    if (typedIn != kColumnsEdit)
        SetDlgInt(this, kColumnsEdit, m_form.m_columns);
    if (typedIn != kRowsEdit)
        SetDlgInt(this, kRowsEdit, m_form.m_rows);
    auto show = [&](UINT id, LONG value) {
        if (id != typedIn)
            if (CKivNumEdit* edit = GetNumEdit(this, id))
                edit->SetValue(value);
    };
    show(kTopEdit, m_form.m_margins.top);
    show(kBottomEdit, m_form.m_margins.bottom);
    show(kLeftEdit, m_form.m_margins.left);
    show(kRightEdit, m_form.m_margins.right);
    // The list entry is found from the paper size each time, so a typed size equal to a listed
    // paper shows that paper.
    SetComboSelection(this, kPaperList, FindPaperKind(m_form.m_paperWidth, m_form.m_paperHeight));
    show(kWidthEdit, m_form.m_paperWidth);
    show(kHeightEdit, m_form.m_paperHeight);
    CheckRadioButton(m_hWnd, kLandscapeRadio, kPortraitRadio, m_bPortrait ? kPortraitRadio : kLandscapeRadio);
    SetChecked(this, kBandBox, (m_form.m_options & form_option::kFootnoteBand) != 0);
    SetChecked(this, kGapBox, (m_form.m_options & form_option::kRowGaps) != 0);
    SetChecked(this, kIndentBox, (m_form.m_options & form_option::kIndentFirstCell) != 0);
    EnableDlgItem(this, kCoverBox, FALSE);
    if (typedIn != kGapEdit)
        SetDlgInt(this, kGapEdit, m_form.m_gapPercent);
    show(kBandEdit, m_form.m_footnoteBand);
    // The flag does not nest. A caller that sets it for a write of its own must be done with it
    // before calling LayOut.
    m_bShowing = false;
}

void CDlgFormPaper::LayOut(UINT typedIn)
{
    m_form.ComputeGrid();
    ShowFields(typedIn);
}

// Style and orientation have to be in the form first, because the calls that follow take no
// arguments and work from its fields. Choosing another style after the 200 squares does not turn
// the paper back here.
void CDlgFormPaper::OnStyle(BYTE style)
{
    // Manuscript paper of 200 squares lies on its side.
    if (style == form_style::k200 && m_form.m_paperWidth < m_form.m_paperHeight) {
        std::swap(m_form.m_paperWidth, m_form.m_paperHeight);
        m_bPortrait = 0;
    }
    m_form.m_style = style;
    m_form.SetStyleDefaults();
    m_form.SetStyleMetrics();
    m_form.ComputeMargins();
    LayOut();
}

// A count set by hand makes the form a user grid. An empty or unreadable edit changes nothing, so
// the last good count and style stay while the user clears the field to type anew.
void CDlgFormPaper::OnCountTyped(UINT id)
{
    int value = 0;
    if (!ReadDlgInt(this, id, &value))
        return;
    m_form.m_style = form_style::kUser;
    CheckRadioButton(m_hWnd, kFirstStyle, kLastStyle, kLastStyle);
    // Typing 250 puts 200 into both the edit and the form. The flag keeps this write from coming
    // back as another EN_CHANGE.
    if (value > kMaxCount) {
        value = kMaxCount;
        m_bShowing = true;
        SetDlgInt(this, id, value);
        m_bShowing = false;
    }
    // The form never gets a count below 1. A typed 0 is laid out as 1 while the edit goes on
    // showing 0, as LayOut skips it.
    value = std::max(value, 1);
    WORD& count = id == kColumnsEdit ? m_form.m_columns : m_form.m_rows;
    if (count != value)
        count = static_cast<WORD>(value);
    LayOut(id);
}

void CDlgFormPaper::OnPaperChosen()
{
    const int kind = GetComboSelection(this, kPaperList);
    SIZE size{};
    // The user entry has no size of its own. Showing the fields again puts the list back to the
    // entry that fits the present paper.
    if (kind < 0 || kind == kPaperKindUser || !GetPaperSizeEntry(kind, size)) {
        ShowFields(0);
        return;
    }
    // The order of the sides in the table does not matter. An entry of 300 by 200 becomes 200 wide
    // and 300 high in portrait, and 300 wide and 200 high in landscape.
    const LONG small = std::min(size.cx, size.cy), large = std::max(size.cx, size.cy);
    m_form.m_paperWidth = m_bPortrait ? small : large;
    m_form.m_paperHeight = m_bPortrait ? large : small;
    m_form.SetStyleMetrics();
    m_form.ComputeMargins();
    LayOut();
}

void CDlgFormPaper::OnSizeTyped(UINT id, LONG value)
{
    SetComboSelection(this, kPaperList, kPaperKindUser);
    // A side below 50 mm, about 2835 twips, is raised to that in the form only; the edit keeps
    // what was typed, so that 210 can be typed starting from 2.
    value = std::max(value, Twips(50));  // the edit itself keeps it within 1120 mm
    LONG& side = id == kWidthEdit ? m_form.m_paperWidth : m_form.m_paperHeight;
    side = value;
    m_bPortrait = m_form.m_paperWidth <= m_form.m_paperHeight ? 1 : 0;
    CheckRadioButton(m_hWnd, kLandscapeRadio, kPortraitRadio, m_bPortrait ? kPortraitRadio : kLandscapeRadio);
    m_form.SetStyleMetrics();
    m_form.ComputeMargins();
    LayOut(id);
}

void CDlgFormPaper::OnOrientation(bool portrait)
{
    // Swaps only when the sides lie the wrong way, so clicking the button already chosen does not
    // turn the paper, and a square one is never swapped.
    if (portrait ? m_form.m_paperHeight < m_form.m_paperWidth : m_form.m_paperWidth < m_form.m_paperHeight)
        std::swap(m_form.m_paperWidth, m_form.m_paperHeight);
    m_bPortrait = portrait ? 1 : 0;
    m_form.SetStyleDefaults();
    m_form.ComputeMargins();
    LayOut();
}

// Touching the gap switches row gaps on, even while the number is still unreadable. Values outside
// 0 to 50 are corrected in the edit too: 75 becomes 50, which also fits the BYTE it is stored in.
void CDlgFormPaper::OnGapTyped()
{
    int value = 0;
    SetOption(m_form.m_options, form_option::kRowGaps, true);
    SetChecked(this, kGapBox, TRUE);
    if (!ReadDlgInt(this, kGapEdit, &value))
        return;
    const int kept = std::clamp(value, 0, kMaxGap);
    if (kept != value) {
        m_bShowing = true;
        SetDlgInt(this, kGapEdit, kept);
        m_bShowing = false;
    }
    m_form.m_gapPercent = static_cast<BYTE>(kept);
    LayOut(kGapEdit);
}

BOOL CDlgFormPaper::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id >= kFirstStyle && id <= kLastStyle) {
        OnStyle(static_cast<BYTE>(id - kFirstStyle));
        return TRUE;
    }
    if (code == EN_CHANGE && (id == kColumnsEdit || id == kRowsEdit || id == kGapEdit)) {
        // Changes made by the dialog's own writes are swallowed here, not passed on to the base
        // class.
        if (!m_bInitialising && !m_bShowing) {
            if (id == kGapEdit)
                OnGapTyped();
            else
                OnCountTyped(id);
        }
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kPaperList) {
        OnPaperChosen();
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kLandscapeRadio || id == kPortraitRadio)) {
        OnOrientation(id == kPortraitRadio);
        return TRUE;
    }
    // The footnote band bears on the margins, so these are computed before the grid. Row gaps
    // below need only the grid, and the indent option is just recorded.
    if (code == BN_CLICKED && id == kBandBox) {
        SetOption(m_form.m_options, form_option::kFootnoteBand, IsChecked(this, kBandBox));
        m_form.ComputeMargins();
        LayOut();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kGapBox) {
        SetOption(m_form.m_options, form_option::kRowGaps, IsChecked(this, kGapBox));
        LayOut();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kIndentBox) {
        SetOption(m_form.m_options, form_option::kIndentFirstCell, IsChecked(this, kIndentBox));
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgFormPaper::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // The numeric edits report a new value under the NM_CLICK code in a block that starts with the
    // usual header. The code is checked before the value behind the header is read.
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK))
        return CKivDialog::OnNotify(wParam, lParam, result);
    const UINT id = static_cast<UINT>(block->hdr.idFrom);
    if (m_bShowing || m_bInitialising)
        return TRUE;
    LONG* margin = id == kTopEdit      ? &m_form.m_margins.top
                   : id == kBottomEdit ? &m_form.m_margins.bottom
                   : id == kLeftEdit   ? &m_form.m_margins.left
                   : id == kRightEdit  ? &m_form.m_margins.right
                                       : nullptr;
    // The grid is laid out from the margin as given. ComputeMargins is not called, unlike after a
    // change of style or paper, because here the margin is the user's own.
    if (margin) {
        *margin = block->value;
        LayOut(id);
        return TRUE;
    }
    if (id == kWidthEdit || id == kHeightEdit) {
        OnSizeTyped(id, block->value);
        return TRUE;
    }
    if (id == kBandEdit) {
        // Typing a band height also turns the band on, as typing a gap does for the row gaps.
        SetOption(m_form.m_options, form_option::kFootnoteBand, true);
        SetChecked(this, kBandBox, TRUE);
        m_form.m_footnoteBand = block->value;
        LayOut(id);
        return TRUE;
    }
    return CKivDialog::OnNotify(wParam, lParam, result);
}

// Nothing is left to gather, as m_form took each change when it was made. It holds them after a
// cancel too, so the caller must go by the dialog's result.
void CDlgFormPaper::OnOK() { EndDialog(IDOK); }

void CDlgFormPaper::OnSize(UINT type, int cx, int cy)
{
    // When ApplyOrientation has acted, the three spins are tied to their edits again, in the same
    // pairs as in OnInitDialog.
    if (ApplyOrientation(IDD, kLandscapeTemplate))
        RebindSpins(this, {{kColumnsSpin, kColumnsEdit}, {kRowsSpin, kRowsEdit}, {kGapSpin, kGapEdit}});
    else
        CKivDialog::OnSize(type, cx, cy);
}
