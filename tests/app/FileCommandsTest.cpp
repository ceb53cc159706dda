// The file round trip as a user makes it in the program: a new document typed, saved under a
// name typed into the save dialog, replaced, opened again through the open dialog; the save
// prompt before a changed document goes; the save variants of the view's commands; failed
// saves that leave the old file alone.
#include <cstring>
#include <deque>
#include <memory>

#include <QKeyEvent>

#include "app/FileOpenDialog.h"
#include "app/FileSaveDialog.h"
#include "app/PasswordEntryDialog.h"
#include "app/RunFileDialog.h"
#include "dialogs/CAskSaveDlg.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVDocPassword.h"
#include "platform/base/Exceptions.h"
#include "tests/app/FileDialogTestSupport.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;
using file_dialog_test::DocumentsFolder;
using file_dialog_test::TypeText;
using file_dialog_test::WhenShown;

// A file that cannot be opened reads as an empty string, the same as an empty file, so a test that
// compares two reads must first show that one of them holds something.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileCommands : public OnANewDocument {
protected:
    void SetUp() override
    {
        // Done before the base class sets the document up. The tests here work the CFileSaveDlg on
        // the screen, so no chooser may answer in its place.
        SetSaveFileChooser(nullptr);
        OnANewDocument::SetUp();
    }
    void TearDown() override
    {
        // The hook is static and outlives a test. Clearing it here keeps a hook that was left set
        // from failing the saves of the next test.
        CKivDoc::s_saveStepHook = nullptr;
        OnANewDocument::TearDown();
    }
    // Save As through the dialog with a typed name.
    void SaveAsTyping(const QString& name)
    {
        // The script is queued before the command, because the dialog runs its own event loop
        // inside Command and the timer fires there. Command returns once the dialog has closed, so
        // callers can look at the file straight away.
        WhenShown<CFileSaveDlg>([name](CFileSaveDlg& dialog) {
            CWnd* edit = dialog.GetDlgItem(CFileSaveDlg::kNameEdit);
            // The dialog may open with a name already offered. TypeText only sends keys, so
            // without this the typed name would be mixed with the offered one.
            edit->SetWindowText(u"");
            TypeText(edit, name);
            dialog.m_wndSoftKeyBar.PressSoftKey(0);
        });
        Command(CKivView::kIdFileSaveAs);
    }

    // Answers the password windows one after another with these entries.
    static void EnterPasswords(std::shared_ptr<std::deque<QString>> entries)
    {
        // Each script takes the front entry and passes the same queue on to the next window. The
        // shared pointer keeps the queue alive after the caller has returned. The queue must hold
        // at least one entry, as front() is taken without a check.
        WhenShown<CPasswordEntryDlg>([entries](CPasswordEntryDlg& dialog) {
            CWnd* edit = dialog.GetDlgItem(CPasswordEntryDlg::kEntry);
            edit->SetWindowText(u"");
            TypeText(edit, entries->front());
            entries->pop_front();
            // The next script is queued before the key closes this window, so it is waiting when
            // the following window runs its loop. After the last entry nothing is queued, since a
            // script that finds no password window fails the test.
            if (!entries->empty())
                EnterPasswords(entries);
            dialog.m_wndSoftKeyBar.PressSoftKey(0);
        });
    }

    DocumentsFolder documents;
};

TEST_F(FileCommands, ANewDocumentIsSavedAsThroughTheDialogAndOpenedAgainThroughTheOpenDialog)
{
    TypeLatin("round trip");
    ASSERT_EQ(Text(), u"round trip\n");
    SaveAsTyping(QString::fromUtf16(u"왕복"));
    const fs::path saved = documents.File("왕복.mlv");
    ASSERT_TRUE(fs::exists(saved)) << Dump();
    EXPECT_EQ(P().Doc()->GetPathName(), documents.Program("왕복.mlv"));
    EXPECT_FALSE(P().Doc()->IsModified());

    // Another document takes its place; then the open dialog brings it back.
    P().app.OnFileNew();
    // The text is gone from the screen here, so the words found at the end can only have come from
    // the file.
    EXPECT_EQ(Text(), u"\n");
    std::vector<std::string> listed;
    // Capturing the local list by reference works because SendMessage returns only after the
    // dialog has closed.
    WhenShown<CFileOpenDlg>([&](CFileOpenDlg& dialog) {
        KVSortListCtrl* list = dialog.List();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            listed.push_back(list->GetItemText(i, 0).ToUtf8());
            if (list->GetItemText(i, 0) == CString(u"왕복.mlv"))
                list->SelectOnly(i);
        }
        dialog.m_wndSoftKeyBar.PressSoftKey(0);
    });
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    EXPECT_EQ(listed, std::vector<std::string>{"왕복.mlv"});
    ASSERT_EQ(P().Doc()->GetPathName(), documents.Program("왕복.mlv")) << Dump();
    EXPECT_EQ(Text(), u"round trip\n");
}

