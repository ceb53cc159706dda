/*
 * Edits a frame's text wrap, margins, anchor reference and offsets through one form object that a
 * property page and a stand-alone dialog share. Init fills the controls from the record, and both
 * windows pass their messages through RunAroundCommand and RunAroundNotify. Margins go into the
 * record as they change; everything else is read from the controls by Store on OK. Both ways set
 * bits in changeMask for the fields they alter.
 */
#include "dialogs/RunAroundDialogs.h"

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/ComboBox.h"

namespace {
// The ids are consecutive, and a button's distance from kRadioFirst is the radio number 0 to 3
// used below.
constexpr UINT kRadioFirst = 10001, kRadioLast = 10004;
// RunAroundNotify tests the four margins as the range kTop to kRight, so their ids must stay
// together.
constexpr UINT kTop = 1021, kLeft = 1022, kBottom = 1023, kRight = 1024, kApplyAll = 1012;
constexpr UINT kTreatAsChar = 630, kReferenceLabel = 211, kReference = 100;
constexpr UINT kOffsetX = 1025, kOffsetXLabel = 213, kOffsetY = 1026, kOffsetYLabel = 202;
constexpr DWORD kDocLocked = 0x2;

void Enable(CWnd* form, UINT id, bool enable)
{
    if (CWnd* c = form->GetDlgItem(static_cast<int>(id)))
        c->EnableWindow(enable);
}

// Gives a pointer into the record, so callers can read and write through it; an id other than the
// first three means the right margin.
LONG* MarginOf(KVFramePropsInfo& info, UINT id)
{
    switch (id) {
    case kTop: return &info.marginTop;
    case kLeft: return &info.marginLeft;
    case kBottom: return &info.marginBottom;
    default: return &info.marginRight;
    }
}

void SetupLength(CWnd* form, UINT id, LONG minimum, LONG maximum, LONG value)
{
    if (CKivNumEdit* edit = GetNumEdit(form, id)) {
        edit->SetMinimum(minimum);
        edit->SetMaximum(maximum);
        edit->SetUnit(g_nDefaultUnit);
        edit->SetValue(value);
        edit->ShowUnitLabel(TRUE);
    }
}

LONG LengthOf(CWnd* form, UINT id)
{
    CKivNumEdit* edit = GetNumEdit(form, id);
    return edit ? edit->GetValue() : 0;
}
}  // namespace

// Wrap modes 1 and 2 are radios 0 and 1, while mode 0 splits by behindText into radios 2 and 3.
// Other modes pass through unchanged; a 5 lies outside the range Init accepts, so no radio is
// checked.
int RunAroundForm::RadioFromRecord(const KVFramePropsInfo& info)
{
    switch (info.wrapMode) {
    case 1: return 0;
    case 2: return 1;
    case 0: return info.behindText ? 2 : 3;
    default: return info.wrapMode;
    }
}

// The way back from RadioFromRecord. behindText is written only along with mode 0, so radios 0 and
// 1 leave its old value in the record.
void RunAroundForm::RecordFromRadio(int radio, KVFramePropsInfo& info)
{
    switch (radio) {
    case 0: info.wrapMode = 1; break;
    case 1: info.wrapMode = 2; break;
    case 2:
        info.wrapMode = 0;
        info.behindText = 1;
        break;
    default:
        info.wrapMode = 0;
        info.behindText = 0;
        break;
    }
}

// Without a document the reference list counts as unlocked.
bool RunAroundForm::ListLocked() const
{
    return m_pDocument && (m_pDocument->m_flags & 0x80000000u) != 0;
}

// Copies the controls into the members, which are stale until the next call. A list without a
// selection gives a negative m_nReference, which Store leaves out.
void RunAroundForm::ReadControls(CWnd* form)
{
    m_bApplyToAll = IsDlgButtonChecked(form->m_hWnd, kApplyAll) == BST_CHECKED;
    m_bTreatAsChar = IsDlgButtonChecked(form->m_hWnd, kTreatAsChar) == BST_CHECKED;
    if (auto* list = dynamic_cast<CComboBox*>(form->GetDlgItem(kReference)))
        m_nReference = list->GetCurSel();
}

