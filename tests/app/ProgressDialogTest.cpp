// The progress box of a loading document: its text and bar as the page loader sets them.
#include <QProgressBar>

#include "dialogs/CDlgProgressive.h"
#include "docmodel/KVPageArray.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// Page i of n is announced with the share reached once it is read, (i + 1) * 100 / n: the first of
// four pages already shows 25 and the last 100. The text made by LoadProgressText and the position
// passed beside it must agree.
TEST(ProgressBox, ShowsEachPagesShareBeforeItIsRead)
{
    // The box belongs to the program's screen.
    ASSERT_TRUE(TheProgram().started);
    // The dialog is a local object, but its window is created and destroyed by hand.
    CDlgProgressive progress;
    ASSERT_TRUE(progress.Create());
    progress.ShowWindow(1);
    auto* bar = progress.GetDlgItem(CDlgProgressive::kBar)->GetWidget()->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    CString first;
    first.Format(u"파일을 읽는 중 %d%%", 0);
    // The state before the first page, set here because the loop starts at 25.
    progress.SetProgress(first, 0);
    std::vector<std::string> texts{first.ToUtf8()};
    std::vector<int> positions{bar->value()};
    for (int i = 0; i < 4; ++i) {
        progress.SetProgress(LoadProgressText(i, 4), (i + 1) * 100 / 4);
        CString text;
        // Read back from the control, so that the text shown is checked and not the one passed in.
        progress.GetDlgItem(CDlgProgressive::kText)->GetWindowText(text);
        texts.push_back(text.ToUtf8());
        positions.push_back(bar->value());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"파일을 읽는 중 0%", "파일을 읽는 중 25%", "파일을 읽는 중 50%",
                                               "파일을 읽는 중 75%", "파일을 읽는 중 100%"}));
    EXPECT_EQ(positions, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(progress.m_wndSoftKeyBar.m_hWnd, nullptr) << "no soft keys";
    progress.DestroyWindow();
}
}  // namespace
