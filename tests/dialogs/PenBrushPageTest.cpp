/*
 * Drives the line and fill page of a property sheet with simulated clicks and checks what each
 * choice writes. The fixture hands the page pointers to an attribute record and a change mask, so
 * a test changes the starting values first, then calls Open, then picks items with Choose.
 * Expectations read the record and the mask directly after a choice, without closing the sheet.
 * The tests near the end run a modal sheet instead and end it from a timer, to check which result
 * each way out returns.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "dialogs/CDlgPropertySheetCancelPage.h"
#include "dialogs/CKivColorPalette.h"
#include "dialogs/KVDlgPenBrushPage.h"
#include "docmodel/KVGrapAtt.h"
#include "layout/DrawingHelpers.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/PickerTestSupport.h"

namespace {
using namespace picker_test;

// A sheet holding the page and the cancel page, shown without a modal loop.
class PenBrushPage : public ::testing::Test {
protected:
    // The baseline is a solid line of width 0 and a brush without fill. Tests that need a visible
    // line, a fill or a shadow overwrite these values before the page is created.
    void SetUp() override
    {
        EnsureUiApplication();
        attributes.m_pen.style = KVDPen::kSolid;
        attributes.m_pen.width = 0;
        attributes.m_pen.pattern = 2;
        attributes.m_brush.fillKind = KVDBrush::kNoFill;
        attributes.m_brush.fillMode = 0;
        attributes.m_brush.foreColor = 0;
    }
    void Open()
    {
        page.SetAttributes(&mask, &attributes, &kind, &shapeType);
        sheet.AddPage(&page);
        sheet.AddPage(&cancel);
        ASSERT_TRUE(sheet.Create(0));
        ASSERT_NE(page.m_hWnd, nullptr);
    }
    // The result of the cast is dereferenced at once, so the page window must exist and the id
    // must belong to a picker of this page.
    CKivPickButton& Picker(UINT id) { return *dynamic_cast<CKivPickButton*>(page.GetDlgItem(static_cast<int>(id))); }
    // Opens the picker's popup with a click and clicks the item.
    void Choose(UINT id, int item, UINT part = kPickMainPart)
    {
        QWidget* popup = OpenPopup(Picker(id), part);
        ASSERT_NE(popup, nullptr) << id;
        // The item's rectangle is in the popup's own coordinates, which is what Click expects for
        // the widget it is given.
        Click(popup, Centre(Picker(id).GetPalette()->GetItemRect(item)));
    }
    int ColorItem(COLORREF color)
    {
        // The line colour palette also supplies the item numbers for the fill and shadow colour
        // pickers, so the tests rely on these palettes numbering their colours alike.
        return static_cast<CKivColorPalette*>(Picker(KVDlgPenBrushPage::kLineColor).GetPalette())->FindItem(static_cast<LONG>(color));
    }

    KVGrapAtt attributes;
    KVGrapAttMask mask;
    int kind = 3;
    int shapeType = 0;
    KVDlgPenBrushPage page;
    CDlgPropertySheetCancelPage cancel;
    // Declared after both pages so that it is destroyed before them: members go in reverse order,
    // and the sheet was given the addresses of the pages.
    CPropertySheet sheet{0};
};

TEST_F(PenBrushPage, ALineColourForALineOfNoWidthAlsoGivesTheFirstWidthStep)
{
    Open();
    Choose(KVDlgPenBrushPage::kLineColor, ColorItem(RGB(255, 0, 0)));
    EXPECT_EQ(attributes.m_pen.foreColor, RGB(255, 0, 0));
    EXPECT_EQ(mask.lineColor, 1);
    EXPECT_EQ(mask.lineWidth, 1);
    EXPECT_EQ(attributes.m_pen.width, LineWidthIndexToTwips(1));
    EXPECT_EQ(mask.widthValue, LineWidthIndexToTwips(1));
    // The picker holds the index of the width step, while the record and the mask hold the same
    // width converted to twips.
    EXPECT_EQ(Picker(KVDlgPenBrushPage::kLineWidth).GetValue(), 1);
    EXPECT_EQ(mask.fillColor, 0);  // nothing else marked
}

TEST_F(PenBrushPage, MultiStrokeStylesDisableTheWidthPicker)
{
    // A line that already has a width keeps the rule for width 0 out of this test, so a mark on
    // lineWidth can come only from the width picker.
    attributes.m_pen.width = 6;
    Open();
    CKivPickButton& width = Picker(KVDlgPenBrushPage::kLineWidth);
    EXPECT_TRUE(width.IsWindowEnabled());
    Choose(KVDlgPenBrushPage::kLineStyle, 5);  // double
    EXPECT_EQ(attributes.m_pen.style, KVDPen::kDouble);
    EXPECT_FALSE(width.IsWindowEnabled());
    Choose(KVDlgPenBrushPage::kLineStyle, 1);  // long dashes
    EXPECT_EQ(attributes.m_pen.style, KVDPen::kLongDash);
    EXPECT_TRUE(width.IsWindowEnabled());
    EXPECT_EQ(mask.lineStyle, 1);
    // Disabling and enabling the width picker is not a width choice, so the mark stays clear until
    // item 7 is picked below.
    EXPECT_EQ(mask.lineWidth, 0);
    Choose(KVDlgPenBrushPage::kLineWidth, 7);  // 2 mm
    EXPECT_EQ(attributes.m_pen.width, LineWidthIndexToTwips(7));
    EXPECT_EQ(mask.lineWidth, 1);
}

TEST_F(PenBrushPage, AShadowFillsAnUnfilledObjectWhite)
{
    Open();
    Choose(KVDlgPenBrushPage::kShadowKind, 6);  // 1, 1 points
    // Offsets are stored in twentieths of a point, so the item's 1 point becomes 20.
    EXPECT_EQ(attributes.m_shade.offsetX, 20);
    EXPECT_EQ(attributes.m_shade.offsetY, 20);
    EXPECT_EQ(attributes.m_shade.shadowOn, 1u);
    EXPECT_EQ(attributes.m_brush.fillKind, KVDBrush::kSolidOrPattern);
    EXPECT_EQ(attributes.m_brush.foreColor, 0xFFFFFFu);
    EXPECT_EQ(attributes.m_brush.fillMode, 2);
    EXPECT_EQ(mask.fillKindIfNone, 1);
    EXPECT_EQ(mask.fillColor, 1);
    EXPECT_EQ(mask.shadeOffsets, 1);
    EXPECT_EQ(Picker(KVDlgPenBrushPage::kFillColor).GetValue(), 0xFFFFFF);
}

TEST_F(PenBrushPage, AFilledObjectKeepsItsFillUnderAShadow)
{
    attributes.m_brush.fillKind = KVDBrush::kSolidOrPattern;
    attributes.m_brush.fillMode = 2;
    attributes.m_brush.foreColor = RGB(0, 0, 255);
    // The mask has to report an existing fill before the page opens; together with the filled
    // brush this keeps the shadow choice from turning the object white.
    mask.fillKindValue = 1;
    Open();
    Choose(KVDlgPenBrushPage::kShadowKind, 16);
    EXPECT_EQ(attributes.m_brush.foreColor, RGB(0, 0, 255));
    EXPECT_EQ(mask.fillKindIfNone, 0);
    EXPECT_EQ(mask.fillColor, 0);
    // A black fill chosen in this sheet stays black.
    Choose(KVDlgPenBrushPage::kFillColor, ColorItem(RGB(0, 0, 0)));
    // Taking the fill mark back leaves the choice made in this sheet as the reason to keep the
    // colour. Black is 0, the same number the fixture gives an unfilled brush, so this case
    // separates a chosen black from no fill at all.
    mask.fillKindValue = 0;
    Choose(KVDlgPenBrushPage::kShadowKind, 1);
    EXPECT_EQ(attributes.m_brush.foreColor, 0u);
}

TEST_F(PenBrushPage, TransparentShadowColourZeroesTheOffsets)
{
    attributes.m_shade.offsetX = 40;
    attributes.m_shade.offsetY = -40;
    attributes.m_shade.shadowOn = 1;
    Open();
    EXPECT_EQ(Picker(KVDlgPenBrushPage::kShadowKind).GetValue(), 4);  // 2, -2 points
    Choose(KVDlgPenBrushPage::kShadowColor, CKivColorPalette::kTransparent);
    EXPECT_EQ(attributes.m_shade.offsetX, 0);
    EXPECT_EQ(attributes.m_shade.offsetY, 0);
    EXPECT_EQ(attributes.m_shade.shadowOn, 0u);
    EXPECT_EQ(attributes.m_shade.pattern, 0);
    // The shadow kind picker follows a choice made in the colour picker: from item 4 it falls back
    // to item 0, no shadow, to match the zeroed offsets.
    EXPECT_EQ(Picker(KVDlgPenBrushPage::kShadowKind).GetValue(), 0);
    EXPECT_EQ(mask.shadePattern, 1);
    EXPECT_EQ(mask.shadeOffsets, 1);
}

TEST_F(PenBrushPage, OffsetsOfNoItemShowExtendedSettings)
{
    // 100 and 30 are 5 and 1.5 points, a pair that no picture item stands for, so the picker falls
    // back to item 17.
    attributes.m_shade.offsetX = 100;
    attributes.m_shade.offsetY = 30;
    Open();
    EXPECT_EQ(Picker(KVDlgPenBrushPage::kShadowKind).GetValue(), 17);
    Choose(KVDlgPenBrushPage::kShadowKind, 17);  // does nothing
    EXPECT_EQ(attributes.m_shade.offsetX, 100);
    EXPECT_EQ(mask.shadeOffsets, 0);
}

TEST_F(PenBrushPage, AShadowColourShowsAShadowWhoseOffsetsPointUpOrLeft)
{
    // Both offsets are below zero, so a test for a positive offset would miss this shadow and
    // leave shadowOn at 0.
    attributes.m_shade.offsetX = -20;
    attributes.m_shade.offsetY = -20;
    attributes.m_shade.shadowOn = 0;
    Open();
    Choose(KVDlgPenBrushPage::kShadowColor, ColorItem(RGB(128, 128, 128)));
    EXPECT_EQ(attributes.m_shade.shadowOn, 1u);
    EXPECT_EQ(attributes.m_shade.foreColor, RGB(128, 128, 128));
    EXPECT_EQ(attributes.m_shade.pattern, 2);
}

TEST_F(PenBrushPage, ArrowheadsAndFillColourGoIntoTheRecord)
{
    Open();
    // The left drop part sets the start head and the right one the end head; both choices share
    // the single arrows mark.
    Choose(KVDlgPenBrushPage::kArrows, 3, kPickLeftPart);
    Choose(KVDlgPenBrushPage::kArrows, 1, kPickRightPart);
    EXPECT_EQ(attributes.m_startArrow, 3);
    EXPECT_EQ(attributes.m_endArrow, 1);
    EXPECT_EQ(mask.arrows, 1);
    Choose(KVDlgPenBrushPage::kFillColor, ColorItem(RGB(0, 255, 0)));
    EXPECT_EQ(attributes.m_brush.fillKind, KVDBrush::kSolidOrPattern);
    EXPECT_EQ(attributes.m_brush.foreColor, RGB(0, 255, 0));
    EXPECT_EQ(mask.fillKind, 1);
    EXPECT_EQ(mask.fillColor, 1);
    // The fill picker's face shows the fill preview: the chosen colour.
    CKivPickButton& fill = Picker(KVDlgPenBrushPage::kFillColor);
    RECT left, main, right;
    fill.GetPartRects(&left, &main, &right);
    // Grabbing the widget renders it as it stands, so the centre pixel of the main part shows
    // whether the face was repainted in the new colour.
    EXPECT_EQ(fill.GetWidget()->grab().toImage().pixel(Centre(main)), qRgb(0, 255, 0));
    Choose(KVDlgPenBrushPage::kFillColor, CKivColorPalette::kTransparent);
    EXPECT_EQ(attributes.m_brush.fillKind, KVDBrush::kNoFill);
    EXPECT_EQ(mask.fillKindValue, 0);
}

TEST_F(PenBrushPage, EveryControlLiesInsideThePageAndNoneOverAnother)
{
    for (bool landscape : {false, true}) {
        // The screen size is set before the page and the sheet are built, and each pass builds new
        // ones, so that their layout comes from this orientation.
        SetHandsetScreen(landscape ? HandsetScreen{800, 480} : HandsetScreen{480, 800});
        KVDlgPenBrushPage fresh;
        CPropertySheet freshSheet(0);
        KVGrapAtt att;
        KVGrapAttMask freshMask;
        fresh.SetAttributes(&freshMask, &att, &kind, &shapeType);
        freshSheet.AddPage(&fresh);
        ASSERT_TRUE(freshSheet.Create(0));
        const QImage shot = freshSheet.GetWidget()->grab().toImage();
        shot.save(QString::fromStdString(::testing::TempDir() + (landscape ? "penbrush-landscape.png" : "penbrush-portrait.png")));
        ExpectLaidOut(fresh, {488, 1487, 490, 586, 491, 587, 460, 585, 487, 589, 462, 593, 463, 2401},
                      landscape ? "landscape" : "portrait");
        freshSheet.DestroyWindow();
    }
    // The screen size is shared by the whole test program, so the portrait size is put back for
    // the tests that follow.
    SetHandsetScreen(HandsetScreen{480, 800});
}

TEST_F(PenBrushPage, TheCancelTabCancelsTheSheet)
{
    page.SetAttributes(&mask, &attributes, &kind, &shapeType);
    CPropertySheet modal(0);
    modal.AddPage(&page);
    modal.AddPage(&cancel);
    // DoModal blocks, so the step that ends the sheet is queued beforehand and runs once the modal
    // loop handles events. Page 1 is the cancel page, and activating it is enough to end the
    // sheet.
    QTimer::singleShot(0, [&] { modal.SetActivePage(1); });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
}

TEST_F(PenBrushPage, TheCancelPageIsTheRightSoftKeyAndNoTab)
{
    page.SetAttributes(&mask, &attributes, &kind, &shapeType);
    CPropertySheet modal(0);
    modal.AddPage(&page);
    modal.AddPage(&cancel);
    int tabs = -1;
    CString first;
    QTimer::singleShot(0, [&] {
        // The tab count and text are read while the sheet is still up, before the key press ends
        // it. The starting value -1 would show that this function never ran.
        tabs = modal.GetTabCount();
        first = modal.GetTabText(0);
        modal.m_wndSoftKeyBar.PressSoftKey(1);
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    // Both pages stay counted although the cancel page has no tab.
    EXPECT_EQ(modal.GetPageCount(), 2);
    EXPECT_EQ(tabs, 1) << "only the line and fill page has a tab";
    EXPECT_EQ(first, page.GetCaption());
}

TEST_F(PenBrushPage, TheLeftSoftKeyEndsTheSheetWithOk)
{
    page.SetAttributes(&mask, &attributes, &kind, &shapeType);
    CPropertySheet modal(0);
    modal.AddPage(&page);
    modal.AddPage(&cancel);
    QTimer::singleShot(0, [&] { modal.m_wndSoftKeyBar.PressSoftKey(0); });
    EXPECT_EQ(modal.DoModal(), IDOK);
}

}  // namespace
