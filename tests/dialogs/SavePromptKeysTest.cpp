// The save prompt answered from the keyboard: Enter gives its default button, "예", or the
// button that has the keyboard; Esc cancels.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "dialogs/CAskSaveDlg.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/MessageBox.h"

namespace {

// sendEvent delivers the key synchronously and leaves ownership with the caller, so the event can
// live on the stack and its effect can be checked as soon as Press returns. The key goes to the
// widget of target, whichever control has the keyboard.
void Press(CWnd* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target->GetWidget(), &press);
}

struct KeyCase {
    const char* name;
    // Otherwise the id of the button that gets the keyboard before the key is sent.
    int focusedButton;  // 0: the question text keeps the keyboard
    Qt::Key key;
    INT_PTR answer;
};

TEST(SavePromptKeys, EnterGivesTheDefaultOrTheFocusedButtonAndEscCancels)
{
    EnsureUiApplication();
    const KeyCase cases[] = {
        {"Enter on the prompt", 0, Qt::Key_Return, IDYES},
        {"Enter on 아니요", IDNO, Qt::Key_Return, IDNO},
        {"Enter on 취소", IDCANCEL, Qt::Key_Return, IDCANCEL},
        {"Esc", 0, Qt::Key_Escape, IDCANCEL},
        {"Esc on 예", IDYES, Qt::Key_Escape, IDCANCEL},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAskSaveDlg dialog(u"변경된 내용을 저장하시겠습니까?");
        // Queued before DoModal, the zero timer fires once the modal event loop runs, when the
        // controls can be reached. DoModal blocks until the dialog ends, so capturing locals by
        // reference is sound.
        QTimer::singleShot(0, [&] {
            CWnd* target = c.focusedButton ? dialog.GetDlgItem(c.focusedButton) : dialog.GetDlgItem(1699);
            ASSERT_NE(target, nullptr);
            if (c.focusedButton)
                target->SetFocus();
            Press(target, c.key);
        });
        EXPECT_EQ(dialog.DoModal(), c.answer);
    }
}

// Tab and Shift+Tab move the keyboard from button to button; Enter then answers with the
// button reached.
TEST(SavePromptKeys, TabAndShiftTabMoveTheKeyboardToTheNextAndPreviousButton)
{
    EnsureUiApplication();
    struct TabCase {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        INT_PTR answer;
    };
    // Qt reports Shift+Tab as Key_Backtab with the shift modifier, not as Key_Tab. The four rows
    // walk 예, 아니요, 취소 forwards and then back.
    for (const TabCase& c : std::initializer_list<TabCase>{{IDYES, Qt::Key_Tab, Qt::NoModifier, IDNO},
                                                           {IDNO, Qt::Key_Tab, Qt::NoModifier, IDCANCEL},
                                                           {IDCANCEL, Qt::Key_Backtab, Qt::ShiftModifier, IDNO},
                                                           {IDNO, Qt::Key_Backtab, Qt::ShiftModifier, IDYES}}) {
        SCOPED_TRACE(c.from);
        CAskSaveDlg dialog(u"변경된 내용을 저장하시겠습니까?");
        QTimer::singleShot(0, [&] {
            dialog.GetDlgItem(c.from)->SetFocus();
            Press(dialog.GetDlgItem(c.from), c.key, c.modifiers);
            // Lets pending focus events run before the focus is read. Enter then goes to whatever
            // GetFocus reports, so the answer shows where the keyboard really went.
            QCoreApplication::processEvents();
            CWnd* focus = CWnd::GetFocus();
            ASSERT_NE(focus, nullptr);
            Press(focus, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), c.answer);
    }
}

// A dialog whose default button is disabled takes no Enter: it stays open.
TEST(SavePromptKeys, EnterWithTheDefaultButtonDisabledDoesNothing)
{
    EnsureUiApplication();
    CAskSaveDlg dialog(u"?");
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        dialog.GetDlgItem(IDYES)->EnableWindow(FALSE);
        Press(dialog.GetDlgItem(1699), Qt::Key_Return);
        // Read before EndDialog, which closes the dialog in any case. IDNO differs from the
        // default button's IDYES, so the result below also shows that Enter did not answer.
        stillOpen = dialog.m_hWnd && dialog.IsWindowVisible();
        dialog.EndDialog(IDNO);
    });
    EXPECT_EQ(dialog.DoModal(), IDNO);
    EXPECT_TRUE(stillOpen);
}

}  // namespace