// The file a document was saved as is the shown document's file from then on: opened again (a
// second start hands it over) it is answered as already open, and the document stays as it is.
// The answer was that the file could not be opened, for a file just saved.
TEST_F(FileCommands, TheFileADocumentWasSavedAsIsAlreadyOpen)
{
    struct Case {
        const char* name;
        bool fromAFile;
        const char16_t* savedAs;
    };
    // The first case has no file before Save As. The second already has one, so the new name must
    // replace the old one as the file counted as open.
    for (const Case& c : {Case{"a new document", false, u"저장본"}, Case{"a document opened from a file", true, u"다른 이름"}}) {
        SCOPED_TRACE(c.name);
        if (c.fromAFile) {
            P().app.OpenFromCommandLine(CString(U16(P().second)));
            // The document is not taken as open when the call returns. The test runs on until the
            // path name has changed, and stops if it never does.
            ASSERT_TRUE(RunUntil([&] { return P().Doc()->GetPathName() == CString(U16(P().second)); }));
            // Typing follows, so the opened document first needs the keyboard and the edit mode.
            GiveTheViewTheKeyboard(P());
            Command(view_command::kEditMode);
        }
        TypeLatin("kept");
        SaveAsTyping(QString::fromUtf16(c.savedAs));
        const CString saved = documents.Program(QString::fromUtf16(c.savedAs).toStdString() + ".mlv");
        ASSERT_EQ(P().Doc()->GetPathName(), saved) << Dump();
        const std::u16string text = Text();
        // The fixture's recorder gathers boxes over both rounds, so the check is for exactly one
        // more than before and not for a total.
        const size_t boxes = P().boxes.boxes.size();
        P().app.OpenChosenFile(saved);
        ASSERT_EQ(P().boxes.boxes.size(), boxes + 1) << Dump();
        CString expected;
        expected.Format(u"'%s'(은)는 이미 열려 있는 문서입니다.", static_cast<LPCTSTR>(saved));
        EXPECT_EQ(P().boxes.boxes.back().text.ToUtf8(), expected.ToUtf8());
        EXPECT_EQ(P().Doc()->GetPathName(), saved);
        EXPECT_EQ(Text(), text);
        // The document was just saved and has no changes, so it makes way for the next round
        // without a save prompt to answer.
        P().app.OnFileNew();
    }
}

