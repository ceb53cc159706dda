#pragma once
// What the page dialogs share: a step of one of their up-down controls, the library's range
// check of an integer edit, and small control helpers.
#include "platform/ui/CWnd.h"

class KVDrawObj;

// A step of an up-down control as its dialog hears it (WM_VSCROLL with SB_THUMBPOSITION): the
// control's id, its new position and the arrow pressed (1 up, -1 down, 0 neither).
struct SpinStep {
    UINT spin = 0;
    int position = 0;
    int direction = 0;
};
bool ReadSpinStep(const CWnd* dialog, UINT message, WPARAM wParam, LPARAM lParam, SpinStep* step);

// The class library's range check of an integer exchange: outside [low, high] (or no number)
// shows its message, puts the focus into the edit and answers false.
bool CheckDlgIntRange(CWnd* dialog, UINT id, int low, int high, int* value);

void EnableDlgItem(CWnd* dialog, UINT id, BOOL enable);
void ShowDlgItem(CWnd* dialog, UINT id, BOOL show);
BOOL IsChecked(const CWnd* dialog, UINT id);
void SetChecked(CWnd* dialog, UINT id, BOOL checked);
void SetDlgInt(CWnd* dialog, UINT id, int value);

// The numbering style names of a list kind (0 the sixteen of notes and page numbers) into a
// drop-down list, in style order.
void FillNumberStyleCombo(CWnd* dialog, UINT combo, int listKind);
// The selected item of a drop-down list; -1 for none.
int GetComboSelection(const CWnd* dialog, UINT combo);
void SetComboSelection(CWnd* dialog, UINT combo, int index);

// The line dialog without arrowheads on a separator line; true on OK, with the answer written
// into the line and the dialog's changed flag in changed.
bool RunSeparatorLineDialog(CWnd* parent, KVDrawObj* line, LONG* changed);
