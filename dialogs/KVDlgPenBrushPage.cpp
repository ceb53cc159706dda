/*
 * Turns picks in the line, fill, arrow and shadow controls into direct edits of a borrowed
 * KVGrapAtt and marks each touched group in a KVGrapAttMask. SetAttributes lends both objects
 * before the page opens, OnInitDialog binds and fills the controls, and OnNotify then sends each
 * pick to its handler. A handler changes the attribute and its mask flag together, because a
 * change without its flag would look untouched to whoever applies the mask. RefreshControls goes
 * the other way, from the attributes to the controls.
 */
#include "dialogs/KVDlgPenBrushPage.h"

#include "dialogs/CKivDialog.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/FillPreview.h"
#include "dialogs/PickerValueRules.h"
#include "docmodel/KVGrapAtt.h"
#include "imaging/KVImgObj.h"
#include "layout/DrawingHelpers.h"
#include "platform/ui/WindowDC.h"

IMPLEMENT_DYNCREATE(KVDlgPenBrushPage, CPropertyPage)

namespace {
// The same bits as the picker's -1, which stands for no colour.
constexpr COLORREF kNoColor = 0xFFFFFFFF;

void ClearGradientFlag(KVDBrush& brush) { brush.flags = static_cast<BYTE>(brush.flags & ~KVDBrush::kColorListFlag); }
}  // namespace

KVDlgPenBrushPage::KVDlgPenBrushPage() : CPropertyPage(IDD) { RegisterDialogTemplates(); }

void KVDlgPenBrushPage::SetAttributes(KVGrapAttMask* mask, KVGrapAtt* attributes, int* kind, int* borderShapeType)
{
    m_pMask = mask;
    m_pAtt = attributes;
    m_pKind = kind;
    m_pBorderShapeType = borderShapeType;
    // Without attributes the page stays inert: OnInitDialog and OnNotify test the pointer before
    // using it.
    if (!m_pAtt)
        return;
    ReadValues();
    if (m_pMask) {
        m_pMask->gradientValues[0] = m_pAtt->m_brush.gradientAngle;
        m_pMask->gradientValues[1] = m_pAtt->m_brush.centreX;
        m_pMask->gradientValues[2] = m_pAtt->m_brush.centreY;
    }
}

void KVDlgPenBrushPage::ReadValues()
{
    m_nLineStyle = m_pAtt->m_pen.style;
    m_nLineWidth = static_cast<SHORT>(m_pAtt->m_pen.GetEffectiveWidth(FALSE));
    m_crLine = m_pAtt->m_pen.foreColor;
    m_crFill = m_pAtt->m_brush.foreColor;
    m_nFillPattern = m_pAtt->m_brush.fillMode;
}

BOOL KVDlgPenBrushPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_pFillColor = GetPickButton(this, kFillColor);
    m_pLineColor = GetPickButton(this, kLineColor);
    m_pLineStyle = GetPickButton(this, kLineStyle);
    m_pLineWidth = GetPickButton(this, kLineWidth);
    m_pShadowColor = GetPickButton(this, kShadowColor);
    m_pShadowKind = GetPickButton(this, kShadowKind);
    if (!m_pAtt || !m_pMask || !m_pFillColor || !m_pLineColor || !m_pLineStyle || !m_pLineWidth || !m_pShadowColor ||
        !m_pShadowKind)
        return TRUE;
    KVDBrush& brush = m_pAtt->m_brush;
    KVDShade& shade = m_pAtt->m_shade;
    // Without a pattern a solid or unset fill counts as none.
    if ((m_pMask->fillKindValue == 0 || m_pMask->fillKindValue == 1) && brush.fillMode == 0) {
        // The kind is written in three places that must agree: the mask's value, the brush and the
        // changed flag. Kinds other than 0 and 1 are left alone even when the pattern is 0.
        m_pMask->fillKindValue = 0;
        brush.fillKind = KVDBrush::kNoFill;
        ClearGradientFlag(brush);
        m_pMask->fillKind = 1;
    }
    m_pShadowColor->SetValue(static_cast<LONG>(shade.foreColor));
    m_nShadowX = shade.offsetX;
    m_nShadowY = shade.offsetY;
    m_pShadowKind->SetValue(ShadowItemFromOffsets(m_nShadowX, m_nShadowY));
    m_pFillColor->EnableFillPreview(TRUE);
    m_pFillColor->SetFaceFill(brush.fillMode, static_cast<LONG>(m_pAtt->GetFillBackColor()));
    m_pFillColor->SetColorOptions(0, FALSE);
    DrawFillPreview();
    m_pLineColor->EnableFillPreview(TRUE);
    m_pLineColor->SetFaceFill(m_pAtt->m_pen.pattern, static_cast<LONG>(m_pAtt->m_pen.backColor));
    m_pLineColor->SetColorOptions(0, FALSE);
    m_pShadowColor->EnableFillPreview(TRUE);
    m_pShadowColor->SetFaceFill(shade.pattern, 0xFFFFFF);
    m_pShadowColor->SetColorOptions(0, FALSE);
    RefreshControls();
    return TRUE;
}

