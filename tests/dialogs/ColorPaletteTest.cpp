/*
 * Tests the colour palette through its picker: what value an item stands for, how the popup is
 * laid out and painted, and what the parent is told. The picker stores an item, and the palette
 * turns it into a colour with the current intensity applied. A click in the popup travels from
 * palette to picker to parent, whose recorded values the tests read. The second fixture covers the
 * intensity slider beside the grid.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QKeyEvent>

#include "dialogs/CKivColorPalette.h"
#include "tests/dialogs/PickerTestSupport.h"

namespace {
using namespace picker_test;

class ColorPalette : public PickerFixture {
protected:
    void SetUp() override { Make(kPaletteColor); }
    // The cast holds because SetUp makes the picker with kPaletteColor.
    CKivColorPalette& palette() { return *static_cast<CKivColorPalette*>(picker.GetPalette()); }
};

TEST_F(ColorPalette, ItemsValuesAndLightening)
{
    const std::vector<COLORREF> own = {0xCCFFFF, 0x33FFCC, 0x33CC33, 0x00CCFF, 0x006CFF,
                                       0x006699, 0x8E00D6, 0xFF3399, 0xFFCC00, 0xFF6600};
    // These ten fill cells 20 to 29, the last two rows of five.
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(palette().GetColors()[20 + i], own[i]) << i;
    EXPECT_EQ(palette().GetItemValue(CKivColorPalette::kTransparent), -1);
    EXPECT_EQ(palette().GetItemValue(CKivColorPalette::kMore), -2);
    EXPECT_EQ(palette().GetItemValue(CKivColorPalette::kExtra), -3);
    const int black = palette().FindItem(0);
    ASSERT_GE(black, 0);
    picker.SetIntensity(30);
    // 30 per cent of the way from 0 to 255 is 76.5, rounded up to 77, which is 0x4D in each
    // channel.
    EXPECT_EQ(palette().GetItemValue(black), 0x4D4D4D);
    picker.SetValue(0);
    // Black is found as a cell, and the cell's value is then lightened, so the picker does not
    // give back the 0 it was set to.
    EXPECT_EQ(picker.GetValue(), 0x4D4D4D);
    // Back to full colour, or the values below would be lightened as well.
    picker.SetIntensity(0);
    picker.SetValue(0x123456);  // a colour no cell shows
    EXPECT_EQ(picker.GetValue(), 0x123456);
    picker.SetValue(-1);
    EXPECT_EQ(picker.GetValue(), -1);
    picker.SetValue(0xFFFFFF);
    // The stored value is the cell's item number, while GetValue gives the colour.
    EXPECT_EQ(picker.GetStoredValue(), palette().FindItem(0xFFFFFF));
    EXPECT_GE(picker.GetStoredValue(), 0);
}

TEST_F(ColorPalette, WithoutTheExtraItemThePopupIsOneRowShorterAndTransparentSpansTheRow)
{
    const SIZE with = palette().CalcWindowSize();
    picker.SetColorOptions(0, FALSE);
    const SIZE without = palette().CalcWindowSize();
    EXPECT_EQ(with.cy - without.cy, CKivColorPalette::kCell);
    const RECT r = palette().GetItemRect(CKivColorPalette::kTransparent);
    EXPECT_EQ(r.right - r.left, 5 * CKivColorPalette::kCell);
    // An empty rectangle: without the extra item, this one has no place in the popup either.
    EXPECT_EQ(palette().GetItemRect(CKivColorPalette::kMore).right, 0);
    EXPECT_EQ(palette().GetItemCount(), 32);
}

TEST_F(ColorPalette, PopupShowsTheCellsInTheirColoursAndAClickChoosesOne)
{
    // No colour cell is the current one while the popup is painted.
    picker.SetValue(-1);
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    const QImage shot = Shot(popup, "color-palette.png");
    for (int i = 0; i < 30; ++i) {
        const RECT r = palette().GetItemRect(i);
        const COLORREF c = palette().GetColors()[static_cast<size_t>(i)];
        EXPECT_EQ(shot.pixel(Centre(r)), Rgb(c)) << i;
    }
    // Item 22 is the third of the palette's own colours, 20 + 2, hence 0x33CC33 below.
    const RECT cell = palette().GetItemRect(22);
    Click(popup, QPoint(cell.left + 5, cell.top + 5));
    EXPECT_FALSE(palette().IsOpen());
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], 0x33CC33);
    EXPECT_EQ(picker.GetValue(), 0x33CC33);
}

TEST_F(ColorPalette, DisabledTransparentKeepsThePopupOpenAndExtraLeavesTheFace)
{
    // The 1 disables the transparent item and TRUE keeps the extra item.
    picker.SetColorOptions(0x1, TRUE);
    picker.SetValue(palette().GetColors()[3]);
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    const RECT transparent = palette().GetItemRect(CKivColorPalette::kTransparent);
    Click(popup, QPoint(transparent.left + 3, transparent.top + 3));
    EXPECT_TRUE(palette().IsOpen());
    EXPECT_TRUE(parent.values.empty());
    const RECT extra = palette().GetItemRect(CKivColorPalette::kExtra);
    Click(popup, QPoint(extra.left + 3, extra.top + 3));
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], -3);
    // The parent hears -3 for the extra item, but the picker goes on showing the colour it had.
    EXPECT_EQ(picker.GetValue(), static_cast<LONG>(palette().GetColors()[3]));
}

TEST_F(ColorPalette, MoreClosesThePopupAndTellsNothing)
{
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    Click(popup, Centre(palette().GetItemRect(CKivColorPalette::kMore)));
    EXPECT_FALSE(palette().IsOpen());
    EXPECT_TRUE(parent.values.empty());
}

TEST_F(ColorPalette, EnterOnThePickerTellsTheUnchangedValue)
{
    picker.SetValue(palette().GetColors()[25]);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(picker.GetWidget(), &press);
    ASSERT_EQ(parent.values.size(), 1u);
    // Item 25 is the sixth of the palette's own colours. Enter reports it again without opening
    // the popup.
    EXPECT_EQ(parent.values[0], 0x006699);
    EXPECT_FALSE(palette().IsOpen());
}

TEST_F(ColorPalette, ReleaseOutsideThePickerOpensNothing)
{
    QWidget* w = picker.GetWidget();
    Press(w, QPoint(5, 5));
    // x = 200 lies outside the picker, so the press does not count as a click.
    Release(w, QPoint(200, 5));
    EXPECT_FALSE(palette().IsOpen());
    // Nothing waits for a popup: the next click opens one.
    EXPECT_NE(OpenPopup(picker), nullptr);
}

TEST_F(ColorPalette, TheFaceShowsTheColourInItsFillPattern)
{
    picker.SetValue(palette().GetColors()[21]);
    const QImage face = picker.GetWidget()->grab().toImage();
    // Only the middle part shows the colour, so its centre is the pixel to test.
    RECT left, main, right;
    picker.GetPartRects(&left, &main, &right);
    EXPECT_EQ(face.pixel(Centre(main)), Rgb(0x33FFCC));
}

}  // namespace

namespace {
using namespace picker_test;

// Sends a press and its release straight to the widget, whichever widget has the focus.
void Key(QWidget* w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

class ColorSlider : public PickerFixture {
protected:
    void SetUp() override { Make(kPaletteColor); }
    CKivColorPalette& palette() { return *static_cast<CKivColorPalette*>(picker.GetPalette()); }
};

// Keys go to the picker even while the popup is open; the palette passes them to the slider once
// it has been pressed. The steps build on one another, so their order matters: the press gives the
// slider the keys, Home sets it to 0, and the page keys then reach a known position.
TEST_F(ColorSlider, KeysMoveTheActiveSliderAndTheCellsLighten)
{
    QWidget* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    CSliderCtrl& slider = palette().GetSlider();
    ASSERT_NE(slider.m_hWnd, nullptr);
    EXPECT_EQ(slider.GetRangeMax(), 99);
    RECT r, whole;
    slider.GetWindowRect(&r);
    palette().GetWindowRect(&whole);
    // The 6 pixels after the five columns hold the etched line checked further down.
    EXPECT_EQ(r.left - whole.left, 5 * CKivColorPalette::kCell + 6);  // right of the grid
    EXPECT_EQ(r.right, whole.right);
    EXPECT_EQ(whole.bottom - r.bottom, CKivColorPalette::kCell);  // the label below it
    // Until the slider is pressed, keys leave it alone.
    Key(picker.GetWidget(), Qt::Key_PageDown);
    EXPECT_EQ(slider.GetPos(), 0);
    // A press in the slider moves it and makes it take the keys.
    Click(slider.GetWidget(), QPoint(slider.GetWidget()->width() / 2, slider.GetWidget()->height() - 3));
    // Near the lower end the position must be above 0, so the value grows downwards.
    ASSERT_GT(slider.GetPos(), 0);
    EXPECT_EQ(palette().GetIntensity(), slider.GetPos());
    Key(picker.GetWidget(), Qt::Key_Home);
    EXPECT_EQ(palette().GetIntensity(), 0);
    for (int i = 0; i < 3; ++i)
        Key(picker.GetWidget(), Qt::Key_PageDown);
    // Three page steps of 10 each, counted from the 0 that Home has set.
    EXPECT_EQ(palette().GetIntensity(), 30);
    const int black = palette().FindItem(0);
    ASSERT_GE(black, 0);
    const QImage shot = Shot(popup, "color-palette-30.png");
    EXPECT_EQ(shot.pixel(Centre(palette().GetItemRect(black))), qRgb(0x4D, 0x4D, 0x4D));
    // Redrawing the cells while sliding leaves the etched line between grid and slider.
    EXPECT_EQ(shot.pixel(5 * CKivColorPalette::kCell + 3, 60), qRgb(128, 128, 128));
    EXPECT_EQ(shot.pixel(5 * CKivColorPalette::kCell + 4, 60), qRgb(255, 255, 255));
    // The label under the slider reads 70 %: compare it with the label of a fresh popup.
    Click(popup, Centre(palette().GetItemRect(black)));
    EXPECT_FALSE(palette().IsOpen());
    // The slider's window goes with the popup. The slider object belongs to the palette, so the
    // reference stays usable.
    EXPECT_EQ(slider.m_hWnd, nullptr);
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], 0x4D4D4D);
    // The intensity stays with the palette for the next popup.
    ASSERT_NE(OpenPopup(picker), nullptr);
    EXPECT_EQ(palette().GetSlider().GetPos(), 30);
}

}  // namespace
