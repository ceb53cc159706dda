// The view's scroll bars are drawn beside the page: they follow the caret's scrolling, and
// dragging a thumb or clicking an arrow scrolls the view.
#include <gtest/gtest.h>

#include "docmodel/KVCoordinateMapping.h"
#include "tests/app/ProgramFixture.h"
#include "tests/platform/ui/ScrollBarTestSupport.h"

namespace {
using namespace app_test;

// Adds access to the Qt scroll bars that are children of the view's widget, and a way to make the
// document longer than the window.
class ScrollBarsInTheView : public OnANewDocument {
protected:
    QScrollBar* Bar(Qt::Orientation orientation) { return uitest::ChildScrollBar(Widget(), orientation); }
    // The document grows well past the window's height.
    void MakeLong()
    {
        // Each Return goes through the view as a key press, so the caret moves down and the view
        // scrolls after it.
        for (int i = 0; i < 120; ++i)
            Key(Qt::Key_Return, Qt::NoModifier, "\r");
    }
};

TEST_F(ScrollBarsInTheView, TheVerticalBarStandsBesideTheClientAreaAndFollowsTheCaret)
{
    MakeLong();
    QScrollBar* bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    RECT client{};
    View()->GetClientRect(&client);
    // The client area ends where the bar begins, so the bar takes its width from the view and
    // covers no text.
    EXPECT_EQ(client.right, Widget()->width() - bar->width());
    EXPECT_EQ(bar->geometry().left(), client.right);
    // Without any scrolling the comparisons below would hold trivially at 0.
    EXPECT_GT(Op()->m_originY, 0);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    View()->GetScrollInfo(SB_VERT, &info);
    EXPECT_EQ(View()->GetScrollPos(SB_VERT), Op()->m_originY) << info.nMax << " " << info.nPage << " " << Op()->m_extentHeight;
    EXPECT_EQ(bar->value(), Op()->m_originY);
    // The bar counts in document units, so the client height in pixels is converted before it is
    // compared.
    EXPECT_EQ(bar->pageStep(), DeviceToDocY(*Op(), client.bottom - client.top));
}

TEST_F(ScrollBarsInTheView, DraggingTheThumbScrollsTheView)
{
    MakeLong();
    // Typing has left the view at the caret. Setting the origin does not move the bars, so they
    // are updated by hand before the thumb's place is read.
    Op()->m_originY = 0;
    View()->UpdateScrollBars(3);
    QScrollBar* bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->value(), 0);
    // Taken once, with the thumb at the top; both moves are measured from this point, so the
    // second goes 40 pixels further than the first.
    const QPoint start = uitest::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    uitest::MouseOnScrollBar(bar, QEvent::MouseButtonPress, start, Qt::LeftButton);
    uitest::MouseOnScrollBar(bar, QEvent::MouseMove, start + QPoint(0, 20), Qt::LeftButton);
    // Read before the button is released, to show that the view follows during the drag.
    const LONG tracked = Op()->m_originY;
    EXPECT_GT(tracked, 0) << "tracking the thumb scrolls at once";
    uitest::MouseOnScrollBar(bar, QEvent::MouseMove, start + QPoint(0, 60), Qt::LeftButton);
    uitest::MouseOnScrollBar(bar, QEvent::MouseButtonRelease, start + QPoint(0, 60), Qt::NoButton);
    EXPECT_GT(Op()->m_originY, tracked);
    EXPECT_EQ(bar->value(), Op()->m_originY);
    EXPECT_EQ(View()->GetScrollPos(SB_VERT), Op()->m_originY);
}

TEST_F(ScrollBarsInTheView, TheDownArrowScrollsAnInch)
{
    MakeLong();
    Op()->m_originY = 0;
    View()->UpdateScrollBars(3);
    QScrollBar* bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    const QPoint arrow = uitest::ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center();
    uitest::MouseOnScrollBar(bar, QEvent::MouseButtonPress, arrow, Qt::LeftButton);
    uitest::MouseOnScrollBar(bar, QEvent::MouseButtonRelease, arrow, Qt::NoButton);
    // One inch is m_dpiY pixels on the device, converted to the document units of the origin.
    EXPECT_EQ(Op()->m_originY, DeviceToDocY(*Op(), Op()->m_dpiY));
    EXPECT_EQ(bar->value(), Op()->m_originY);
}

TEST_F(ScrollBarsInTheView, AnExtentChangedByAnyCallerReachesTheBars)
{
    // Page setup, the view options and the layout all change the extent through one call.
    QScrollBar* bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    SCROLLINFO before;
    // Only the range is asked for, as only nMax is compared.
    before.fMask = SIF_RANGE;
    View()->GetScrollInfo(SB_VERT, &before);
    KVPage* page = Doc()->GetPageArray()->GetAt(0);
    ASSERT_NE(page, nullptr);
    const LONG height = page->m_paper->m_height;
    // Three times the height makes the extent grow without adding any text or pages.
    page->m_paper->m_height = height * 3;
    Op()->ComputePagePositions(Doc()->GetPageArray(), 1, 0);
    const bool changed = Op()->UpdateDocExtent(Doc()->GetPageArray());
    // Put back before the assertion, which would leave the test on failure with the paper still
    // enlarged.
    page->m_paper->m_height = height;
    ASSERT_TRUE(changed);
    SCROLLINFO after;
    after.fMask = SIF_RANGE;
    View()->GetScrollInfo(SB_VERT, &after);
    EXPECT_GT(after.nMax, before.nMax);
    EXPECT_FALSE(bar->isHidden());
    // The positions and the extent were computed from the enlarged paper; they are computed again
    // so that the view matches the real one.
    Op()->ComputePagePositions(Doc()->GetPageArray(), 1, 0);
    Op()->UpdateDocExtent(Doc()->GetPageArray());
}

}  // namespace
