/*
 * Drives the grid, multi-page and zoom dialogs as a user would, retyping edits and clicking items
 * by control id, then checks the values they hand back. A dialog started by a Run...Dialog
 * function blocks its caller, so its steps wait in a zero-delay timer and find the dialog through
 * g_pCurrentDialog. A dialog built by the test itself goes through RunWith, which takes the steps
 * as a callback. Refused input is seen through a recording message box presenter, which must be in
 * place before the dialog opens.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/ViewOptionDialogs.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

class ViewOptionDialogs : public ::testing::Test {
protected:
    // The timers and dialogs need an application object, so one is ensured before each test body
    // runs.
    void SetUp() override { EnsureUiApplication(); }
};

TEST_F(ViewOptionDialogs, AGridSpacingOf0BecomesOneMillimetre)
{
    GridViewOptions options;
    options.show = TRUE;
    options.spacingMillimetres = 5;
    // Queued before the call that blocks: the timer fires inside the dialog's modal loop, when the
    // controls exist. Queued after it, the steps would never reach an open dialog.
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<CDlgGrid*>(g_pCurrentDialog);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(Checked(d, 101));
        EXPECT_FALSE(Checked(d, 102));
        EXPECT_TRUE(Checked(d, 1266));
        Retype(d, 1021, "0");
        ClickItem(d, 102);
        ClickItem(d, 1265);
        ClickItem(d, 1);
    });
    ASSERT_TRUE(RunGridDialog(nullptr, &options));
    EXPECT_EQ(options.spacingMillimetres, 1);
    EXPECT_TRUE(options.snap);
    EXPECT_EQ(options.shape, 0);
}

TEST_F(ViewOptionDialogs, GridSpacingIsHeldToFifteenMillimetres)
{
    CDlgGrid d;
    ASSERT_EQ(RunWith(d, [&] {
                  Retype(&d, 1021, "40");
                  ClickItem(&d, 1);
              }),
              IDOK);
    // The 40 typed is held to 15 and then converted: 15 * 14400 / 254 is 850.39, which MulDiv
    // rounds to 850.
    EXPECT_EQ(d.m_nSpacing, MulDiv(15, 14400, 254));
}

TEST_F(ViewOptionDialogs, MultiPageOpensWithTwoAndAcceptsOneToFifteen)
{
    for (auto [typed, accepted] : {std::pair{"1", true}, std::pair{"15", true}, std::pair{"16", false},
                                   std::pair{"0", false}}) {
        RecordingMessageBoxPresenter boxes;
        // The count passed in is 1, yet the edit is expected to show 2, so the opening text does
        // not come from the caller's value.
        int count = 1;
        // The init capture copies typed, because a structured binding cannot portably be captured
        // by name. boxes may be captured by reference since the modal call returns before it goes
        // out of scope.
        QTimer::singleShot(0, [&boxes, typed = typed] {
            CWnd* d = g_pCurrentDialog;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(TextOf(d, 10011), CString(u"2"));
            Retype(d, 10011, typed);
            ClickItem(d, 1);
            if (!boxes.boxes.empty())  // refused: the dialog is still open
                ClickItem(d, 2);
        });
        EXPECT_EQ(RunMultiPageViewDialog(nullptr, &count), accepted) << typed;
        EXPECT_EQ(boxes.boxes.size(), accepted ? 0u : 1u) << typed;
        if (accepted) {
            EXPECT_EQ(count, atoi(typed));
        }
    }
}

TEST_F(ViewOptionDialogs, ZoomOutsideItsRangeShowsTheRangeMessage)
{
    RecordingMessageBoxPresenter boxes;
    CDlgZoom d;
    // The zoom set before the run is the text the edit opens with; the first entry, 5, lies below
    // the lower bound of 10 and must leave the dialog open for a second try with 250.
    d.m_nZoom = 150;
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"150"));
                  Retype(&d, 10011, "5");
                  d.m_wndSoftKeyBar.PressSoftKey(0);
                  ASSERT_EQ(boxes.boxes.size(), 1u);
                  EXPECT_EQ(boxes.boxes[0].text, CString(u"10에서 400 사이의 정수를 입력하십시오."));
                  EXPECT_TRUE(d.IsWindowVisible());
                  Retype(&d, 10011, "250");
                  d.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(d.m_nZoom, 250);
}

TEST_F(ViewOptionDialogs, ZoomUpAndDownKeysStepThePercentage)
{
    CDlgZoom d;
    d.m_nZoom = 100;
    ASSERT_EQ(RunWith(d, [&] {
                  CWnd* edit = d.GetDlgItem(10011);
                  // From 100 the four presses give 101, 102, 101 and 102. Ending on a value other
                  // than the start shows that both directions count, one per press.
                  for (int key : {int{VK_UP}, int{VK_UP}, int{VK_DOWN}, int{VK_UP}}) {
                      MSG down{edit->m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {}};
                      MSG up{edit->m_hWnd, WM_KEYUP, static_cast<WPARAM>(key), 0, 0, {}};
                      // The key messages are handed straight to PreTranslateMessage, a down and an
                      // up for each press, with the edit as their target window.
                      d.PreTranslateMessage(&down);
                      d.PreTranslateMessage(&up);
                  }
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"102"));
                  d.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(d.m_nZoom, 102);
}

TEST_F(ViewOptionDialogs, LayoutsFitTheScreens)
{
    ExpectLayouts([] { return std::make_unique<CDlgGrid>(); }, {101, 102, 460, 1021, 461, 1264, 462, 1265, 1266, 1, 2},
                  "grid");
    ExpectLayouts([] { return std::make_unique<CDlgMultiPageView>(); }, {10011, 1003, 461, 1, 2}, "multi-page");
    ExpectLayouts([] { return std::make_unique<CDlgZoom>(); }, {10011, 1003, 461}, "zoom");
}

}  // namespace
