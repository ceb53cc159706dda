/*
 * Checks four small settings dialogs for frame alignment, frame size, curvature and line width,
 * and the layout of each in both screen orientations. The alignment and size tests create their
 * dialog without a modal loop, so they can click and read members step by step. The curvature and
 * line width tests run DoModal and queue their input beforehand with a timer. Lengths are typed in
 * the unit of the edit and land in the members as twips.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTimer>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/FrameSettingDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/PickerTestSupport.h"

namespace {
using namespace picker_test;

// The click lands 4 pixels in from the control's top left corner, so the control must be larger
// than that.
void ClickControl(CWnd& dialog, int id) { Click(dialog.GetDlgItem(id)->GetWidget(), QPoint(4, 4)); }

// Sends one key press per character and does not clear the field first. The dialog can react after
// each digit, and a second call adds to what is already there.
void Type(CWnd* edit, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit->GetWidget(), &press);
    }
}

class FrameSettingDialogs : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};

TEST_F(FrameSettingDialogs, AlignWordFromTheTwoRadioGroups)
{
    CDlgFrameAlign dialog;
    ASSERT_TRUE(dialog.Create(CDlgFrameAlign::IDD));
    EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 10051), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 10056), static_cast<UINT>(BST_CHECKED));
    ClickControl(dialog, 10052);  // 왼쪽
    ClickControl(dialog, 10059);  // 아래로
    // One word carries the choices of both groups, and the first button of each, 10051 and 10056,
    // adds nothing: with both checked it is 0.
    EXPECT_EQ(dialog.m_nAlign, 0x104);
    // Each group keeps one choice of its own.
    EXPECT_EQ(GetCheckedRadioButton(dialog.m_hWnd, 10051, 10055), 10052);
    EXPECT_EQ(GetCheckedRadioButton(dialog.m_hWnd, 10056, 10060), 10059);
    ClickControl(dialog, 10055);
    ClickControl(dialog, 10058);
    EXPECT_EQ(dialog.m_nAlign, 0x802);
    ClickControl(dialog, 10051);
    ClickControl(dialog, 10056);
    EXPECT_EQ(dialog.m_nAlign, 0);
    dialog.DestroyWindow();
}

TEST_F(FrameSettingDialogs, SizeEditsTakeValuesOnlyForTheGivenSize)
{
    CDlgFrameSize dialog;
    // Twips are mm * 1440 / 25.4, rounded: 50 mm is 2834.6, stored as 2835.
    dialog.m_nWidth = 2835;    // 50 mm
    dialog.m_nHeight = 1134;   // 20 mm
    dialog.m_nMaxWidth = 11906;
    dialog.m_nMaxHeight = 16838;
    ASSERT_TRUE(dialog.Create(CDlgFrameSize::IDD));
    CWnd* width = dialog.GetDlgItem(1021);
    CWnd* height = dialog.GetDlgItem(1023);
    EXPECT_FALSE(width->IsWindowEnabled());
    EXPECT_FALSE(height->IsWindowEnabled());
    CString text;
    width->GetWindowText(text);
    EXPECT_EQ(text, CString(u"50"));
    // 103 is the choice that opens the width edit. The height has its own group, so its edit stays
    // disabled.
    ClickControl(dialog, 103);
    EXPECT_TRUE(width->IsWindowEnabled());
    EXPECT_FALSE(height->IsWindowEnabled());
    EXPECT_EQ(dialog.m_nWidthRule, 3);
    width->SetWindowText(u"");
    Type(width, "30");
    EXPECT_EQ(dialog.m_nWidth, 1701);  // 30 mm
    // The field now holds 3000, because these digits follow the 30 typed before.
    Type(width, "00");  // 3000 mm: the paper's width at most
    EXPECT_EQ(dialog.m_nWidth, 11906);
    ClickControl(dialog, 101);
    EXPECT_FALSE(width->IsWindowEnabled());
    // The rule is the button's place in its group: 101 gives 1 and 103 gives 3 for the width, 112
    // gives 2 for the height.
    EXPECT_EQ(dialog.m_nWidthRule, 1);
    ClickControl(dialog, 112);
    EXPECT_EQ(dialog.m_nHeightRule, 2);
    EXPECT_FALSE(height->IsWindowEnabled());
    dialog.DestroyWindow();
}

TEST_F(FrameSettingDialogs, CurvatureIsReadOnOkWithinFiftyMillimetres)
{
    CDlgCurvature dialog;
    dialog.m_nCurvature = 200;
    // DoModal blocks until the dialog ends, so the input is queued first and runs inside its event
    // loop, when the controls exist.
    QTimer::singleShot(0, [&] {
        CWnd* edit = dialog.GetDlgItem(1249);
        edit->SetWindowText(u"");
        Type(edit, "80");  // above 50 mm
        ClickControl(dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // 80 mm would be 4535 twips; the result is held at 50 mm, 2835 twips.
    EXPECT_EQ(dialog.GetCurvature(), 2835);
}

TEST_F(FrameSettingDialogs, LineWidthEndsWithTheSoftKeys)
{
    CDlgLineWidth dialog;
    QTimer::singleShot(0, [&] {
        Type(dialog.GetDlgItem(1021), "0.05");
        dialog.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nWidth, 28);  // 0.05 cm: the edit keeps its own unit, that of its label
    // Passes when there is no OK button as well as when it exists but is hidden, since the soft
    // keys do its work. The null checks must come before the visibility call.
    EXPECT_FALSE(dialog.GetDlgItem(IDOK) && dialog.GetDlgItem(IDOK)->m_hWnd && dialog.GetDlgItem(IDOK)->IsWindowVisible());
    CDlgLineWidth cancelled;
    QTimer::singleShot(0, [&] { cancelled.m_wndSoftKeyBar.PressSoftKey(1); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

// The screen is set before the dialog is created, so that creation already sees the orientation
// under test. Each round uses a new dialog object.
template <typename Dialog>
void ExpectBothLayouts(std::initializer_list<UINT> ids, const std::string& name)
{
    for (bool landscape : {false, true}) {
        SetHandsetScreen(landscape ? HandsetScreen{800, 480} : HandsetScreen{480, 800});
        Dialog dialog;
        ASSERT_TRUE(dialog.Create(Dialog::IDD));
        const std::string file = name + (landscape ? "-landscape.png" : "-portrait.png");
        // The picture goes to the test's temporary folder for looking at; whether saving succeeds
        // is not checked.
        dialog.GetWidget()->grab().save(QString::fromStdString(::testing::TempDir() + file));
        ExpectLaidOut(dialog, ids, file);
        dialog.DestroyWindow();
    }
    // The screen size outlives the dialogs, so portrait is put back for whatever runs next.
    SetHandsetScreen(HandsetScreen{480, 800});
}

TEST_F(FrameSettingDialogs, EveryControlLiesInsideItsDialogAndNoneOverAnother)
{
    ExpectBothLayouts<CDlgFrameAlign>({10057, 10058, 10059, 10056, 10060, 10052, 10053, 10054, 10051, 10055, 1, 2},
                                      "frame-align");
    ExpectBothLayouts<CDlgFrameSize>({100, 101, 102, 103, 1021, 110, 111, 112, 113, 1023, 1, 2}, "frame-size");
    ExpectBothLayouts<CDlgCurvature>({10101, 1249, 1, 2}, "curvature");
    ExpectBothLayouts<CDlgLineWidth>({100, 1021}, "line-width");
}

}  // namespace
