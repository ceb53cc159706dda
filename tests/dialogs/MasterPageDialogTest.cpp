/*
 * Checks the dialog that applies master pages to a range of pages, for one-sided and two-sided
 * documents. Each test fills the dialog's public fields, runs it with a script that works the
 * controls and presses a button, and then reads the choices from the same fields. The tests cover
 * which fields are enabled, how typing changes the range choice, and which numbers are refused.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/MasterPageDialog.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

class MasterPageDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    // Must run before the dialog opens, as the controls show these fields. Page 3 of 10 and master
    // 2 of 2 set the limits that the tests work against.
    static void Fill(CDlgMasterPage& d, BYTE twoSided)
    {
        d.m_nLastPage = 10;
        d.m_nCurrentPage = 3;
        d.m_nMasterCount = 2;
        d.m_nCurrentMaster = 2;
        d.m_bTwoSided = twoSided;
        d.m_nStartSide = 0;
    }
};

TEST_F(MasterPageDialog, OneSidedKeepsTheRightHandFieldOff)
{
    CDlgMasterPage d;
    Fill(d, 0);
    // The dialog object outlives its run, so its fields can still be read after the window has
    // closed.
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_EQ(TextOf(&d, 201), CString(u"(단면 문서)"));
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"3"));
                  EXPECT_EQ(TextOf(&d, 10013), CString(u"2"));
                  ClickItem(&d, 10052);
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"1"));
                  EXPECT_EQ(TextOf(&d, 10012), CString(u"10"));
                  EXPECT_FALSE(Enabled(&d, 10014));
                  EXPECT_FALSE(Enabled(&d, 1012));
                  // Zero lies inside the permitted range of a master number and is returned as 0,
                  // whereas a page number of 0 is refused.
                  Retype(&d, 10013, "0");  // no master page
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_nLeftMaster, 0);
    EXPECT_EQ(d.m_nStart, 1);
    EXPECT_EQ(d.m_nEnd, 10);
}

TEST_F(MasterPageDialog, TwoSidedSomePagesChecksTheCurrentPagesSide)
{
    CDlgMasterPage d;
    Fill(d, 1);
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_EQ(TextOf(&d, 201), CString(u"양면 문서"));
                  EXPECT_FALSE(Enabled(&d, 1012));
                  // Choosing some pages enables the second master field and the side boxes, which
                  // are off for the current page alone.
                  ClickItem(&d, 10053);
                  EXPECT_TRUE(Enabled(&d, 10014));
                  // Page 3 with start side 0 is a right-hand page.
                  EXPECT_FALSE(Checked(&d, 1012));
                  EXPECT_TRUE(Checked(&d, 1013));
                  ClickItem(&d, 1013);  // the last side checked stays checked
                  EXPECT_TRUE(Checked(&d, 1013));
                  ClickItem(&d, 10051);
                  EXPECT_FALSE(Enabled(&d, 1013));
                  Retype(&d, 10012, "1");  // backwards is accepted; typing chooses some pages
                  EXPECT_TRUE(Checked(&d, 10053));
                  ClickItem(&d, 1);
              }),
              IDOK);
    EXPECT_EQ(d.m_nStart, 3);
    EXPECT_EQ(d.m_nEnd, 1);
    // Radio 10053 is the third choice and comes back as 2. It was chosen by typing into the last
    // page box, not by a click.
    EXPECT_EQ(d.m_nRange, 2);
}

TEST_F(MasterPageDialog, OutOfRangeNumbersKeepTheDialogOpen)
{
    // Each case puts one field just outside its limits: page 11 of 10, page 0, master 3 of 2, and
    // master -1, as 0 is the lowest permitted.
    for (auto [edit, value] : {std::pair{10011u, "11"}, std::pair{10012u, "0"}, std::pair{10013u, "3"},
                               std::pair{10014u, "-1"}}) {
        RecordingMessageBoxPresenter boxes;
        CDlgMasterPage d;
        Fill(d, 1);
        const INT_PTR result = RunWith(d, [&, edit = edit, value = value] {
            ClickItem(&d, 10052);
            Retype(&d, edit, value);
            // OK must be refused here, so the Cancel click that follows is what ends the dialog.
            // Had OK been accepted, the result would be IDOK.
            ClickItem(&d, 1);
            ClickItem(&d, 2);
        });
        EXPECT_EQ(result, IDCANCEL) << edit;
        ASSERT_EQ(boxes.boxes.size(), 1u) << edit;
        EXPECT_EQ(boxes.boxes[0].text, CString(u"지정한 쪽이 문서 내에 존재하지 않습니다."));
    }
}

TEST_F(MasterPageDialog, LayoutsFitTheScreens)
{
    ExpectLayouts([] { return std::make_unique<CDlgMasterPage>(); },
                  {460, 201, 10051, 10052, 10053, 10011, 1003, 462, 10012, 1004, 463, 10013, 1005, 10014, 1006, 1012,
                   1013, 1, 2},
                  "master-page");
}

}  // namespace
