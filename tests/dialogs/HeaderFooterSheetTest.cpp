/*
 * Drives the header and footer sheet through its modal run and checks what it leaves in the
 * request and in the two settings objects. The fixture owns the request, and Run queues a script
 * that starts inside the sheet's own event loop, since the modal call blocks the test body. A
 * script works controls by id and closes the sheet itself, by a soft key or by moving to the
 * delete tab. Results are checked after Run returns. The last test skips Run and gives the layout
 * helper a factory for unopened sheets.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/HeaderFooterSheet.h"
#include "docmodel/KVTypesetInfo.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

class HeaderFooterSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        header.m_distance = 700;
        footer.m_distance = 900;
        // Page 3 of 8 is what the page boxes are checked against: 3 to 3 for the current page, 1
        // to 8 for the whole document.
        request.currentPage = 3;
        request.pageCount = 8;
        request.maxHeaderDistance = request.maxFooterDistance = 5000;
        request.header = &header;
        request.footer = &footer;
    }
    // The timer must be queued before the modal call, because nothing after that call runs until
    // the sheet has ended. The script therefore has to end the sheet, or Run does not return.
    INT_PTR Run(std::function<void(KVDlgHDFTSheet&)> script)
    {
        QTimer::singleShot(0, [script] {
            auto* sheet = dynamic_cast<KVDlgHDFTSheet*>(CWnd::FromHandle(GetActiveWindow()));
            ASSERT_NE(sheet, nullptr);
            script(*sheet);
        });
        return RunHeaderFooterSheet(request);
    }
    // Gives the edit's value in twips whatever unit it displays, so it compares directly with
    // m_distance.
    static LONG Shown(CWnd* page, UINT id) { return GetNumEdit(page, id)->GetValue(); }
    KVHeaderFooter header;
    KVHeaderFooter footer;
    HeaderFooterRequest request;
};

TEST_F(HeaderFooterSheet, RangeRadiosAndTypedPages)
{
    const INT_PTR result = Run([](KVDlgHDFTSheet& sheet) {
        KVDlgHDFTApplyPage& page = sheet.m_applyPage;
        EXPECT_TRUE(Checked(&page, 10054));
        EXPECT_TRUE(Checked(&page, 10053));
        EXPECT_EQ(TextOf(&page, 10011), CString(u"3"));
        EXPECT_EQ(TextOf(&page, 10012), CString(u"3"));
        EXPECT_FALSE(Enabled(&page, 1012));
        ClickItem(&page, 10055);
        EXPECT_EQ(TextOf(&page, 10011), CString(u"1"));
        EXPECT_EQ(TextOf(&page, 10012), CString(u"8"));
        EXPECT_FALSE(Enabled(&page, 1012));  // no odd/even headers
        // Typing a page number moves the choice from the whole document to the typed range, radio
        // 10056.
        Retype(&page, 10012, "5");
        EXPECT_TRUE(Checked(&page, 10056));
        Retype(&page, 10011, "5");
        // The spins keep the range in order by pulling the other end along. First goes from 5 to 6
        // and lifts last from 5 to 6; two steps down on last then give 4 and bring first down to
        // 4.
        PressSpin(&page, 1003, true);
        EXPECT_EQ(TextOf(&page, 10012), CString(u"6"));
        PressSpin(&page, 1004, false);
        PressSpin(&page, 1004, false);
        EXPECT_EQ(TextOf(&page, 10011), CString(u"4"));
        ClickItem(&page, 10051);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(request.parts, 1);
    EXPECT_EQ(request.first, 4);
    EXPECT_EQ(request.last, 4);
    // Without odd and even headers the side boxes are disabled, and the filter comes back as 0xFF
    // instead of a side.
    EXPECT_EQ(request.filter, 0xFF);
}

TEST_F(HeaderFooterSheet, OddEvenDocumentsChooseTheCurrentPagesSide)
{
    // The request must be filled in before Run, as the sheet takes its starting state from it.
    // With oddEven set, parity decides which side box starts checked.
    request.oddEven = 1;
    request.parity = 1;
    const INT_PTR result = Run([](KVDlgHDFTSheet& sheet) {
        KVDlgHDFTApplyPage& page = sheet.m_applyPage;
        ClickItem(&page, 10055);
        EXPECT_TRUE(Enabled(&page, 1012));
        EXPECT_TRUE(Checked(&page, 1012));
        EXPECT_FALSE(Checked(&page, 1013));
        // The side boxes apply to a range, so going back to the current page disables them. The
        // filter of 1 at the end shows that the checked side survives this detour.
        ClickItem(&page, 10054);
        EXPECT_FALSE(Enabled(&page, 1013));
        ClickItem(&page, 10055);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(request.filter, 1);
    EXPECT_EQ(request.first, 1);
    EXPECT_EQ(request.last, 8);
}

TEST_F(HeaderFooterSheet, TheDeleteTabEndsTheSheetAtOnce)
{
    const INT_PTR result = Run([](KVDlgHDFTSheet& sheet) {
        ClickItem(&sheet.m_applyPage, 10052);
        // Activating tab 2 closes the sheet without a soft key, yet the choices of the apply page
        // still reach the request: part 2 and page 3.
        sheet.SetActivePage(2);
    });
    ASSERT_EQ(result, KVDlgHDFTSheet::kDeleteResult);
    EXPECT_EQ(request.parts, 2);
    EXPECT_EQ(request.first, 3);
    EXPECT_EQ(request.last, 3);
    EXPECT_EQ(header.m_distance, 700);
}

TEST_F(HeaderFooterSheet, OptionPartsKeepTheirOwnValues)
{
    const INT_PTR result = Run([](KVDlgHDFTSheet& sheet) {
        sheet.SetActivePage(1);
        KVDlgHDFTOptionPage& page = sheet.m_optionPage;
        EXPECT_TRUE(Checked(&page, 10053));
        EXPECT_EQ(TextOf(&page, 201), CString(u"쪽 가장 자리부터:"));
        EXPECT_EQ(Shown(&page, 1021), 700);  // "모두" shows the header's values
        // The number is typed while both parts are chosen, but it lands in the header's values:
        // the footer still shows 900 afterwards and returns 900.
        Retype(&page, 1021, "20");           // 20 mm: 1134 twips
        ClickItem(&page, 10052);
        EXPECT_EQ(TextOf(&page, 201), CString(u"쪽 아래 가장 자리부터:"));
        EXPECT_EQ(Shown(&page, 1021), 900);
        ClickItem(&page, 10051);
        EXPECT_EQ(TextOf(&page, 201), CString(u"쪽 위 가장 자리부터:"));
        EXPECT_EQ(Shown(&page, 1021), 1134);
        ClickItem(&page, 10052);
        ClickItem(&page, 1013);  // the separator is off: its width box is disabled
        EXPECT_FALSE(Enabled(&page, 1013));
        // The footer is the chosen part here, so this check turns on the footer's separator and
        // leaves the header's at 0.
        ClickItem(&page, 1012);
        EXPECT_TRUE(Enabled(&page, 1013));
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(header.m_distance, 1134);
    EXPECT_EQ(footer.m_distance, 900);
    EXPECT_EQ(footer.m_separatorShown, 1);
    EXPECT_EQ(header.m_separatorShown, 0);
}

TEST_F(HeaderFooterSheet, EnteringTheOptionPageTakesTheAppliedPart)
{
    const INT_PTR result = Run([](KVDlgHDFTSheet& sheet) {
        ClickItem(&sheet.m_applyPage, 10052);
        sheet.SetActivePage(1);
        EXPECT_TRUE(Checked(&sheet.m_optionPage, 10052));
        EXPECT_EQ(Shown(&sheet.m_optionPage, 1021), 900);
        // Soft key 1 cancels the sheet, while soft key 0 accepts it.
        sheet.m_wndSoftKeyBar.PressSoftKey(1);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(HeaderFooterSheet, LayoutsFitTheScreens)
{
    auto make = [] {
        auto sheet = std::make_unique<KVDlgHDFTSheet>();
        // This sheet is not opened through RunHeaderFooterSheet, so the last page is given by
        // hand.
        sheet->m_applyPage.m_nLastPage = 4;
        return sheet;
    };
    ExpectSheetPageLayouts(make, 0,
                           {10051, 10052, 10053, 10054, 10055, 10056, 10011, 1003, 461, 10012, 1004, 462, 1012, 1013},
                           "header-footer-apply");
    ExpectSheetPageLayouts(make, 1, {10051, 10052, 10053, 201, 1021, 461, 1023, 1012, 1013, 203, 1022, 1001},
                           "header-footer-options");
}

}  // namespace
