// Looking whether a key waits, as the layout does between lines: the answer comes from the input
// queue alone, and nothing that is pending (a posted message, a due timer, a Qt timer) runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QKeyEvent>
#include <QThread>
#include <QTimer>

#include "platform/ui/CWnd.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageLoop.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

constexpr UINT kPosted = WM_USER + 9;

class CountingWnd : public CWnd {
public:
    std::vector<std::string> log;
    void OnKeyDown(UINT, UINT, UINT) override { log.push_back("keydown"); }
    void OnChar(UINT, UINT, UINT) override { log.push_back("char"); }
    void OnTimer(UINT_PTR id) override
    {
        KillTimer(id);
        log.push_back("timer");
    }
    LRESULT OnPosted(WPARAM, LPARAM)
    {
        log.push_back("posted");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingWnd, CWnd)
    ON_MESSAGE(kPosted, OnPosted)
END_MESSAGE_MAP()

class KeyWaiting : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::Init();
        ASSERT_TRUE(wnd.CreateEx(0, u"TestWindow", u"keys", WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
        uitest::RunUntil([] { return false; }, 50);  // the window's own start-up events
        wnd.log.clear();
    }
    void TearDown() override
    {
        // Whatever the test left queued reaches the window before it goes.
        uitest::RunUntil([] { return false; }, 50);
    }
    // A posted message, a window timer that is due, and a Qt timer: all pending, none run yet.
    void LeaveWorkPending()
    {
        wnd.PostMessage(kPosted, 0, 0);
        wnd.SetTimer(7, 1, nullptr);
        QTimer::singleShot(0, [this] { qtTimerRan = true; });
        QThread::msleep(20);
    }
    CountingWnd wnd;
    bool qtTimerRan = false;
};

TEST_F(KeyWaiting, NoKeyIsSeenAndNothingPendingRuns)
{
    LeaveWorkPending();
    EXPECT_FALSE(IsKeyMessageWaiting());
    EXPECT_TRUE(wnd.log.empty());
    EXPECT_FALSE(qtTimerRan);
    // Nothing was lost by looking: it all runs with the loop.
    ASSERT_TRUE(uitest::RunUntil([this] { return wnd.log.size() == 2 && qtTimerRan; }));
}

TEST_F(KeyWaiting, AQueuedKeyOrCharacterIsSeenWithoutBeingTakenOrRunningAnything)
{
    // A pump takes a key press in and leaves it queued, as a modal loop's peek does.
    QCoreApplication::postEvent(wnd.GetWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    LeaveWorkPending();
    EXPECT_TRUE(IsKeyMessageWaiting());
    EXPECT_TRUE(IsKeyMessageWaiting()) << "looking takes nothing away";
    EXPECT_TRUE(wnd.log.empty());
    EXPECT_FALSE(qtTimerRan);
    // Only the character left: still a key waiting.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    wnd.log.clear();
    EXPECT_TRUE(IsKeyMessageWaiting());
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    wnd.log.clear();
    EXPECT_FALSE(IsKeyMessageWaiting());
}

TEST_F(KeyWaiting, OtherQueuedInputIsNoKey)
{
    QCoreApplication::postEvent(wnd.GetWidget(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));
    EXPECT_FALSE(IsKeyMessageWaiting());
}

}  // namespace