void KVDlgPenBrushPage::RefreshControls()
{
    if (!m_pAtt || !m_pLineStyle)
        return;
    ReadValues();
    const KVDPen& pen = m_pAtt->m_pen;
    m_pLineStyle->SetValue(PickerItemFromPenStyle(m_nLineStyle));
    // Relies on the numeric order of the styles: kDouble and those above it lock the width field.
    m_pLineWidth->EnableWindow(m_nLineStyle < KVDPen::kDouble);
    // Pattern 0 means no line. The colour cannot tell, because OnLineColor stores 0 for "none",
    // which is also black.
    m_pLineColor->SetValue(pen.pattern == 0 ? -1 : static_cast<LONG>(m_crLine));
    m_pLineWidth->SetValue(TwipsToLineWidthIndex(m_nLineWidth));
    m_pFillColor->SetValue(m_pAtt->m_brush.fillKind == KVDBrush::kNoFill ? -1 : static_cast<LONG>(m_crFill));
    m_pShadowColor->SetValue(static_cast<LONG>(m_pAtt->m_shade.foreColor));
    m_pShadowColor->SetFaceFill(m_pAtt->m_shade.pattern, 0xFFFFFF);
    m_pShadowKind->SetValue(ShadowItemFromOffsets(m_pAtt->m_shade.offsetX, m_pAtt->m_shade.offsetY));
}

BOOL KVDlgPenBrushPage::OnSetActive()
{
    if (m_pAtt && m_pShadowColor && m_pShadowKind) {
        // The attributes are shared with other pages of the sheet, so the shadow is read afresh on
        // each activation. OnInitDialog does not set m_bShadowOn; this does.
        const KVDShade& shade = m_pAtt->m_shade;
        m_pShadowColor->EnableFillPreview(TRUE);
        m_pShadowColor->SetFaceFill(shade.pattern, 0xFFFFFF);
        m_bShadowOn = static_cast<LONG>(shade.shadowOn);
        m_nShadowX = shade.offsetX;
        m_nShadowY = shade.offsetY;
        m_pShadowKind->SetValue(ShadowItemFromOffsets(m_nShadowX, m_nShadowY));
    }
    return CPropertyPage::OnSetActive();
}

void KVDlgPenBrushPage::DrawFillPreview()
{
    // The leading :: picks the free function; without it the name would resolve to this method.
    if (m_pAtt)
        ::DrawFillPreview(this, m_pFillColor, *m_pAtt, m_pMask ? m_pMask->pictureFrame : nullptr);
}

// Gives a line of width 0 the first step of the width list, so that a colour or style picked for
// it can show. The control, member, pen and mask all get the same width.
void KVDlgPenBrushPage::SetWidthToFirstStep()
{
    m_pLineWidth->SetValue(1);
    const LONG width = LineWidthIndexToTwips(1);
    m_nLineWidth = static_cast<SHORT>(width);
    m_pMask->widthValue = width;
    m_pAtt->m_pen.width = width;
    m_pAtt->m_pen.UpdateWidthMetrics();
    m_pMask->lineWidth = 1;
}

void KVDlgPenBrushPage::OnLineColor(LONG value)
{
    KVDPen& pen = m_pAtt->m_pen;
    if (value == -1) {
        pen.foreColor = 0;
        pen.pattern = 0;
        m_pMask->linePattern = 1;
    } else {
        pen.foreColor = static_cast<COLORREF>(value);
        m_pLineColor->SetFaceFill(2, -1);
    }
    m_crLine = pen.foreColor;
    m_pMask->lineColor = 1;
    if (m_nLineWidth == 0)
        SetWidthToFirstStep();
    // The pattern flag is set only when the pattern really changes: a colour on a line with
    // pattern 0 sets it to 2 and marks it, while one already at 2 has just its colour marked.
    if (value != -1 && pen.pattern != 2) {
        pen.pattern = 2;
        m_pMask->linePattern = 1;
    }
}