TEST_F(FileCommands, ClosingAChangedDocumentAsksThroughTheSavePromptAndCancelKeepsItOpen)
{
    TypeLatin("keep");
    // Kept to show later that the very same document object is still open, not another one with
    // equal text.
    CKivDoc* doc = P().Doc();
    CString question;
    WhenShown<CAskSaveDlg>([&](CAskSaveDlg& prompt) {
        prompt.GetDlgItem(CAskSaveDlg::kQuestionText)->GetWindowText(question);
        file_dialog_test::KeyPress(prompt.GetDlgItem(IDCANCEL)->GetWidget(), Qt::Key_Space);
        prompt.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Command(CKivView::kIdFileClose);
    // A document never saved is named by its title.
    EXPECT_EQ(question, doc->GetTitle() + u"의 변경 사항을 저장하시겠습니까?") << question.ToUtf8();
    // With an empty title the question above would still match, as both sides would be the bare
    // ending.
    EXPECT_FALSE(doc->GetTitle().IsEmpty());
    ASSERT_EQ(P().Doc(), doc) << "the document stays open";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Text(), u"keep\n");
    // A modal dialog disables the main window while it runs. A cancelled close must give it back,
    // or the program would take no more input.
    EXPECT_TRUE(AfxGetMainWnd()->IsWindowEnabled());
}

TEST_F(FileCommands, TheSavePromptsAnswersSaveFirstOrGoWithoutSaving)
{
    // "예" saves first: a new document asks for its name.
    TypeLatin("yes");
    WhenShown<CAskSaveDlg>([&](CAskSaveDlg& prompt) {
        // Queued from inside the prompt's script, just before the click that leads to the save
        // dialog. Queued next to the outer script, it would fire while the prompt is still the
        // current dialog and fail on the wrong type.
        WhenShown<CFileSaveDlg>([](CFileSaveDlg& dialog) {
            CWnd* edit = dialog.GetDlgItem(CFileSaveDlg::kNameEdit);
            edit->SetWindowText(u"");
            TypeText(edit, QStringLiteral("yes"));
            dialog.m_wndSoftKeyBar.PressSoftKey(0);
        });
        file_dialog_test::Click(prompt.GetDlgItem(IDYES)->GetWidget());
    });
    P().app.OnFileNew();
    EXPECT_TRUE(fs::exists(documents.File("yes.mlv"))) << Dump();
    EXPECT_EQ(Text(), u"\n") << "the new document took its place";

    // "아니요" goes without saving.
    TypeLatin("no");
    // No script for a save dialog is queued here, because this answer must not lead to one.
    WhenShown<CAskSaveDlg>([&](CAskSaveDlg& prompt) {
        file_dialog_test::Click(prompt.GetDlgItem(IDNO)->GetWidget());
    });
    P().app.OnFileNew();
    EXPECT_EQ(Text(), u"\n");
    EXPECT_FALSE(fs::exists(documents.File("no.mlv")));
}

TEST_F(FileCommands, TheSavePromptNamesTheFileWithoutItsFolder)
{
    SaveAsTyping(QStringLiteral("named"));
    // The save has just cleared the modified state. Without a new change there would be no prompt
    // to read the name from.
    TypeLatin("x");
    CString question;
    WhenShown<CAskSaveDlg>([&](CAskSaveDlg& prompt) {
        prompt.GetDlgItem(CAskSaveDlg::kQuestionText)->GetWindowText(question);
        prompt.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    P().app.OnFileNew();
    EXPECT_EQ(question, CString(u"named.mlv의 변경 사항을 저장하시겠습니까?"));
}

TEST_F(FileCommands, SavingAnAutomaticSaveFileAsksForANameInstead)
{
    // One extension is in capitals and one in small letters.
    for (const char* name : {"auto.SAV", "backup.bkg"}) {
        documents.Write(name, "original");
        // The path name is set by hand, so the document stands for the file without having read
        // it.
        P().Doc()->SetPathName(documents.Program(name));
        TypeLatin("a");
        CString offered;
        WhenShown<CFileSaveDlg>([&](CFileSaveDlg& dialog) {
            dialog.GetDlgItem(CFileSaveDlg::kNameEdit)->GetWindowText(offered);
            // Soft key 1 leaves the dialog without saving, so the bytes on the disk must still be
            // the ones written above.
            dialog.m_wndSoftKeyBar.PressSoftKey(1);
        });
        Command(CKivView::kIdFileSave);
        // The name is offered without its extension: "auto.SAV" gives "auto" and "backup.bkg"
        // gives "backup".
        EXPECT_EQ(offered, CString::FromUtf8(fs::path(name).stem().string())) << name;
        EXPECT_EQ(ReadBytes(documents.File(name)), "original") << name;
    }
}

TEST_F(FileCommands, AReadOnlyDocumentIsSavedAsACopyAndStaysReadOnlyUnderItsName)
{
    SaveAsTyping(QStringLiteral("original"));
    CKivDoc* doc = P().Doc();
    doc->m_flags |= kivdoc_flags::kReadOnly;
    CCmdUI saveAs;
    saveAs.m_nID = CKivView::kIdFileSaveAs;
    ASSERT_TRUE(saveAs.DoUpdate(View(), FALSE));
    // The text is optional and stays unset when no handler gives one. It must be known to be there
    // before it is read below.
    ASSERT_TRUE(saveAs.m_text.has_value());
    EXPECT_EQ(*saveAs.m_text, CString(u"다른 이름으로 복사..."));
    // Comparing with a filled optional also fails when the handler never set the state, which a
    // plain test for not being disabled would let through.
    EXPECT_EQ(saveAs.m_enabled, std::optional<BOOL>(TRUE));
    CCmdUI save;
    save.m_nID = CKivView::kIdFileSave;
    save.DoUpdate(View(), FALSE);
    EXPECT_EQ(save.m_enabled, std::optional<BOOL>(FALSE));

    SaveAsTyping(QStringLiteral("copy"));
    EXPECT_TRUE(fs::exists(documents.File("copy.mlv")));
    // The copy is only written out. Unlike an ordinary Save As, the document does not move to the
    // new name.
    EXPECT_EQ(doc->GetPathName(), documents.Program("original.mlv"));
    EXPECT_TRUE(doc->m_flags & kivdoc_flags::kReadOnly);
    // Taken off first, so that the save lock alone accounts for the disabled item below.
    doc->m_flags &= ~kivdoc_flags::kReadOnly;
    // With the save lock set Save As is off.
    doc->m_flags2 |= kivdoc_flags2::kRestricted;
    CCmdUI locked;
    locked.m_nID = CKivView::kIdFileSaveAs;
    locked.DoUpdate(View(), FALSE);
    EXPECT_EQ(locked.m_enabled, std::optional<BOOL>(FALSE));
    doc->m_flags2 &= ~kivdoc_flags2::kRestricted;
}

TEST_F(FileCommands, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    SaveAsTyping(QStringLiteral("kept"));
    const fs::path file = documents.File("kept.mlv");
    const std::string before = ReadBytes(file);
    // Guards the comparisons below: a missing file also reads as empty, and two empty reads would
    // be equal.
    ASSERT_FALSE(before.empty());
    TypeLatin("more");

    // A full disk while the text is written.
    {
        // Each failure has a recorder of its own, so the second one cannot pass on a box shown for
        // the first.
        RecordingMessageBoxPresenter boxes;
        // The hook is called with the name of a save step. It throws at "Contents" alone, so the
        // save is already under way when it fails.
        CKivDoc::s_saveStepHook = [](LPCTSTR name) {
            if (CString(name) == CString(u"Contents"))
                AfxThrowFileException(CFileException::diskFull);
        };
        Command(CKivView::kIdFileSave);
        // Cleared before the next part, whose save must fail because of the folder and not because
        // of this hook.
        CKivDoc::s_saveStepHook = nullptr;
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_TRUE(P().Doc()->IsModified());
    }
    // A folder that cannot be written (the superuser writes in any folder).
    if (::geteuid() != 0) {
        RecordingMessageBoxPresenter boxes;
        // Without the write right on the folder its files can still be read, but none can be
        // created, renamed or removed in it.
        fs::permissions(documents.Path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        Command(CKivView::kIdFileSave);
        // Given back before the ASSERT, which would leave the function at once if it failed.
        fs::permissions(documents.Path(), fs::perms::owner_all, fs::perm_options::replace);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_TRUE(P().Doc()->IsModified());
    }
}
TEST_F(FileCommands, APasswordIsSetThroughItsWindowAndClearingItRemovesTheFlagAndTheCheck)
{
    CKivDoc* doc = P().Doc();
    RecordingMessageBoxPresenter boxes;
    // A new password is typed twice, in two windows one after the other.
    EnterPasswords(std::make_shared<std::deque<QString>>(std::deque<QString>{"abcd", "abcd"}));
    Command(CKivView::kIdDocPassword);
    BYTE expected[kPasswordDigestSize] = {}, check = 0;
    // The expected digest and check byte are computed from the four bytes of "abcd", so the test
    // holds no fixed bytes of its own.
    ASSERT_EQ(KVDocPassword::ComputeDigest(reinterpret_cast<const BYTE*>("abcd"), 4, expected, &check), 1);
    EXPECT_EQ(std::memcmp(doc->m_digest, expected, sizeof expected), 0);
    EXPECT_TRUE(doc->m_flags & kivdoc_flags::kPassword);
    EXPECT_EQ(doc->m_checkByte, check);
    EXPECT_TRUE(doc->IsModified());
    // Cleared so that the check after the removal shows a change made by the removal itself.
    doc->SetModifiedFlag(FALSE);

    // The old password, then an empty entry: asked whether to remove it, Yes.
    boxes.Answer(IDYES);
    EnterPasswords(std::make_shared<std::deque<QString>>(std::deque<QString>{"abcd", ""}));
    Command(CKivView::kIdDocPassword);
    const BYTE none[kPasswordDigestSize] = {};
    EXPECT_EQ(std::memcmp(doc->m_digest, none, sizeof none), 0);
    EXPECT_FALSE(doc->m_flags & kivdoc_flags::kPassword);
    EXPECT_EQ(doc->m_checkByte, 0);
    EXPECT_TRUE(doc->IsModified());

    // A read-only document is refused without a window.
    doc->m_flags |= kivdoc_flags::kReadOnly;
    // No script waits for a window here. The command must return by itself and leave no current
    // dialog.
    Command(CKivView::kIdDocPassword);
    doc->m_flags &= ~kivdoc_flags::kReadOnly;
    EXPECT_EQ(g_pCurrentDialog, nullptr);
}
}  // namespace
