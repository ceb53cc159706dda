#include "dialogs/CKivNumEdit.h"

#include <cstdlib>
#include <string>

#include "platform/ui/CDialog.h"
#include "platform/ui/Ime.h"
#include "platform/ui/Keyboard.h"

IMPLEMENT_DYNAMIC(CKivNumEdit, CEdit)

namespace {
// Shown = value × num / den per unit; the inverse goes back.
struct UnitRatio {
    LONGLONG num;
    LONGLONG den;
};
constexpr UnitRatio kRatios[] = {{2540, 1440000}, {25400, 14400000}, {100, 144000}, {720, 144000}, {60, 144000}};

LONGLONG RoundDiv(LONGLONG a, LONGLONG b)
{
    const LONGLONG q = a / b, r = a % b;
    if (2 * std::llabs(r) >= std::llabs(b))
        return q + (((a < 0) != (b < 0)) ? -1 : 1);
    return q;
}

int ClampUnit(int unit) { return unit >= kUnitMillimetre && unit <= kUnitPica ? unit : kUnitMillimetre; }
}  // namespace

LONG NumEditShownFromValue(int unit, LONGLONG value)
{
    const UnitRatio r = kRatios[ClampUnit(unit)];
    return static_cast<LONG>(RoundDiv(value * r.num, r.den));
}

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
    if (r != 0) {
        text += ".";
        if (d == 100 && r < 10)
            text += "0";
        text += std::to_string(r);
    }
    return CString::FromUtf8(text);
}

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
    const size_t point = s.find(u'.');
    const int d = NumEditDivisor(unit);
    LONGLONG fraction = 0;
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

void CKivNumEdit::SetUnit(int unit)
{
    m_unit = ClampUnit(unit);
    ShowValue();
}

void CKivNumEdit::SetValue(int twips)
{
    const LONGLONG value = static_cast<LONGLONG>(twips) * 100;
    if (value == m_value)
        return;
    m_value = value;
    ShowValue();
}

int CKivNumEdit::GetValue() const { return static_cast<int>(RoundDiv(m_value, 100)); }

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
    parent->SendMessage(WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}

void CKivNumEdit::OnChar(UINT ch, UINT, UINT)
{
    const bool digit = ch >= '0' && ch <= '9';
    if (!digit && ch != '.' && ch != '-' && ch >= 0x20) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    Default();
    CString text;
    GetWindowText(text);
    const LONGLONG typed = NumEditValueFromShown(m_unit, NumEditParse(m_unit, text));
    const LONGLONG clamped = Clamp(typed);
    m_value = clamped;
    if (clamped != typed) {
        ShowValue();
        MessageBeep(static_cast<UINT>(-1));
    }
    Notify();
}

void CKivNumEdit::Step(int steps, bool ctrl)
{
    CString text;
    GetWindowText(text);
    LONG shown = NumEditShownFromValue(m_unit, m_value == -1 ? 0 : m_value);
    if (ctrl) {
        shown += steps;
    } else {
        const LONG typed = NumEditParse(m_unit, text);
        switch (m_unit) {
        case kUnitMillimetre:
        case kUnitPoint:
            // The whole part of the text, the fraction dropped, plus whole units.
            shown = (typed / 10 + steps) * 10;
            break;
        case kUnitCentimetre:
            shown = (typed / 10 + steps) * 10;  // tenths of a centimetre
            break;
        default: shown += steps; break;  // hundredths of an inch, tenths of a pica
        }
    }
    const LONGLONG value = Clamp(NumEditValueFromShown(m_unit, shown));
    if (value == m_value) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    m_value = value;
    ShowValue();
    Notify();
}

void CKivNumEdit::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    switch (key) {
    case VK_UP:
    case VK_DOWN: Step(key == VK_UP ? 1 : -1, GetKeyState(VK_CONTROL) < 0); return;
    case VK_LEFT:
    case VK_RIGHT:
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_NEXTDLGCTL, key == VK_LEFT ? 1 : 0, 0);
        return;
    default: CEdit::OnKeyDown(key, repeat, flags); return;
    }
}

BOOL CKivNumEdit::OnMouseWheel(UINT flags, short delta, CPoint)
{
    if (delta != 0)
        Step(delta > 0 ? 1 : -1, (flags & MK_CONTROL) != 0);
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
    case WM_GETDLGCODE: *pResult = DLGC_WANTARROWS; return TRUE;
    default: return CEdit::OnWndMsg(message, wParam, lParam, pResult);
    }
}
