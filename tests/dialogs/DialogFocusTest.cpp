/*
 * Builds a small dialog from a template registered on the spot, sends Qt key events to its
 * controls and checks after each one which child CWnd::GetFocus reports. The control classes are
 * registered before the dialog is created, because the template's items name them by class. Each
 * key goes to the control that should hold the focus at that moment, so every step depends on the
 * one before it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Keyboard.h"

namespace {

constexpr UINT kFocusTemplate = 9801;

// sendEvent delivers at once rather than queueing, so the handlers have run when this returns and
// the focus can be read right away.
void Key(QWidget* w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Tab on a picker and Left and Right in a numeric edit move the focus between the tab stops.
TEST(DialogFocus, PickersAndNumberEditsMoveTheFocusAlongTheTabStops)
{
    EnsureUiApplication();
    RegisterPickerButtonClasses();
    CKivNumEdit::RegisterNumEditClass();
    const DWORD stop = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    RegisterDialogTemplate(kFocusTemplate, DialogTemplate{u"focus",
                                                          {{u"kivnum", 10, u"", RECT{4, 4, 60, 16}, stop},
                                                           {u"STATIC", 11, u"표", RECT{4, 20, 60, 32}},
                                                           {u"kivcolor", 12, u"", RECT{4, 36, 60, 48}, stop},
                                                           {u"kivnum", 13, u"", RECT{4, 52, 60, 64}, stop}}});
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kFocusTemplate));
    dialog.GetWidget()->activateWindow();
    // Qt gives keyboard focus within the active window, so the dialog is activated before a
    // control asks for it.
    QApplication::setActiveWindow(dialog.GetWidget());
    CWnd* first = dialog.GetDlgItem(10);
    CWnd* picker = dialog.GetDlgItem(12);
    CWnd* last = dialog.GetDlgItem(13);
    ASSERT_TRUE(first && picker && last);
    first->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), first);
    // Items 10, 12 and 13 carry WS_TABSTOP, which makes the ring 10, 12, 13 and back to 10.
    Key(first->GetWidget(), Qt::Key_Right);
    EXPECT_EQ(CWnd::GetFocus(), picker);  // the label is no tab stop
    Key(picker->GetWidget(), Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), last);
    Key(last->GetWidget(), Qt::Key_Right);
    EXPECT_EQ(CWnd::GetFocus(), first);  // round to the first
    Key(first->GetWidget(), Qt::Key_Left);
    EXPECT_EQ(CWnd::GetFocus(), last);
    dialog.DestroyWindow();
}

}  // namespace
