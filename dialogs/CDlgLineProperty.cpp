/*
 * Edits one drawn line's pen and arrowheads on values held in the dialog's members. LoadFromObject
 * fills those members and the four pick buttons, OnNotify turns a click on one of them into a
 * member change, and OnPaint draws a temporary line from the members as the preview. For the
 * controls to show a line's values, m_pLineObject has to be set before the dialog opens, since
 * OnInitDialog loads from it.
 */
#include "dialogs/CDlgLineProperty.h"

#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/PickerValueRules.h"
#include "drawing/KVSimpleShapes.h"
#include "layout/DrawingHelpers.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/WindowDC.h"

CDlgLineProperty::CDlgLineProperty(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

BOOL CDlgLineProperty::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pArrows = GetPickButton(this, kArrows);
    m_pColor = GetPickButton(this, kColor);
    m_pStyle = GetPickButton(this, kStyle);
    m_pWidth = GetPickButton(this, kWidth);
    // If a button is missing the setup stops here and nothing is loaded, so the members keep what
    // they held.
    if (!m_pArrows || !m_pColor || !m_pStyle || !m_pWidth)
        return TRUE;
    m_pColor->EnableFillPreview(TRUE);
    m_bChanged = 0;
    // The button pointers must be cached by now, because LoadFromObject fills the controls only
    // when m_pStyle is set.
    LoadFromObject(m_pLineObject);
    m_pColor->SetColorOptions(0, FALSE);
    if (m_bNoArrows) {
        m_pArrows->EnableWindow(FALSE);
        if (CWnd* label = GetDlgItem(static_cast<int>(kArrowLabel)))
            label->EnableWindow(FALSE);
    }
    return TRUE;
}

// Can also run before the dialog has its buttons: the members are filled and the controls skipped.
// A null line changes nothing.
void CDlgLineProperty::LoadFromObject(KVDrawObj* line)
{
    if (!line)
        return;
    line->GetArrowKinds(&m_nStartArrow, &m_nEndArrow);
    const KVDPen& pen = line->m_pen;
    m_nLineStyle = pen.style;
    m_nLineWidth = static_cast<SHORT>(pen.GetEffectiveWidth(FALSE));
    m_crColor = pen.foreColor;
    m_crSecondColor = pen.backColor;
    m_nPattern = pen.pattern;
    if (!m_pStyle)
        return;
    m_pStyle->SetValue(PickerItemFromPenStyle(m_nLineStyle));
    m_pColor->SetValue(static_cast<LONG>(m_crColor));
    m_pWidth->SetValue(TwipsToLineWidthIndex(m_nLineWidth));
    // Both arrow kinds travel in one value, the start in the high 16 bits and the end in the low:
    // start 2 and end 3 give 0x00020003, which OnNotify splits again.
    m_pArrows->SetValue(static_cast<LONG>((static_cast<DWORD>(m_nStartArrow) << 16) | (static_cast<DWORD>(m_nEndArrow) & 0xFFFF)));
}

void CDlgLineProperty::SaveToObject(KVDrawObj* line) const
{
    if (!line)
        return;
    line->SetStartArrowKind(m_nStartArrow);
    line->SetEndArrowKind(m_nEndArrow);
    KVDPen& pen = line->m_pen;
    pen.style = m_nLineStyle;
    pen.width = m_nLineWidth;
    // Comes after the new width is stored, so that the metrics follow it.
    pen.UpdateWidthMetrics();
    pen.foreColor = m_crColor;
    pen.backColor = m_crSecondColor;
    pen.pattern = m_nPattern;
}

BOOL CDlgLineProperty::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    // m_pWidth is the last pointer OnInitDialog caches, so a click that arrives earlier goes to
    // the base class.
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK) || !m_pWidth)
        return CKivDialog::OnNotify(wParam, lParam, result);
    const LONG value = block->value;
    switch (block->hdr.idFrom) {
    case kArrows:
        m_nStartArrow = static_cast<LONG>(static_cast<DWORD>(value) >> 16);
        m_nEndArrow = static_cast<LONG>(static_cast<DWORD>(value) & 0xFFFF);
        break;
    case kColor:
        if (value == -1)
            m_nPattern = 0;
        // A colour picked for a line of width 0 also gives it the width of list entry 1, and
        // enables the style and colour buttons that the kWidth case disables.
        if (m_nLineWidth == 0) {
            m_nLineWidth = static_cast<SHORT>(LineWidthIndexToTwips(1));
            m_pWidth->SetValue(1);
            m_pStyle->EnableWindow(TRUE);
            m_pColor->EnableWindow(TRUE);
        }
        m_crColor = static_cast<COLORREF>(value);
        // The value -1 sets the pattern to 0, so a real colour has to put it back to 2.
        if (value != -1 && m_nPattern != 2) {
            m_nPattern = 2;
            m_pColor->SetFaceFill(2, value);
        }
        break;
    case kStyle:
        m_nLineStyle = PenStyleFromPickerItem(static_cast<int>(value));
        // Styles from kDouble up lock the width button; the stored width stays.
        m_pWidth->EnableWindow(m_nLineStyle < KVDPen::kDouble);
        break;
    case kWidth:
        m_nLineWidth = static_cast<SHORT>(LineWidthIndexToTwips(static_cast<int>(value)));
        m_pStyle->EnableWindow(m_nLineWidth != 0);
        m_pColor->EnableWindow(m_nLineWidth != 0);
        break;
    default: return CKivDialog::OnNotify(wParam, lParam, result);
    }
    m_bChanged = 1;
    RedrawPreview();
    return TRUE;
}

RECT CDlgLineProperty::GetPreviewRect() const
{
    RECT r{0, 0, 0, 0};
    if (CWnd* preview = GetDlgItem(static_cast<int>(kPreview))) {
        preview->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CDlgLineProperty::RedrawPreview()
{
    RECT r = GetPreviewRect();
    // The inset leaves out the one-pixel frame that OnPaint draws with Rectangle, which does not
    // change.
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    InvalidateRect(&r, TRUE);
}

void CDlgLineProperty::OnPaint()
{
    CPaintDC dc(this);
    const RECT r = GetPreviewRect();
    if (r.right <= r.left)
        return;
    HGDIOBJ oldPen = dc.SelectObject(GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = dc.SelectObject(GetStockObject(WHITE_BRUSH));
    dc.Rectangle(&r);
    KVDrawLine line;
    // Drawing on a copy keeps the caller's object untouched while the members override its pen and
    // arrows.
    if (m_pLineObject)
        line.CopyFrom(*m_pLineObject);
    const int middle = (r.top + r.bottom) / 2;
    line.MakeLine(POINT{r.left + 25, middle}, POINT{r.right - 25, middle});
    line.SetArrowKinds(m_nStartArrow, m_nEndArrow);
    line.m_pen.style = m_nLineStyle;
    line.m_pen.foreColor = m_crColor;
    line.m_pen.backColor = m_crSecondColor;
    line.m_pen.pattern = m_nPattern;
    // Twips become pixels at 1440 to the inch: 15 twips at 96 dpi give 1 pixel. A width of 5 would
    // come out as 0, so a non-zero width is raised to 1 to stay visible.
    int width = MulDiv(m_nLineWidth, dc.GetDeviceCaps(LOGPIXELSY), 1440);
    if (m_nLineWidth != 0 && width < 1)
        width = 1;
    line.m_pen.width = width;
    line.m_pen.UpdateWidthMetrics();
    line.Draw(&dc);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CDlgLineProperty::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
