#include "dialogs/CDlgPropertySheetCancelPage.h"

#include "dialogs/DialogTemplates.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CDlgPropertySheetCancelPage, CPropertyPage)

CDlgPropertySheetCancelPage::CDlgPropertySheetCancelPage() : CPropertyPage(IDD)
{
    RegisterDialogTemplates();
}

BOOL CDlgPropertySheetCancelPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->PostMessage(WM_COMMAND, IDCANCEL, 0);
    return result;
}
