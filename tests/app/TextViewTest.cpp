// The text view: the saved document's text through the document-to-text library, the font
// steps of its soft keys, its keys, and the document opened again in the mode the view had.
#include <QKeyEvent>
#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>

#include <utility>

#include "app/CDlgViewText.h"
#include "app/FileSaveDialog.h"
#include "app/RunFileDialog.h"
#include "platform/base/CFile.h"
#include "platform/base/TempFiles.h"
#include "tests/app/FileDialogTestSupport.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// The step hints shown over the pane: whether the smaller and the larger one are there (their
// navy pixels in their places above the pane's foot).
std::pair<bool, bool> ShownStepHints(CTextPane& pane)
{
    // The grab paints the widget with its children, so hints laid over the pane are in the
    // picture.
    const QImage shot = pane.GetWidget()->grab().toImage();
    auto navyIn = [&](int left) {
        // The search covers 24 rows, from 29 to 6 pixels above the foot, and 24 columns from
        // `left`; one navy pixel is enough.
        for (int y = shot.height() - 29; y < shot.height() - 5; ++y)
            for (int x = left; x < left + 24; ++x)
                if (shot.pixel(x, y) == qRgb(0, 0, 128))
                    return true;
        return false;
    };
    // The two places mirror each other: 40 pixels from the left edge, and 64 = 40 + 24 from the
    // right, which leaves the same margin of 40.
    return {navyIn(40), navyIn(shot.width() - 64)};
}
using file_dialog_test::DocumentsFolder;
using file_dialog_test::WhenShown;

// Documents are typed key by key and saved through the program's own command, so the text view
// meets a real file and a real modified state.
class TextView : public OnANewDocument {
protected:
    void TearDown() override
    {
        // The chooser is set through a free function and not held by the fixture, so it is also
        // cleared here, whatever a test left set.
        SetSaveFileChooser(nullptr);
        OnANewDocument::TearDown();
    }
    void TypeLines(int count)
    {
        for (int i = 0; i < count; ++i) {
            for (char c : std::string("line")) {
                // Qt's letter keys run in order, so 'l' gives Key_A + 11 = Key_L; the lower-case
                // letter itself travels in the event's text.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
                QCoreApplication::sendEvent(View()->GetWidget(), &press);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QCoreApplication::sendEvent(View()->GetWidget(), &enter);
        }
    }
    // Saves the document under a name in the documents folder.
    void SaveAs(const std::string& name)
    {
        const CString path = documents.Program(name);
        // The path is captured by value, so the chooser does not depend on this function's locals.
        // It answers in place of a dialog and must be set before the command asks.
        SetSaveFileChooser([path](const CString&, CString& chosen, int& format) {
            chosen = path;
            format = 0;
            return TRUE;
        });
        Command(CKivView::kIdFileSaveAs);
        SetSaveFileChooser(nullptr);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(P().Doc()->GetPathName(), path);
    }

    DocumentsFolder documents;
};

TEST_F(TextView, ADocumentWithoutAFileOrWithChangesIsNotShown)
{
    RecordingMessageBoxPresenter boxes;
    // Starting from select mode gives the refused command a known mode to leave unchanged.
    Command(view_command::kSelectMode);
    Command(view_command::kTextView);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"텍스트 보기를 위해 파일을 먼저 저장하여야 합니다."));
    EXPECT_EQ(View()->m_mode, view_mode::kSelect) << "the mode does not change";

    TypeLines(1);
    SaveAs("changed.mlv");
    // The document now has a file and also changes made since, which leads to the second message
    // instead of the first.
    TypeLines(1);
    Command(view_command::kTextView);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, CString(u"텍스트 보기를 위해서는 편집 중인 문서를 저장해야 합니다."));
    EXPECT_TRUE(P().Doc()->IsModified()) << "the document keeps its changes";
}

