/*
 * Edits a paragraph's border settings in m_border, which FromParaAtt and ToParaAtt convert from
 * and to the paragraph attribute. OnInitDialog shows m_border in the controls, and OnNotify writes
 * each later choice straight back into it. The sides take another path: the button sends a
 * command, ChooseSides opens an owner-drawn menu, and the menu's measure and draw messages come
 * back through OnWndMsg. m_border changes at once and not at OK, so a caller that honours Cancel
 * must write it back only after OK.
 */
#include "dialogs/CDlgParaBorder.h"

#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogTemplates.h"
#include "layout/DrawingHelpers.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WindowDC.h"

namespace {
constexpr UINT kSidesButton = 101, kLineWidth = 1494, kLineStyle = 1093, kLineColor = 105, kFillColor = 107,
               kPattern = 106, kShadowColor = 108, kShadowWidth = 1091;
// The same bits as -1 in a LONG, which is the value the fill button uses for no fill.
constexpr COLORREF kNoColor = 0xFFFFFFFF;

// The picture of a sides value: a page of lines with the border's sides drawn over it. The
// bits: 1 left, 2 right, 4 top, 8 bottom, 16 between paragraphs, 32 a shadow.
void DrawSidesPicture(CDC& dc, RECT r, BYTE sides)
{
    dc.FillSolidRect(&r, 0xFFFFFF);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // The page keeps a margin of a fifth on each side. In a 28 by 30 menu entry the margins are 5
    // and 6, so the box is 18 by 18 and holds four grey lines, at y 9, 13, 17 and 21.
    const RECT box{r.left + w / 5, r.top + h / 5, r.right - w / 5, r.bottom - h / 5};
    for (LONG y = box.top + 3; y < box.bottom - 2; y += 4)
        dc.FillSolidRect(box.left + 3, y, box.right - box.left - 6, 1, 0xA0A0A0);
    // The shadow goes three pixels right of and below the box, and before the sides, so the black
    // bars stay on top. Sides 47 is 1 + 2 + 4 + 8 + 32, a full box with a shadow.
    if (sides & 32) {
        dc.FillSolidRect(box.left + 3, box.bottom, box.right - box.left, 3, 0x808080);
        dc.FillSolidRect(box.right, box.top + 3, 3, box.bottom - box.top, 0x808080);
    }
    if (sides & 1)
        dc.FillSolidRect(box.left, box.top, 2, box.bottom - box.top, 0);
    if (sides & 2)
        dc.FillSolidRect(box.right - 2, box.top, 2, box.bottom - box.top, 0);
    if (sides & 4)
        dc.FillSolidRect(box.left, box.top, box.right - box.left, 2, 0);
    if (sides & 8)
        dc.FillSolidRect(box.left, box.bottom - 2, box.right - box.left, 2, 0);
    if (sides & 16)
        dc.FillSolidRect(box.left, (box.top + box.bottom) / 2, box.right - box.left, 2, 0);
}
}  // namespace

// The colours change only in type, so a fill colour of -1 becomes kNoColor here and turns back
// into -1 in ToParaAtt.
KVParaBorder KVParaBorder::FromParaAtt(const KVParaAtt& a)
{
    KVParaBorder b;
    b.sides = a.byte68;
    b.lineStyle = a.byte69;
    b.fillPattern = a.byte70;
    b.shadowWidth = a.byte71;
    b.lineWidth = a.long72;
    b.lineColor = static_cast<COLORREF>(a.long76);
    b.fillColor = static_cast<COLORREF>(a.color80);
    b.patternColor = static_cast<COLORREF>(a.color84);
    b.shadowColor = static_cast<COLORREF>(a.long88);
    return b;
}

void KVParaBorder::ToParaAtt(KVParaAtt& a) const
{
    a.byte68 = sides;
    a.byte69 = lineStyle;
    a.byte70 = fillPattern;
    a.byte71 = shadowWidth;
    a.long72 = lineWidth;
    a.long76 = static_cast<LONG>(lineColor);
    a.color80 = static_cast<LONG>(fillColor);
    a.color84 = static_cast<LONG>(patternColor);
    a.long88 = static_cast<LONG>(shadowColor);
}

// Finds the menu entry to show for a sides value: 12 gives entry 6, while 5 is not in the table
// and gives 0. Only the picture falls back this way; m_border.sides keeps its value until the user
// chooses an entry.
int ParaBorderEntryOfSides(BYTE sides)
{
    for (int i = 0; i < 10; ++i)
        if (kParaBorderSides[i] == sides)
            return i;
    return 0;
}

