#pragma once
// The line-spacing kind list and value edit that the paragraph format page and the line
// spacing dialog share: the edit shows points, and for the percent kind the percent number
// (value × 20 twips) without its unit label. Each kind keeps its own value, computed from the
// opening value once, so switching kinds back and forth shows what each kind had.
#include "editing/ParaAttChange.h"

class CWnd;

class LineSpacingControls {
public:
    static constexpr UINT kKindList = 1607;
    static constexpr UINT kValueEdit = 1391;

    // Fills the list, selects the kind when its bit is set, configures the edit and, when the
    // value's bit is set, shows it and computes the three per-kind values.
    void Init(CWnd* dialog, KVParaAttChange& change);
    // A new kind chosen in the list: the value read is kept for the kind before, the new kind's
    // value shown; both bits set.
    void OnKindChanged(CWnd* dialog, KVParaAttChange& change);
    // The value edit's notification.
    void OnValueChanged(CWnd* dialog, KVParaAttChange& change);
    // The edit's value in the model's unit for the kind the list shows.
    int ReadValue(CWnd* dialog) const;
    int SelectedListKind(CWnd* dialog) const;

    int m_values[3] = {};
    BYTE m_nSelectedKind = 255;  // none

private:
    static void Configure(CWnd* dialog, int kind);
    static void Show(CWnd* dialog, int kind, int value);
};
