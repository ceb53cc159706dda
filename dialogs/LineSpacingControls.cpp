/*
 * Keeps a spacing-kind list and one numeric edit in step with a paragraph attribute change. Init
 * fills both and converts the spacing into a value for each of the three kinds; OnKindChanged
 * swaps the edit between those values. The mask bits tell whether kind and value are settled, and
 * a user's change sets both.
 */
#include "dialogs/LineSpacingControls.h"

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "platform/ui/ComboBox.h"

void LineSpacingControls::Configure(CWnd* dialog, int kind)
{
    CKivNumEdit* edit = GetNumEdit(dialog, kValueEdit);
    if (!edit)
        return;
    edit->ShowUnitLabel(kind == kSpacingPercent ? FALSE : TRUE);
    edit->SetMinimum(0);
    // The edit holds 20 units per point, so the limits are 500 percent or 250 points.
    edit->SetMaximum(kind == kSpacingPercent ? 10000 : 5000);
    edit->SetUnit(kUnitPoint);
}

void LineSpacingControls::Show(CWnd* dialog, int kind, int value)
{
    // Percentages are scaled to look like points: 160 is stored as 3200 and displays as 160.
    // ReadValue divides by 20 again.
    if (CKivNumEdit* edit = GetNumEdit(dialog, kValueEdit))
        edit->SetValue(kind == kSpacingPercent ? value * 20 : value);
}

int LineSpacingControls::SelectedListKind(CWnd* dialog) const
{
    auto* list = dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(kKindList)));
    return list ? list->GetCurSel() : CB_ERR;
}

int LineSpacingControls::ReadValue(CWnd* dialog) const
{
    CKivNumEdit* edit = GetNumEdit(dialog, kValueEdit);
    const int value = edit ? edit->GetValue() : 0;
    return SelectedListKind(dialog) == kSpacingPercent ? value / 20 : value;
}

void LineSpacingControls::Init(CWnd* dialog, KVParaAttChange& change)
{
    AddComboStrings(dialog, kKindList, {21873, 21872, 21874});  // the item index is the kind
    auto* list = dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(kKindList)));
    // The list has three items, so kind 3 is shown as kSpacingExtra.
    const int kind = change.att.GetSpacingKind() == 3 ? kSpacingExtra : change.att.GetSpacingKind();
    if ((change.mask & para_mask::kLineSpacingKind) && list) {
        list->SetCurSel(kind);
        m_nSelectedKind = static_cast<BYTE>(kind);
    }
    Configure(dialog, kind);
    if (change.mask & para_mask::kLineSpacing) {
        Show(dialog, kind, change.att.lineSpacing);
        for (int to = 0; to < 3; ++to)
            m_values[to] = ConvertLineSpacing(change.att.lineSpacing, kind, to);
    }
}

void LineSpacingControls::OnKindChanged(CWnd* dialog, KVParaAttChange& change)
{
    const int kind = SelectedListKind(dialog);
    if (kind < 0 || kind > 2)
        return;
    CKivNumEdit* edit = GetNumEdit(dialog, kValueEdit);
    // Read before Configure and Show overwrite the edit; the number still belongs to the previous
    // kind and is scaled by m_nSelectedKind below.
    const int read = edit ? edit->GetValue() : 0;
    SetSpacingKind(change.att, kind);
    Configure(dialog, kind);
    Show(dialog, kind, m_values[kind]);
    if ((change.mask & para_mask::kLineSpacing) && m_nSelectedKind <= 2)
        m_values[m_nSelectedKind] = m_nSelectedKind == kSpacingPercent ? read / 20 : read;
    m_nSelectedKind = static_cast<BYTE>(kind);
    change.mask |= para_mask::kLineSpacingKind | para_mask::kLineSpacing;
}

void LineSpacingControls::OnValueChanged(CWnd* dialog, KVParaAttChange& change)
{
    // With the kind still unsettled, typing a value adopts the attribute's own kind. Selecting it
    // from code sends no change notification, so m_nSelectedKind is set by hand.
    if (!(change.mask & para_mask::kLineSpacingKind)) {
        auto* list = dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(kKindList)));
        const int kind = change.att.GetSpacingKind() == 3 ? kSpacingExtra : change.att.GetSpacingKind();
        if (list)
            list->SetCurSel(kind);
        m_nSelectedKind = static_cast<BYTE>(kind);
    }
    change.mask |= para_mask::kLineSpacingKind | para_mask::kLineSpacing;
}
