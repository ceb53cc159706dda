/*
 * Keeps one length as twips × 100 and converts it to and from the text of the edit in the chosen
 * unit. Typed characters, spin steps and SetValue all end in m_value; typing and stepping also
 * clamp it and send the parent a notification, while SetValue and SetUnit do not. Up, Down and the
 * wheel are turned into mouse presses on the child spin, whose WM_VSCROLL messages come back to
 * OnSpinPosition. A run of steps is counted from a start saved at its first step, until
 * SB_ENDSCROLL resets it.
 */
#include "dialogs/CKivNumEdit.h"

#include <cstdlib>
#include <string>

#include <QLineEdit>

#include "dialogs/KVOwnerDrawButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Ime.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"

IMPLEMENT_DYNAMIC(CKivNumEdit, CEdit)
IMPLEMENT_DYNAMIC(CKivNumSpin, CSpinButtonCtrl)

namespace {
// Shown = value × num / den per unit; the inverse goes back.
struct UnitRatio {
    LONGLONG num;
    LONGLONG den;
};
// Indexed by unit, so the order must follow NumUnit. One inch is a value of 144000, which gives
// 254 (25.4 mm), 254 (2.54 cm), 100 (1 in), 720 (72 pt) and 60 (6 pi).
constexpr UnitRatio kRatios[] = {{2540, 1440000}, {25400, 14400000}, {100, 144000}, {720, 144000}, {60, 144000}};

// Halves go away from zero: -5 / 2 has quotient -2 and remainder -1, so the result is -3. The sign
// comes from the operands because a quotient of 0 has lost it.
LONGLONG RoundDiv(LONGLONG a, LONGLONG b)
{
    const LONGLONG q = a / b, r = a % b;
    if (2 * std::llabs(r) >= std::llabs(b))
        return q + (((a < 0) != (b < 0)) ? -1 : 1);
    return q;
}

// Keeps the table lookups in range: an unknown unit counts as millimetres.
int ClampUnit(int unit) { return unit >= kUnitMillimetre && unit <= kUnitPica ? unit : kUnitMillimetre; }

constexpr int kLabelWidth = 24;
constexpr int kSpinWidth = 16;
constexpr UINT kLabelTextFirst = 543;  // "mm", "cm", "in", "pt", "pi"
// After 1 s one unit a step, after 2 s ten, after 4 s a hundred, after 8 s a thousand.
constexpr UDACCEL kSpinAccel[] = {{1, 1}, {2, 10}, {4, 100}, {8, 1000}};
}  // namespace

void CKivNumSpin::OnLButtonDown(UINT flags, CPoint point)
{
    // The spin's parent is taken to be the edit. The caret goes to the start before the base class
    // handles the press, and ShowValue then leaves it there while a non-empty text is stepped.
    if (CWnd* edit = GetParent()) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, 0);
        edit->SendMessage(EM_SCROLLCARET, 0, 0);
    }
    CSpinButtonCtrl::OnLButtonDown(flags, point);
}

void CKivNumSpin::OnLButtonUp(UINT flags, CPoint point)
{
    CSpinButtonCtrl::OnLButtonUp(flags, point);
    // Selecting comes after the base class has handled the release, because ShowValue reduces a
    // selection to a caret.
    if (CWnd* edit = GetParent()) {
        edit->SendMessage(EM_SETSEL, 0, -1);
        edit->SendMessage(EM_SCROLLCARET, 0, 0);
    }
}

LONG NumEditShownFromValue(int unit, LONGLONG value)
{
    const UnitRatio r = kRatios[ClampUnit(unit)];
    return static_cast<LONG>(RoundDiv(value * r.num, r.den));
}

// One millimetre is shown as 10 and gives 10 × 1440000 / 2540 = 5669 after rounding; shown again,
// 5669 gives 10.
LONGLONG NumEditValueFromShown(int unit, LONG shown)
{
    const UnitRatio r = kRatios[ClampUnit(unit)];
    return RoundDiv(static_cast<LONGLONG>(shown) * r.den, r.num);
}

