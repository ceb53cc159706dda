/*
 * Gives dialogs shared routines for finding number controls, pairing spins with edits and reading
 * or limiting integers in edits. The typed lookups yield null for an absent control, and the spin
 * routines build on them to skip what is not there. Arrow keys in a paired edit are turned into
 * mouse presses on its spin or into focus moves.
 */
#include "dialogs/DialogHelpers.h"

#include "dialogs/CKivNumEdit.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Keyboard.h"

// Null also results when the id belongs to a control of another class.
CKivNumEdit* GetNumEdit(const CWnd* dialog, UINT id)
{
    return dialog ? dynamic_cast<CKivNumEdit*>(dialog->GetDlgItem(static_cast<int>(id))) : nullptr;
}

CKivNumSpin* GetSpin(const CWnd* dialog, UINT id)
{
    return dialog ? dynamic_cast<CKivNumSpin*>(dialog->GetDlgItem(static_cast<int>(id))) : nullptr;
}

void BindSpin(CWnd* dialog, UINT spin, UINT edit, int lower, int upper)
{
    CKivNumSpin* s = GetSpin(dialog, spin);
    if (!s)
        return;
    // This style makes the spin write its position into its buddy edit as a number.
    s->ModifyStyle(0, UDS_SETBUDDYINT);
    s->SetBuddy(dialog->GetDlgItem(static_cast<int>(edit)));
    s->SetRange32(lower, upper);
    s->SetBase(10);
}

void BindSpin(CWnd* dialog, UINT spin, UINT edit, int lower, int upper, int position)
{
    BindSpin(dialog, spin, edit, lower, upper);
    // The position comes last, when buddy and range are already set.
    if (CKivNumSpin* s = GetSpin(dialog, spin))
        s->SetPos(position);
}

// Renews only the buddy; the range and base set by BindSpin are not touched.
void RebindSpins(CWnd* dialog, std::initializer_list<std::pair<UINT, UINT>> spinEditPairs)
{
    for (auto [spin, edit] : spinEditPairs)
        if (CKivNumSpin* s = GetSpin(dialog, spin))
            s->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog->m_hWnd, static_cast<int>(edit))), 0);
}

// Every path returns FALSE, so the message still gets its normal handling after the side effects
// here.
BOOL TranslateSpinEditKey(CWnd* dialog, MSG* msg, std::initializer_list<std::pair<UINT, UINT>> editSpinPairs)
{
    if (msg->message == WM_IME_STARTCOMPOSITION) {
        MessageBeep(static_cast<UINT>(-1));
        return FALSE;
    }
    if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)
        return FALSE;
    for (auto [edit, spinId] : editSpinPairs) {
        if (msg->hwnd != GetDlgItem(dialog->m_hWnd, static_cast<int>(edit)))
            continue;
        CKivNumSpin* spin = GetSpin(dialog, spinId);
        if (!spin)
            return FALSE;
        const bool down = msg->message == WM_KEYDOWN;
        RECT r;
        spin->GetClientRect(&r);
        switch (static_cast<int>(msg->wParam)) {
        case VK_UP:
        case VK_DOWN: {
            const bool up = msg->wParam == static_cast<WPARAM>(VK_UP);
            // Presses just inside opposite corners: in a 20 by 30 spin, up hits (1, 1) and down
            // hits (18, 28).
            const POINT at = up ? POINT{r.left + 1, r.top + 1} : POINT{r.right - 2, r.bottom - 2};
            if (down && spin->GetHeldArrow() != 0)
                break;  // a held key repeats through the spin's own timer
            spin->SendMessage(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                              MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
            break;
        }
        case VK_LEFT:
        case VK_RIGHT:
            if (down)
                dialog->PostMessage(WM_NEXTDLGCTL, msg->wParam == static_cast<WPARAM>(VK_LEFT) ? 1 : 0, 0);
            break;
        default: break;
        }
        return FALSE;
    }
    return FALSE;
}

// Empty or non-numeric text returns FALSE and leaves the value as it was, so callers can preset a
// default.
BOOL ReadDlgInt(const CWnd* dialog, UINT id, int* value)
{
    BOOL ok = FALSE;
    const int v = static_cast<int>(GetDlgItemInt(dialog->m_hWnd, static_cast<int>(id), &ok, TRUE));
    if (ok && value)
        *value = v;
    return ok;
}

// Within 0 to 8, a typed 12 is replaced by 8. The text is rewritten only when it changes, which
// spares the caret and a needless change notification. Unreadable text is left alone and returns
// FALSE.
BOOL ClampDlgInt(CWnd* dialog, UINT id, int low, int high, int* value)
{
    int v = 0;
    if (!ReadDlgInt(dialog, id, &v))
        return FALSE;
    const int clamped = v < low ? low : v > high ? high : v;
    if (clamped != v)
        SetDlgItemInt(dialog->m_hWnd, static_cast<int>(id), static_cast<UINT>(clamped), TRUE);
    if (value)
        *value = clamped;
    return TRUE;
}

CString LoadDialogString(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

void AddComboStrings(CWnd* dialog, UINT combo, std::initializer_list<UINT> stringIds)
{
    HWND h = GetDlgItem(dialog->m_hWnd, static_cast<int>(combo));
    if (!h)
        return;
    for (UINT id : stringIds) {
        // The text must stay alive until SendMessage returns, hence the named local.
        const CString text = LoadDialogString(id);
        ::SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
    }
}
