/*
 * Gives the page dialogs thin helpers over Win32 controls addressed by id. The helpers that look a
 * control up first do nothing when it is missing, or is no drop-down list where one is needed, and
 * GetComboSelection then answers -1. Two functions talk to the user: the range check shows a
 * message, and the separator line dialog runs modally and writes to the line after OK.
 */
#include "dialogs/PageDialogSupport.h"

#include "dialogs/CDlgLineProperty.h"
#include "dialogs/CKivNumEdit.h"
#include "docmodel/NumberStyles.h"
#include "platform/base/CString.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UpDown.h"

bool ReadSpinStep(const CWnd* dialog, UINT message, WPARAM wParam, LPARAM lParam, SpinStep* step)
{
    if (message != WM_VSCROLL || LOWORD(wParam) != SB_THUMBPOSITION || !lParam)
        return false;
    CWnd* bar = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(bar);
    // A control that is no up-down, or whose parent is another window, is refused, and step stays
    // untouched.
    if (!spin || spin->GetParent() != dialog)
        return false;
    step->spin = static_cast<UINT>(spin->GetDlgCtrlID());
    step->position = spin->GetPos();
    step->direction = spin->GetHeldArrow();
    return true;
}

bool CheckDlgIntRange(CWnd* dialog, UINT id, int low, int high, int* value)
{
    // ok stays FALSE for an empty or non-numeric edit, which is treated like a value out of range;
    // the last argument allows a minus sign.
    BOOL ok = FALSE;
    const int v = static_cast<int>(GetDlgItemInt(dialog->m_hWnd, static_cast<int>(id), &ok, TRUE));
    if (!ok || v < low || v > high) {
        CString text;
        text.Format(u"%d에서 %d 사이의 정수를 입력하십시오.", low, high);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* edit = dialog->GetDlgItem(static_cast<int>(id)))
            edit->SetFocus();
        return false;
    }
    if (value)
        *value = v;
    return true;
}

void EnableDlgItem(CWnd* dialog, UINT id, BOOL enable)
{
    if (CWnd* control = dialog->GetDlgItem(static_cast<int>(id)))
        control->EnableWindow(enable);
}

void ShowDlgItem(CWnd* dialog, UINT id, BOOL show)
{
    if (CWnd* control = dialog->GetDlgItem(static_cast<int>(id)))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL IsChecked(const CWnd* dialog, UINT id)
{
    return IsDlgButtonChecked(dialog->m_hWnd, static_cast<int>(id)) == BST_CHECKED;
}

void SetChecked(CWnd* dialog, UINT id, BOOL checked)
{
    CheckDlgButton(dialog->m_hWnd, static_cast<int>(id), checked ? BST_CHECKED : BST_UNCHECKED);
}

void SetDlgInt(CWnd* dialog, UINT id, int value)
{
    // The cast only carries the bits: with TRUE as the last argument -5 is shown as -5.
    SetDlgItemInt(dialog->m_hWnd, static_cast<int>(id), static_cast<UINT>(value), TRUE);
}

void FillNumberStyleCombo(CWnd* dialog, UINT combo, int listKind)
{
    auto* list = dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(combo)));
    if (!list)
        return;
    // Emptied first, so a second call does not double the names.
    list->ResetContent();
    for (const CString& name : GetNumberStyleNames(listKind))
        list->AddString(name);
}

int GetComboSelection(const CWnd* dialog, UINT combo)
{
    auto* list = dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(combo)));
    return list ? list->GetCurSel() : -1;
}

void SetComboSelection(CWnd* dialog, UINT combo, int index)
{
    if (auto* list = dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(combo))))
        list->SetCurSel(index);
}

bool RunSeparatorLineDialog(CWnd* parent, KVDrawObj* line, LONG* changed)
{
    CDlgLineProperty dialog(parent);
    dialog.m_pLineObject = line;
    dialog.m_bNoArrows = 1;
    // Cancel leaves both the line and changed as they were.
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.SaveToObject(line);
    if (changed)
        *changed = dialog.m_bChanged;
    return true;
}
