// The soft keys pressed with the pointer, as Qt delivers a real press: the keys typed next still
// reach the view, in edit mode and in view mode (where Enter must return to edit mode).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "app/CKivView.h"
#include "app/CMainFrame.h"
#include "platform/ui/CommandBar.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

QPushButton* SoftKeyButton(CCommandBar& bar, const CString& text)
{
    for (QPushButton* button : bar.GetWidget()->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf16(static_cast<LPCTSTR>(text)))
            return button;
    return nullptr;
}

struct SoftKeyCase {
    const char* name;
    LONG mode;  // the view's mode before the press
    int key;   // which soft key
};

TEST_F(Application, PressingASoftKeyWithThePointerLeavesTheKeyboardWithTheView)
{
    CKivView* view = P().View();
    CMainFrame* frame = P().Frame();
    CCommandBar& bar = frame->m_wndCommandBar;
    QWidget* window = frame->GetWidget()->window();
    const SoftKeyCase cases[] = {
        {"edit mode, mode key", view_mode::kEdit, 0},
        {"edit mode, menu key", view_mode::kEdit, 1},
        {"view mode, zoom out", view_mode::kView, 0},
        {"view mode, zoom in", view_mode::kView, 1},
    };
    for (const SoftKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        view->SendMessage(WM_COMMAND, c.mode == view_mode::kView ? view_command::kViewMode : view_command::kEditMode, 0);
        ASSERT_EQ(view->m_mode, c.mode);
        view->SetFocus();
        ASSERT_EQ(window->focusWidget(), view->GetWidget());
        QPushButton* button = SoftKeyButton(bar, bar.GetSoftKeyText(c.key));
        ASSERT_NE(button, nullptr);
        P().menus.shown.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        RunUntil([] { return false; }, 50);
        EXPECT_EQ(window->focusWidget(), view->GetWidget()) << "the keyboard went to another widget";
    }
    // In view mode the key typed after a zoom key is Enter, and it reaches the view.
    view->SendMessage(WM_COMMAND, view_command::kViewMode, 0);
    QTest::mouseClick(SoftKeyButton(bar, bar.GetSoftKeyText(1)), Qt::LeftButton);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(view->m_mode, view_mode::kEdit);
}

}  // namespace
