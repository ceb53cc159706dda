// Gaining or losing the focus repaints a window only when the window asks for it, as with the
// Win32 windows it stands for.
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "platform/ui/CWnd.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget, so the counter only watches and the
        // window still paints as usual.
        return false;
    }
};

// Both handlers call the base class first and then invalidate if the flag is set. With the flag
// off, a repaint seen by the test can't come from these overrides.
class FocusWnd : public CWnd {
public:
    bool invalidatesOnFocus = false;
    void OnSetFocus(CWnd* old) override
    {
        CWnd::OnSetFocus(old);
        if (invalidatesOnFocus)
            Invalidate(FALSE);
    }
    void OnKillFocus(CWnd* next) override
    {
        CWnd::OnKillFocus(next);
        if (invalidatesOnFocus)
            Invalidate(FALSE);
    }
};

struct FocusCase {
    const char* name;
    bool invalidatesOnFocus;
    bool repainted;  // the child's widget painted again after gaining and losing the focus
};

TEST(FocusRepaint, AWindowIsRepaintedForTheFocusOnlyWhenItInvalidatesItself)
{
    uitest::Init();
    for (const FocusCase& c : std::initializer_list<FocusCase>{
             {"leaves its picture", false, false},
             {"invalidates itself", true, true},
         }) {
        FocusWnd top, child, other;
        child.invalidatesOnFocus = c.invalidatesOnFocus;
        ASSERT_TRUE(top.CreateEx(0, u"TestWindow", u"top", 0, RECT{0, 0, 80, 80}, nullptr, 0)) << c.name;
        ASSERT_TRUE(child.Create(u"TestWindow", u"child", WS_VISIBLE, RECT{0, 0, 40, 40}, &top, 1)) << c.name;
        ASSERT_TRUE(other.Create(u"TestWindow", u"other", WS_VISIBLE, RECT{40, 40, 80, 80}, &top, 2)) << c.name;
        top.ShowWindow(SW_SHOW);
        top.GetWidget()->activateWindow();
        uitest::RunUntil([&] { return top.GetWidget()->isActiveWindow(); });
        top.UpdateWindow();
        uitest::Pump();

        // The counter goes on only after activation, UpdateWindow and a pump, so that the first
        // paints of the newly shown window are not taken for paints caused by the focus.
        PaintCounter counter;
        child.GetWidget()->installEventFilter(&counter);
        child.SetFocus();
        ASSERT_TRUE(uitest::RunUntil([&] { return child.GetWidget()->hasFocus(); })) << c.name;
        // Moving the focus to the sibling makes the child lose it, so one run covers both the gain
        // and the loss.
        other.SetFocus();
        ASSERT_TRUE(uitest::RunUntil([&] { return other.GetWidget()->hasFocus(); })) << c.name;
        uitest::Pump();
        // Only whether a paint came is compared, not how many: Qt may merge several update
        // requests into one paint event, so two Invalidate calls need not give two paints.
        EXPECT_EQ(counter.paints > 0, c.repainted) << c.name << ": " << counter.paints << " paints";
        child.GetWidget()->removeEventFilter(&counter);
        top.DestroyWindow();
    }
}

}  // namespace
