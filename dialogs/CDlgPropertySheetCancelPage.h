#pragma once
// The empty "취소" page every property sheet ends with: choosing its tab cancels the sheet.
#include "platform/ui/PropertySheet.h"

class CDlgPropertySheetCancelPage : public CPropertyPage {
    DECLARE_DYNAMIC(CDlgPropertySheetCancelPage)

public:
    static constexpr UINT IDD = 10056;

    CDlgPropertySheetCancelPage();
    // Lets the page become active, then asks the sheet to cancel.
    BOOL OnSetActive() override;
};