void RunAroundForm::Init(CWnd* form, KVFramePropsInfo& info, CKivDoc* document, bool isDialog)
{
    m_pDocument = document;
    AddComboStrings(form, kReference, {22082, 22083, 22084});
    const int radio = RadioFromRecord(info);
    m_bTreatAsChar = info.treatAsChar;
    m_nReference = info.anchorKind;
    for (UINT id : {kTop, kBottom, kLeft, kRight})
        SetupLength(form, id, 0, 20000, *MarginOf(info, id));
    // The box starts checked when all four margins are equal, so changing one then changes them
    // all.
    m_bApplyToAll = info.marginLeft == info.marginTop && info.marginLeft == info.marginRight &&
                    info.marginLeft == info.marginBottom;
    CheckDlgButton(form->m_hWnd, kApplyAll, m_bApplyToAll ? BST_CHECKED : BST_UNCHECKED);
    // 500 × 14400 / 254 rounds to 28346. The range runs both ways, since an offset can be
    // negative.
    const LONG limit = MulDiv(500, 14400, 254);
    SetupLength(form, kOffsetX, -limit, limit, info.offsetX);
    SetupLength(form, kOffsetY, -limit, limit, info.offsetY);
    CheckDlgButton(form->m_hWnd, kTreatAsChar, m_bTreatAsChar ? BST_CHECKED : BST_UNCHECKED);
    for (UINT id = kRadioFirst; id <= kRadioLast; ++id)
        Enable(form, id, m_bTreatAsChar == 0);
    if (radio >= 0 && radio <= 3)
        CheckRadioButton(form->m_hWnd, kRadioFirst, kRadioLast, static_cast<int>(kRadioFirst) + radio);
    if (auto* list = dynamic_cast<CComboBox*>(form->GetDlgItem(kReference)))
        list->SetCurSel(m_nReference);
    if (ListLocked())
        Enable(form, kReference, false);
    // This must come before OnTreatAsChar, which returns at once while it is 0, and after the
    // controls are filled, because that call reads them back.
    m_bInitialised = 1;
    OnTreatAsChar(form, isDialog);
    // Only the dialog ties the box to oneObject; the page applies its own rule after Init.
    if (isDialog)
        Enable(form, kTreatAsChar, info.oneObject != 0);
}

void RunAroundForm::OnTreatAsChar(CWnd* form, bool isDialog)
{
    if (!m_bInitialised)
        return;
    ReadControls(form);
    // A frame placed as a character has its wrap, offsets and reference disabled. Clearing the box
    // enables them again, except for a locked reference list.
    const bool free = m_bTreatAsChar == 0;
    for (UINT id = kRadioFirst; id <= kRadioLast; ++id)
        Enable(form, id, free);
    Enable(form, kOffsetX, free);
    Enable(form, kOffsetY, free);
    Enable(form, kReference, free && !ListLocked());
    if (isDialog) {
        Enable(form, kOffsetXLabel, free);
        Enable(form, kOffsetYLabel, free);
        Enable(form, kReferenceLabel, free);
    }
}

void RunAroundForm::OnMarginChanged(CWnd* form, KVFramePropsInfo& info, UINT id, LONG value)
{
    // m_bUpdating stops the SetValue calls below from coming back in here as new margin changes.
    if (!m_bInitialised || m_bUpdating)
        return;
    info.changeMask |= frame_props::kMargins;
    *MarginOf(info, id) = value;
    if (!m_bApplyToAll)
        return;
    m_bUpdating = true;
    // The record is written directly for each of the other margins, because notifications from
    // their edits are ignored during this loop.
    for (UINT other : {kTop, kLeft, kBottom, kRight})
        if (other != id) {
            *MarginOf(info, other) = value;
            if (CKivNumEdit* edit = GetNumEdit(form, other))
                edit->SetValue(value);
        }
    m_bUpdating = false;
}

