#pragma once
// What the dialogs with number edits share: finding their controls by id, binding an up-down
// control to its edit, the arrow keys of a count edit, and edits whose typed integer is held
// within bounds.
#include <initializer_list>
#include <utility>

#include "platform/ui/Controls.h"

class CKivNumEdit;
class CKivNumSpin;
struct MSG;

CKivNumEdit* GetNumEdit(const CWnd* dialog, UINT id);
CKivNumSpin* GetSpin(const CWnd* dialog, UINT id);

// The spin shows its position in the edit (with a range and a position), and steps from the
// edit's number.
void BindSpin(CWnd* dialog, UINT spin, UINT edit, int lower, int upper);
void BindSpin(CWnd* dialog, UINT spin, UINT edit, int lower, int upper, int position);
// After a relayout: each spin attached to its edit again.
void RebindSpins(CWnd* dialog, std::initializer_list<std::pair<UINT, UINT>> spinEditPairs);

// The keypad in a count edit with an up-down control: Up and Down press the spin's upper or
// lower arrow for as long as they are held, Left and Right move the focus. The key itself still
// goes to the edit (FALSE). Input-method start in any control beeps.
BOOL TranslateSpinEditKey(CWnd* dialog, MSG* msg, std::initializer_list<std::pair<UINT, UINT>> editSpinPairs);

// The signed integer of an edit; FALSE when it holds none.
BOOL ReadDlgInt(const CWnd* dialog, UINT id, int* value);
// On a text change: a number outside [low, high] is replaced by the bound; the number read (or
// FALSE).
BOOL ClampDlgInt(CWnd* dialog, UINT id, int low, int high, int* value = nullptr);

// Loads a string of the table (empty when there is none).
CString LoadDialogString(UINT id);
// Adds strings of the table to a combo box or list by id.
void AddComboStrings(CWnd* dialog, UINT combo, std::initializer_list<UINT> stringIds);
