/*
 * Edits the borders, diagonals, fill and margins of the selected cells in a KVCellShapeInfo that
 * the opener hands over with SetShapeInfo before the dialog runs. OnInitDialog fills the controls
 * from it and keeps a copy of its lines; presets and side boxes then arrive through OnCommand,
 * picker choices through OnNotify. Line choices change the bundle's pen, and m_nPreset decides
 * which sides take the new pen at once. Lines, pen and brush are written while the user works,
 * whereas the margins and the changed flags for sides, diagonals, margins and fill reach the
 * bundle only in OnOK.
 */
#include "dialogs/CDlgCellBorder.h"

#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/FillPreview.h"
#include "dialogs/PickerValueRules.h"
#include "dialogs/TableDialogs.h"
#include "imaging/KVImgObj.h"
#include "layout/DrawingHelpers.h"
#include "platform/ui/MessageBox.h"
#include "tables/BorderLineFromPen.h"

namespace {
constexpr UINT kNone = 1632, kAll = 1633, kOutline = 1634, kInside = 1635;
constexpr UINT kLeftBox = 553, kTopBox = 549, kRightBox = 555, kBottomBox = 551, kInnerHBox = 550, kInnerVBox = 554;
constexpr UINT kDiagonalBox = 552, kReverseBox = 556, kMarginButton = 1638;
constexpr UINT kLineColor = 1487, kLineStyle = 586, kLineWidth = 587, kFillColor = 589;
// Bits of the diagonal kind, one for each diagonal box, so a kind of 3 means that both boxes are
// on.
constexpr LONG kDiagonalBit = 0x2, kReverseBit = 0x1;
constexpr COLORREF kNoColor = 0xFFFFFFFF;

// The value stored for a side or diagonal whose box is off. It replaces the whole line, so nothing
// of the earlier colour or width is left behind.
KVBorderLineInfo NoLine()
{
    KVBorderLineInfo line;
    SetBorderLine(&line, kNoColor, kNoColor, 1, 0, 0);
    return line;
}

void Check(CWnd* d, UINT id, bool on) { CheckDlgButton(d->m_hWnd, static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED); }
// Only a full check counts: an indeterminate box reads as off.
bool Checked(const CWnd* d, UINT id) { return IsDlgButtonChecked(d->m_hWnd, static_cast<int>(id)) == BST_CHECKED; }
}  // namespace

