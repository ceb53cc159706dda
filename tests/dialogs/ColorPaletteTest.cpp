#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "dialogs/CKivColorPalette.h"
#include "dialogs/CKivNumEdit.h"

namespace {

class Parent : public CWnd {
public:
    std::vector<LONG> values;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        values.push_back(reinterpret_cast<NMCONTROLVALUE*>(lParam)->value);
        return TRUE;
    }
};

void Click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

class ColorPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(parent.CreateEx(0, u"TestWindow", nullptr, WS_VISIBLE, RECT{0, 0, 480, 800}, nullptr, 0));
        ASSERT_TRUE(picker.Create(RECT{10, 10, 90, 34}, &parent, 300));
    }
    Parent parent;
    CKivColorPicker picker;
};

TEST_F(ColorPalette, ItemsValuesAndLightening)
{
    CKivColorPalette& palette = picker.GetPalette();
    const std::vector<COLORREF> own = {0xCCFFFF, 0x33FFCC, 0x33CC33, 0x00CCFF, 0x006CFF,
                                       0x006699, 0x8E00D6, 0xFF3399, 0xFFCC00, 0xFF6600};
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(palette.GetColors()[20 + i], own[i]) << i;
    EXPECT_EQ(palette.GetItemValue(CKivColorPalette::kTransparent), -1);
    EXPECT_EQ(palette.GetItemValue(CKivColorPalette::kMore), -2);
    EXPECT_EQ(palette.GetItemValue(CKivColorPalette::kExtra), -3);
    const int black = palette.FindItem(0);
    ASSERT_GE(black, 0);
    palette.SetIntensity(30);
    EXPECT_EQ(palette.GetItemValue(black), 0x4D4D4D);
    palette.SetIntensity(0);
    picker.SetValue(0x123456);  // a colour no cell shows
    EXPECT_EQ(picker.GetValue(), 0x123456);
    picker.SetValue(-1);
    EXPECT_EQ(picker.GetValue(), -1);
}

TEST_F(ColorPalette, WithoutTheExtraItemThePopupIsOneRowShorterAndTransparentSpansTheRow)
{
    CKivColorPalette& palette = picker.GetPalette();
    const SIZE with = palette.CalcWindowSize();
    palette.SetOptions(0, FALSE);
    const SIZE without = palette.CalcWindowSize();
    EXPECT_EQ(with.cy - without.cy, CKivColorPalette::kCell);
    const RECT r = palette.GetItemRect(CKivColorPalette::kTransparent);
    EXPECT_EQ(r.right - r.left, 5 * CKivColorPalette::kCell);
    EXPECT_EQ(palette.GetItemRect(CKivColorPalette::kMore).right, 0);
    EXPECT_EQ(palette.GetItemCount(), 32);
}

TEST_F(ColorPalette, PopupShowsTheCellsInTheirColoursAndAClickChoosesOne)
{
    ASSERT_TRUE(picker.GetPalette().Popup(&picker, -1));
    QWidget* popup = picker.GetPalette().GetWidget();
    ASSERT_NE(popup, nullptr);
    const QImage shot = popup->grab().toImage();
    shot.save(QString::fromStdString(::testing::TempDir() + "color-palette.png"));
    CKivColorPalette& palette = picker.GetPalette();
    for (int i = 0; i < 30; ++i) {
        const RECT r = palette.GetItemRect(i);
        const COLORREF c = palette.GetColors()[static_cast<size_t>(i)];
        EXPECT_EQ(shot.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), qRgb(GetRValue(c), GetGValue(c), GetBValue(c)))
            << i;
    }
    const RECT cell = palette.GetItemRect(22);
    Click(popup, QPoint(cell.left + 5, cell.top + 5));
    EXPECT_EQ(palette.m_hWnd, nullptr);  // closed
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], 0x33CC33);
    EXPECT_EQ(picker.GetValue(), 0x33CC33);
}

TEST_F(ColorPalette, DisabledTransparentKeepsThePopupOpenAndExtraLeavesTheFace)
{
    CKivColorPalette& palette = picker.GetPalette();
    palette.SetOptions(0x1, TRUE);
    picker.SetValue(palette.GetColors()[3]);
    ASSERT_TRUE(palette.Popup(&picker, picker.GetValue()));
    const RECT transparent = palette.GetItemRect(CKivColorPalette::kTransparent);
    Click(palette.GetWidget(), QPoint(transparent.left + 3, transparent.top + 3));
    EXPECT_NE(palette.m_hWnd, nullptr);
    EXPECT_TRUE(parent.values.empty());
    const RECT extra = palette.GetItemRect(CKivColorPalette::kExtra);
    Click(palette.GetWidget(), QPoint(extra.left + 3, extra.top + 3));
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], -3);
    EXPECT_EQ(picker.GetValue(), static_cast<LONG>(palette.GetColors()[3]));
}

TEST_F(ColorPalette, EnterOnThePickerTellsTheUnchangedValue)
{
    picker.SetValue(picker.GetPalette().GetColors()[25]);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(picker.GetWidget(), &press);
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], 0x006699);
}

TEST_F(ColorPalette, ReleaseOutsideThePickerOpensNothing)
{
    QWidget* w = picker.GetWidget();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 5), QPointF(200, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    EXPECT_EQ(picker.GetPalette().m_hWnd, nullptr);
}

}  // namespace
