/*
 * Checks the base dialog's behaviour: how it ends, which dialog the global pointer names, which
 * template it uses for the screen's orientation, and that the main window is disabled meanwhile.
 * Two templates hold the same controls at different x positions, so the place of the edit tells
 * which one is in force. TestDialog is built with the landscape id and runs its whileOpen callback
 * from the modal loop; that callback has to end the dialog. The handset screen is shared state,
 * set before each test and reset after it.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "dialogs/CKivDialog.h"
#include "dialogs/CKivNumEdit.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/HandsetScreen.h"

namespace {

constexpr UINT kPortrait = 900;
constexpr UINT kLandscape = 9990;

void RegisterTemplates()
{
    // The edit starts at x 4 here and at x 100 in the landscape template. Apart from the
    // horizontal places the two are alike.
    DialogTemplate portrait{u"test", {{u"kivnum", 1001, u"", RECT{4, 4, 80, 16}}, {u"BUTTON", 1002, u"단추", RECT{4, 20, 80, 32}}}};
    DialogTemplate landscape{u"test", {{u"kivnum", 1001, u"", RECT{100, 4, 180, 16}}, {u"BUTTON", 1002, u"단추", RECT{100, 20, 180, 32}}}};
    RegisterDialogTemplate(kPortrait, portrait);
    RegisterDialogTemplate(kLandscape, landscape);
}

// A dialog with a numeric edit that lays itself out by the orientation rule.
class TestDialog : public CKivDialog {
public:
    TestDialog() : CKivDialog(kLandscape) {}
    int relayouts = 0;
    int shownValue = 0;
    std::function<void(TestDialog&)> whileOpen;

    // The base call comes first because GetDlgItem needs the controls to exist. The zero timer
    // delays whileOpen until the modal loop handles events, when ending the dialog or resizing it
    // works as it does for a user.
    BOOL OnInitDialog() override
    {
        CKivDialog::OnInitDialog();
        if (auto* edit = dynamic_cast<CKivNumEdit*>(GetDlgItem(1001))) {
            edit->SetUnit(g_nDefaultUnit);
            edit->SetValue(shownValue);
        }
        if (whileOpen)
            QTimer::singleShot(0, [this] { whileOpen(*this); });
        return TRUE;
    }
    // When ApplyOrientation returns true it has laid the dialog out itself, and the base handler
    // is skipped. The counter lets the tests tell a new layout from an ordinary size message.
    void OnSize(UINT type, int cx, int cy) override
    {
        if (ApplyOrientation(kPortrait, kLandscape))
            ++relayouts;
        else
            CKivDialog::OnSize(type, cx, cy);
    }
    // A place of the templates in the dialog's own units (the template laid onto the screen).
    int Mapped(LONG x)
    {
        RECT r{x, 0, x, 0};
        MapDialogRect(m_hWnd, &r);
        return r.left;
    }
    // Both rectangles are in screen coordinates, so subtracting them removes the dialog's own
    // position on the screen.
    int EditLeft()
    {
        RECT rc;
        GetDlgItem(1001)->GetWindowRect(&rc);
        RECT me;
        GetWindowRect(&me);
        return rc.left - me.left;
    }
};

class KivDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        CKivNumEdit::RegisterNumEditClass();
        RegisterTemplates();
        SetHandsetScreen(HandsetScreen{480, 800, HandsetEdition::SoftKeys});
    }
    // The screen setting outlives the fixture, so the default goes back here to keep a rotated or
    // square screen out of later tests.
    void TearDown() override { SetHandsetScreen(HandsetScreen{}); }
};

TEST_F(KivDialog, SoftKeysEndTheDialogWithOkAndCancel)
{
    for (auto [key, expected] : {std::pair{0, IDOK}, std::pair{1, IDCANCEL}}) {
        TestDialog dlg;
        // The key is copied into a new capture name because a structured binding cannot be
        // captured directly before C++20.
        dlg.whileOpen = [k = key](TestDialog& d) {
            ASSERT_EQ(d.m_wndSoftKeyBar.GetSoftKeyCount(), 2);
            EXPECT_EQ(d.m_wndSoftKeyBar.GetSoftKeyText(0), CString(u"확인"));
            EXPECT_EQ(d.m_wndSoftKeyBar.GetSoftKeyText(1), CString(u"취소"));
            d.m_wndSoftKeyBar.PressSoftKey(k);
        };
        EXPECT_EQ(dlg.DoModal(), expected);
    }
}

TEST_F(KivDialog, EnterIsOkAndEscIsCancel)
{
    for (auto [key, expected] : {std::pair{Qt::Key_Return, IDOK}, std::pair{Qt::Key_Escape, IDCANCEL}}) {
        TestDialog dlg;
        dlg.whileOpen = [k = key](TestDialog& d) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            // The key goes to the numeric edit and not to the dialog, so this also checks that the
            // edit lets Enter and Esc through to the dialog.
            QCoreApplication::sendEvent(d.GetDlgItem(1001)->GetWidget(), &press);
        };
        EXPECT_EQ(dlg.DoModal(), expected);
    }
}

// Construction alone sets the pointer; no DoModal is needed. Destroying the inner dialog clears it
// and does not bring back the outer one, so the pointer can be null while a dialog still exists.
TEST_F(KivDialog, CurrentDialogNamesTheNewestUntilAnyIsDestroyed)
{
    EXPECT_EQ(g_pCurrentDialog, nullptr);
    {
        TestDialog outer;
        EXPECT_EQ(g_pCurrentDialog, &outer);
        {
            TestDialog inner;
            EXPECT_EQ(g_pCurrentDialog, &inner);
        }
        EXPECT_EQ(g_pCurrentDialog, nullptr);
    }
    EXPECT_EQ(g_pCurrentDialog, nullptr);
}

TEST_F(KivDialog, OpensFromThePortraitTemplateOnAPortraitScreenAndRelaysOutWhenRotated)
{
    TestDialog dlg;
    dlg.whileOpen = [](TestDialog& d) {
        // The recorded orientation is 1 for portrait, -1 for landscape and 0 for a square screen.
        EXPECT_EQ(d.m_nLastOrientation, 1);
        EXPECT_EQ(d.EditLeft(), d.Mapped(4));  // the portrait place, though the landscape id was given
        const int relayouts = d.relayouts;
        d.MoveWindow(0, 0, 480, 700);  // a size message in the same orientation
        EXPECT_EQ(d.relayouts, relayouts);
        // The screen changes before the window is resized, so that the size message already finds
        // the new orientation.
        SetHandsetScreen(HandsetScreen{800, 480, HandsetEdition::SoftKeys});
        d.MoveWindow(0, 0, 800, 480);
        EXPECT_EQ(d.m_nLastOrientation, -1);
        EXPECT_EQ(d.EditLeft(), d.Mapped(100));
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// With orientation 0 there is no unchanged state to skip. Even a small resize from 480 to 470 lays
// the dialog out again, unlike the portrait case, where the count stays the same.
TEST_F(KivDialog, ASquareScreenTakesTheLandscapeTemplateAtEverySizeMessage)
{
    SetHandsetScreen(HandsetScreen{480, 480, HandsetEdition::SoftKeys});
    TestDialog dlg;
    dlg.whileOpen = [](TestDialog& d) {
        EXPECT_EQ(d.m_nLastOrientation, 0);
        EXPECT_EQ(d.EditLeft(), d.Mapped(100));
        const int relayouts = d.relayouts;
        d.MoveWindow(0, 0, 480, 470);
        EXPECT_EQ(d.relayouts, relayouts + 1);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(KivDialog, MainWindowIsDisabledWhileTheDialogRuns)
{
    CWinApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, u"TestWindow", nullptr, WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
    app.m_pMainWnd = &main;
    TestDialog dlg;
    bool disabledInside = false;
    dlg.whileOpen = [&](TestDialog& d) {
        // The state is noted while the dialog runs, because the main window is enabled again by
        // the time DoModal returns.
        disabledInside = !main.IsWindowEnabled();
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(disabledInside);
    EXPECT_TRUE(main.IsWindowEnabled());
    // main is destroyed before app, as it was declared later, so the pointer is cleared first to
    // avoid leaving it on a dead window.
    app.m_pMainWnd = nullptr;
}

}  // namespace