CDlgCellBorder::CDlgCellBorder(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

// Builds a border line from the bundle's pen. Before OnInitDialog has set m_pAtt there is no pen,
// and the line keeps its default values.
KVBorderLineInfo CDlgCellBorder::CurrentLine() const
{
    KVBorderLineInfo line;
    if (m_pAtt)
        BorderLineFromPen(&line, m_pAtt->m_pen);
    return line;
}

// Maps a side box to its line in the bundle and needs m_pInfo to be set. The default case stands
// for kInnerHBox, so a diagonal box or an unrelated id must not be passed: it would silently get
// the inner horizontal line.
KVBorderLineInfo* CDlgCellBorder::LineOfBox(UINT id)
{
    switch (id) {
    case kLeftBox: return &m_pInfo->left;
    case kTopBox: return &m_pInfo->top;
    case kRightBox: return &m_pInfo->right;
    case kBottomBox: return &m_pInfo->bottom;
    case kInnerVBox: return &m_pInfo->innerVertical;
    default: return &m_pInfo->innerHorizontal;
    }
}

BOOL CDlgCellBorder::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a bundle the controls stay unfilled and m_pAtt and m_pMask stay null; OnCommand,
    // OnNotify and OnOK test m_pInfo for the same reason.
    if (!m_pInfo)
        return TRUE;
    KVCellShapeInfo& s = *m_pInfo;
    // An inner side exists only for some selections. Where it does not, its box is disabled
    // instead of being shown as unchecked.
    if (s.innerHorizontalExist)
        Check(this, kInnerHBox, s.innerHorizontalState != 0);
    else if (CWnd* box = GetDlgItem(kInnerHBox))
        box->EnableWindow(FALSE);
    if (s.innerVerticalExist)
        Check(this, kInnerVBox, s.innerVerticalState != 0);
    else if (CWnd* box = GetDlgItem(kInnerVBox))
        box->EnableWindow(FALSE);
    Check(this, kTopBox, s.topState != 0);
    Check(this, kBottomBox, s.bottomState != 0);
    Check(this, kLeftBox, s.leftState != 0);
    Check(this, kRightBox, s.rightState != 0);
    m_nMarginLeft = s.marginLeft;
    m_nMarginTop = s.marginTop;
    m_nMarginRight = s.marginRight;
    m_nMarginBottom = s.marginBottom;
    m_bDiagonalsChanged = m_bMarginsChanged = m_bFillChanged = 0;
    if (s.hasDiagonals) {
        m_nDiagonalKind = s.diagonals.kind;
        Check(this, kDiagonalBox, (m_nDiagonalKind & kDiagonalBit) != 0);
        Check(this, kReverseBox, (m_nDiagonalKind & kReverseBit) != 0);
    }
    m_pFillColor = GetPickButton(this, kFillColor);
    m_pLineColor = GetPickButton(this, kLineColor);
    m_pLineStyle = GetPickButton(this, kLineStyle);
    m_pLineWidth = GetPickButton(this, kLineWidth);
    // Both point into the opener's bundle, so later changes to pen, brush and mask are made there
    // directly and not in a copy.
    m_pAtt = &s.att;
    m_pMask = &s.mask;
    KVDBrush& brush = m_pAtt->m_brush;
    if ((m_pMask->fillKindValue == 0 || m_pMask->fillKindValue == 1) && brush.fillMode == 0) {
        // Without a pattern a solid or unset fill counts as none.
        m_pMask->fillKindValue = 0;
        brush.fillKind = KVDBrush::kNoFill;
        brush.flags = static_cast<BYTE>(brush.flags & ~KVDBrush::kColorListFlag);
        // The mask records this adjustment, but m_bFillChanged stays 0, so OnOK does not set
        // fillChanged because of it.
        m_pMask->fillKind = 1;
    }
    KVDPen& pen = m_pAtt->m_pen;
    if (m_pFillColor) {
        m_pFillColor->EnableFillPreview(TRUE);
        m_pFillColor->SetFaceFill(brush.fillMode, static_cast<LONG>(m_pAtt->GetFillBackColor()));
        m_pFillColor->SetColorOptions(0, FALSE);
        DrawFillPreview(this, m_pFillColor, *m_pAtt, m_pMask->pictureFrame);
    }
    if (m_pLineColor) {
        m_pLineColor->SetColorOptions(1, FALSE);  // no "투명" for a cell line
        m_pLineColor->EnableFillPreview(TRUE);
        m_pLineColor->SetFaceFill(pen.pattern, static_cast<LONG>(pen.backColor));
    }
    // A preset recognised here already steers later line choices: if it is 2, for instance, a new
    // colour goes to the four outer sides without a click on the outline button.
    m_nPreset = GetBorderSetState(&s);
    m_nLineStyle = pen.style;
    m_nLineWidth = static_cast<SHORT>(pen.GetEffectiveWidth(FALSE));
    m_crLine = pen.foreColor;
    m_crFill = brush.foreColor;
    m_nFillPattern = brush.fillMode;
    if (m_pLineStyle)
        m_pLineStyle->SetValue(PickerItemFromPenStyle(m_nLineStyle));
    if (m_pLineWidth) {
        // Styles 0 to 5 have a selectable width; from 6 on the width is fixed, and OnLineStyle
        // applies the same limit.
        m_pLineWidth->EnableWindow(m_nLineStyle < 6);
        m_pLineWidth->SetValue(TwipsToLineWidthIndex(m_nLineWidth));
    }
    // The pickers show -1 for "none": here when the pen has no pattern, below when the brush has
    // no fill.
    if (m_pLineColor)
        m_pLineColor->SetValue(pen.pattern == 0 ? -1 : static_cast<LONG>(m_crLine));
    if (m_pFillColor)
        m_pFillColor->SetValue(brush.fillKind == KVDBrush::kNoFill ? -1 : static_cast<LONG>(m_crFill));
    // The lines as the dialog found them. PutBackUncovered reads them by index, so the order must
    // match the one used there.
    m_savedDiagonals = s.diagonals;
    m_savedLines[0] = s.left;
    m_savedLines[1] = s.top;
    m_savedLines[2] = s.right;
    m_savedLines[3] = s.bottom;
    m_savedLines[4] = s.innerVertical;
    m_savedLines[5] = s.innerHorizontal;
    return TRUE;
}