TEST_F(TextView, ShowsTheTextStepsTheFontAndReopensTheFileInThePreviousMode)
{
    TypeLines(30);
    SaveAs("보기.mlv");
    // A text file an earlier text view left behind.
    WCHAR folder[MAX_PATH] = {};
    GetTempPath(MAX_PATH, folder);
    // The name is appended directly, so the folder must end with a separator.
    const CString leftover = CString(folder) + u"txt9999.tmp";
    {
        // The inner block closes the file before the text view has to delete it.
        CFile file;
        ASSERT_TRUE(file.Open(leftover, CFile::modeCreate | CFile::modeWrite));
    }
    // The rounds share one document: each needs the file that the round before reopened.
    for (LONG mode : {view_mode::kSelect, view_mode::kView, view_mode::kEdit}) {
        Command(mode == view_mode::kSelect ? view_command::kSelectMode
                : mode == view_mode::kView ? view_command::kViewMode
                                           : view_command::kEditMode);
        ASSERT_EQ(View()->m_mode, mode);
        CString shown;
        int heightAtStart = 0, largest = 0, smallest = 0;
        bool heldEmpty = false;
        std::pair<bool, bool> hintsAtStart, hintsAtLargest, hintsAtSmallest;
        bool leftoverGone = false;
        // Line numbers start at 0, so -1 shows that a key step was not reached.
        int scrolledDown = 0, afterUp = -1, afterLeft = -1;
        // The handler is set before the command that opens the dialog. It only records, into
        // locals that outlive the command, and the checks follow once the command is back.
        WhenShown<CDlgViewText>([&](CDlgViewText& dialog) {
            leftoverGone = GetFileAttributes(leftover) == INVALID_FILE_ATTRIBUTES;
            // The program holds an empty document meanwhile.
            heldEmpty = P().Doc()->GetPathName().IsEmpty();
            CTextPane* pane = dialog.Pane();
            shown = pane->GetText();
            heightAtStart = pane->GetFontHeight();
            hintsAtStart = ShownStepHints(*pane);
            // Soft key 1 enlarges and soft key 0 reduces; the presses are enough to reach the end
            // of the range, where one hint goes away.
            for (int i = 0; i < 20; ++i)
                dialog.m_wndSoftKeyBar.PressSoftKey(1);
            largest = pane->GetFontHeight();
            hintsAtLargest = ShownStepHints(*pane);
            for (int i = 0; i < 25; ++i)
                dialog.m_wndSoftKeyBar.PressSoftKey(0);
            smallest = pane->GetFontHeight();
            hintsAtSmallest = ShownStepHints(*pane);
            // From the smallest font the text is enlarged again, so that the 30 lines are tall
            // enough for the pane to scroll.
            for (int i = 0; i < 19; ++i)
                dialog.m_wndSoftKeyBar.PressSoftKey(1);
            // Pending events run first, so the scrolling is measured on a settled pane.
            QCoreApplication::processEvents();
            file_dialog_test::KeyPress(dialog.GetWidget(), Qt::Key_Down);
            file_dialog_test::KeyPress(dialog.GetWidget(), Qt::Key_Down);
            scrolledDown = pane->GetFirstVisibleLine();
            file_dialog_test::KeyPress(dialog.GetWidget(), Qt::Key_Up);
            afterUp = pane->GetFirstVisibleLine();
            // Left must not scroll: the first visible line goes 0, 2 after two Downs, 1 after Up,
            // and stays 1.
            file_dialog_test::KeyPress(dialog.GetWidget(), Qt::Key_Left);
            afterLeft = pane->GetFirstVisibleLine();
            file_dialog_test::KeyPress(dialog.GetWidget(), Qt::Key_Return);
        });
        Command(view_command::kTextView);
        std::u16string expected;
        for (int i = 0; i < 30; ++i)
            expected += u"line\n";
        // Only the first 30 * 5 = 150 characters are compared, so whatever follows the typed lines
        // does not matter.
        EXPECT_EQ(shown.Left(static_cast<int>(expected.size())), CString(expected)) << mode;
        EXPECT_TRUE(leftoverGone);
        EXPECT_TRUE(heldEmpty);
        EXPECT_EQ(heightAtStart, 23);
        EXPECT_EQ(largest, 65);
        EXPECT_EQ(smallest, 8);
        EXPECT_EQ(hintsAtStart, std::make_pair(true, true));
        EXPECT_EQ(hintsAtLargest, std::make_pair(true, false)) << "no larger step is left";
        EXPECT_EQ(hintsAtSmallest, std::make_pair(false, true)) << "no smaller step is left";
        EXPECT_EQ(scrolledDown, 2);
        EXPECT_EQ(afterUp, 1);
        EXPECT_EQ(afterLeft, 1);
        // The document held during the view had no path, so this path shows that the file was
        // opened again. It is an ASSERT because the next round builds on it.
        ASSERT_EQ(P().Doc()->GetPathName(), documents.Program("보기.mlv")) << Dump();
        EXPECT_EQ(View()->m_mode, mode) << "back in the mode it had";
    }
}
}  // namespace
