/*
 * Runs a picker button from press to notification. A press records which part was hit and captures
 * the mouse; a release inside opens the palette with the matching value; the palette's choice
 * comes back through SetSelection, which stores it and calls Notify. The part bits in m_nState
 * link these steps: they outlive the release, tell SetSelection which half of an arrow pair to
 * replace, and are cleared by Notify. The palette is owned here and also paints the face, so
 * options kept in it are lost when SetKind makes a new one.
 */
#include "dialogs/CKivPickButton.h"

#include "dialogs/CKivArrowPalette.h"
#include "dialogs/CKivColorPalette.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPatternPalette.h"
#include "dialogs/CKivStripPalette.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WindowDC.h"

namespace {
constexpr int kGlyphWidth = 7;
constexpr int kGlyphHeight = 9;
// Leaves two pixels on each side of the glyph, the width of the part's raised or sunken edge.
constexpr int kDropWidth = kGlyphWidth + 4;
constexpr int kProcessKey = 0xE5;

struct PickerClass {
    LPCTSTR name;
    int kind;
};
// The names must match those in RegisterPickerButtonClasses, since Create looks a name up here and
// then asks for a window of that class.
constexpr PickerClass kPickerClasses[] = {{u"kivcolor", kPaletteColor},         {u"kivpattern", kPalettePattern},
                                          {u"kivarrow", kPaletteArrow},         {u"kivlinewidth", kPaletteLineWidth},
                                          {u"kivlinestyle", kPaletteLineStyle}, {u"kivshadow", kPaletteShadow}};

// The registered factories take no arguments, so the kind travels as a template argument and each
// class gets its own function.
template <int Kind>
CWnd* MakePicker()
{
    return new CKivPickButton(Kind);
}

// The drop glyph: a small downward triangle above a bar, 7 × 9 pixels.
void DrawDropGlyph(CDC* dc, int left, int top, COLORREF color)
{
    // The rows are 7, 5, 3 and 1 pixels wide; one empty row then separates the tip from the bar.
    for (int row = 0; row < 4; ++row)
        dc->FillSolidRect(left + row, top + 2 + row, kGlyphWidth - 2 * row, 1, color);
    dc->FillSolidRect(left, top + 7, kGlyphWidth, 2, color);
}
}  // namespace

BOOL RegisterPickerButtonClasses(HINSTANCE__*)
{
    RegisterControlClass(u"kivcolor", &MakePicker<kPaletteColor>, u"kivcolor");
    RegisterControlClass(u"kivpattern", &MakePicker<kPalettePattern>, u"kivpattern");
    RegisterControlClass(u"kivarrow", &MakePicker<kPaletteArrow>, u"kivarrow");
    RegisterControlClass(u"kivlinewidth", &MakePicker<kPaletteLineWidth>, u"kivlinewidth");
    RegisterControlClass(u"kivlinestyle", &MakePicker<kPaletteLineStyle>, u"kivlinestyle");
    RegisterControlClass(u"kivshadow", &MakePicker<kPaletteShadow>, u"kivshadow");
    return TRUE;
}

LPCTSTR PickerClassName(int kind)
{
    for (const PickerClass& c : kPickerClasses)
        if (c.kind == kind)
            return c.name;
    return nullptr;
}

// A null dialog, a missing control and a control of another class all give null, so callers must
// test the result.
CKivPickButton* GetPickButton(const CWnd* dialog, UINT id)
{
    return dialog ? dynamic_cast<CKivPickButton*>(dialog->GetDlgItem(static_cast<int>(id))) : nullptr;
}

CKivPickButton::~CKivPickButton()
{
    // The popup closes while its palette still exists; the member itself is destroyed only after
    // this body.
    if (m_pPalette)
        m_pPalette->Dismiss();
}