namespace {
// The offsets from the paragraph that holds line which keep the frame where it is once it is
// anchored there: worked out by the anchoring itself, after which the frame gets its own
// anchor back. False without such a paragraph (and for a frame placed as a character).
bool ParagraphOffsets(KVFrame& frame, KVLine* line, POINT* out)
{
    // The line has to belong to a paragraph whose owner hangs in a frame; otherwise the caller
    // keeps the offsets it already has.
    const KVLine* first = line ? GetParagraphFirstLineInHolder(line) : nullptr;
    if (!first || !first->m_pOwner || !first->m_pOwner->m_pOwnerFrame || frame.IsPlacedInText())
        return false;
    const BYTE kind = frame.m_anchorKind;
    KVLine* const anchor = frame.m_pAnchorLine;
    const POINT kept = frame.m_anchorOffset;
    // The frame itself is changed for the calculation and put back below. A return added in
    // between would leave it with the trial anchor.
    frame.m_anchorKind = anchor_kind::kParagraph;
    frame.m_pAnchorLine = line;
    frame.UpdateAnchorOffset();
    *out = frame.m_anchorOffset;
    frame.m_anchorKind = kind;
    frame.m_pAnchorLine = anchor;
    frame.m_anchorOffset = kept;
    return true;
}
}  // namespace

void RunAroundForm::OnReferenceChanged(CWnd* form, KVFramePropsInfo& info)
{
    ReadControls(form);
    KVFrame* frame = info.selectedFrame;
    // Without a selected frame, or in a locked document, the new reference is noted but the offset
    // edits keep their numbers.
    if (!frame || (m_pDocument && (m_pDocument->m_flags & kDocLocked)))
        return;
    // The frame's own position is the result for reference 0 and the fallback when no paragraph
    // can be found for reference 2.
    LONG x = frame->m_rect.left, y = frame->m_rect.top;
    if (m_nReference == 1 && frame->m_pPage) {
        LONG left = 0, top = 0;
        // The service may be unset or fail; then the page's body rectangle gives the origin. With
        // a left margin of 1700, a frame at 3000 shows an offset of 1300.
        if (!FrameServices().getPaperMargins || !FrameServices().getPaperMargins(frame->m_pPage, &left, &top)) {
            RECT body;
            frame->m_pPage->GetBodyRect(&body);
            left = body.left;
            top = body.top;
        }
        x -= left;
        y -= top;
    } else if (m_nReference == 2) {
        // The paragraph of the frame's anchor, or of the line under its top-left corner.
        KVLine* line = frame->m_pAnchorLine;
        int index = 0;
        // The hit test runs only for a frame without an anchor line, and a failed one clears line
        // so that ParagraphOffsets returns false.
        if (!line && !frame->HitTestAnchorPos(&line, &index))
            line = nullptr;
        POINT offset{};
        if (ParagraphOffsets(*frame, line, &offset)) {
            x = offset.x;
            y = offset.y;
        }
    }
    // Only the edits change here; the record gets the offsets in Store.
    if (CKivNumEdit* edit = GetNumEdit(form, kOffsetX))
        edit->SetValue(x);
    if (CKivNumEdit* edit = GetNumEdit(form, kOffsetY))
        edit->SetValue(y);
}

void RunAroundForm::Store(CWnd* form, KVFramePropsInfo& info)
{
    ReadControls(form);
    // The record's flag is reduced to 0 or 1 first, so another non-zero value doesn't count as a
    // change.
    if (m_bTreatAsChar != (info.treatAsChar != 0 ? 1 : 0)) {
        info.treatAsChar = m_bTreatAsChar;
        info.changeMask |= frame_props::kTreatAsChar;
    }
    info.wrapSide = 0;
    const int checked = GetCheckedRadioButton(form->m_hWnd, kRadioFirst, kRadioLast);
    if (checked) {
        const int radio = checked - static_cast<int>(kRadioFirst);
        // Comparing radio numbers also catches a switch between behind and in front, where
        // wrapMode is 0 both times. With no radio checked the wrap is left alone.
        if (radio != RadioFromRecord(info)) {
            RecordFromRadio(radio, info);
            info.changeMask |= frame_props::kWrap;
        }
    }
    // The sign is tested first, since -1 for no selection would become 255 in the BYTE.
    if (m_nReference >= 0 && m_nReference != info.anchorKind) {
        info.anchorKind = static_cast<BYTE>(m_nReference);
        info.changeMask |= frame_props::kAnchorKind;
    }
    // Either offset sets the same bit; margins are missing here because OnMarginChanged has stored
    // them already.
    const LONG x = LengthOf(form, kOffsetX), y = LengthOf(form, kOffsetY);
    if (x != info.offsetX) {
        info.offsetX = x;
        info.changeMask |= frame_props::kOffsets;
    }
    if (y != info.offsetY) {
        info.offsetY = y;
        info.changeMask |= frame_props::kOffsets;
    }
}

