#include "dialogs/CDlgPropertySheetCancelPage.h"

#include "dialogs/DialogTemplates.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CDlgPropertySheetCancelPage, CPropertyPage)

CDlgPropertySheetCancelPage::CDlgPropertySheetCancelPage() : CPropertyPage(IDD)
{
    RegisterDialogTemplates();
    // The sheet's Cancel soft key already stands for this page; a tab named "취소" beside the
    // real pages would only look like one more page.
    m_bCancelKeyPage = true;
}

BOOL CDlgPropertySheetCancelPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->PostMessage(WM_COMMAND, IDCANCEL, 0);
    return result;
}