void KVDlgPenBrushPage::OnLineWidth(LONG value)
{
    const LONG width = LineWidthIndexToTwips(static_cast<int>(value));
    m_nLineWidth = static_cast<SHORT>(width);
    KVDPen& pen = m_pAtt->m_pen;
    pen.width = width;
    pen.UpdateWidthMetrics();
    m_pMask->widthValue = width;
    m_pMask->lineWidth = 1;
    // Picking a width for an absent line also brings the line back.
    if (pen.pattern == 0) {
        pen.pattern = 2;
        m_pMask->linePattern = 1;
    }
}

void KVDlgPenBrushPage::OnLineStyle(LONG value)
{
    if (m_nLineWidth == 0)
        SetWidthToFirstStep();
    KVDPen& pen = m_pAtt->m_pen;
    m_nLineStyle = PenStyleFromPickerItem(static_cast<int>(value));
    pen.style = m_nLineStyle;
    // Follows the style change as it follows each width change, so the pen's metrics match before
    // RefreshControls reads the effective width again.
    pen.UpdateWidthMetrics();
    m_pMask->lineStyle = 1;
    if (pen.pattern == 0) {
        pen.pattern = 2;
        m_pMask->linePattern = 1;
    }
    // Needed here because the style decides whether the width field is enabled.
    RefreshControls();
}

void KVDlgPenBrushPage::OnArrows(LONG value)
{
    // The start arrow is in the high word and the end arrow in the low word: 0x00020003 gives
    // start 2, end 3. The unsigned type keeps the shift from spreading a sign bit.
    const auto pair = static_cast<DWORD>(value);
    m_nStartArrow = static_cast<LONG>(pair >> 16);
    m_nEndArrow = static_cast<LONG>(pair & 0xFFFF);
    m_pAtt->m_startArrow = m_nStartArrow;
    m_pAtt->m_endArrow = m_nEndArrow;
    m_pMask->arrows = 1;
}

void KVDlgPenBrushPage::OnFillColor(LONG value)
{
    KVDBrush& brush = m_pAtt->m_brush;
    if (value == -1) {
        brush.foreColor = kNoColor;
        m_pMask->fillKindValue = 0;
        brush.fillKind = KVDBrush::kNoFill;
        ClearGradientFlag(brush);
        m_pMask->fillKind = 1;
    } else {
        brush.foreColor = static_cast<COLORREF>(value);
        // A fill already solid keeps its kind unmarked; any other kind, such as none, becomes
        // solid and is marked.
        if (m_pMask->fillKindValue != 1) {
            m_pMask->fillKindValue = 1;
            brush.fillKind = KVDBrush::kSolidOrPattern;
            ClearGradientFlag(brush);
            m_pMask->fillKind = 1;
        }
        if (brush.fillMode != 2) {
            brush.fillMode = 2;
            m_nFillPattern = 2;
            m_pMask->fillPattern = 1;
            m_pFillColor->SetFaceFill(2, static_cast<LONG>(m_pAtt->GetFillBackColor()));
        }
    }
    m_crFill = brush.foreColor;
    m_pMask->fillColor = 1;
    if (m_nFillPattern == 0) {
        m_nFillPattern = 2;
        brush.fillMode = 2;
        m_pMask->fillPattern = 1;
    }
    // The flag can still be set only when a colour was picked for a fill whose kind was already 1;
    // the other paths cleared it above. That case is reported as a changed fill effect.
    if (brush.flags & KVDBrush::kColorListFlag) {
        m_pMask->fillEffect = 1;
        ClearGradientFlag(brush);
    }
    // A solid colour replaces a picture fill.
    if (m_pMask->pictureFrame)
        m_pMask->pictureFrame->ReleaseImages();
    // Comes last, so the preview is drawn from the final brush and without the released picture.
    DrawFillPreview();
}

