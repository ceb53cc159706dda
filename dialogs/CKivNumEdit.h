#pragma once
// The numeric edit of the dialogs (window class "kivnum"): it keeps a length in twips, shows it
// in a unit with a fixed number of decimals, accepts only digits, a point and a minus sign,
// clamps what is typed to its limits, steps with the Up and Down keys (and the wheel), and
// tells its dialog every change by WM_NOTIFY (NM_CLICK followed by the value in twips).
#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/UpDown.h"

class KVOwnerDrawButton;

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

// The spin of a numeric edit, also the buddy of plain edits in some dialogs: a press focuses the
// edit with the caret at its start, a release selects the edit's whole text.
class CKivNumSpin : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CKivNumSpin)

public:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
};

// Control ids of the edit's children.
inline constexpr UINT kNumEditSpinId = 1;
inline constexpr UINT kNumEditLabelId = 2;
// The commands of the unit menu: 548 + unit kind.
inline constexpr UINT kNumEditUnitMenuFirst = 548;

class CKivNumEdit : public CEdit {
    DECLARE_DYNAMIC(CKivNumEdit)

public:
    CKivNumEdit();
    ~CKivNumEdit() override;

    // Makes the object of each "kivnum" control of a dialog template.
    static void RegisterNumEditClass();

    void SetMinimum(int twips) { m_minimum = static_cast<LONGLONG>(twips) * 100; }
    void SetMaximum(int twips) { m_maximum = static_cast<LONGLONG>(twips) * 100; }
    void SetUnit(int unit);
    int GetUnit() const { return m_unit; }
    // Stores and shows the length; no clamping, no notification.
    void SetValue(int twips);
    int GetValue() const;
    // Creates the unit label (which sets the unit to centimetres) or destroys it, when the flag
    // changes; the spin then sits left of the label or at the right edge.
    void ShowUnitLabel(BOOL show);
    // Which units the unit menu offers (all five after construction).
    void SetUnitOffered(int unit, BOOL offered);
    KVOwnerDrawButton* GetUnitLabel() const { return m_pLabel.get(); }
    CKivNumSpin* GetSpin() const { return m_pSpin.get(); }

    // A spin position p steps since the spin was last released: with ctrl in the unit's shown
    // precision, else in whole units (millimetres, points), tenths of a centimetre, hundredths
    // of an inch or tenths of a pica, counted from the value the steps started from.
    void OnSpinPosition(int p, bool ctrl);

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The edit's own change, update and focus notifications stay with it: the dialog hears
    // only the value notification.
    BOOL OnReflectedNotify(UINT code) override;

private:
    BOOL CreateLabel();
    void LayOutChildren();
    void PressSpinArrow(bool up, bool press);
    void ShowUnitMenu();
    void ShowValue();
    LONGLONG Clamp(LONGLONG value) const;
    void Notify();

    LONGLONG m_value = -1;  // twips × 100; -1: none yet (empty text)
    LONGLONG m_minimum = -56692913;
    LONGLONG m_maximum = 56692913;
    int m_unit = kUnitMillimetre;
    BOOL m_offered[5] = {TRUE, TRUE, TRUE, TRUE, TRUE};
    std::unique_ptr<KVOwnerDrawButton> m_pLabel;
    std::unique_ptr<CKivNumSpin> m_pSpin;
    BOOL m_bShowLabel = TRUE;
    // Where the steps since the spin's last release started.
    bool m_stepping = false;
    LONGLONG m_stepValue = 0;
    CString m_stepText;
};