// Empties both diagonals, their boxes and the kind together. The change is flagged because
// removing a diagonal must be applied to the cells too.
void CDlgCellBorder::ClearDiagonals()
{
    m_pInfo->diagonals.forward = NoLine();
    m_pInfo->diagonals.reverse = NoLine();
    Check(this, kDiagonalBox, false);
    Check(this, kReverseBox, false);
    m_nDiagonalKind = 0;
    m_bDiagonalsChanged = 1;
}

// Sets boxes and lines for a whole preset. It writes the lines itself instead of going through
// OnSideBox, which would reset m_nPreset to -1 and cut the sides off from later pen changes.
void CDlgCellBorder::ApplyPreset(int preset)
{
    KVCellShapeInfo& s = *m_pInfo;
    const KVBorderLineInfo line = CurrentLine(), none = NoLine();
    switch (preset) {
    case 1:
        for (UINT id : {kLeftBox, kTopBox, kRightBox, kBottomBox, kInnerHBox, kInnerVBox}) {
            Check(this, id, true);
            *LineOfBox(id) = line;
        }
        ClearDiagonals();
        break;
    case 3:
        Check(this, kInnerHBox, true);
        Check(this, kInnerVBox, true);
        for (UINT id : {kLeftBox, kTopBox, kRightBox, kBottomBox}) {
            Check(this, id, false);
            *LineOfBox(id) = none;
        }
        s.innerVertical = s.innerHorizontal = line;
        ClearDiagonals();
        break;
    case 0:
        // Repeating "none" leaves everything as it is, the changed sides included, so single
        // diagonals or sides are not marked without need.
        if (m_nPreset == 0)
            return;
        for (UINT id : {kLeftBox, kTopBox, kRightBox, kBottomBox, kInnerHBox, kInnerVBox, kDiagonalBox, kReverseBox})
            Check(this, id, false);
        for (UINT id : {kLeftBox, kTopBox, kRightBox, kBottomBox, kInnerHBox, kInnerVBox})
            *LineOfBox(id) = none;
        ClearDiagonals();
        break;
    default:  // outline
        for (UINT id : {kLeftBox, kTopBox, kRightBox, kBottomBox}) {
            Check(this, id, true);
            *LineOfBox(id) = line;
        }
        // For a single cell the inner boxes are left alone, but the inner lines are still cleared.
        if (!s.singleCell) {
            Check(this, kInnerHBox, false);
            Check(this, kInnerVBox, false);
        }
        s.innerVertical = s.innerHorizontal = none;
        ClearDiagonals();
        break;
    }
    // Cleared sides count as changed as well; otherwise their old lines would stay on the cells.
    m_nSidesChanged = cell_sides::kAll;
    m_nPreset = preset;
}

// Gives one side the current line or none and flags just that side. With the preset at -1, later
// pen choices no longer alter sides already set; they apply to boxes clicked afterwards.
void CDlgCellBorder::OnSideBox(UINT id)
{
    *LineOfBox(id) = Checked(this, id) ? CurrentLine() : NoLine();
    switch (id) {
    case kLeftBox: m_nSidesChanged |= cell_sides::kLeft; break;
    case kTopBox: m_nSidesChanged |= cell_sides::kTop; break;
    case kRightBox: m_nSidesChanged |= cell_sides::kRight; break;
    case kBottomBox: m_nSidesChanged |= cell_sides::kBottom; break;
    case kInnerVBox: m_nSidesChanged |= cell_sides::kInnerVertical; break;
    default: m_nSidesChanged |= cell_sides::kInnerHorizontal; break;
    }
    m_nPreset = -1;
}

