#pragma once
// The empty "취소" page every property sheet ends with: activating it cancels the sheet. It is the
// sheet's Cancel soft key and shows no tab of its own.
#include "platform/ui/PropertySheet.h"

class CDlgPropertySheetCancelPage : public CPropertyPage {
    DECLARE_DYNAMIC(CDlgPropertySheetCancelPage)

public:
    static constexpr UINT IDD = 10056;

    CDlgPropertySheetCancelPage();
    // Lets the page become active, then asks the sheet to cancel.
    BOOL OnSetActive() override;
};
