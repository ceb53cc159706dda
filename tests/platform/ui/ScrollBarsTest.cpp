/*
 * Checks how a window's scroll range and position show up in Qt scroll bars, and how pointer input
 * on those bars comes back as scroll messages. The fixture makes a fresh 200 by 150 window for
 * each test. SetScrollInfo brings up the bar, the test presses or drags a part of it, and the
 * window logs what it is sent and may set a new position in answer. Expected sizes are worked out
 * from the style's bar extent, so they follow the style in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CWnd.h"
#include "tests/platform/ui/ScrollBarTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A window that writes down its scroll messages (code and track position) and sizes; a line or
// page message moves the position by a fixed step, as a view scrolling itself would.
class ScrollLogWnd : public CWnd {
public:
    struct Scroll {
        int bar;
        UINT code;
        int track;
        bool operator==(const Scroll&) const = default;
    };
    std::vector<Scroll> scrolls;
    std::vector<CSize> sizes;
    int step = 25;

    void OnVScroll(UINT code, UINT, CScrollBar*) override { Record(SB_VERT, code); }
    void OnHScroll(UINT code, UINT, CScrollBar*) override { Record(SB_HORZ, code); }
    void OnSize(UINT, int cx, int cy) override { sizes.emplace_back(cx, cy); }

private:
    void Record(int bar, UINT code)
    {
        SCROLLINFO info;
        // The track position has to be read while the message is handled: in the drag test it
        // moves along with the thumb while the position itself ends at 0.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(bar, &info);
        scrolls.push_back({bar, code, info.nTrackPos});
        // The upward codes and the thumb messages leave the position alone, so a test can tell
        // whether the bar moved by itself.
        if (code == SB_LINEDOWN || code == SB_PAGEDOWN)
            SetScrollPos(bar, GetScrollPos(bar) + step);
    }
};

SCROLLINFO Info(int minPos, int maxPos, UINT page, int pos, UINT extraMask = 0)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extraMask;
    info.nMin = minPos;
    info.nMax = maxPos;
    info.nPage = page;
    info.nPos = pos;
    return info;
}

class ScrollBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::Init();
        // No scroll bar style is given, so the client area starts at the full window size.
        ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", u"bars", WS_VISIBLE, RECT{0, 0, 200, 150}, nullptr, 0));
        extent = wnd.GetWidget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // With an extent of 0 the size checks would pass even if the bar took no room.
        ASSERT_GT(extent, 0);
    }
    QScrollBar* Bar(Qt::Orientation orientation) { return uitest::ChildScrollBar(wnd.GetWidget(), orientation); }
    RECT Client()
    {
        RECT r{};
        wnd.GetClientRect(&r);
        return r;
    }
    ScrollLogWnd wnd;
    int extent = 0;
};

TEST_F(ScrollBars, AScrollableRangeShowsTheBarAndShrinksTheClientArea)
{
    EXPECT_EQ(Client().right, 200);
    EXPECT_EQ(Client().bottom, 150);
    SCROLLINFO v = Info(0, 1000, 100, 300);
    wnd.SetScrollInfo(SB_VERT, &v);
    ASSERT_NE(Bar(Qt::Vertical), nullptr);
    EXPECT_FALSE(Bar(Qt::Vertical)->isHidden());
    EXPECT_EQ(Client().right, 200 - extent);
    EXPECT_EQ(Client().bottom, 150);
    ASSERT_FALSE(wnd.sizes.empty());
    // The smaller client area must also be reported through OnSize, not just returned by
    // GetClientRect.
    EXPECT_EQ(wnd.sizes.back(), CSize(200 - extent, 150));
    EXPECT_EQ(Bar(Qt::Vertical)->geometry(), QRect(200 - extent, 0, extent, 150));

    SCROLLINFO h = Info(0, 500, 150, 20);
    wnd.SetScrollInfo(SB_HORZ, &h);
    ASSERT_NE(Bar(Qt::Horizontal), nullptr);
    EXPECT_EQ(Client().right, 200 - extent);
    EXPECT_EQ(Client().bottom, 150 - extent);
    // With both bars shown each one stops short of the corner, so the vertical bar loses the
    // height of the horizontal one.
    EXPECT_EQ(Bar(Qt::Vertical)->geometry(), QRect(200 - extent, 0, extent, 150 - extent));
    EXPECT_EQ(Bar(Qt::Horizontal)->geometry(), QRect(0, 150 - extent, 200 - extent, extent));

    // A range that fits the page takes the bar away again.
    SCROLLINFO fits = Info(0, 99, 100, 0);
    // 0 to 99 is 100 positions, exactly one page, the largest range that still fits. The
    // horizontal bar stays, so only the width grows back.
    wnd.SetScrollInfo(SB_VERT, &fits);
    EXPECT_TRUE(Bar(Qt::Vertical)->isHidden());
    EXPECT_EQ(Client().right, 200);
    EXPECT_EQ(wnd.sizes.back(), CSize(200, 150 - extent));

    wnd.ShowScrollBar(SB_BOTH, FALSE);
    EXPECT_EQ(Client().right, 200);
    EXPECT_EQ(Client().bottom, 150);
    wnd.ShowScrollBar(SB_HORZ, TRUE);
    EXPECT_EQ(Client().bottom, 150 - extent);
}

TEST_F(ScrollBars, DisableNoScrollKeepsAFittingBarShownButDisabled)
{
    // The range 0 to 50 fits the page of 100, which would hide the bar without the extra flag.
    SCROLLINFO fits = Info(0, 50, 100, 0, SIF_DISABLENOSCROLL);
    wnd.SetScrollInfo(SB_VERT, &fits);
    ASSERT_NE(Bar(Qt::Vertical), nullptr);
    EXPECT_FALSE(Bar(Qt::Vertical)->isHidden());
    EXPECT_FALSE(Bar(Qt::Vertical)->isEnabled());
    EXPECT_EQ(Client().right, 200 - extent);
}

TEST_F(ScrollBars, TheBarShowsRangePageAndPosition)
{
    SCROLLINFO v = Info(10, 1009, 100, 300);
    wnd.SetScrollInfo(SB_VERT, &v);
    QScrollBar* bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 10);
    // The Windows maximum includes the last page while Qt's is the last position: 1009 - 100 + 1 =
    // 910.
    EXPECT_EQ(bar->maximum(), 1009 - 99);
    EXPECT_EQ(bar->pageStep(), 100);
    EXPECT_EQ(bar->value(), 300);
    // A position past the end is held to the last one, 910, in both the bar and the window.
    wnd.SetScrollPos(SB_VERT, 5000);
    EXPECT_EQ(bar->value(), 910);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 910);
}

TEST_F(ScrollBars, ArrowAndPageClicksSendTheirCodesAndTheWindowSetsThePosition)
{
    SCROLLINFO v = Info(0, 1000, 100, 300);
    wnd.SetScrollInfo(SB_VERT, &v);
    QScrollBar* bar = Bar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    struct Case {
        QStyle::SubControl part;
        UINT code;
        int posAfter;  // the window moves down by its step; up it leaves alone
    };
    for (const Case& c : {Case{QStyle::SC_ScrollBarAddLine, SB_LINEDOWN, 325}, Case{QStyle::SC_ScrollBarAddPage, SB_PAGEDOWN, 325},
                          Case{QStyle::SC_ScrollBarSubLine, SB_LINEUP, 300}, Case{QStyle::SC_ScrollBarSubPage, SB_PAGEUP, 300}}) {
        // Every case starts from 300, and the log is cleared after that, so only the click's
        // messages are counted.
        wnd.SetScrollPos(SB_VERT, 300);
        wnd.scrolls.clear();
        const QRect part = uitest::ScrollBarPart(bar, c.part);
        ASSERT_FALSE(part.isEmpty()) << c.code;
        uitest::ClickOnScrollBar(bar, part.center());
        // A whole click gives the part's own code and then SB_ENDSCROLL. The first record still
        // has track position 300 because Record reads it before it moves the position.
        ASSERT_EQ(wnd.scrolls.size(), 2u) << c.code;
        EXPECT_EQ(wnd.scrolls[0], (ScrollLogWnd::Scroll{SB_VERT, c.code, 300}));
        EXPECT_EQ(wnd.scrolls[1].code, SB_ENDSCROLL) << c.code;
        EXPECT_EQ(bar->value(), c.posAfter) << c.code;
        EXPECT_EQ(wnd.GetScrollPos(SB_VERT), c.posAfter) << c.code;
    }
}

TEST_F(ScrollBars, DraggingTheThumbTracksThenEnds)
{
    SCROLLINFO h = Info(0, 1000, 100, 0);
    wnd.SetScrollInfo(SB_HORZ, &h);
    QScrollBar* bar = Bar(Qt::Horizontal);
    ASSERT_NE(bar, nullptr);
    // Taken once before the press; the later points are offsets from it, since the thumb itself
    // moves during the drag.
    const QPoint start = uitest::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    uitest::MouseOnScrollBar(bar, QEvent::MouseButtonPress, start, Qt::LeftButton);
    uitest::MouseOnScrollBar(bar, QEvent::MouseMove, start + QPoint(40, 0), Qt::LeftButton);
    uitest::MouseOnScrollBar(bar, QEvent::MouseMove, start + QPoint(80, 0), Qt::LeftButton);
    uitest::MouseOnScrollBar(bar, QEvent::MouseButtonRelease, start + QPoint(80, 0), Qt::NoButton);
    // The press logs nothing, each of the two moves gives a track message, and the release gives
    // the final position and the end.
    ASSERT_EQ(wnd.scrolls.size(), 4u);
    EXPECT_EQ(wnd.scrolls[0].code, SB_THUMBTRACK);
    EXPECT_EQ(wnd.scrolls[1].code, SB_THUMBTRACK);
    EXPECT_GT(wnd.scrolls[0].track, 0);
    EXPECT_GT(wnd.scrolls[1].track, wnd.scrolls[0].track);
    // The release is at the point of the second move, so it must report the same track position.
    EXPECT_EQ(wnd.scrolls[2], (ScrollLogWnd::Scroll{SB_HORZ, SB_THUMBPOSITION, wnd.scrolls[1].track}));
    EXPECT_EQ(wnd.scrolls[3].code, SB_ENDSCROLL);
    // The window did not take the position: the thumb goes back to it.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(wnd.GetScrollPos(SB_HORZ), 0);
}

}  // namespace