int NumEditDivisor(int unit)
{
    unit = ClampUnit(unit);
    return unit == kUnitCentimetre || unit == kUnitInch ? 100 : 10;
}

CString NumEditFormat(int unit, LONG shown)
{
    const int d = NumEditDivisor(unit);
    const LONGLONG magnitude = std::llabs(static_cast<LONGLONG>(shown));
    std::string text = shown < 0 ? "-" : "";
    text += std::to_string(magnitude / d);
    const LONGLONG r = magnitude % d;
    // A hundredths remainder below 10 needs its zero: 205 in centimetres is 2.05, not 2.5. A
    // remainder of 0 leaves out the point as well.
    if (r != 0) {
        text += ".";
        if (d == 100 && r < 10)
            text += "0";
        text += std::to_string(r);
    }
    return CString::FromUtf8(text);
}

// In millimetres "-1.25" gives whole 1 and fraction 2, so -12. Empty text gives 0.
LONG NumEditParse(int unit, const CString& text)
{
    const std::u16string s(static_cast<LPCTSTR>(text.Left(79)));
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == u'-') {
        negative = true;
        ++i;
    }
    LONGLONG whole = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        whole = std::min<LONGLONG>(whole * 10 + (s[i] - u'0'), 100000000);
    // The point is searched in the whole text, not just where the digits stopped, so ".5" works
    // with a whole part of 0.
    const size_t point = s.find(u'.');
    const int d = NumEditDivisor(unit);
    LONGLONG fraction = 0;
    // The place value starts at the first decimal: 1 for one decimal, 10 and then 1 for two. Past
    // the end of the text a zero is read, so "2.5" in centimetres is 250.
    for (int place = d / 10, k = 1; place >= 1; place /= 10, ++k) {
        const size_t at = point == std::u16string::npos ? std::u16string::npos : point + k;
        const char16_t c = at < s.size() ? s[at] : u'0';
        fraction += (c >= u'0' && c <= u'9' ? c - u'0' : 0) * place;
        if (c < u'0' || c > u'9')
            break;  // reading stops at the first character that is not a digit
    }
    const LONGLONG shown = whole * d + fraction;
    return static_cast<LONG>(negative ? -shown : shown);
}

void CKivNumEdit::RegisterNumEditClass()
{
    RegisterControlClass(u"kivnum", []() -> CWnd* { return new CKivNumEdit; }, u"EDIT");
}

// Constructor and destructor are defined here, where KVOwnerDrawButton is a complete type; the
// header only declares it, and the unique_ptr must be able to delete it.
CKivNumEdit::CKivNumEdit() = default;
CKivNumEdit::~CKivNumEdit() = default;

int CKivNumEdit::OnCreate(LPCREATESTRUCT cs)
{
    const int result = CEdit::OnCreate(cs);
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The spin is made only when the label was. CreateLabel also switches the unit to centimetres,
    // so ShowValue has to come after it.
    if (CreateLabel()) {
        m_pSpin = std::make_unique<CKivNumSpin>();
        if (m_pSpin->Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_NOTHOUSANDS, RECT{0, 0, kSpinWidth, 1}, this,
                            kNumEditSpinId)) {
            m_pSpin->SetAccel(static_cast<int>(std::size(kSpinAccel)), kSpinAccel);
            // The low word is the upper limit, 32767, and the high word the lower one, -32767, so
            // positions can run both ways from 0.
            m_pSpin->SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(0x80017FFF));
        } else {
            m_pSpin.reset();
        }
    }
    LayOutChildren();
    ShowValue();
    return result;
}

BOOL CKivNumEdit::CreateLabel()
{
    auto label = std::make_unique<KVOwnerDrawButton>();
    if (!label->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, kLabelWidth, 1}, this, kNumEditLabelId))
        return FALSE;
    // The member takes the label only once its window exists; on failure both the member and the
    // unit stay as they were.
    m_pLabel = std::move(label);
    m_unit = kUnitCentimetre;
    CString text;
    text.LoadString(kLabelTextFirst + static_cast<UINT>(m_unit));
    m_pLabel->SetWindowText(text);
    return TRUE;
}