// Sets one diagonal and its kind bit without touching the other. With kind 1, checking
// kDiagonalBox gives 3, and then unchecking kReverseBox leaves 2. The box kDiagonalBox goes with
// diagonals.reverse, kReverseBox with diagonals.forward.
void CDlgCellBorder::OnDiagonalBox(UINT id)
{
    const bool on = Checked(this, id);
    const LONG bit = id == kDiagonalBox ? kDiagonalBit : kReverseBit;
    KVBorderLineInfo& line = id == kDiagonalBox ? m_pInfo->diagonals.reverse : m_pInfo->diagonals.forward;
    line = on ? CurrentLine() : NoLine();
    m_nDiagonalKind = on ? (m_nDiagonalKind | bit) : (m_nDiagonalKind & ~bit);
    m_bDiagonalsChanged = 1;
    m_nPreset = -1;
}

// Runs before a line choice is spread: sides outside the active preset get back the lines they had
// when the dialog opened and are no longer flagged. If "inside" had cleared the outer sides, for
// example, picking a colour restores those four and flags only the inner pair, 0x30. Presets 0 and
// -1 return at once and keep the lines as they are.
void CDlgCellBorder::PutBackUncovered()
{
    KVCellShapeInfo& s = *m_pInfo;
    switch (m_nPreset) {
    case 1: m_nSidesChanged = cell_sides::kAll; break;
    case 2:
        m_nSidesChanged = 15;
        s.innerVertical = m_savedLines[4];
        s.innerHorizontal = m_savedLines[5];
        break;
    case 3:
        m_nSidesChanged = 0x30;
        s.left = m_savedLines[0];
        s.top = m_savedLines[1];
        s.right = m_savedLines[2];
        s.bottom = m_savedLines[3];
        break;
    default: return;
    }
    // ApplyPreset emptied the diagonals; this returns them to their first state and withdraws the
    // change.
    s.diagonals = m_savedDiagonals;
    m_bDiagonalsChanged = 0;
    if (s.hasDiagonals)
        m_nDiagonalKind = s.diagonals.kind;
}

// Preset 1 updates all six lines, 2 the outer four, 3 the inner two, and any other value none.
// Width and pattern are copied only if the mask has them, so sides with differing widths keep them
// through a mere colour change.
void CDlgCellBorder::UpdateCoveredLines(bool style)
{
    KVCellShapeInfo& s = *m_pInfo;
    const KVDPen& pen = m_pAtt->m_pen;
    auto update = [&](KVBorderLineInfo& line) {
        line.lineColor = pen.foreColor;
        line.backColor = pen.backColor;
        if (style)
            line.style = pen.style;
        if (m_pMask->lineWidth)
            line.width = m_nLineWidth;
        if (m_pMask->linePattern)
            line.pattern = pen.pattern;
    };
    if (m_nPreset == 1 || m_nPreset == 2)
        for (KVBorderLineInfo* line : {&s.left, &s.top, &s.right, &s.bottom})
            update(*line);
    if (m_nPreset == 1 || m_nPreset == 3)
        for (KVBorderLineInfo* line : {&s.innerVertical, &s.innerHorizontal})
            update(*line);
}

// The width is held in the member, the pen and the mask, and all three must agree.
// UpdateWidthMetrics has to follow the change of pen.width.
void CDlgCellBorder::SetWidthToFirstStep()
{
    const LONG width = LineWidthIndexToTwips(1);
    m_nLineWidth = static_cast<SHORT>(width);
    m_pAtt->m_pen.width = width;
    m_pAtt->m_pen.UpdateWidthMetrics();
    m_pMask->widthValue = width;
    m_pMask->lineWidth = 1;
    if (m_pLineWidth)
        m_pLineWidth->SetValue(1);
}

void CDlgCellBorder::OnLineColor(LONG value)
{
    if (value < 0)
        return;  // only colours arrive
    KVDPen& pen = m_pAtt->m_pen;
    pen.foreColor = static_cast<COLORREF>(value);
    m_crLine = pen.foreColor;
    if (m_pLineColor)
        m_pLineColor->SetFaceFill(2, static_cast<LONG>(pen.backColor));
    m_pMask->lineColor = 1;
    // A pen of width 0 gets the first width step, so that the chosen colour has a line to appear
    // on.
    if (m_nLineWidth == 0)
        SetWidthToFirstStep();
    // The pattern and its mask bit must be set before UpdateCoveredLines, which copies the pattern
    // only when that bit is on.
    if (pen.pattern != 2) {
        pen.pattern = 2;
        m_pMask->linePattern = 1;
    }
    PutBackUncovered();
    UpdateCoveredLines(false);
}

