/*
 * Checks the colour dialog by opening its pickers and clicking items in their popups, then reading
 * the dialog's colours, kinds and flags. Most tests share the fixture's dialog: they set the
 * starting values, call Open, and then Choose. The flags serve two purposes in turn, first telling
 * which text colours may be set and, after creation, collecting what the user has changed.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "dialogs/CDlgColor.h"
#include "dialogs/CKivColorPalette.h"
#include "dialogs/CKivPatternPalette.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/PickerTestSupport.h"

namespace {
using namespace picker_test;

class ColorDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        dialog.m_nFlags = 0x3;  // both text colours may be set
    }
    // Called by the tests themselves and not by SetUp, because the starting values must be in the
    // members before the dialog is created.
    void Open() { ASSERT_TRUE(dialog.Create(CDlgColor::IDD)); }
    CKivPickButton& Picker(UINT id) { return *GetPickButton(&dialog, id); }
    // Goes through a real popup and a mouse click, so disabled items and the closing of the popup
    // are tested too.
    void Choose(UINT id, int item)
    {
        QWidget* popup = OpenPopup(Picker(id));
        ASSERT_NE(popup, nullptr) << id;
        Click(popup, Centre(Picker(id).GetPalette()->GetItemRect(item)));
    }
    // Looks the item up in the text background palette whichever picker is meant; this relies on
    // the colour pickers numbering their cells alike.
    int ColorItem(COLORREF color)
    {
        return static_cast<CKivColorPalette*>(Picker(CDlgColor::kTextBack).GetPalette())->FindItem(static_cast<LONG>(color));
    }
    CDlgColor dialog;
};

TEST_F(ColorDialog, OnlyATextColourSetsOnlyItsFlag)
{
    Open();
    // The permissions passed in as 0x3 are gone after creation, leaving room for the change flags.
    EXPECT_EQ(dialog.m_nFlags, 0);
    Choose(CDlgColor::kTextColor, ColorItem(RGB(255, 0, 0)));
    EXPECT_EQ(dialog.m_nFlags, CDlgColor::kTextColorFlag);
    EXPECT_EQ(dialog.m_crText, RGB(255, 0, 0));
}

TEST_F(ColorDialog, TheTextColourOffersNoTransparentAndDisallowedTextColoursAreOff)
{
    Open();
    Choose(CDlgColor::kTextColor, CKivColorPalette::kTransparent);
    EXPECT_TRUE(Picker(CDlgColor::kTextColor).GetPalette()->IsOpen());  // "투명" is disabled
    EXPECT_EQ(dialog.m_nFlags, 0);
    // The refused click left the popup open, so it is closed by hand.
    Picker(CDlgColor::kTextColor).GetPalette()->Dismiss();
    CDlgColor polygon;
    polygon.m_nFlags = 0x0;  // a polygon frame in the selection
    ASSERT_TRUE(polygon.Create(CDlgColor::IDD));
    EXPECT_FALSE(GetPickButton(&polygon, CDlgColor::kTextColor)->IsWindowEnabled());
    EXPECT_FALSE(GetPickButton(&polygon, CDlgColor::kTextBack)->IsWindowEnabled());
    polygon.DestroyWindow();
}

TEST_F(ColorDialog, AFillColourForAnUnfilledObjectMakesItSolid)
{
    dialog.m_nFillKind = 0;
    dialog.m_nFillPattern = 0;
    dialog.m_crFill = 0xFFFFFFFF;
    Open();
    // No fill shows as -1, the same value the transparent item gives.
    EXPECT_EQ(Picker(CDlgColor::kFillColor).GetValue(), -1);
    Choose(CDlgColor::kFillColor, ColorItem(RGB(0, 0, 255)));
    EXPECT_EQ(dialog.m_nFillKind, 1);
    EXPECT_EQ(dialog.m_nFillPattern, 2);
    EXPECT_EQ(dialog.m_crFill, RGB(0, 0, 255));
    // One pick raises three flags, since a colour on an unfilled object also has to change kind
    // and pattern from 0 to become visible.
    EXPECT_EQ(dialog.m_nFlags, CDlgColor::kFillKindFlag | CDlgColor::kFillColorFlag | CDlgColor::kFillPatternFlag);
    EXPECT_EQ(Picker(CDlgColor::kFillPattern).GetValue(), 2);
}

TEST_F(ColorDialog, NoTextBackgroundGivesMinusOne)
{
    dialog.m_crTextBack = RGB(255, 255, 0);
    Open();
    Choose(CDlgColor::kTextBack, CKivColorPalette::kTransparent);
    // The picker's -1 seen as an unsigned COLORREF.
    EXPECT_EQ(dialog.m_crTextBack, 0xFFFFFFFFu);
    EXPECT_EQ(dialog.m_nFlags, CDlgColor::kTextBackFlag);
}

TEST_F(ColorDialog, PatternsAndLineColours)
{
    dialog.m_nFillKind = 1;
    dialog.m_nFillPattern = 2;
    dialog.m_crFill = RGB(0, 255, 0);
    dialog.m_nLinePattern = 0;
    dialog.m_crLine = RGB(1, 2, 3);
    Open();
    // Without a line pattern the old colour RGB(1, 2, 3) is dropped on opening and the picker
    // shows no colour.
    EXPECT_EQ(dialog.m_crLine, 0u);
    EXPECT_EQ(Picker(CDlgColor::kLineColor).GetValue(), -1);
    Choose(CDlgColor::kFillPattern, 5);
    EXPECT_EQ(dialog.m_nFillPattern, 5);
    EXPECT_EQ(dialog.m_nFillKind, 1);
    // The kind and colour flags come with the pattern, even though those two values stay the same.
    EXPECT_EQ(dialog.m_nFlags, CDlgColor::kFillKindFlag | CDlgColor::kFillColorFlag | CDlgColor::kFillPatternFlag);
    Choose(CDlgColor::kFillPattern, CKivPatternPalette::kFillEffects);  // changes nothing
    EXPECT_EQ(dialog.m_nFillPattern, 5);
    Choose(CDlgColor::kFillPattern, 0);  // no pattern: no fill
    EXPECT_EQ(dialog.m_nFillKind, 0);
    EXPECT_EQ(Picker(CDlgColor::kFillColor).GetValue(), -1);
    // Cleared so that the check below sees only what the line colour pick adds.
    dialog.m_nFlags = 0;
    Choose(CDlgColor::kLineColor, ColorItem(RGB(255, 0, 0)));
    // As with the fill, choosing a colour turns pattern 0 into pattern 2.
    EXPECT_EQ(dialog.m_nLinePattern, 2);
    EXPECT_EQ(dialog.m_nFlags, CDlgColor::kLineColorFlag | CDlgColor::kLinePatternFlag);
    // The pattern picker's face shows its own text, not a pattern.
    CKivPickButton& pattern = Picker(CDlgColor::kFillPattern);
    CString text;
    pattern.GetWindowText(text);
    EXPECT_EQ(text, CString(u"채우기 속성"));
}

TEST_F(ColorDialog, EveryControlLiesInsideTheDialogAndNoneOverAnother)
{
    for (bool landscape : {false, true}) {
        // Must come before the dialog is created, which is laid out for the screen in force at
        // that moment.
        SetHandsetScreen(landscape ? HandsetScreen{800, 480} : HandsetScreen{480, 800});
        CDlgColor fresh;
        fresh.m_nFlags = 3;
        ASSERT_TRUE(fresh.Create(CDlgColor::IDD));
        fresh.GetWidget()->grab().save(
            QString::fromStdString(::testing::TempDir() + (landscape ? "color-dialog-landscape.png" : "color-dialog-portrait.png")));
        ExpectLaidOut(fresh, {460, 101, 461, 103, 104, 463, 464, 106, 465, 107, 1, 2}, landscape ? "landscape" : "portrait");
        fresh.DestroyWindow();
    }
    // The screen is global state, so portrait is put back for the tests that follow.
    SetHandsetScreen(HandsetScreen{480, 800});
}

TEST_F(ColorDialog, CancelEndsTheDialogWithCancel)
{
    CDlgColor modal;
    modal.m_nFlags = 3;
    // Queued before DoModal, which does not return until the click has ended the dialog.
    QTimer::singleShot(0, [&] { Click(modal.GetDlgItem(IDCANCEL)->GetWidget(), QPoint(5, 5)); });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
}

}  // namespace