namespace {
// The commands and notifications both forms share; true when handled.
bool RunAroundCommand(RunAroundForm& form, CWnd* wnd, KVFramePropsInfo& info, WPARAM wParam, bool isDialog)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kTreatAsChar && code == BN_CLICKED) {
        form.OnTreatAsChar(wnd, isDialog);
        return true;
    }
    if (id == kApplyAll && code == BN_CLICKED) {
        // A click only notes the new state; the margins are made equal at the next margin change.
        if (form.m_bInitialised)
            form.ReadControls(wnd);
        return true;
    }
    if (id == kReference && code == CBN_SELCHANGE) {
        form.OnReferenceChanged(wnd, info);
        return true;
    }
    return false;
}

bool RunAroundNotify(RunAroundForm& form, CWnd* wnd, KVFramePropsInfo& info, LPARAM lParam)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // The value is read only once the code has matched, as other notifications need not carry one.
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK))
        return false;
    const UINT id = static_cast<UINT>(block->hdr.idFrom);
    if (id >= kTop && id <= kRight) {
        form.OnMarginChanged(wnd, info, id, block->value);
        return true;
    }
    // Offset changes are taken as handled without action, because Store reads both edits.
    return id == kOffsetX || id == kOffsetY;
}
}  // namespace

// ---- the page ----

KVDlgRunAround::KVDlgRunAround() : CPropertyPage(IDD) { RegisterDialogTemplates(); }

BOOL KVDlgRunAround::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_form.Init(this, m_info, m_form.m_pDocument, false);
    // This follows Init, which leaves the box enabled for a page.
    if (!m_bTreatAsCharAllowed)
        Enable(this, kTreatAsChar, false);
    return TRUE;
}

BOOL KVDlgRunAround::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (RunAroundCommand(m_form, this, m_info, wParam, false))
        return TRUE;
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL KVDlgRunAround::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (RunAroundNotify(m_form, this, m_info, lParam))
        return TRUE;
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

void KVDlgRunAround::OnOK()
{
    // If the page was never opened there are no controls, and Store would read missing edits as 0
    // and record them as changes.
    if (m_form.m_bInitialised)
        m_form.Store(this, m_info);
}

void KVDlgRunAround::OnSize(UINT type, int cx, int cy)
{
    // The base handler runs only when the orientation rule did nothing.
    if (!ApplyOrientationRule(m_hWnd, &m_nLastOrientation, IDD, kLandscapeTemplate))
        CPropertyPage::OnSize(type, cx, cy);
}

// ---- the dialog ----

CDlgRunAround::CDlgRunAround(CKivDoc* document, CWnd* parent) : CKivDialog(IDD, parent)
{
    RegisterDialogTemplates();
    // The form keeps the document from here on, as Init and the lock checks need it.
    m_form.m_pDocument = document;
}

BOOL CDlgRunAround::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    m_form.Init(this, m_info, m_form.m_pDocument, true);
    return TRUE;
}

BOOL CDlgRunAround::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (RunAroundCommand(m_form, this, m_info, wParam, true))
        return TRUE;
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgRunAround::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (RunAroundNotify(m_form, this, m_info, lParam))
        return TRUE;
    return CKivDialog::OnNotify(wParam, lParam, result);
}

void CDlgRunAround::OnOK()
{
    // The controls are read before the base class closes the dialog.
    m_form.Store(this, m_info);
    CDialog::OnOK();
}

void CDlgRunAround::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
