/*
 * Runs the licence dialog to its end, then reports false.
 */
#include "installer/CInstallApp.h"

#include "installer/CLicenseDlg.h"

bool CInstallApp::InitInstance()
{
    CLicenseDlg dialog;
    dialog.DoModal();
    return false;
}
