/*
 * Checks the line property dialog against a real line object: loading its values, the rules by
 * which one choice enables or disables another, the preview, and handing the result back. Most
 * tests open the fixture's dialog without a modal loop and choose items by clicking in the
 * pickers' popups, then read the dialog's fields. Anything set on the line or the dialog as a
 * starting state must be set before Open. The line itself changes through SaveToObject, which the
 * caller runs after the dialog is accepted.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "dialogs/CDlgLineProperty.h"
#include "dialogs/CKivColorPalette.h"
#include "drawing/KVSimpleShapes.h"
#include "layout/DrawingHelpers.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/PickerTestSupport.h"

namespace {
using namespace picker_test;

class LineProperty : public ::testing::Test {
protected:
    // The starting line is solid and black, has width step 3 and pattern 2, and carries an arrow
    // at its end only. The tests compare against these values.
    void SetUp() override
    {
        EnsureUiApplication();
        line.MakeLine(POINT{0, 0}, POINT{1440, 0});
        line.m_pen.style = KVDPen::kSolid;
        line.m_pen.width = LineWidthIndexToTwips(3);
        line.m_pen.UpdateWidthMetrics();
        line.m_pen.foreColor = RGB(0, 0, 0);
        line.m_pen.pattern = 2;
        line.SetArrowKinds(0, 1);
        dialog.m_pLineObject = &line;
    }
    void Open() { ASSERT_TRUE(dialog.Create(CDlgLineProperty::IDD)); }
    // Works only after Open and only for ids of pick buttons, since the result of the cast is
    // dereferenced unchecked.
    CKivPickButton& Picker(UINT id) { return *dynamic_cast<CKivPickButton*>(dialog.GetDlgItem(static_cast<int>(id))); }
    // The item is a position in the popup, not a value: style item 5 is the double line, and a
    // colour first has to be looked up with ColorItem. The click lands in the middle of the item's
    // rectangle.
    void Choose(UINT id, int item)
    {
        QWidget* popup = OpenPopup(Picker(id));
        ASSERT_NE(popup, nullptr) << id;
        Click(popup, Centre(Picker(id).GetPalette()->GetItemRect(item)));
    }
    int ColorItem(COLORREF color)
    {
        return static_cast<CKivColorPalette*>(Picker(CDlgLineProperty::kColor).GetPalette())->FindItem(static_cast<LONG>(color));
    }
    // Counts pixels of exactly pure red inside the preview rectangle of a grabbed picture. Blended
    // edge pixels do not count, so the tests compare with loose bounds, not exact numbers.
    int RedPixels()
    {
        const QImage shot = dialog.GetWidget()->grab().toImage();
        const RECT r = dialog.GetPreviewRect();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += shot.pixel(x, y) == qRgb(255, 0, 0);
        return n;
    }

    // The line is declared before the dialog that points to it, so the dialog is destroyed first.
    KVDrawLine line;
    CDlgLineProperty dialog;
};

TEST_F(LineProperty, OpensWithTheLinesValues)
{
    Open();
    EXPECT_EQ(Picker(CDlgLineProperty::kWidth).GetValue(), 3);
    EXPECT_EQ(Picker(CDlgLineProperty::kStyle).GetValue(), 0);
    EXPECT_EQ(Picker(CDlgLineProperty::kColor).GetValue(), 0);
    // Both arrow kinds travel in one number. Start 0 and end 1 give 0x00000001, so the end kind
    // sits in the low bits.
    EXPECT_EQ(Picker(CDlgLineProperty::kArrows).GetValue(), 0x00000001);
    EXPECT_EQ(dialog.m_bChanged, 0);
}

TEST_F(LineProperty, WidthZeroDisablesStyleAndColourAndAColourBringsTheFirstStep)
{
    line.m_pen.width = 0;
    Open();
    // A colour would not show on a line of width 0, so picking one raises the width to step 1. The
    // pattern loaded from the line stays at 2.
    Choose(CDlgLineProperty::kColor, ColorItem(RGB(255, 0, 0)));
    EXPECT_EQ(dialog.m_nLineWidth, LineWidthIndexToTwips(1));
    EXPECT_EQ(Picker(CDlgLineProperty::kWidth).GetValue(), 1);
    EXPECT_EQ(dialog.m_crColor, RGB(255, 0, 0));
    EXPECT_EQ(dialog.m_nPattern, 2);
    // Going back to width 0 disables the style and colour pickers, and a later choice of width
    // step 4 enables them again.
    Choose(CDlgLineProperty::kWidth, 0);
    EXPECT_EQ(dialog.m_nLineWidth, 0);
    EXPECT_FALSE(Picker(CDlgLineProperty::kStyle).IsWindowEnabled());
    EXPECT_FALSE(Picker(CDlgLineProperty::kColor).IsWindowEnabled());
    Choose(CDlgLineProperty::kWidth, 4);
    EXPECT_TRUE(Picker(CDlgLineProperty::kStyle).IsWindowEnabled());
    EXPECT_TRUE(Picker(CDlgLineProperty::kColor).IsWindowEnabled());
    EXPECT_EQ(dialog.m_bChanged, 1);
}

// The width picker is off for as long as the double style is chosen, and returning to solid
// enables it again.
TEST_F(LineProperty, ADoubleLineDisablesTheWidth)
{
    Open();
    Choose(CDlgLineProperty::kStyle, 5);
    EXPECT_EQ(dialog.m_nLineStyle, KVDPen::kDouble);
    EXPECT_FALSE(Picker(CDlgLineProperty::kWidth).IsWindowEnabled());
    Choose(CDlgLineProperty::kStyle, 0);
    EXPECT_EQ(dialog.m_nLineStyle, KVDPen::kSolid);
    EXPECT_TRUE(Picker(CDlgLineProperty::kWidth).IsWindowEnabled());
}

TEST_F(LineProperty, WithoutArrowsThePickerIsOffAndTheArrowsStay)
{
    // The flag is set before Open so that the controls are created with it in effect.
    dialog.m_bNoArrows = 1;
    Open();
    EXPECT_FALSE(Picker(CDlgLineProperty::kArrows).IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CDlgLineProperty::kArrowLabel)->IsWindowEnabled());
    Choose(CDlgLineProperty::kStyle, 1);
    KVDrawLine target;
    // The target starts with other arrows to show that SaveToObject still writes them. The kinds 0
    // and 1 loaded from the fixture's line replace 5 and 5, although the picker was disabled.
    target.SetArrowKinds(5, 5);
    dialog.SaveToObject(&target);
    LONG start = -1, end = -1;
    target.GetArrowKinds(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(target.m_pen.style, KVDPen::kLongDash);
}

TEST_F(LineProperty, ThePreviewFollowsEachChoice)
{
    Open();
    EXPECT_EQ(RedPixels(), 0);
    Choose(CDlgLineProperty::kColor, ColorItem(RGB(255, 0, 0)));
    const int thin = RedPixels();
    EXPECT_GT(thin, 40);
    Choose(CDlgLineProperty::kWidth, 8);  // 3 mm
    // The line goes from width step 3 to step 8 and must cover more than three times as many red
    // pixels, which shows that the preview redraws at the new width.
    EXPECT_GT(RedPixels(), thin * 3);
    dialog.GetWidget()->grab().save(QString::fromStdString(::testing::TempDir() + "line-property.png"));
}

TEST_F(LineProperty, CancelLeavesTheLineAloneAndOkHandsTheValuesBack)
{
    // Cancel comes first, while the line is still black; the accepted pass then turns it blue.
    // IDCANCEL and IDOK also serve as the ids of the buttons to click.
    for (int result : {IDCANCEL, IDOK}) {
        CDlgLineProperty modal;
        modal.m_pLineObject = &line;
        QTimer::singleShot(0, [&] {
            auto* colour = dynamic_cast<CKivPickButton*>(modal.GetDlgItem(CDlgLineProperty::kColor));
            QWidget* popup = OpenPopup(*colour);
            ASSERT_NE(popup, nullptr);
            auto* palette = static_cast<CKivColorPalette*>(colour->GetPalette());
            Click(popup, Centre(palette->GetItemRect(palette->FindItem(RGB(0, 0, 255)))));
            CWnd* button = modal.GetDlgItem(result);
            Click(button->GetWidget(), QPoint(5, 5));
        });
        ASSERT_EQ(modal.DoModal(), result);
        if (result == IDOK)
            modal.SaveToObject(&line);
        EXPECT_EQ(line.m_pen.foreColor, result == IDOK ? RGB(0, 0, 255) : RGB(0, 0, 0)) << result;
        // The changed flag is 1 after Cancel too, so a caller has to look at the dialog's result
        // before it saves anything.
        EXPECT_EQ(modal.m_bChanged, 1);
    }
}

TEST_F(LineProperty, EveryControlLiesInsideTheDialogAndNoneOverAnother)
{
    for (bool landscape : {false, true}) {
        // The screen has to be set before Create, because the layout is checked on a newly made
        // dialog for each orientation.
        SetHandsetScreen(landscape ? HandsetScreen{800, 480} : HandsetScreen{480, 800});
        CDlgLineProperty fresh;
        fresh.m_pLineObject = &line;
        ASSERT_TRUE(fresh.Create(CDlgLineProperty::IDD));
        fresh.GetWidget()->grab().save(
            QString::fromStdString(::testing::TempDir() + (landscape ? "line-property-landscape.png" : "line-property-portrait.png")));
        ExpectLaidOut(fresh, {460, 1042, 461, 1036, 462, 1043, 203, 1039, 11410, 1, 2}, landscape ? "landscape" : "portrait");
        fresh.DestroyWindow();
    }
    // Puts the portrait screen back, as the setting does not end with this test.
    SetHandsetScreen(HandsetScreen{480, 800});
}

}  // namespace