void CKivNumEdit::LayOutChildren()
{
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    const int height = std::max<int>(1, client.bottom - client.top);
    // Children are placed from the right edge inwards. In a client 100 wide the label starts at
    // 76, the spin at 60, and the text margin is 40; without the label the spin starts at 84 and
    // the margin is 16.
    int right = client.right;
    if (m_pLabel && m_pLabel->m_hWnd) {
        right -= kLabelWidth;
        m_pLabel->MoveWindow(right, 0, kLabelWidth, height);
        CString text;
        text.LoadString(kLabelTextFirst + static_cast<UINT>(m_unit));
        m_pLabel->SetWindowText(text);
    }
    if (m_pSpin && m_pSpin->m_hWnd) {
        right -= kSpinWidth;
        m_pSpin->MoveWindow(right, 0, kSpinWidth, height);
    }
    // The text stops where the spin and the label begin, so a long number does not run under them.
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
        line->setTextMargins(0, 0, std::max<int>(0, client.right - right), 0);
}

void CKivNumEdit::OnSize(UINT type, int cx, int cy)
{
    CEdit::OnSize(type, cx, cy);
    if (type == SIZE_RESTORED)
        LayOutChildren();
}

void CKivNumEdit::ShowUnitLabel(BOOL show)
{
    // Any non-zero flag becomes TRUE, so that the comparison with the stored state holds.
    show = show ? TRUE : FALSE;
    if (show == m_bShowLabel)
        return;
    m_bShowLabel = show;
    if (show) {
        // The new label brings the unit back to centimetres, so the text is written again. Hiding
        // the label leaves the unit alone.
        CreateLabel();
        ShowValue();
    } else if (m_pLabel) {
        m_pLabel->DestroyWindow();
        m_pLabel.reset();
    }
    LayOutChildren();
}

void CKivNumEdit::SetUnitOffered(int unit, BOOL offered)
{
    if (unit >= kUnitMillimetre && unit <= kUnitPica)
        m_offered[unit] = offered;
}

// Only the text changes; the stored length stays. A value of 144000 goes from 25.4 in millimetres
// to 2.54 in centimetres.
void CKivNumEdit::SetUnit(int unit)
{
    m_unit = ClampUnit(unit);
    if (m_pLabel && m_pLabel->m_hWnd) {
        CString text;
        text.LoadString(kLabelTextFirst + static_cast<UINT>(m_unit));
        m_pLabel->SetWindowText(text);
    }
    ShowValue();
}

void CKivNumEdit::ShowUnitMenu()
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (int unit = kUnitMillimetre; unit <= kUnitPica; ++unit) {
        if (!m_offered[unit])
            continue;
        CString text;
        // The string and the menu command share one number, so command 550 is unit 2, the inch.
        text.LoadString(kNumEditUnitMenuFirst + static_cast<UINT>(unit));
        menu.AppendMenu(MF_STRING | (unit == m_unit ? MF_CHECKED : MF_UNCHECKED),
                        kNumEditUnitMenuFirst + static_cast<UINT>(unit), text);
    }
    RECT label{};
    if (m_pLabel)
        m_pLabel->GetWindowRect(&label);
    const UINT chosen =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                              (label.left + label.right) / 2, label.bottom, this));
    // A cancelled menu returns 0, which is below the first command and leaves the unit unchanged.
    if (chosen >= kNumEditUnitMenuFirst && chosen <= kNumEditUnitMenuFirst + kUnitPica)
        SetUnit(static_cast<int>(chosen - kNumEditUnitMenuFirst));  // this edit only, no notification
}

BOOL CKivNumEdit::OnReflectedNotify(UINT code)
{
    constexpr UINT kUpdate = 0x0400, kInputModeChange = 0x0602;
    return code == EN_CHANGE || code == kUpdate || code == EN_KILLFOCUS || code == kInputModeChange;
}