void CParaBorderButton::OnPaint()
{
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    // Under a parent of another type the button shows the picture without sides.
    auto* dialog = dynamic_cast<CDlgParaBorder*>(GetParent());
    const BYTE sides = dialog ? kParaBorderSides[ParaBorderEntryOfSides(dialog->m_border.sides)] : 0;
    RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    dc.FillSolidRect(&r, 0xC0C0C0);
    DrawSidesPicture(dc, inner, sides);
    // Drawn last, in the two pixels that the inner rectangle leaves free around the picture.
    dc.DrawEdge(&r, m_pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void CParaBorderButton::OnLButtonDown(UINT, CPoint)
{
    m_pressed = true;
    Invalidate(FALSE);
}

void CParaBorderButton::OnLButtonUp(UINT, CPoint)
{
    // A release without a press on this button is not a click.
    if (!m_pressed)
        return;
    // The button is released before the message goes out, because SendMessage returns only after
    // the parent has handled the click, and for the sides button that includes the whole time the
    // menu is open.
    m_pressed = false;
    Invalidate(FALSE);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(BN_CLICKED)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

CDlgParaBorder::CDlgParaBorder(CWnd* parent) : CKivDialog(IDD, parent) { RegisterDialogTemplates(); }

// Brings the fill and pattern buttons in line with m_border. Both depend on the pattern and the
// colours together, so a change to either calls this for the two of them.
void CDlgParaBorder::ShowFill()
{
    const bool none = m_border.fillPattern == 0 || m_border.fillColor == kNoColor;
    if (CKivPickButton* fill = GetPickButton(this, kFillColor)) {
        fill->SetFaceFill(m_border.fillPattern, static_cast<LONG>(m_border.patternColor));
        fill->SetValue(none ? -1 : static_cast<LONG>(m_border.fillColor));
    }
    if (CKivPickButton* pattern = GetPickButton(this, kPattern)) {
        // The pattern samples need a real colour, so black stands in when there is no fill colour.
        pattern->SetPatternColors(m_border.fillColor == kNoColor ? 0 : m_border.fillColor, m_border.patternColor);
        pattern->SetValue(m_border.fillPattern);
    }
}

BOOL CDlgParaBorder::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    if (CKivPickButton* style = GetPickButton(this, kLineStyle))
        style->SetValue(ListIndexFromLineStyle(m_border.lineStyle));
    if (CKivPickButton* width = GetPickButton(this, kLineWidth))
        width->SetValue(TwipsToLineWidthIndex(m_border.lineWidth));
    if (CKivPickButton* line = GetPickButton(this, kLineColor))
        line->SetValue(static_cast<LONG>(m_border.lineColor));
    ShowFill();
    if (CKivPickButton* shadow = GetPickButton(this, kShadowColor))
        shadow->SetValue(static_cast<LONG>(m_border.shadowColor));
    if (CKivNumEdit* edit = GetNumEdit(this, kShadowWidth)) {
        // The limits match the BYTE that holds the shadow width, and are in place before the value
        // is set.
        edit->SetMinimum(0);
        edit->SetMaximum(255);
        edit->SetUnit(g_nDefaultUnit);
        edit->SetValue(m_border.shadowWidth);
    }
    // Set last, so that a notification raised while the controls are being filled cannot write
    // into m_border.
    m_bInitialised = 1;
    return TRUE;
}

void CDlgParaBorder::ChooseSides()
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // Ten pictures in two columns of five; each entry's data is its index.
    for (UINT i = 0; i < 10; ++i)
        menu.AppendMenu(MF_OWNERDRAW | (i == 5 ? MF_MENUBREAK : 0u), kFirstEntryCommand + i,
                        reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(i)));
    RECT r{};
    if (CWnd* button = GetDlgItem(kSidesButton))
        button->GetWindowRect(&r);
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it to the dialog.
    // A dismissed menu returns 0, which lies outside the range tested below; command 506 means
    // index 6 and sets sides 12.
    const UINT chosen =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, r.left, r.top, this));
    if (chosen >= kFirstEntryCommand && chosen < kFirstEntryCommand + 10) {
        m_border.sides = kParaBorderSides[chosen - kFirstEntryCommand];
        if (CWnd* button = GetDlgItem(kSidesButton))
            button->Invalidate(FALSE);
    }
}

void CDlgParaBorder::MeasureEntry(MEASUREITEMSTRUCT& item)
{
    item.itemWidth = kEntryWidth;
    item.itemHeight = kEntryHeight;
}

