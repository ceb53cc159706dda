#pragma once
// The numeric edit of the dialogs (window class "kivnum"): it keeps a length in twips, shows it
// in a unit with a fixed number of decimals, accepts only digits, a point and a minus sign,
// clamps what is typed to its limits, steps with the Up and Down keys (and the wheel), and
// tells its dialog every change by WM_NOTIFY (NM_CLICK followed by the value in twips).
#include "platform/ui/Controls.h"

enum NumUnit { kUnitMillimetre = 0, kUnitCentimetre = 1, kUnitInch = 2, kUnitPoint = 3, kUnitPica = 4 };

// The unit every dialog gives its numeric edits.
inline constexpr int g_nDefaultUnit = kUnitMillimetre;

// The notification block of the dialog controls: the header and one 32-bit value.
struct NMCONTROLVALUE {
    NMHDR hdr;
    INT value = 0;
};

// The shown integer of a value in twips × 100 (tenths of a millimetre, hundredths of a
// centimetre or inch, tenths of a point or pica), rounded to the nearest, halves away from zero.
LONG NumEditShownFromValue(int unit, LONGLONG value);
LONGLONG NumEditValueFromShown(int unit, LONG shown);
// 10 for one decimal, 100 for two.
int NumEditDivisor(int unit);
// The text of a shown integer: "-", the whole part, then "." and the remainder only when it is
// not 0 (two digits for two decimals): 25.4, 2.54, 2.5, 3.
CString NumEditFormat(int unit, LONG shown);
// The shown integer of a typed text: the digits after the point beyond the unit's decimals
// are dropped, a missing digit counts 0; the minus sign applies to the whole number.
LONG NumEditParse(int unit, const CString& text);

class CKivNumEdit : public CEdit {
    DECLARE_DYNAMIC(CKivNumEdit)

public:
    // Makes the object of each "kivnum" control of a dialog template.
    static void RegisterNumEditClass();

    void SetMinimum(int twips) { m_minimum = static_cast<LONGLONG>(twips) * 100; }
    void SetMaximum(int twips) { m_maximum = static_cast<LONGLONG>(twips) * 100; }
    void SetUnit(int unit);
    int GetUnit() const { return m_unit; }
    // Stores and shows the length; no clamping, no notification.
    void SetValue(int twips);
    int GetValue() const;
    // One spin step up (positive) or down; with ctrl in the unit's shown precision, else in
    // whole units (millimetres, points), tenths of a centimetre, hundredths of an inch or
    // tenths of a pica.
    void Step(int steps, bool ctrl);

    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void ShowValue();
    LONGLONG Clamp(LONGLONG value) const;
    void Notify();

    LONGLONG m_value = -1;  // twips × 100; -1: none yet (empty text)
    LONGLONG m_minimum = -56692913;
    LONGLONG m_maximum = 56692913;
    int m_unit = kUnitMillimetre;
};