void CDlgCellBorder::OnLineStyle(LONG value)
{
    KVDPen& pen = m_pAtt->m_pen;
    if (m_nLineWidth == 0)
        SetWidthToFirstStep();
    const LONG style = PenStyleFromPickerItem(value);
    // Compared before pen.style is overwritten; afterwards the two would be equal in every case.
    const bool changed = style != pen.style;
    m_nLineStyle = style;
    pen.style = style;
    m_pMask->lineStyle = 1;
    if (pen.pattern == 0) {
        pen.pattern = 2;
        m_pMask->linePattern = 1;
    }
    // A style such as 6 drops the chosen width for the first step and locks the picker. Going back
    // to a style up to 5 unlocks it, still at the first step, because the earlier width is not
    // kept.
    if (style > 5) {
        SetWidthToFirstStep();
        if (m_pLineWidth)
            m_pLineWidth->EnableWindow(FALSE);
    } else if (m_pLineWidth) {
        m_pLineWidth->SetValue(TwipsToLineWidthIndex(m_nLineWidth));
        m_pLineWidth->EnableWindow(TRUE);
    }
    // A new style takes its width along: with this bit set, UpdateCoveredLines also writes
    // m_nLineWidth to the covered lines.
    if (changed)
        m_pMask->lineWidth = 1;
    PutBackUncovered();
    // Only this handler passes true; after a colour or width choice each line keeps its own style.
    UpdateCoveredLines(true);
}

// Turns the picker's step into twips and stores it in member, pen and mask. A pen without a
// pattern gets pattern 2, so choosing a width also switches the line on.
void CDlgCellBorder::OnLineWidth(LONG value)
{
    KVDPen& pen = m_pAtt->m_pen;
    const LONG width = LineWidthIndexToTwips(value);
    m_nLineWidth = static_cast<SHORT>(width);
    pen.width = width;
    pen.UpdateWidthMetrics();
    m_pMask->widthValue = width;
    m_pMask->lineWidth = 1;
    if (pen.pattern == 0) {
        pen.pattern = 2;
        m_pMask->linePattern = 1;
    }
    PutBackUncovered();
    UpdateCoveredLines(false);
}

// Takes -1 as "no fill" and other values as a colour, except -2 and -3, which change nothing. Fill
// kind, mode and flags are adjusted along with the colour, each with its mask entry, so that the
// mask names what has to be applied.
void CDlgCellBorder::OnFillColor(LONG value)
{
    KVDBrush& brush = m_pAtt->m_brush;
    if (value == -2 || value == -3)
        return;
    auto clearGradient = [&brush] { brush.flags = static_cast<BYTE>(brush.flags & ~KVDBrush::kColorListFlag); };
    if (value == -1) {
        brush.foreColor = kNoColor;
        m_pMask->fillKindValue = 0;
        brush.fillKind = KVDBrush::kNoFill;
        clearGradient();
        m_pMask->fillKind = 1;
    } else {
        brush.foreColor = static_cast<COLORREF>(value);
        if (m_pMask->fillKindValue != 1) {
            m_pMask->fillKindValue = 1;
            brush.fillKind = KVDBrush::kSolidOrPattern;
            clearGradient();
            m_pMask->fillKind = 1;
        }
        if (brush.fillMode != 2) {
            brush.fillMode = 2;
            m_nFillPattern = 2;
            m_pMask->fillPattern = 1;
            if (m_pFillColor)
                m_pFillColor->SetFaceFill(2, static_cast<LONG>(m_pAtt->GetFillBackColor()));
        }
    }
    m_crFill = brush.foreColor;
    m_pMask->fillColor = 1;
    // Reached after "no fill" on a brush without a pattern: the mode becomes 2 while the fill kind
    // stays kNoFill.
    if (m_nFillPattern == 0) {
        m_nFillPattern = 2;
        brush.fillMode = 2;
        m_pMask->fillPattern = 1;
    }
    // The flag can still be set here only if the fill kind was already 1 and a colour was picked,
    // since the other paths have cleared it. The mask then notes that the effect was removed.
    if (brush.flags & KVDBrush::kColorListFlag) {
        m_pMask->fillEffect = 1;
        clearGradient();
    }
    // A colour, or no fill, replaces a picture fill: the cells showing it become plain again.
    if (m_pMask->pictureFrame && m_pMask->pictureFrame->m_imageId != 0)
        m_pMask->pictureFrame->ReleaseImages();
    DrawFillPreview(this, m_pFillColor, *m_pAtt, m_pMask->pictureFrame);
    m_bFillChanged = 1;
}