void CDlgParaBorder::DrawEntry(const DRAWITEMSTRUCT& item)
{
    CDC* dc = CDC::FromHandle(item.hDC);
    // The item data is the index given to AppendMenu, and it must stay within the ten entries of
    // kParaBorderSides.
    if (!dc || item.itemData >= 10)
        return;
    RECT r = item.rcItem;
    // The picture repaints the whole entry, which also wipes the red frame from an entry that has
    // lost the highlight.
    DrawSidesPicture(*dc, r, kParaBorderSides[item.itemData]);
    if (item.itemState & ODS_SELECTED) {
        // A 2-pixel red frame one pixel inside the entry.
        const COLORREF red = 0x0000FF;
        const LONG left = r.left + 1, top = r.top + 1, width = r.right - r.left - 2, height = r.bottom - r.top - 2;
        dc->FillSolidRect(left, top, width, 2, red);
        dc->FillSolidRect(left, top + height - 2, width, 2, red);
        dc->FillSolidRect(left, top, 2, height, red);
        dc->FillSolidRect(left + width - 2, top, 2, height, red);
    }
}

BOOL CDlgParaBorder::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) && lParam) {
        if (message == WM_MEASUREITEM) {
            auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Owner-drawn controls send the same two messages, so only those from a menu are taken
            // here.
            if (item.CtlType != ODT_MENU)
                return CKivDialog::OnWndMsg(message, wParam, lParam, result);
            MeasureEntry(item);
        } else {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlType != ODT_MENU)
                return CKivDialog::OnWndMsg(message, wParam, lParam, result);
            DrawEntry(item);
        }
        if (result)
            *result = TRUE;
        return TRUE;
    }
    return CKivDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDlgParaBorder::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kSidesButton && HIWORD(wParam) == BN_CLICKED) {
        // A click before the setup is finished is swallowed without opening the menu.
        if (m_bInitialised)
            ChooseSides();
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgParaBorder::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* block = reinterpret_cast<const NMCONTROLVALUE*>(lParam);
    if (!block || block->hdr.code != static_cast<UINT>(NM_CLICK))
        return CKivDialog::OnNotify(wParam, lParam, result);
    if (!m_bInitialised)
        return TRUE;
    const LONG v = block->value;
    switch (block->hdr.idFrom) {
    case kLineStyle: m_border.lineStyle = static_cast<BYTE>(LineStyleFromListIndex(v)); return TRUE;
    case kLineWidth: m_border.lineWidth = LineWidthIndexToTwips(v); return TRUE;
    case kLineColor:
        // Negative values are not colours, so the line keeps the one it has.
        if (v >= 0)
            m_border.lineColor = static_cast<COLORREF>(v);
        return TRUE;
    case kShadowColor:
        if (v >= 0)
            m_border.shadowColor = static_cast<COLORREF>(v);
        return TRUE;
    case kFillColor:
        if (v == -2 || v == -3)
            return TRUE;  // no change
        if (v == -1) {
            m_border.fillPattern = 0;  // no fill; the colour is kept
        } else {
            // Picking a colour replaces a pattern with the solid fill: pattern 5 becomes 2. For a
            // coloured pattern the colour therefore has to be picked first and the pattern second.
            if (m_border.fillPattern != 2)
                m_border.fillPattern = 2;
            m_border.fillColor = static_cast<COLORREF>(v);
        }
        ShowFill();
        return TRUE;
    case kPattern:
        if (v < 0 || v > 63)
            return TRUE;  // the fill-effects item changes nothing here
        // Item 0 stands for the solid fill, whose code is 2; items 1 to 63 are stored as they are.
        m_border.fillPattern = static_cast<BYTE>(v == 0 ? 2 : v);
        // The pattern colour is white by default, so a pattern over a white or absent fill colour
        // would not show; black takes its place.
        if (m_border.fillColor == kNoColor || m_border.fillColor == 0xFFFFFF)
            m_border.fillColor = 0;
        ShowFill();
        return TRUE;
    case kShadowWidth:
        // Clamped before the cast, which would otherwise wrap: 300 would become 44 and not 255.
        m_border.shadowWidth = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
        return TRUE;
    default: return CKivDialog::OnNotify(wParam, lParam, result);
    }
}

void CDlgParaBorder::OnSize(UINT type, int cx, int cy)
{
    if (!ApplyOrientation(IDD, kLandscapeTemplate))
        CKivDialog::OnSize(type, cx, cy);
}
