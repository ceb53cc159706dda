/*
 * Tests the drawing property sheet mainly by running it modally with a script that works the
 * border page and closes it with a soft key. Attributes go in through SetAttributes, the controls
 * change them, and after DoModal returns the results are read from the sheet's m_att and m_mask
 * and from the page's members. LoadBorderSheet comes before the sheet is shown, since it adds the
 * pages and sets the state they open with. Replacing a shape is tested without a sheet, by calling
 * the page's ApplyToObject directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/KVDlgDrawSheet.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "layout/DrawingHelpers.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {
using namespace dialog_test;

class DrawSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        InstallAutoShapeFamilies();
    }
    // A border sheet over attributes with no line and a shadow, as for a frame without border.
    void LoadBorderSheet(KVDlgDrawSheet& sheet, int shapeType)
    {
        KVGrapAtt att;
        att.m_pen.style = 0;
        att.m_pen.width = 0;
        att.m_pen.UpdateWidthMetrics();
        att.m_pen.pattern = 0;
        att.m_pen.style = 3;
        att.m_shade.offsetX = 60;
        att.m_shade.offsetY = 60;
        att.m_shade.shadowOn = 1;
        const int kind = 7;
        sheet.AddPages(KVDlgDrawSheet::kBorderSheet);
        sheet.SetAttributes(&att, &kind, shapeType, nullptr);
        sheet.m_borderPage.m_nBorderShapeType = shapeType;
        // Shape type 0 stands for no border, so 0 sets this to 1 and a type such as 200 sets it to
        // 0.
        sheet.m_borderPage.m_nNoBorder = shapeType == 0 ? 1 : 0;
    }
};

TEST_F(DrawSheet, TheShapeSheetHasThreeTabsAndTheBorderSheetFourBorderFirst)
{
    KVDlgDrawSheet shape(KVDlgDrawSheet::kShapeCaption);
    shape.AddPages(KVDlgDrawSheet::kShapeSheet);
    ASSERT_EQ(shape.GetPageCount(), 3);
    EXPECT_EQ(shape.GetPage(0), &shape.m_penBrushPage);
    EXPECT_EQ(shape.GetPage(1), &shape.m_wrapPage);
    EXPECT_EQ(shape.GetPage(2), &shape.m_cancelPage);
    EXPECT_EQ(shape.m_psh.dwFlags & PSH_HASHELP, 0u);
    EXPECT_NE(shape.m_psh.dwFlags & PSH_NOAPPLYNOW, 0u);
    EXPECT_EQ(shape.m_penBrushPage.m_psp.dwFlags & PSP_HASHELP, 0u);
    EXPECT_NE(shape.m_cancelPage.m_psp.dwFlags & PSP_HASHELP, 0u);
    EXPECT_EQ(shape.m_strCaption, CString(u"도형 속성 지정"));
    KVDlgDrawSheet border(KVDlgDrawSheet::kBorderCaption);
    border.AddPages(KVDlgDrawSheet::kBorderSheet);
    ASSERT_EQ(border.GetPageCount(), 4);
    EXPECT_EQ(border.GetPage(0), &border.m_borderPage);
    EXPECT_EQ(border.m_strCaption, CString(u"테두리 지정"));
    KVDlgDrawSheet other(KVDlgDrawSheet::kShapeCaption);
    other.AddPages(1);
    EXPECT_EQ(other.GetPageCount(), 2);
}

TEST_F(DrawSheet, AddingTheBorderMakesALineVisibleWithMarginsAndNoShadow)
{
    KVDlgDrawSheet sheet(KVDlgDrawSheet::kBorderCaption);
    LoadBorderSheet(sheet, 0);
    // DoModal returns only when the sheet closes, so the clicks run from a timer inside its event
    // loop. Soft key 0 ends the loop with IDOK; without that press the test would wait forever.
    ASSERT_EQ(RunWith(sheet, [&] {
                  KVDrBorderPage& page = sheet.m_borderPage;
                  // Box 1278 means no border: it opens checked for type 0, and clearing it adds
                  // the border. Box 1277 can be used only while 1278 is checked.
                  EXPECT_EQ(IsDlgButtonChecked(page.m_hWnd, 1278), static_cast<UINT>(BST_CHECKED));
                  EXPECT_TRUE(Enabled(&page, 1277));
                  ClickItem(&page, 1278);
                  EXPECT_EQ(IsDlgButtonChecked(page.m_hWnd, 1278), static_cast<UINT>(BST_UNCHECKED));
                  EXPECT_FALSE(Enabled(&page, 1277));
                  EXPECT_EQ(TextOf(&page, 1093), CString(u"2.9"));  // 1 mm in points
                  sheet.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(sheet.m_nBorderShapeType, 200);
    EXPECT_EQ(sheet.m_borderPage.m_bShapeTypeChanged, 1);
    EXPECT_EQ(sheet.m_att.m_pen.style, 1);
    // The pen came in with width 0, which would draw no visible border, so the width has to rise
    // to at least that of line index 1.
    EXPECT_GE(sheet.m_att.m_pen.GetEffectiveWidth(FALSE), LineWidthIndexToTwips(1));
    EXPECT_EQ(sheet.m_att.m_pen.pattern, 2);
    // 1 mm is 1440 / 25.4 = 56.7 twips, rounded to 57. At 20 twips to the point that is 2.85,
    // which the field shows as 2.9.
    EXPECT_EQ(sheet.m_borderPage.m_nMarginLeft, 57);
    EXPECT_EQ(sheet.m_borderPage.m_bMarginsChanged, 1);
    EXPECT_EQ(sheet.m_att.m_shade.shadowOn, 0u);
    EXPECT_EQ(sheet.m_att.m_shade.offsetX, 0);
    // The mask is checked besides the values, because it records which attributes the sheet has
    // changed.
    EXPECT_EQ(sheet.m_mask.shadeOffsets, 1);
    EXPECT_EQ(sheet.m_mask.lineStyle, 1);
}

TEST_F(DrawSheet, RemovingTheBorderEnablesTheAutomaticWidth)
{
    KVDlgDrawSheet sheet(KVDlgDrawSheet::kBorderCaption);
    LoadBorderSheet(sheet, 200);
    ASSERT_EQ(RunWith(sheet, [&] {
                  KVDrBorderPage& page = sheet.m_borderPage;
                  EXPECT_FALSE(Enabled(&page, 1277));
                  // Type 200 opens with a border, so this one click checks the no-border box.
                  ClickItem(&page, 1278);
                  EXPECT_TRUE(Enabled(&page, 1277));
                  sheet.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(sheet.m_nBorderShapeType, 0);
    // The pen style goes from the loaded 3 to 1 here too. The removal shows in shape type 0, not
    // in the pen style.
    EXPECT_EQ(sheet.m_att.m_pen.style, 1);
    EXPECT_EQ(sheet.m_att.m_shade.shadowOn, 0u);
}

TEST_F(DrawSheet, AMixedBoxOpensInTheThirdStateAndOneClickClearsIt)
{
    KVDlgDrawSheet sheet(KVDlgDrawSheet::kBorderCaption);
    LoadBorderSheet(sheet, 200);
    // The mixed state is set before the sheet runs, because the boxes take their state from these
    // members when the page opens.
    sheet.m_borderPage.m_nAutoHeight = BST_INDETERMINATE;
    sheet.m_borderPage.m_nAutoWidth = BST_INDETERMINATE;
    sheet.m_borderPage.m_bThirdStateAuto = 1;
    ASSERT_EQ(RunWith(sheet, [&] {
                  KVDrBorderPage& page = sheet.m_borderPage;
                  EXPECT_EQ(IsDlgButtonChecked(page.m_hWnd, 1276), static_cast<UINT>(BST_INDETERMINATE));
                  ClickItem(&page, 1276);
                  EXPECT_EQ(IsDlgButtonChecked(page.m_hWnd, 1276), static_cast<UINT>(BST_UNCHECKED));
                  Retype(&page, 1093, "5");
                  sheet.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(sheet.m_borderPage.m_bAutoHeightClicked, 1);
    EXPECT_EQ(sheet.m_borderPage.m_nAutoHeight, BST_UNCHECKED);
    // Only box 1276 was clicked. The width box keeps its mixed value and its clicked member stays
    // 0, so an untouched mixed setting can be told from one the user chose.
    EXPECT_EQ(sheet.m_borderPage.m_bAutoWidthClicked, 0);
    EXPECT_EQ(sheet.m_borderPage.m_nAutoWidth, BST_INDETERMINATE);
    EXPECT_EQ(sheet.m_borderPage.m_bMarginsChanged, 1);
    // 5 points times 20 is 100 twips. Only field 1093 was typed into, yet the left and bottom
    // margins both take its value.
    EXPECT_EQ(sheet.m_borderPage.m_nMarginLeft, 100);
    EXPECT_EQ(sheet.m_borderPage.m_nMarginBottom, 100);
}

TEST_F(DrawSheet, AShapeOfAnotherClassGroupIsMadeAnewWithTheOldRectangle)
{
    EXPECT_EQ(OutlineShapeClassGroup(0), 1);
    EXPECT_EQ(OutlineShapeClassGroup(200), 2);
    EXPECT_EQ(OutlineShapeClassGroup(305), 3);
    EXPECT_EQ(OutlineShapeClassGroup(410), 4);
    EXPECT_EQ(OutlineShapeClassGroup(610), 5);
    EXPECT_EQ(OutlineShapeClassGroup(319), 6);
    // Type 700 belongs to no group and gives 0, which is the failing case at the end of this test.
    EXPECT_EQ(OutlineShapeClassGroup(700), 0);
    KVTemplate* old = CreateOutlineShapeByTag(FamilyTagForShapeType(1));
    ASSERT_NE(old, nullptr);
    old->SetShapeType(1, TRUE);
    old->SetRect(RECT{100, 200, 1100, 2200});
    KVDrBorderPage page;
    page.m_nBorderShapeType = 200;
    KVTemplate* result = page.ApplyToObject(nullptr, nullptr, old);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetShapeType(), 200);
    const RECT r = result->GetRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 2200);
    KVTemplate* same = page.ApplyToObject(nullptr, nullptr, result);
    EXPECT_EQ(same, result);  // the same group keeps the object
    // Without a group there is no shape to make, so the call returns null. The object passed in
    // stays alive and with the caller, which deletes it below.
    page.m_nBorderShapeType = 700;
    EXPECT_EQ(page.ApplyToObject(nullptr, nullptr, same), nullptr);
    delete same;
}

TEST_F(DrawSheet, EveryControlLiesInsideItsPageAndNoneOverAnother)
{
    for (bool landscape : {false, true}) {
        // The screen size is set before the sheet is made, so that the sheet is laid out for it.
        SetHandsetScreen(landscape ? HandsetScreen{800, 480} : HandsetScreen{480, 800});
        KVDlgDrawSheet sheet(KVDlgDrawSheet::kBorderCaption);
        LoadBorderSheet(sheet, 200);
        // Create returns with the sheet open, unlike DoModal, so no script is needed and each
        // round destroys its window itself.
        ASSERT_TRUE(sheet.Create(0));
        ExpectLaidOut(sheet.m_borderPage, {460, 1093, 1276, 1277, 1278}, landscape ? "border landscape" : "border portrait");
        sheet.GetWidget()->grab().toImage().save(QString::fromStdString(
            ::testing::TempDir() + (landscape ? "border-sheet-landscape.png" : "border-sheet-portrait.png")));
        sheet.DestroyWindow();
    }
    // The screen size outlives the test, so portrait is put back for the tests that follow.
    SetHandsetScreen(HandsetScreen{480, 800});
}

}  // namespace
