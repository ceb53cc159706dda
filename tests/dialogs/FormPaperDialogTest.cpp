/*
 * Runs the manuscript paper dialog on an upright A4 sheet with 400 squares and checks how its
 * fields act on one another and on m_form. Clicks and retyped numbers change the form while the
 * dialog is still open, and other controls follow: the grid choice, the orientation, the paper
 * name and the check boxes. Item 1 ends the dialog with IDOK and item 2 with IDCANCEL. Lengths are
 * typed in millimetres but stored in twips.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/FormPaperDialog.h"
#include "platform/base/MulDiv.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

// An inch is 1440 twips or 25.4 mm; both are taken times ten to stay in integers. 210 mm is
// 11905.5 and becomes 11906 when rounded to the nearest twip.
LONG Twips(LONG mm) { return MulDiv(mm, 14400, 254); }

class FormPaperDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        dialog.m_form.SetPaper(Twips(210), Twips(297), form_style::k400);
    }
    CDlgFormPaper dialog;
};

TEST_F(FormPaperDialog, TwoHundredSquaresTurnThePaperOnItsSide)
{
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_TRUE(Checked(&dialog, 1314));
                  EXPECT_TRUE(Checked(&dialog, 1332));
                  EXPECT_EQ(TextOf(&dialog, 1347), CString(u"A4(국배판) 용지"));
                  // Choosing the 200-square grid also switches the orientation to 1331 and swaps
                  // width and height, so 210 x 297 becomes 297 x 210.
                  ClickItem(&dialog, 1313);
                  EXPECT_TRUE(Checked(&dialog, 1331));
                  EXPECT_EQ(GetNumEdit(&dialog, 1025)->GetValue(), Twips(297));
                  EXPECT_EQ(GetNumEdit(&dialog, 1026)->GetValue(), Twips(210));
                  // A4 turned sideways is still A4.
                  EXPECT_EQ(TextOf(&dialog, 1347), CString(u"A4(국배판) 용지"));
                  ClickItem(&dialog, 1);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_form.m_style, form_style::k200);
    EXPECT_EQ(dialog.m_form.m_paperWidth, Twips(297));
    EXPECT_EQ(dialog.m_bPortrait, 0);
}

TEST_F(FormPaperDialog, ACountAbove200ShowsTheLimitAndChoosesTheUsersGrid)
{
    ASSERT_EQ(RunWith(dialog, [&] {
                  // The count is cut to 200 in the field itself, and typing a count moves the grid
                  // choice to 1319, as the form no longer matches a fixed grid.
                  Retype(&dialog, 1328, "250");
                  EXPECT_EQ(TextOf(&dialog, 1328), CString(u"200"));
                  EXPECT_TRUE(Checked(&dialog, 1319));
                  Retype(&dialog, 1329, "0");  // counts as 1
                  ClickItem(&dialog, 1);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_form.m_style, form_style::kUser);
    EXPECT_EQ(dialog.m_form.m_columns, 200);
    EXPECT_EQ(dialog.m_form.m_rows, 1);
}

TEST_F(FormPaperDialog, APaperNarrowerThan50MillimetresCountsAs50)
{
    ASSERT_EQ(RunWith(dialog, [&] {
                  Retype(&dialog, 1025, "30");
                  // The paper name follows the typed width at once, while the lower limit shows in
                  // the width field only after the next refresh.
                  EXPECT_EQ(TextOf(&dialog, 1347), CString(u"사용자 정의 용지"));
                  ClickItem(&dialog, 20012);  // any change shows every field again
                  EXPECT_EQ(GetNumEdit(&dialog, 1025)->GetValue(), Twips(50));
                  ClickItem(&dialog, 1);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_form.m_paperWidth, Twips(50));
}

TEST_F(FormPaperDialog, LineGapAndFootnoteBandSetTheirFlags)
{
    ASSERT_EQ(RunWith(dialog, [&] {
                  ClickItem(&dialog, 20012);  // 400 squares come with row gaps: now off
                  EXPECT_FALSE(Checked(&dialog, 20012));
                  // m_options is read while the dialog is still running, so the click has to reach
                  // the form at once and not wait for OK.
                  EXPECT_EQ(dialog.m_form.m_options & form_option::kRowGaps, 0);
                  // Typing a gap switches the row gaps back on, and 70 is cut to the limit of 50
                  // percent.
                  Retype(&dialog, 1330, "70");
                  EXPECT_TRUE(Checked(&dialog, 20012));
                  EXPECT_EQ(TextOf(&dialog, 1330), CString(u"50"));
                  Retype(&dialog, 1027, "20");
                  // Typing a band height checks 1321 by itself and disables 1322.
                  EXPECT_TRUE(Checked(&dialog, 1321));
                  EXPECT_FALSE(Enabled(&dialog, 1322));
                  ClickItem(&dialog, 2);
              }),
              IDCANCEL);
    // Cancel does not restore m_form: the values changed above are still there. A caller must go
    // by the return value before using the form.
    EXPECT_EQ(dialog.m_form.m_gapPercent, 50);
    EXPECT_NE(dialog.m_form.m_options & form_option::kRowGaps, 0);
    EXPECT_NE(dialog.m_form.m_options & form_option::kFootnoteBand, 0);
    EXPECT_EQ(dialog.m_form.m_footnoteBand, Twips(20));
}

TEST_F(FormPaperDialog, ChoosingAPaperKeepsTheOrientation)
{
    ASSERT_EQ(RunWith(dialog, [&] {
                  ClickItem(&dialog, 1331);
                  EXPECT_EQ(GetNumEdit(&dialog, 1025)->GetValue(), Twips(297));
                  ChooseComboItem(&dialog, 1347, 2);  // B5 182 x 257, turned
                  // The paper is listed as 182 x 257, but the sideways orientation chosen before
                  // stays in force, so the longer side becomes the width.
                  EXPECT_EQ(GetNumEdit(&dialog, 1025)->GetValue(), Twips(257));
                  EXPECT_EQ(GetNumEdit(&dialog, 1026)->GetValue(), Twips(182));
                  ClickItem(&dialog, 1);
              }),
              IDOK);
}

TEST_F(FormPaperDialog, LayoutsFitTheScreens)
{
    ExpectLayouts([] { return std::make_unique<CDlgFormPaper>(); },
                  {1313, 1314, 1315, 1316, 1317, 1318, 1319, 1328, 239, 461, 1329, 240, 1347, 1025, 463, 1026, 1331, 1332,
                   465, 1021, 467, 1023, 468, 1022, 469, 1024, 1322, 20012, 1330, 1336, 466, 1321, 1027, 1324, 1, 2},
                  "form-paper");
}

}  // namespace
