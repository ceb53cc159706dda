/*
 * Presses the arrows of an up-down control with mouse events and checks its position, the messages
 * its parent gets, the text of its buddy and the drawing of the arrows. The fixture makes a parent
 * window first and then a control 16 wide and 24 high inside it. A click steps the control, which
 * reports to the parent through OnVScroll, where codes and positions are kept in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/UpDown.h"

namespace {

// A parent that keeps every scroll message of its up-down control.
class Parent : public CWnd {
public:
    std::vector<std::pair<UINT, int>> scrolls;
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override
    {
        // The position comes as an unsigned value; going through SHORT gives back the sign, so
        // 0xFFFF is kept as -1.
        scrolls.emplace_back(code, static_cast<SHORT>(pos));
    }
};

class UpDown : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(parent.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 200, 100}, nullptr, 0));
        ASSERT_TRUE(spin.Create(WS_VISIBLE, RECT{100, 0, 116, 24}, &parent, 9));
    }
    void Click(bool up)
    {
        QWidget* w = spin.GetWidget();
        // In the control's 24 rows, y = 2 falls in the upper arrow and y = 21 in the lower one.
        const QPoint at(8, up ? 2 : 21);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }
    // Declared before the control, so it is destroyed after it.
    Parent parent;
    CSpinButtonCtrl spin;
};

TEST_F(UpDown, APressStepsTowardTheUpperLimitAndTheReleaseEndsTheSteps)
{
    spin.SetRange32(1, 10);
    spin.SetPos(9);
    Click(true);
    Click(true);  // at the limit: the position stays
    Click(false);
    EXPECT_EQ(spin.GetPos(), 9);
    using S = std::pair<UINT, int>;
    // The clicks take 9 to 10, leave it at 10 and bring it back to 9. The press at the limit still
    // sends its pair of messages.
    EXPECT_EQ(parent.scrolls, (std::vector<S>{{SB_THUMBPOSITION, 10}, {SB_ENDSCROLL, 10}, {SB_THUMBPOSITION, 10},
                                              {SB_ENDSCROLL, 10}, {SB_THUMBPOSITION, 9}, {SB_ENDSCROLL, 9}}));
}

TEST_F(UpDown, TheRangeMessageTakesTheUpperLimitInTheLowWord)
{
    // The low word 0x7FFF is the upper limit, 32767. The high word 0x8001 read as a signed 16-bit
    // value is the lower one, -32767.
    spin.SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(0x80017FFF));
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, -32767);
    EXPECT_EQ(upper, 32767);
    // A range that runs downward steps down with the upper arrow.
    spin.SetRange32(10, 0);
    spin.SetPos(5);
    // The upper arrow steps toward the upper limit, here 0, so 5 becomes 4.
    Click(true);
    EXPECT_EQ(spin.GetPos(), 4);
}

TEST_F(UpDown, ABuddyThatShowsNumbersIsReadBeforeAStepAndShowsTheResult)
{
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, RECT{0, 0, 100, 24}, &parent, 8));
    CSpinButtonCtrl withBuddy;
    ASSERT_TRUE(withBuddy.Create(WS_VISIBLE | UDS_SETBUDDYINT, RECT{100, 30, 116, 54}, &parent, 10));
    // The buddy is attached before the position is set, so that SetPos has somewhere to show its
    // 3.
    withBuddy.SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.m_hWnd), 0);
    withBuddy.SetRange32(1, 10);
    withBuddy.SetPos(3);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, CString(u"3"));
    // The text now differs from the control's own position of 3. A step from the text gives 8; a
    // step from the old position would give 4.
    buddy.SetWindowText(u"7");
    QWidget* w = withBuddy.GetWidget();
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(8, 2), w->mapToGlobal(QPointF(8, 2)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    buddy.GetWindowText(text);
    EXPECT_EQ(text, CString(u"8"));
    EXPECT_EQ(withBuddy.GetPos(), 8);
}

TEST_F(UpDown, ThePressedArrowIsDrawnSunken)
{
    spin.SetRange32(0, 100);
    QWidget* w = spin.GetWidget();
    // Taken before the press as the picture to compare with.
    const QImage idle = w->grab().toImage();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 2), w->mapToGlobal(QPointF(8, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    EXPECT_EQ(spin.GetHeldArrow(), 1);
    spin.Invalidate(FALSE);
    // Grabbed between press and release, while the arrow is still held.
    const QImage held = w->grab().toImage();
    EXPECT_NE(held.pixel(0, 0), idle.pixel(0, 0));      // the upper arrow's edge
    // Row 23 is the control's last row and belongs to the lower arrow.
    EXPECT_EQ(held.pixel(0, 23), idle.pixel(0, 23));    // the lower arrow is as it was
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 2), w->mapToGlobal(QPointF(8, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    EXPECT_EQ(spin.GetHeldArrow(), 0);
}

}  // namespace