BOOL CKivNumEdit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The label is a child of the edit, so its click arrives here and not at the dialog.
    if (LOWORD(wParam) == kNumEditLabelId && HIWORD(wParam) == BN_CLICKED) {
        ShowUnitMenu();
        return TRUE;
    }
    return CEdit::OnCommand(wParam, lParam);
}

void CKivNumEdit::SetValue(int twips)
{
    // Widened before the multiplication so that a large int cannot overflow. The product is never
    // -1, so this call cannot bring back the empty state.
    const LONGLONG value = static_cast<LONGLONG>(twips) * 100;
    if (value == m_value)
        return;
    m_value = value;
    ShowValue();
}

// Rounded to whole twips: 5669 (1 mm) gives 57. The empty state, -1, rounds to 0.
int CKivNumEdit::GetValue() const { return static_cast<int>(RoundDiv(m_value, 100)); }

// The default limits of ±56692913 are shown as 1000 and -1000 in centimetres.
LONGLONG CKivNumEdit::Clamp(LONGLONG value) const
{
    if (value > m_maximum)
        value = m_maximum;
    if (value < m_minimum)
        value = m_minimum;  // when the maximum is below the minimum, the minimum wins
    return value;
}

void CKivNumEdit::ShowValue()
{
    if (!m_hWnd)
        return;
    const CString text = m_value == -1 ? CString() : NumEditFormat(m_unit, NumEditShownFromValue(m_unit, m_value));
    int start = 0, end = 0;
    // Caret and length are read before the text is replaced. A caret at the end stays at the end:
    // after "9" becomes "10" it moves from 1 to 2.
    GetSel(start, end);
    const int oldLength = GetWindowTextLength();
    SetWindowText(u"");
    SetWindowText(text);
    const int caret = start >= oldLength ? text.GetLength() : std::min(start, text.GetLength());
    SetSel(caret, caret);
}

void CKivNumEdit::Notify()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMCONTROLVALUE block;
    block.hdr.hwndFrom = m_hWnd;
    block.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    block.hdr.code = static_cast<UINT>(NM_CLICK);
    block.value = GetValue();
    // The block lives on the stack, so the parent must use it during the call and not keep the
    // pointer.
    parent->SendMessage(WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}

void CKivNumEdit::OnChar(UINT ch, UINT, UINT)
{
    const bool digit = ch >= '0' && ch <= '9';
    // Codes below 0x20, such as Backspace, pass through to the edit.
    if (!digit && ch != '.' && ch != '-' && ch >= 0x20) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // The edit must take the character first, since the value is then parsed from the complete new
    // text. Deleting all of it parses as 0, not as the empty state.
    Default();
    CString text;
    GetWindowText(text);
    const LONGLONG typed = NumEditValueFromShown(m_unit, NumEditParse(m_unit, text));
    const LONGLONG clamped = Clamp(typed);
    m_value = clamped;
    // Clamping acts on each keystroke: with a minimum of 567 twips, a typed "5" in millimetres is
    // replaced at once by "10".
    if (clamped != typed) {
        ShowValue();
        MessageBeep(static_cast<UINT>(-1));
    }
    Notify();
}

void CKivNumEdit::OnSpinPosition(int p, bool ctrl)
{
    // The position is a total since the steps began, so each call counts from this saved start and
    // not from the last value, which would add earlier steps twice.
    if (!m_stepping) {
        m_stepping = true;
        m_stepValue = m_value == -1 ? 0 : m_value;
        GetWindowText(m_stepText);
    }
    LONG shown = NumEditShownFromValue(m_unit, m_stepValue);
    if (ctrl) {
        shown += p;
    } else {
        // With a start text of 25.4 mm and p = 2, 254 / 10 is 25, plus 2 is 27, so 27 mm is
        // stored. In centimetres 2.54 becomes 2.7 in the same way.
        const LONG typed = NumEditParse(m_unit, m_stepText);
        switch (m_unit) {
        case kUnitMillimetre:
        case kUnitPoint:
            // The whole part of the text, the fraction dropped, plus whole units.
            shown = (typed / 10 + p) * 10;
            break;
        case kUnitCentimetre:
            shown = (typed / 10 + p) * 10;  // tenths of a centimetre
            break;
        default: shown += p; break;  // hundredths of an inch, tenths of a pica
        }
    }
    const LONGLONG value = Clamp(NumEditValueFromShown(m_unit, shown));
    // Reached when a step runs against a limit: it beeps, and the parent hears nothing.
    if (value == m_value) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    m_value = value;
    ShowValue();
    Notify();
}