void KVDlgPenBrushPage::OnShadowKind(LONG value)
{
    if (value < 0 || value > 16)
        return;  // "확장 속성" and anything else: nothing
    KVDShade& shade = m_pAtt->m_shade;
    KVDBrush& brush = m_pAtt->m_brush;
    const POINT offsets = ShadowOffsetsFromItem(static_cast<int>(value));
    m_nShadowX = static_cast<SHORT>(offsets.x);
    m_nShadowY = static_cast<SHORT>(offsets.y);
    shade.offsetX = m_nShadowX;
    shade.offsetY = m_nShadowY;
    // Either offset is enough for a shadow. The item with offsets 0, 0 switches it off and returns
    // below, leaving the fill untouched.
    m_bShadowOn = (m_nShadowX != 0 || m_nShadowY != 0) ? 1 : 0;
    shade.shadowOn = static_cast<DWORD>(m_bShadowOn);
    m_pMask->shadePattern = 1;
    m_pMask->shadeOffsets = 1;
    if (!m_bShadowOn)
        return;
    // A shadow needs a filled object: an unfilled one becomes solid, black turning white
    // unless the fill colour was chosen in this sheet.
    if (m_pMask->fillKindValue == 0) {
        m_pMask->fillKindValue = 1;
        brush.fillKind = KVDBrush::kSolidOrPattern;
        ClearGradientFlag(brush);
        // Recorded apart from fillKind, which marks a fill picked by the user; here the fill is
        // only a consequence of the shadow.
        m_pMask->fillKindIfNone = 1;
        // An unfilled object with colour 0 thus gets 0xFFFFFF, while a black picked on this page
        // has set the fillColor flag and stays black.
        if (brush.foreColor == 0 && !m_pMask->fillColor) {
            m_pFillColor->SetValue(0xFFFFFF);
            brush.foreColor = 0xFFFFFF;
            m_crFill = brush.foreColor;
            m_pMask->fillColor = 1;
        }
    }
    // OnInitDialog treats a solid fill with pattern 0 as none, so the pattern has to be set along
    // with the kind.
    if (brush.fillMode == 0) {
        brush.fillMode = 2;
        m_nFillPattern = 2;
        m_pMask->fillPattern = 1;
        m_pMask->fillKindIfNone = 1;
    }
}

void KVDlgPenBrushPage::OnShadowColor(LONG value)
{
    KVDShade& shade = m_pAtt->m_shade;
    if (value == -1) {
        // "None" removes the whole shadow, offsets included, but keeps its colour. A colour picked
        // afterwards finds both offsets 0 and is stored without switching the shadow on; that
        // takes a new shadow kind.
        m_pMask->shadeOffsets = 1;
        m_nShadowX = m_nShadowY = 0;
        shade.offsetX = shade.offsetY = 0;
        m_bShadowOn = 0;
        shade.shadowOn = 0;
        shade.pattern = 0;
        m_pMask->shadePattern = 1;
    } else {
        // Offsets toward any side show the shadow.
        if (m_nShadowX != 0 || m_nShadowY != 0) {
            m_bShadowOn = 1;
            shade.shadowOn = 1;
        }
        shade.foreColor = static_cast<COLORREF>(value);
        m_pMask->shadeColor = 1;
        shade.pattern = 2;
        m_pMask->shadePattern = 1;
    }
    // Brings the shadow kind picker in line with the offsets, which "none" has just cleared.
    RefreshControls();
}

BOOL KVDlgPenBrushPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // The handlers use the attributes, mask and controls unchecked, so this test guards them all.
    // m_pLineWidth is null until OnInitDialog has bound the controls, and earlier notifications go
    // to the base class.
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK) || !m_pAtt || !m_pMask || !m_pLineWidth)
        return CPropertyPage::OnNotify(wParam, lParam, result);
    const LONG value = block->value;
    switch (block->hdr.idFrom) {
    case kLineColor: OnLineColor(value); break;
    case kLineWidth: OnLineWidth(value); break;
    case kLineStyle: OnLineStyle(value); break;
    case kArrows: OnArrows(value); break;
    case kFillColor: OnFillColor(value); break;
    case kShadowKind: OnShadowKind(value); break;
    case kShadowColor: OnShadowColor(value); break;
    default: return CPropertyPage::OnNotify(wParam, lParam, result);
    }
    return TRUE;
}

void KVDlgPenBrushPage::OnSize(UINT type, int cx, int cy)
{
    // The base class gets the size message only when the orientation rule did not handle it.
    if (!ApplyOrientationRule(m_hWnd, &m_nLastOrientation, IDD, kLandscapeTemplate))
        CPropertyPage::OnSize(type, cx, cy);
}