// Copies the margins back only on IDOK, so a cancelled margin dialog changes nothing. They stay in
// this dialog's members until OnOK.
INT_PTR CDlgCellBorder::RunMarginDialog()
{
    CDlgCellMargin margins(this);
    margins.m_nLeft = m_nMarginLeft;
    margins.m_nTop = m_nMarginTop;
    margins.m_nRight = m_nMarginRight;
    margins.m_nBottom = m_nMarginBottom;
    const INT_PTR result = margins.DoModal();
    if (result == IDOK) {
        m_nMarginLeft = margins.m_nLeft;
        m_nMarginTop = margins.m_nTop;
        m_nMarginRight = margins.m_nRight;
        m_nMarginBottom = margins.m_nBottom;
    }
    return result;
}

BOOL CDlgCellBorder::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (!m_pInfo || code != BN_CLICKED)
        return CKivDialog::OnCommand(wParam, lParam);
    switch (id) {
    case kNone: ApplyPreset(0); return TRUE;
    case kAll: ApplyPreset(1); return TRUE;
    case kOutline: ApplyPreset(2); return TRUE;
    case kInside: ApplyPreset(3); return TRUE;
    case kLeftBox:
    case kTopBox:
    case kRightBox:
    case kBottomBox:
    case kInnerHBox:
    case kInnerVBox: OnSideBox(id); return TRUE;
    case kDiagonalBox:
    case kReverseBox: OnDiagonalBox(id); return TRUE;
    case kMarginButton:
        // Confirming counts as a change even when the four values are the same as before.
        if (RunMarginDialog() == IDOK)
            m_bMarginsChanged = 1;
        return TRUE;
    default: return CKivDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDlgCellBorder::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // The value is read only after the header's code and id have matched, because other
    // notifications may carry a different structure.
    if (!m_pInfo || !block || block->hdr.code != static_cast<UINT>(NM_CLICK))
        return CKivDialog::OnNotify(wParam, lParam, result);
    switch (block->hdr.idFrom) {
    case kLineColor: OnLineColor(block->value); return TRUE;
    case kLineStyle: OnLineStyle(block->value); return TRUE;
    case kLineWidth: OnLineWidth(block->value); return TRUE;
    case kFillColor: OnFillColor(block->value); return TRUE;
    default: return CKivDialog::OnNotify(wParam, lParam, result);
    }
}

// Hands over what was collected. Diagonal kind and margins are written only if they changed, so
// untouched values in the bundle stay as the opener set them.
void CDlgCellBorder::OnOK()
{
    if (m_pInfo) {
        KVCellShapeInfo& s = *m_pInfo;
        s.sidesChanged = m_nSidesChanged;
        if (m_bDiagonalsChanged) {
            s.diagonalsChanged = 1;
            s.diagonals.kind = m_nDiagonalKind;
        }
        // One changed side sets every entry of applySides; which sides changed is told by
        // sidesChanged alone.
        if (m_nSidesChanged)
            for (LONG& flag : s.applySides)
                flag = 1;
        if (m_bMarginsChanged) {
            s.marginsChanged = 1;
            s.marginLeft = m_nMarginLeft;
            s.marginTop = m_nMarginTop;
            s.marginRight = m_nMarginRight;
            s.marginBottom = m_nMarginBottom;
        }
        if (m_bFillChanged)
            s.fillChanged = 1;
    }
    CDialog::OnOK();
}

void CDlgCellBorder::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
