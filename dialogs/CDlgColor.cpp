/*
 * Edits line, fill and text colours held in members and records in m_nFlags what the user touched.
 * OnInitDialog reads the incoming flags to enable the text colour pickers, then clears them to
 * collect changes. Picks arrive as NM_CLICK in OnNotify, and its handlers keep colour, pattern and
 * fill kind in step with one another and with the picker faces. The members change as the picks
 * come in, so after a cancelled dialog they no longer hold the input values.
 */
#include "dialogs/CDlgColor.h"

#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPatternPalette.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/DialogTemplates.h"

namespace {
constexpr COLORREF kNoColor = 0xFFFFFFFF;
}

CDlgColor::CDlgColor(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgColor::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pLineColor = GetPickButton(this, kLineColor);
    m_pFillColor = GetPickButton(this, kFillColor);
    m_pFillPattern = GetPickButton(this, kFillPattern);
    m_pTextColor = GetPickButton(this, kTextColor);
    m_pTextBack = GetPickButton(this, kTextBack);
    if (!m_pLineColor || !m_pFillColor || !m_pFillPattern || !m_pTextColor || !m_pTextBack)
        return TRUE;
    // Text colours only where the selection allows them; the text colour has no "투명".
    m_pTextColor->EnableWindow((m_nFlags & kTextColorFlag) != 0);
    if (m_nFlags & kTextColorFlag)
        m_pTextColor->SetColorOptions(1, FALSE);
    m_pTextBack->EnableWindow((m_nFlags & kTextBackFlag) != 0);
    if (m_nFlags & kTextBackFlag)
        m_pTextBack->SetColorOptions(0, FALSE);
    // Pattern 0 means no line: the picker shows -1 and the stored colour is reset to 0.
    if (m_nLinePattern != 0) {
        m_pLineColor->SetValue(static_cast<LONG>(m_crLine));
    } else {
        m_crLine = 0;
        m_pLineColor->SetValue(-1);
    }
    m_pLineColor->SetColorOptions(0, FALSE);
    // A missing colour, fill kind 0 or pattern 0 is each enough to show "no fill"; m_crFill itself
    // is kept.
    const bool noFill = m_crFill == kNoColor || m_nFillKind == 0 || m_nFillPattern == 0;
    m_pFillColor->SetValue(noFill ? -1 : static_cast<LONG>(m_crFill));
    m_pFillColor->SetColorOptions(0, FALSE);
    m_pFillPattern->SetTextFace(TRUE);
    m_pFillPattern->SetValue(m_nFillPattern);
    m_pFillPattern->SetPatternColors(m_crFill, m_crFillSecond);
    m_pTextColor->SetValue(static_cast<LONG>(m_crText));
    m_pTextBack->SetValue(static_cast<LONG>(m_crTextBack));
    // Must come after the tests above, because the two text bits have the same values as input and
    // as output.
    m_nFlags = 0;  // from here on: what changed
    m_pLineColor->EnableFillPreview(TRUE);
    m_pLineColor->SetFaceFill(m_nLinePattern, static_cast<LONG>(m_crLineSecond));
    m_pFillColor->EnableFillPreview(TRUE);
    m_pFillColor->SetFaceFill(m_nFillPattern, static_cast<LONG>(m_crFillSecond));
    CenterWindow();
    return TRUE;
}

// Choosing -1 removes the line by setting pattern 0. A colour on a line with pattern 0 turns it on
// with pattern 2, while a pattern such as 5 is kept and not flagged.
void CDlgColor::OnLineColor(LONG value)
{
    if (value == -1) {
        m_crLine = 0;
        m_nLinePattern = 0;
        m_nFlags |= kLinePatternFlag;
    } else {
        m_crLine = static_cast<COLORREF>(value);
        if (m_nLinePattern == 0) {
            m_nLinePattern = 2;
            m_nFlags |= kLinePatternFlag;
        }
    }
    m_nFlags |= kLineColorFlag;
    m_pLineColor->SetFaceFill(m_nLinePattern, static_cast<LONG>(m_crLineSecond));
}

void CDlgColor::ShowFill()
{
    m_pFillPattern->SetPatternColors(m_crFill, m_crFillSecond);
    m_pFillColor->SetFaceFill(m_nFillPattern, static_cast<LONG>(m_crFillSecond));
}

// Unlike a line colour, a fill colour replaces whatever pattern was there with 2. With -1 the
// pattern becomes 0 and m_crFill becomes kNoColor, while the fill kind is left alone.
void CDlgColor::OnFillColor(LONG value)
{
    if (value == -1) {
        if (m_nFillPattern != 0) {
            m_nFillPattern = 0;
            m_pFillPattern->SetValue(0);
            m_nFlags |= kFillPatternFlag;
        }
    } else {
        m_nFillKind = 1;
        m_nFlags |= kFillKindFlag;
        if (m_nFillPattern != 2) {
            m_nFillPattern = 2;
            m_pFillPattern->SetValue(2);
            m_nFlags |= kFillPatternFlag;
        }
    }
    m_nFlags |= kFillColorFlag;
    m_crFill = static_cast<COLORREF>(value);
    ShowFill();
}

// Item 0 is stored as pattern 2 with fill kind 0, so the colour picker shows -1. Item 5 is stored
// as it is with kind 1, and the colour is flagged too, since the pattern is drawn with it.
void CDlgColor::OnFillPattern(LONG value)
{
    if (value == CKivPatternPalette::kFillEffects)
        return;
    m_nFillPattern = value == 0 ? 2 : value;
    if (value != 0 && value != 2) {
        m_nFillKind = 1;
        m_nFlags |= kFillKindFlag | kFillColorFlag;
    } else {
        m_nFillKind = 0;
        m_nFlags |= kFillKindFlag;
    }
    // After "no fill" there is no colour to draw a pattern with, so 0 takes its place and is
    // flagged.
    if (m_crFill == kNoColor) {
        m_crFill = 0;
        m_nFlags |= kFillColorFlag;
    }
    m_pFillColor->SetValue(m_nFillKind == 0 || m_nFillPattern == 0 ? -1 : static_cast<LONG>(m_crFill));
    ShowFill();
    m_nFlags |= kFillPatternFlag;
}

// Until OnInitDialog has found the pickers, notifications go to the base class. Text colours need
// no handler of their own: they are stored and flagged, and nothing else depends on them.
BOOL CDlgColor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK) || !m_pFillPattern)
        return CKivDialog::OnNotify(wParam, lParam, result);
    switch (block->hdr.idFrom) {
    case kLineColor: OnLineColor(block->value); break;
    case kFillColor: OnFillColor(block->value); break;
    case kFillPattern: OnFillPattern(block->value); break;
    case kTextColor:
        m_crText = static_cast<COLORREF>(block->value);
        m_nFlags |= kTextColorFlag;
        break;
    case kTextBack:
        m_crTextBack = static_cast<COLORREF>(block->value);
        m_nFlags |= kTextBackFlag;
        break;
    default: return CKivDialog::OnNotify(wParam, lParam, result);
    }
    return TRUE;
}

void CDlgColor::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
