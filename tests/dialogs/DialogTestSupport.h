#pragma once
// What the dialog tests share: typing into a control, pressing its buttons, reading its texts,
// and the layout check of a dialog in both orientations with a picture of each.
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/HandsetScreen.h"
#include "tests/dialogs/PickerTestSupport.h"

namespace dialog_test {
using namespace picker_test;

inline void TypeInto(CWnd* control, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(control->GetWidget(), &press);
    }
}

// Replaces a control's text by typing: the old text goes first.
inline void Retype(CWnd* dialog, UINT id, const QString& text)
{
    CWnd* control = dialog->GetDlgItem(static_cast<int>(id));
    ASSERT_NE(control, nullptr) << id;
    control->SetWindowText(u"");
    TypeInto(control, text);
}

inline CString TextOf(const CWnd* dialog, UINT id)
{
    CString t;
    if (CWnd* control = dialog->GetDlgItem(static_cast<int>(id)))
        control->GetWindowText(t);
    return t;
}

// The text a button shows on the screen, which is not always the one its window holds.
inline QString ShownButtonText(const CWnd* dialog, UINT id)
{
    CWnd* control = dialog->GetDlgItem(static_cast<int>(id));
    auto* button = control ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    return button ? button->text() : QString();
}

inline void ClickItem(CWnd* dialog, UINT id)
{
    CWnd* control = dialog->GetDlgItem(static_cast<int>(id));
    ASSERT_NE(control, nullptr) << id;
    Click(control->GetWidget(), QPoint(4, 4));
}

inline BOOL Enabled(const CWnd* dialog, UINT id)
{
    CWnd* control = dialog->GetDlgItem(static_cast<int>(id));
    return control && control->IsWindowEnabled();
}

// Chooses an item of a drop-down list as a user does: the list's choice and its notification.
inline void ChooseComboItem(CWnd* dialog, UINT id, int index)
{
    auto* combo = dynamic_cast<CComboBox*>(dialog->GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(combo, nullptr) << id;
    combo->SetCurSel(index);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(CBN_SELCHANGE)),
                        reinterpret_cast<LPARAM>(combo->m_hWnd));
}

// Runs the dialog modally; the script runs once it is shown.
template <typename Dialog>
INT_PTR RunWith(Dialog& dialog, std::function<void()> script)
{
    QTimer::singleShot(0, [script] { script(); });
    return dialog.DoModal();
}

// Makes the dialog at the handset's portrait and landscape sizes, checks that the controls lie
// inside it and none over another, and keeps a picture of each under the test folder.
template <typename Make>
void ExpectBothLayouts(Make make, UINT templateId, std::initializer_list<UINT> ids, const std::string& name)
{
    for (bool landscape : {false, true}) {
        SetHandsetScreen(landscape ? HandsetScreen{800, 480} : HandsetScreen{480, 800});
        auto dialog = make();
        ASSERT_TRUE(dialog->Create(templateId)) << name;
        const std::string what = name + (landscape ? " landscape" : " portrait");
        ExpectLaidOut(*dialog, ids, what);
        dialog->GetWidget()->grab().toImage().save(
            QString::fromStdString(::testing::TempDir() + name + (landscape ? "-landscape.png" : "-portrait.png")));
        dialog->DestroyWindow();
    }
    SetHandsetScreen(HandsetScreen{480, 800});
}

}  // namespace dialog_test
