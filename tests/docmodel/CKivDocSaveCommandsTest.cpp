/*
 * Drives the save commands the way a user would and checks which file gets written, which
 * questions and messages appear, and what the document is bound to afterwards. The fixture
 * replaces the two points of contact with the user: a scripted dialog stands in for the file
 * chooser, and a recording presenter collects message boxes and gives queued answers. Answers have
 * to be queued before the command runs, since the command asks while it is running. The tests then
 * compare proposals, box texts and file bytes, so a question too many fails as surely as one
 * missing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/RunFileDialog.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/ProcessFlags.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/DocumentBuilderSupport.h"
#include "tests/docmodel/TempFolderSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

namespace {
// Four bytes without a zero among them, so a plain C string can be compared with the first four
// characters of a file.
constexpr const char* kCompoundSignature = "\xD0\xCF\x11\xE0";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes can be read back at once.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Utf8(const CString& text) { return text.ToUtf8(); }

// Installs a save dialog that records what it was offered and answers from a script; with
// nothing scripted it cancels.
class ScriptedSaveDialog {
public:
    struct Answer {
        std::string path;
        int format;
    };
    // The chooser keeps a pointer to this object, which is why the destructor takes it out again.
    // The format parameter works both ways: it comes in with the offered format and goes out with
    // the chosen one.
    ScriptedSaveDialog()
    {
        SetSaveFileChooser([this](const CString& proposal, CString& path, int& format) {
            proposals.push_back(Utf8(proposal));
            offeredFormats.push_back(format);
            // The proposal has been recorded by now, so a test can let the dialog cancel and still
            // see which name was offered.
            if (m_answers.empty())
                return FALSE;
            path = CString::FromUtf8(m_answers.front().path);
            format = m_answers.front().format;
            m_answers.pop_front();
            return TRUE;
        });
    }
    ~ScriptedSaveDialog() { SetSaveFileChooser(nullptr); }
    void Choose(std::string path, int format) { m_answers.push_back({std::move(path), format}); }

    std::vector<std::string> proposals;
    std::vector<int> offeredFormats;

private:
    // Used from the front, so several dialogs in one test get their answers in the order of the
    // Choose calls.
    std::deque<Answer> m_answers;
};

// Starts each test with a new, unbound document that holds one short paragraph. The paragraph is
// also what the text export test expects in its output.
class SaveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.OnNewDocument());
        SetText({{u"첫 문단입니다\n"}});
    }
    // Both settings are global and would carry over into the next test. The active document is
    // cleared here because m_doc is destroyed after TearDown.
    void TearDown() override
    {
        SetActiveKivDoc(nullptr);
        g_documentBusy = 0;
    }

    void SetText(std::initializer_list<docbuild::LineText> lines)
    {
        docbuild::FillLines(m_doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead(), lines);
    }
    CString Path(const std::string& name) const { return CString::FromUtf8(m_dir.File(name)); }
    // Saves the document to name and binds it there, as an opened file would be.
    void SaveAndBind(const std::string& name)
    {
        ASSERT_TRUE(m_doc.SaveAs(Path(name), kivdoc_formats::kDocument));
        m_doc.SetPathName(Path(name));
    }
    // The texts in the order the boxes appeared. Comparing the whole list checks their number and
    // sequence as well.
    std::vector<CString> Texts() const
    {
        std::vector<CString> texts;
        for (const auto& box : m_boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the document goes first, while its folder, the
    // dialog and the message recorder still exist.
    RecordingMessageBoxPresenter m_boxes;
    ScriptedSaveDialog m_dialog;
    TempDir m_dir;
    CKivDoc m_doc;
};

const CString kOlderVersionLosesData(
    u"이전 버전 문서로 변환할 경우, 이전 버전에서 지원하지 않는 일부\n정보가 사라질 수 있습니다.\n"
    u"계속 진행하시겠습니까?");
const CString kConversionFailed(u"파일을 변환하는 중 오류가 발생하였습니다.");
const CString kPasswordDropped(
    u"이 문서는 암호로 보호되어 있습니다.\n이전 버전 문서로 저장할 경우 암호는 삭제됩니다.\n"
    u"계속 진행하시겠습니까?");
const CString kReadOnlyTarget(u"이 문서는 읽기 전용으로 열었기 때문에 저장을 할 수가 없습니다.");
}  // namespace

TEST_F(SaveCommandsTest, SaveOfABackupAsksForANameInsteadOfWritingOverIt)
{
    // The second name is in capitals, so the backup extensions have to be recognised whatever
    // their case.
    for (const char* backup : {"auto.bkg", "AUTO.SAV"}) {
        SaveAndBind(backup);
        const std::string before = ReadFile(m_dir.File(backup));
        m_doc.SetModifiedFlag(TRUE);
        // The chosen name has a further extension, for example saved-auto.bkg.mlv, so the document
        // that results is no longer bound to a backup.
        const std::string target = m_dir.File(std::string("saved-") + backup + ".mlv");
        m_dialog.Choose(target, kivdoc_formats::kDocument);
        ASSERT_TRUE(m_doc.SaveDocument()) << backup;
        EXPECT_EQ(ReadFile(m_dir.File(backup)), before) << backup;
        EXPECT_EQ(ReadFile(target).substr(0, 4), kCompoundSignature) << backup;
        EXPECT_EQ(Utf8(m_doc.GetPathName()), target) << backup;
        EXPECT_FALSE(m_doc.IsModified()) << backup;
    }
    // Gathered over both rounds: one dialog for each save, offering the backup's name without its
    // extension.
    EXPECT_EQ(m_dialog.proposals, (std::vector<std::string>{"auto", "AUTO"}));
}

TEST_F(SaveCommandsTest, SaveOfAnImportedDocumentAsksAndWritesTheOwnFormatThere)
{
    for (int imported : {kivdoc_formats::kHwp, kivdoc_formats::kWord}) {
        const std::string source = m_dir.File("source" + std::to_string(imported) + ".hwp");
        // Text that is clearly not a compound file, so the signature check below proves that the
        // source was rewritten.
        WriteFile(source, "not ours");
        m_doc.SetPathName(CString::FromUtf8(source));
        // The type is set by hand and both sources end in .hwp, so the two rounds differ in this
        // field and in the number in the name.
        m_doc.m_docType = static_cast<SHORT>(imported);
        m_dialog.proposals.clear();
        // The user picks the imported file itself, so the own format replaces it under its old
        // name.
        m_dialog.Choose(source, kivdoc_formats::kDocument);
        ASSERT_TRUE(m_doc.SaveDocument()) << imported;
        EXPECT_EQ(m_dialog.proposals,
                  std::vector<std::string>{"source" + std::to_string(imported)});
        EXPECT_EQ(ReadFile(source).substr(0, 4), kCompoundSignature) << imported;
        EXPECT_EQ(m_doc.m_docType, kivdoc_formats::kDocument) << imported;
    }
}

// Nothing is scripted, so the dialog cancels. The empty folder shows that no file was created
// before the answer was known.
TEST_F(SaveCommandsTest, CancellingTheDialogChangesNothing)
{
    m_doc.m_docType = kivdoc_formats::kHwp;
    m_doc.SetPathName(Path("imported.hwp"));
    m_doc.SetModifiedFlag(TRUE);
    EXPECT_FALSE(m_doc.SaveDocument());
    EXPECT_EQ(m_dialog.proposals.size(), 1u);
    EXPECT_EQ(m_doc.m_docType, kivdoc_formats::kHwp);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.m_bSaving);
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
}

TEST_F(SaveCommandsTest, ReadOnlyAndRestrictedDocuments)
{
    SaveAndBind("kept.mlv");
    const std::string kept = ReadFile(m_dir.File("kept.mlv"));
    m_doc.m_flags |= kivdoc_flags::kReadOnly;
    // Makes the document differ from the file. Without this change, equal bytes after a refused
    // save would prove nothing, and the saved file further down would not be certain to differ.
    m_doc.m_storedText = u"changed";
    m_doc.SetModifiedFlag(TRUE);

    // Save of a read-only document does nothing.
    EXPECT_FALSE(m_doc.SaveDocument());
    EXPECT_EQ(ReadFile(m_dir.File("kept.mlv")), kept);
    EXPECT_TRUE(m_dialog.proposals.empty());

    // Save As writes a copy; the document stays read-only, bound to its file and modified.
    m_dialog.Choose(m_dir.File("copy.mlv"), kivdoc_formats::kDocument);
    ASSERT_TRUE(m_doc.SaveDocumentAs());
    EXPECT_EQ(ReadFile(m_dir.File("copy.mlv")).substr(0, 4), kCompoundSignature);
    EXPECT_EQ(ReadFile(m_dir.File("kept.mlv")), kept);
    EXPECT_TRUE(m_doc.m_flags & kivdoc_flags::kReadOnly);
    EXPECT_EQ(m_doc.GetPathName(), Path("kept.mlv"));
    EXPECT_EQ(m_doc.GetStorageFile(), Path("kept.mlv"));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.m_bRemember);

    // A restricted document refuses Save As but may be saved in place even when read-only; so
    // may any document while one is being opened.
    m_doc.m_flags2 |= kivdoc_flags2::kRestricted;
    // An empty list afterwards means that Save As was refused before the dialog came up.
    m_dialog.proposals.clear();
    EXPECT_FALSE(m_doc.SaveDocumentAs());
    EXPECT_TRUE(m_dialog.proposals.empty());
    // The read-only flag is still set here; the restricted flag is what lets this save through.
    ASSERT_TRUE(m_doc.SaveDocument());
    EXPECT_NE(ReadFile(m_dir.File("kept.mlv")), kept);
    // Taken away so that the save below depends on g_documentBusy alone.
    m_doc.m_flags2 &= ~kivdoc_flags2::kRestricted;
    g_documentBusy = 1;
    m_doc.SetModifiedFlag(TRUE);
    EXPECT_TRUE(m_doc.SaveDocument());
    // Covers the whole sequence: the refusals above were silent.
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(SaveCommandsTest, AReadOnlyTargetIsRefused)
{
    const std::string target = m_dir.File("locked.mlv");
    WriteFile(target, "precious");
    // Without write permission for anyone, so the target exists but is marked read-only.
    chmod(target.c_str(), 0444);
    m_dialog.Choose(target, kivdoc_formats::kDocument);
    EXPECT_FALSE(m_doc.SaveDocumentAs());
    // The refusal comes after the dialog, once the target is known, and with a message.
    EXPECT_EQ(Texts(), std::vector<CString>{kReadOnlyTarget});
    EXPECT_EQ(ReadFile(target), "precious");
    EXPECT_TRUE(m_doc.GetPathName().IsEmpty());
    // Saving in place a file that became read-only asks for a name instead of writing it.
    m_doc.SetPathName(CString::FromUtf8(target));
    // Cleared because the Save As above already left a proposal. The script is empty by now, so
    // the dialog that follows cancels and SaveDocument returns false.
    m_dialog.proposals.clear();
    EXPECT_FALSE(m_doc.SaveDocument());
    EXPECT_EQ(m_dialog.proposals, std::vector<std::string>{"locked"});
    EXPECT_EQ(ReadFile(target), "precious");
}

TEST_F(SaveCommandsTest, ANewDocumentProposesANameFromItsText)
{
    // The fallback for texts that yield no name.
    m_doc.SetTitle(u"제목 없음");
    // The end of a paragraph counts towards its length: "x\n" has two characters and gives x,
    // while "z" without an end has one and is passed over. A forbidden character in first place,
    // such as the quotation mark, leaves nothing of the name.
    struct Case {
        std::initializer_list<docbuild::LineText> lines;
        const char* proposal;
    } cases[] = {
        {{{u"보고서 초안\n"}}, "보고서 초안"},
        // At most 22 characters.
        {{{u"가나다라마바사아자차카타파하가나다라마바사아자차\n"}}, "가나다라마바사아자차카타파하가나다라마바사아"},
        // A paragraph of one character (its end counts) is passed over, and the name is cut at
        // the first character a file name cannot hold.
        {{{u"\n"}, {u"회의록: 12월\n"}}, "회의록"},
        {{{u"x\n"}, {u"회의록\n"}}, "x"},
        {{{u"a/b\n"}}, "a"},
        {{{u"tab\there\n"}}, "tab"},
        // A paragraph over two lines.
        {{{u"두 줄"}, {u"에 걸친 문단\n"}}, "두 줄에 걸친 문단"},
        // Nothing usable: the title.
        {{{u"\"quoted\"\n"}}, "제목 없음"},
        {{{u"z"}}, "제목 없음"},
    };
    // The dialog cancels each time, so no case gives the document a path and the next one starts
    // from the same title.
    for (const Case& c : cases) {
        SetText(c.lines);
        m_dialog.proposals.clear();
        EXPECT_FALSE(m_doc.SaveDocumentAs());
        ASSERT_EQ(m_dialog.proposals.size(), 1u);
        EXPECT_EQ(m_dialog.proposals[0], c.proposal);
    }
    // A document that starts with a picture (an anchor) proposes its title.
    SetText({{u"사진 설명\n"}});
    KVLine* first = m_doc.GetFirstTextLine();
    // The anchor goes in front of the text. The caption after it would do as a name, but the first
    // position decides.
    first->InsertNode(0, KVCharNode{node_kind::kAnchor, 0, 0, 7});
    EXPECT_EQ(Utf8(m_doc.ProposeSaveName()), "제목 없음");
}

TEST_F(SaveCommandsTest, ForeignFormatsAndCopiesLeaveTheDocumentBoundToItsFile)
{
    SaveAndBind("own.mlv");
    m_doc.SetModifiedFlag(TRUE);
    m_dialog.Choose(m_dir.File("plain.txt"), kivdoc_formats::kCodePageText);
    ASSERT_TRUE(m_doc.SaveDocumentAs());
    // Each Hangul syllable takes two bytes in the Korean code page and the space one; the
    // paragraph end is written as CR LF.
    EXPECT_EQ(ReadFile(m_dir.File("plain.txt")), "\xC3\xB9 \xB9\xAE\xB4\xDC\xC0\xD4\xB4\xCF\xB4\xD9\r\n");
    EXPECT_EQ(m_doc.GetPathName(), Path("own.mlv"));
    EXPECT_EQ(m_doc.m_docType, kivdoc_formats::kDocument);
    EXPECT_TRUE(m_doc.IsModified());

    // A copy in the own format (no replace) likewise.
    ASSERT_TRUE(m_doc.DoSave(Path("copy.mlv"), FALSE));
    // The path and the storage file are checked separately, since a copy must move neither of
    // them.
    EXPECT_EQ(m_doc.GetPathName(), Path("own.mlv"));
    EXPECT_EQ(m_doc.GetStorageFile(), Path("own.mlv"));
    EXPECT_TRUE(m_doc.IsModified());

    // Save As in the own format binds the document to the new file.
    m_dialog.Choose(m_dir.File("moved.mlv"), kivdoc_formats::kDocument);
    // Here all of it changes: path, title, storage file and the modified flag, in contrast to the
    // two copies above.
    ASSERT_TRUE(m_doc.SaveDocumentAs());
    EXPECT_EQ(m_doc.GetPathName(), Path("moved.mlv"));
    EXPECT_EQ(m_doc.GetTitle(), CString(u"moved.mlv"));
    EXPECT_EQ(m_doc.GetStorageFile(), Path("moved.mlv"));
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(SaveCommandsTest, HtmlDocumentsAreNotWritten)
{
    WriteFile(m_dir.File("page.html"), "<p>page</p>");
    // The test sets nothing but the path, so the name is enough to make this an HTML document.
    m_doc.SetPathName(Path("page.html"));
    EXPECT_TRUE(m_doc.SaveDocument()) << "an unchanged page needs no save";
    m_doc.SetModifiedFlag(TRUE);
    EXPECT_FALSE(m_doc.SaveDocument()) << "there is no HTML writer";
    // The failed save shows no message; the caller learns of it from the return value.
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(ReadFile(m_dir.File("page.html")), "<p>page</p>");
}

TEST_F(SaveCommandsTest, APathAnotherOpenDocumentUsesIsRefused)
{
    CKivDoc other;
    ASSERT_TRUE(other.OnNewDocument());
    // The other document is bound but not written, so the refusal comes from its path and not from
    // a file on disk. The two names differ in case alone, so the comparison has to ignore case.
    other.SetPathName(Path("Busy.mlv"));
    SetActiveKivDoc(&other);
    EXPECT_FALSE(m_doc.SaveAs(Path("busy.MLV"), kivdoc_formats::kDocument));
    EXPECT_EQ(Texts(), std::vector<CString>{
                           CString(u"같은 이름의 문서가 열려 있거나 사용 중입니다.\n다른 이름으로 저장하십시오.")});
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("busy.MLV")));
    // The active document itself may save over its own file.
    SetActiveKivDoc(&m_doc);
    // SaveAndBind writes the file and binds it, so the SaveAs that follows meets its own path as
    // that of the active document.
    SaveAndBind("mine.mlv");
    EXPECT_TRUE(m_doc.SaveAs(Path("mine.mlv"), kivdoc_formats::kDocument));
}

TEST_F(SaveCommandsTest, OlderVersionTargets)
{
    SaveAndBind("current.mlv");
    const std::string current = ReadFile(m_dir.File("current.mlv"));
    // This test leaves TMPDIR alone, so later counts are compared with this number and not with
    // zero.
    const int temporaryBefore = CountTemporaryFiles("Tem");

    // Choosing an older version asks first; No cancels.
    m_boxes.Answer(IDNO);
    m_dialog.Choose(m_dir.File("old.m70"), kivdoc_formats::kOlderVersion7);
    EXPECT_FALSE(m_doc.SaveDocumentAs());
    EXPECT_EQ(Texts(), std::vector<CString>{kOlderVersionLosesData});
    EXPECT_EQ(m_doc.GetPathName(), Path("current.mlv"));

    // Yes: the older-version writer is missing, so the save fails with its message (once), after
    // a password warning for a protected document.
    struct Case {
        int format;
        bool password;
        std::vector<CString> messages;
    } cases[] = {
        {kivdoc_formats::kOlderVersion7, false,
         {kOlderVersionLosesData, kConversionFailed}},
        {kivdoc_formats::kOlderVersion56, true,
         {kOlderVersionLosesData, kPasswordDropped, kConversionFailed}},
    };
    for (const Case& c : cases) {
        m_boxes.boxes.clear();
        m_doc.SetPathName(Path("current.mlv"));
        if (c.password)
            m_doc.m_flags |= kivdoc_flags::kPassword;
        // Two answers are queued in both cases, though the second question appears for the
        // protected document alone.
        m_boxes.Answer(IDYES);
        m_boxes.Answer(IDYES);
        m_dialog.Choose(m_dir.File("old" + std::to_string(c.format)), c.format);
        EXPECT_FALSE(m_doc.SaveDocumentAs()) << c.format;
        EXPECT_EQ(Texts(), c.messages) << c.format;
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("old" + std::to_string(c.format))));
        EXPECT_EQ(m_doc.m_docType, kivdoc_formats::kDocument) << "the type is restored";
        // Says something for the protected case, where the flag must survive the failure; without
        // a password it holds by itself.
        EXPECT_TRUE(m_doc.m_flags & kivdoc_flags::kPassword || !c.password);
        // The document stays on its own file: the next Save goes there without a question.
        EXPECT_EQ(m_doc.GetPathName(), Path("current.mlv")) << c.format;
        EXPECT_EQ(m_doc.GetTitle(), CString(u"current.mlv")) << c.format;
        EXPECT_FALSE(m_doc.GetStorageFile().IsEmpty()) << c.format;
        // The flag goes, so that the protection of one case does not reach the next save.
        m_doc.m_flags &= ~kivdoc_flags::kPassword;
    }
    EXPECT_EQ(ReadFile(m_dir.File("current.mlv")), current);
    EXPECT_EQ(CountTemporaryFiles("Tem"), temporaryBefore) << "the temporary files are removed";

    // When the temporary current-format file cannot be written, the save says so instead, once.
    CKivDoc::s_saveStepHook = [](LPCTSTR) { AfxThrowFileException(CFileException::diskFull); };
    m_boxes.boxes.clear();
    m_boxes.Answer(IDYES);
    m_dialog.Choose(m_dir.File("old"), kivdoc_formats::kOlderVersion56);
    EXPECT_FALSE(m_doc.SaveDocumentAs());
    CKivDoc::s_saveStepHook = nullptr;
    // The save error takes the place of the conversion message; the two do not appear together.
    EXPECT_EQ(Texts(), (std::vector<CString>{kOlderVersionLosesData, CString(u"파일을 저장하는 중에 오류가 발생하였습니다.")}));
    EXPECT_EQ(CountTemporaryFiles("Tem"), temporaryBefore);
}

TEST_F(SaveCommandsTest, TheSaveCommandWritesAnOlderVersionDocumentInTheCurrentFormat)
{
    SaveAndBind("converted.mlv");
    // The type is set by hand on a document whose file is in the current format, which imitates
    // one opened from an older version.
    m_doc.m_docType = kivdoc_formats::kOlderVersion56;
    m_doc.m_storedText = u"converted";
    m_doc.SetModifiedFlag(TRUE);
    // Marks the save as the user's own command. This flag separates the two halves of the test:
    // with it the current format is written without a question.
    m_doc.m_bSaveCommand = TRUE;
    ASSERT_TRUE(m_doc.SaveDocument());
    m_doc.m_bSaveCommand = FALSE;
    EXPECT_EQ(m_doc.m_docType, kivdoc_formats::kDocument);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_boxes.boxes.empty());

    // Without the command (a save the program starts) the older-version save runs and fails.
    m_doc.m_docType = kivdoc_formats::kOlderVersion56;
    // The flag is off again, so the older type is kept as the target. No box had appeared until
    // now, so the list holds just this failure.
    EXPECT_FALSE(m_doc.DoFileSave());
    EXPECT_EQ(Texts(), std::vector<CString>{kConversionFailed});
}