BOOL CKivPickButton::Create(int kind, const RECT& rect, CWnd* parent, UINT id)
{
    LPCTSTR name = PickerClassName(kind);
    if (!name)
        return FALSE;
    // Must be set before CreateEx, because OnCreate runs during that call and reads it.
    m_createKind = kind;
    return CreateEx(0, name, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

int CKivPickButton::OnCreate(LPCREATESTRUCT cs)
{
    const int result = CButton::OnCreate(cs);
    ModifyStyle(0, WS_CLIPCHILDREN);
    // With -1 the button stays without a palette: it reports 0 and paints nothing until SetKind is
    // called.
    if (m_createKind >= 0)
        SetKind(m_createKind);
    return result;
}

// Builds and loads the new palette before letting go of the old one. An unknown kind still drops
// the old palette and returns null. A palette whose items fail to load is kept, so the button has
// an object to call even when there is nothing to choose.
CKivPalette* CKivPickButton::CreatePalette(int kind)
{
    std::unique_ptr<CKivPalette> palette;
    switch (kind) {
    case kPalettePattern: palette = std::make_unique<CKivPatternPalette>(); break;
    case kPaletteLineStyle:
    case kPaletteLineWidth: palette = std::make_unique<CKivStripPalette>(kind); break;
    case kPaletteArrow: palette = std::make_unique<CKivArrowPalette>(); break;
    case kPaletteColor: palette = std::make_unique<CKivColorPalette>(); break;
    case kPaletteShadow: palette = std::make_unique<CKivShadowPalette>(); break;
    default: break;
    }
    if (palette) {
        palette->m_pOwner = this;
        // Called here rather than in a constructor because it is virtual and each kind loads its
        // own items.
        palette->LoadItems();
    }
    // The old popup has to close before the assignment below deletes its palette.
    if (m_pPalette)
        m_pPalette->Dismiss();
    m_pPalette = std::move(palette);
    return m_pPalette.get();
}

void CKivPickButton::SetKind(int kind)
{
    m_nKind = kind;
    CreatePalette(kind);
    m_nState = 0;
    m_nValue = 0;
    if (m_hWnd)
        Invalidate(FALSE);
}

// For colours m_nValue is an item number, so it is translated on the way out; GetStoredValue gives
// the untranslated number.
LONG CKivPickButton::GetValue() const
{
    if (m_nKind < 0)
        return 0;
    if (auto* color = dynamic_cast<CKivColorPalette*>(m_pPalette.get()))
        return color->GetItemValue(m_nValue);
    if (m_nKind == kPaletteShadow && m_pPalette)
        return m_pPalette->GetSelectedItem();
    return m_nValue;
}

void CKivPickButton::SetValue(LONG value)
{
    if (auto* color = dynamic_cast<CKivColorPalette*>(m_pPalette.get())) {
        // The colour is turned into an item number here, the reverse of what GetValue does.
        m_nValue = color->ItemOfColor(value);
        if (m_hWnd)
            Invalidate(FALSE);
        return;
    }
    // The shadow picker answers with its palette's selection, which follows the value.
    if (m_nKind == kPaletteShadow && m_pPalette)
        m_pPalette->SetSelectedItem(m_pPalette->ItemOfValue(value));
    // This test comes after the shadow selection is set, so the palette is brought into line even
    // when the stored number is already equal.
    if (value == m_nValue)
        return;
    m_nValue = value;
    if (m_hWnd)
        Invalidate(FALSE);
}

// Stores the number as it is, without the colour lookup or a change to the palette's selection;
// the palettes that call it set their own selection first.
void CKivPickButton::RestoreValue(LONG value)
{
    m_nValue = value;
    if (m_hWnd)
        Invalidate(FALSE);
}

// Has no effect before a colour palette exists, so it must follow the creation of the window or
// SetKind.
void CKivPickButton::SetColorOptions(UINT specialFlags, BOOL extra)
{
    if (auto* color = dynamic_cast<CKivColorPalette*>(m_pPalette.get()))
        color->SetOptions(specialFlags, extra);
}

void CKivPickButton::SetIntensity(int percent)
{
    if (auto* color = dynamic_cast<CKivColorPalette*>(m_pPalette.get()))
        color->SetIntensity(percent);
}

// Switches on the three preview methods below; while it is off they do nothing and
// GetFacePreviewBitmap returns null.
void CKivPickButton::EnableFillPreview(BOOL enable)
{
    if (auto* color = dynamic_cast<CKivColorPalette*>(m_pPalette.get()))
        color->m_fillPreview = enable;
}

void CKivPickButton::SetFaceFill(int pattern, LONG background)
{
    auto* color = dynamic_cast<CKivColorPalette*>(m_pPalette.get());
    if (!color || !color->m_fillPreview || pattern == color->m_facePattern)
        return;
    color->m_facePattern = pattern;
    // The value -1 keeps the earlier background. It cannot be mistaken for white, which is
    // 0xFFFFFF without the top byte.
    if (background != -1)
        color->m_faceBackground = static_cast<COLORREF>(background);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CKivPickButton::ShowFacePreview(BOOL show)
{
    auto* color = dynamic_cast<CKivColorPalette*>(m_pPalette.get());
    if (!color || !color->m_fillPreview)
        return;
    color->m_previewShown = show;
    if (m_hWnd)
        Invalidate(FALSE);
}

// Makes the bitmap on the first call, in the size the main part has then, and returns the same one
// afterwards. A colour button of 60 × 24 has a main part 49 wide, which gives 39 × 14. The palette
// owns the bitmap, so the caller must not delete it.
HBITMAP CKivPickButton::GetFacePreviewBitmap()
{
    auto* color = dynamic_cast<CKivColorPalette*>(m_pPalette.get());
    if (!color || !color->m_fillPreview)
        return nullptr;
    if (!color->m_preview.m_hObject) {
        RECT left, main, right;
        GetPartRects(&left, &main, &right);
        const RECT area = palette_draw::Shrink(main, 5);
        CClientDC dc(this);
        // At least one pixel each way, since a small button can shrink to an empty or negative
        // area.
        color->m_preview.CreateCompatibleBitmap(&dc, std::max(1, static_cast<int>(area.right - area.left)),
                                                std::max(1, static_cast<int>(area.bottom - area.top)));
    }
    return static_cast<HBITMAP>(color->m_preview.m_hObject);
}

void CKivPickButton::SetPatternColors(COLORREF foreground, COLORREF background)
{
    if (auto* pattern = dynamic_cast<CKivPatternPalette*>(m_pPalette.get())) {
        pattern->m_foreground = foreground;
        pattern->m_background = background;
        if (m_hWnd)
            Invalidate(FALSE);
    }
}

void CKivPickButton::SetTextFace(BOOL textFace)
{
    if (auto* pattern = dynamic_cast<CKivPatternPalette*>(m_pPalette.get())) {
        pattern->m_textFace = textFace;
        if (m_hWnd)
            Invalidate(FALSE);
    }
}

// An arrow value packs two items, the left one in the high word and the right one in the low word.
// With 0x00020003 stored, item 5 chosen from the left part gives 0x00050003 and from the right
// part 0x00020005. From the main part the item stands for a whole pair, which the palette
// supplies. The part bits must still be set here.
void CKivPickButton::SetSelection(int item)
{
    if (m_nKind == kPaletteArrow) {
        const auto v = static_cast<DWORD>(m_nValue);
        if (m_nState & kPickLeftPart)
            m_nValue = static_cast<LONG>((static_cast<DWORD>(item) << 16) | (v & 0xFFFF));
        else if (m_nState & kPickRightPart)
            m_nValue = static_cast<LONG>((v & 0xFFFF0000u) | (static_cast<DWORD>(item) & 0xFFFF));
        else if (auto* arrows = dynamic_cast<CKivArrowPalette*>(m_pPalette.get()))
            m_nValue = arrows->PairAt(item);
    } else {
        m_nValue = item;
    }
    if (m_hWnd)
        Invalidate(FALSE);
    Notify();
}

// Sends the value as GetValue reports it, not the stored number. The block may live on the stack
// because SendMessage returns only after the parent has handled it. The button must still exist at
// that point, as its state is cleared afterwards.
void CKivPickButton::Notify()
{
    CWnd* parent = GetParent();
    if (parent) {
        NMCONTROLVALUE block;
        block.hdr.hwndFrom = m_hWnd;
        block.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        block.hdr.code = static_cast<UINT>(NM_CLICK);
        block.value = GetValue();
        parent->SendMessage(WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
    }
    // Without this the next press would be taken for one that follows an abandoned popup and would
    // open nothing.
    m_nState = 0;
}

// The main part gets what the drop parts leave. An arrow button 60 wide splits into 0–11, 11–49
// and 49–60; other kinds have an empty left part and a main part of 0–49. In a button narrower
// than a drop part the right part takes everything and the others are empty.
void CKivPickButton::GetPartRects(RECT* left, RECT* main, RECT* right) const
{
    RECT client;
    GetClientRect(&client);
    *right = RECT{std::max(client.left, client.right - kDropWidth), client.top, client.right, client.bottom};
    *left = RECT{client.left, client.top, client.left, client.bottom};
    if (m_nKind == kPaletteArrow)
        left->right = std::min(right->left, client.left + kDropWidth);
    *main = RECT{left->right, client.top, right->left, client.bottom};
}

bool CKivPickButton::ContainsClient(POINT p) const
{
    RECT client;
    GetClientRect(&client);
    return p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
}

void CKivPickButton::DrawDropPart(CDC* dc, RECT rect, bool sunken)
{
    // This is how the left part is skipped for kinds that have none.
    if (rect.right <= rect.left)
        return;
    dc->FillSolidRect(&rect, kPaletteFaceColor);
    dc->DrawEdge(&rect, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A pressed part moves its glyph one pixel right and down with the sunken edge.
    const int shift = sunken ? 1 : 0;
    const int x = (rect.left + rect.right - kGlyphWidth) / 2 + shift;
    const int y = (rect.top + rect.bottom - kGlyphHeight) / 2 + shift;
    if (IsWindowEnabled()) {
        DrawDropGlyph(dc, x, y, RGB(0, 0, 0));
    } else {
        // Embossed: a light copy one pixel down and right under a grey one.
        DrawDropGlyph(dc, x + 1, y + 1, kPaletteLightColor);
        DrawDropGlyph(dc, x, y, kPaletteShadowColor);
    }
}

void CKivPickButton::OnPaint()
{
    // Constructed before the kind is tested, because it is what validates the update region;
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_nKind < 0)
        return;
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kPaletteFaceColor);
    RECT left, main, right;
    GetPartRects(&left, &main, &right);
    // The part looks pressed only while the pointer is over the button, so dragging off shows that
    // a release will do nothing.
    const bool down = (m_nState & kPickPressed) && (m_nState & kPickInside);
    RECT edge = main;
    dc.DrawEdge(&edge, down && (m_nState & kPickMainPart) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    DrawDropPart(&dc, right, down && (m_nState & kPickRightPart));
    DrawDropPart(&dc, left, down && (m_nState & kPickLeftPart));
    const RECT area = palette_draw::Shrink(main, 2);
    // The stored value goes in as the item number, so each palette has to cope with values outside
    // its items.
    if (m_pPalette)
        m_pPalette->DrawItemContent(&dc, area, static_cast<int>(m_nValue), kPaletteFaceMode, IsWindowEnabled());
    if (GetFocus() == this)
        dc.DrawFocusRect(&area);
}

void CKivPickButton::OnLButtonDown(UINT, CPoint point)
{
    if (m_pPalette && m_pPalette->IsOpen()) {
        m_pPalette->Dismiss();  // a press while the popup is open only closes it
        m_nState = 0;
        return;
    }
    // The bits outlive the release and only a choice or Notify clears them, so finding them here
    // means no choice was made. This press is used up, and the next one opens the popup again.
    if (m_nState & kPickPartBits) {
        m_nState &= ~kPickPartBits;  // the popup of an earlier press closed without a choice
        return;
    }
    RECT left, main, right;
    GetPartRects(&left, &main, &right);
    UINT part = kPickMainPart;
    if (point.x >= right.left)
        part = kPickRightPart;
    else if (m_nKind == kPaletteArrow && point.x < left.right)
        part = kPickLeftPart;
    m_nState = kPickPressed | kPickInside | part;
    SetFocus();
    Invalidate(FALSE);
    // Capture brings the moves and the release here even when the pointer has left the button.
    SetCapture();
}

void CKivPickButton::OnMouseMove(UINT, CPoint point)
{
    if (!(m_nState & kPickPressed))
        return;
    const UINT inside = ContainsClient(point) ? kPickInside : 0;
    // Repaints only when the pointer crosses the border, not on every move.
    if ((m_nState & kPickInside) != inside) {
        m_nState = (m_nState & ~kPickInside) | inside;
        Invalidate(FALSE);
    }
}

void CKivPickButton::OnLButtonUp(UINT, CPoint point)
{
    // A release without a press of this button, such as after a press that only closed the popup,
    // is ignored.
    if (!(m_nState & kPickPressed))
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    const UINT parts = m_nState & kPickPartBits;
    m_nState &= ~(kPickPressed | kPickInside);
    Invalidate(FALSE);
    if (!ContainsClient(point)) {
        // Released outside: nothing opened, so no part is left waiting for a popup.
        m_nState = 0;
        return;
    }
    if (!m_pPalette)
        return;
    // A drop part opens with its own half selected: from 0x00020003 the left part passes 2 and the
    // right part 3. The main part passes the whole pair.
    LONG value = m_nValue;
    if (m_nKind == kPaletteArrow && (parts & kPickLeftPart))
        value = static_cast<LONG>((static_cast<DWORD>(m_nValue) >> 16) & 0xFFFF);
    else if (m_nKind == kPaletteArrow && (parts & kPickRightPart))
        value = static_cast<LONG>(static_cast<DWORD>(m_nValue) & 0xFFFF);
    // Has to be in place before Popup, since SetSelection reads the part from it when the choice
    // arrives.
    m_nState = parts;
    m_pPalette->Popup(this, value, parts);
}

// Sees keys before they are dispatched, so it can take them ahead of the dialog's own keyboard
// handling. TRUE ends the message here; FALSE or the base call lets it go on.
BOOL CKivPickButton::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN) {
        switch (static_cast<int>(msg->wParam)) {
        case VK_TAB:
            if (CWnd* top = GetTopLevelParent())
                top->SendMessage(WM_NEXTDLGCTL, 0, 0);
            return TRUE;
        case VK_RETURN:
            Notify();  // the dialog hears the unchanged value; no popup, no default button
            return TRUE;
        case VK_ESCAPE:
            if (m_pPalette)
                m_pPalette->Dismiss();
            return FALSE;  // the dialog then cancels
        default:
            // Other keys belong to the open popup (the colour palette's slider takes them).
            if (m_pPalette && m_pPalette->IsOpen()) {
                // The low word of lParam is the repeat count and the high word holds the key
                // flags.
                m_pPalette->OnKeyDown(static_cast<UINT>(msg->wParam), LOWORD(msg->lParam), HIWORD(msg->lParam));
                return TRUE;
            }
            break;
        }
    }
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYUP && static_cast<int>(msg->wParam) != kProcessKey &&
        m_pPalette && m_pPalette->IsOpen()) {
        m_pPalette->OnKeyUp(static_cast<UINT>(msg->wParam), LOWORD(msg->lParam), HIWORD(msg->lParam));
        return TRUE;
    }
    // Unlike the tests above, this one does not ask which window the message is for. The pointer
    // position and the window rectangle are both in screen coordinates, so they compare directly;
    // with the pointer over the popup the message goes on to the base class.
    if (msg->message == WM_KEYUP && static_cast<int>(msg->wParam) == kProcessKey && m_pPalette &&
        m_pPalette->IsOpen()) {
        RECT popup;
        m_pPalette->GetWindowRect(&popup);
        const POINT p = msg->pt;
        if (p.x < popup.left || p.x >= popup.right || p.y < popup.top || p.y >= popup.bottom) {
            m_pPalette->Dismiss();
            return TRUE;
        }
    }
    return CButton::PreTranslateMessage(msg);
}

BOOL CKivPickButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    // Windows sends this when something such as a modal dialog takes over, and the popup must not
    // stay open over it.
    case WM_CANCELMODE:
        if (m_pPalette)
            m_pPalette->Dismiss();
        *pResult = 0;
        return TRUE;
    case WM_ENABLE:
        // The palette keeps its own enabled flag, while the face asks the window, so the flag is
        // passed on and the face repainted.
        if (m_pPalette)
            m_pPalette->SetEnabled(wParam != 0);
        Invalidate(FALSE);
        *pResult = 0;
        return TRUE;
    default: return CButton::OnWndMsg(message, wParam, lParam, pResult);
    }
}
