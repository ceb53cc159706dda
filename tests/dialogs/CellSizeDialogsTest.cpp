/*
 * Runs the two cell size dialogs modally and checks the sizes and box states they hand back.
 * DoModal blocks, so a zero timer set beforehand does the typing, clicking and soft-key press once
 * the dialog's event loop is running. The results are read from the dialog's members after DoModal
 * has returned.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QKeyEvent>
#include <QTimer>

#include "dialogs/CellSizeDialogs.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {
using namespace picker_test;

// The key code is 0 because the character travels in the event's text. Each event is delivered
// before the next one is sent, so the edit sees the number grow digit by digit.
void Type(CWnd* edit, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit->GetWidget(), &press);
    }
}

class CellSizeDialogs : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};

TEST_F(CellSizeDialogs, AWidthAboveTheMaximumIsTheMaximumAndChecksItsBox)
{
    CDlgCellSize dialog;
    // 560 mm in twips: 560 * 14400 / 254 = 31748.03, rounded to 31748.
    dialog.m_nMaxWidth = dialog.m_nMaxHeight = MulDiv(560, 14400, 254);
    dialog.m_nWidth = 1134;
    dialog.m_nHeight = 567;
    QTimer::singleShot(0, [&] {
        CWnd* width = dialog.GetDlgItem(1021);
        EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 10071), static_cast<UINT>(BST_UNCHECKED));
        // Emptied first, otherwise the typed digits would join the old width.
        width->SetWindowText(u"");
        Type(width, "600");
        CString shown;
        width->GetWindowText(shown);
        // The limit acts while typing: 6 and 60 pass, 600 is replaced by 560 before OK is pressed.
        EXPECT_EQ(shown, CString(u"560"));
        EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 10071), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 10072), static_cast<UINT>(BST_UNCHECKED));
        dialog.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nWidth, 31748);
    EXPECT_EQ(dialog.m_bWidth, 1);
    EXPECT_EQ(dialog.m_bHeight, 0);
    // The height box stayed clear, so the height keeps the value it came with.
    EXPECT_EQ(dialog.m_nHeight, 567);
}

TEST_F(CellSizeDialogs, OkWithBothBoxesClearChoosesNothing)
{
    CDlgCellSize dialog;
    dialog.m_nMaxWidth = dialog.m_nMaxHeight = 31748;
    dialog.m_nWidth = 1134;
    QTimer::singleShot(0, [&] { dialog.m_wndSoftKeyBar.PressSoftKey(0); });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // IDOK alone does not mean a size was chosen; a caller has to look at the two flags as well.
    EXPECT_EQ(dialog.m_bWidth, 0);
    EXPECT_EQ(dialog.m_bHeight, 0);
}

TEST_F(CellSizeDialogs, AdjustTakesTheBoxesOnOk)
{
    CDlgCellSizeAdjust dialog;
    dialog.m_bWidth = dialog.m_bHeight = 1;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 1012), static_cast<UINT>(BST_CHECKED));
        // A real click that clears the box set through m_bWidth; the height box is left ticked for
        // comparison.
        Click(dialog.GetDlgItem(1012)->GetWidget(), QPoint(4, 4));
        dialog.m_wndCommandBar.PressSoftKey(0);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_bWidth, 0);
    EXPECT_EQ(dialog.m_bHeight, 1);
    CDlgCellSizeAdjust cancelled;
    QTimer::singleShot(0, [&] { cancelled.m_wndCommandBar.PressSoftKey(1); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST_F(CellSizeDialogs, EveryControlLiesInsideItsDialogAndNoneOverAnother)
{
    dialog_test::ExpectBothLayouts([] { return std::make_unique<CDlgCellSize>(); }, CDlgCellSize::IDD,
                                   {10071, 1021, 10072, 1023}, "cell-size");
    dialog_test::ExpectBothLayouts([] { return std::make_unique<CDlgCellSizeAdjust>(); }, CDlgCellSizeAdjust::IDD,
                                   {1012, 1013}, "cell-size-adjust");
}

}  // namespace