void CKivNumEdit::PressSpinArrow(bool up, bool press)
{
    if (!m_pSpin || !m_pSpin->m_hWnd)
        return;
    RECT r;
    m_pSpin->GetClientRect(&r);
    // The points lie just inside the top left corner for up and the bottom right corner for down.
    // The messages also run CKivNumSpin's handlers, with their focus and selection changes.
    const POINT at = up ? POINT{r.left + 1, r.top + 1} : POINT{r.right - 2, r.bottom - 2};
    m_pSpin->SendMessage(press ? WM_LBUTTONDOWN : WM_LBUTTONUP, press ? MK_LBUTTON : 0,
                         MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

void CKivNumEdit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (!m_pSpin) {
        CEdit::OnKeyDown(key, repeat, flags);
        return;
    }
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        if (m_pSpin->GetHeldArrow() == 0)  // a held key repeats through the spin's own timer
            PressSpinArrow(key == VK_UP, true);
        return;
    case VK_LEFT:
    case VK_RIGHT:
        // Left and Right do not move the caret; they move the focus to the previous (1) or next
        // (0) control.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_NEXTDLGCTL, key == VK_LEFT ? 1 : 0, 0);
        return;
    default: CEdit::OnKeyDown(key, repeat, flags); return;
    }
}

void CKivNumEdit::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    if (m_pSpin && (key == VK_UP || key == VK_DOWN)) {
        // Each press needs this release, or the spin would go on holding the arrow and the steps
        // would not end.
        PressSpinArrow(key == VK_UP, false);
        return;
    }
    CEdit::OnKeyUp(key, repeat, flags);
}

BOOL CKivNumEdit::OnMouseWheel(UINT, short delta, CPoint)
{
    // One press and release for each wheel message, whatever the size of delta; only its sign
    // counts.
    if (m_pSpin && delta != 0) {
        PressSpinArrow(delta > 0, true);
        PressSpinArrow(delta > 0, false);
    }
    return TRUE;
}

BOOL CKivNumEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        MessageBeep(static_cast<UINT>(-1));
        [[fallthrough]];
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
    case WM_IME_CONTROL:
    case WM_IME_COMPOSITIONFULL:
    case WM_IME_CHAR:
        *pResult = 0;  // the input method is kept out of a number
        return TRUE;
    case WM_INPUTLANGCHANGE: *pResult = 0; return TRUE;
    // Without this answer the dialog would use the arrow keys for its own navigation and OnKeyDown
    // would not get them.
    case WM_GETDLGCODE: *pResult = DLGC_WANTARROWS; return TRUE;
    case WM_VSCROLL:
        if (m_pSpin && reinterpret_cast<HWND>(lParam) == m_pSpin->m_hWnd) {
            if (LOWORD(wParam) == SB_THUMBPOSITION) {
                // The position is a signed word: without the SHORT cast a step down would arrive
                // as a large positive number.
                OnSpinPosition(static_cast<SHORT>(HIWORD(wParam)), GetKeyState(VK_CONTROL) < 0);
            } else if (LOWORD(wParam) == SB_ENDSCROLL) {
                // Both resets belong together: a position left over from this run would be added
                // to the start value of the next.
                m_pSpin->SetPos(0);
                m_stepping = false;
            }
            *pResult = 0;
            return TRUE;
        }
        return CEdit::OnWndMsg(message, wParam, lParam, pResult);
    default: return CEdit::OnWndMsg(message, wParam, lParam, pResult);
    }
}
