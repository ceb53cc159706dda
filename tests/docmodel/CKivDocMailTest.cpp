/*
 * Sends documents through a fake composer, a shell script that leaves its arguments and a copy of
 * the attachment in the test's folder, where the tests read them back. A document that has a file
 * is sent as a temporary copy under the same name, and its own state stays unchanged. One without
 * a file is first saved under a chosen name, and that file itself is attached. An absent arguments
 * file shows that the composer was not started.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunFileDialog.h"
#include "docmodel/CKivDoc.h"
#include "platform/ui/MailCompose.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/DocumentBuilderSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

namespace {
// A file that does not exist reads as an empty string, so Arguments() is empty when the composer
// never ran.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The newline that ends the last line adds no empty entry, so three printed arguments give exactly
// three lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A fake mail composer: notes its arguments, copies the attachment (its last argument) aside as
// the mail program would read it, and exits with a chosen status.
class MailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.OnNewDocument());
        // This first line of text is also where the name proposed for a never saved document comes
        // from.
        docbuild::FillLines(m_doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead(), {{u"편지\n"}});
        UseComposerExiting(0);
    }
    void TearDown() override
    {
        // Both settings are global and would outlast the test. The chooser also captures a test's
        // locals by reference, so it must not remain installed.
        SetMailComposerProgramForTest("");
        SetSaveFileChooser(nullptr);
    }
    // Can be called again within a test to replace the script with one that has another exit
    // status.
    void UseComposerExiting(int status)
    {
        const std::string script = m_dir.File("composer.sh");
        // The script prints each argument on its own line, runs an empty loop that leaves the
        // final argument in last, copies that file and exits. The temporary stream closes at the
        // end of the statement, so the script is complete before it is made executable and
        // started.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "printf '%s\\n' \"$@\" > '" << m_dir.File("arguments") << "'\n"
                              << "for last; do :; done\n"
                              << "cp \"$last\" '" << m_dir.File("captured") << "'\n"
                              << "exit " << status << "\n";
        chmod(script.c_str(), 0755);
        // The fake composer always ends: waiting for its end keeps a loaded machine from taking
        // a slow refusal for a start, or reading the captured copy before it is written.
        SetMailComposerProgramForTest(script, std::chrono::seconds(20));
    }
    CString Path(const std::string& name) const { return CString::FromUtf8(m_dir.File(name)); }
    std::vector<std::string> Arguments() const { return Lines(ReadFile(m_dir.File("arguments"))); }

    RecordingMessageBoxPresenter m_boxes;
    TempDir m_dir;
    CKivDoc m_doc;
};
}  // namespace

TEST_F(MailTest, ADocumentWithAFileSendsACopyAndStaysAsItWas)
{
    ASSERT_TRUE(m_doc.DoSave(Path("편지.mlv")));
    // Changed after the save, so the text is in memory but not in the file; finding it in the
    // attachment shows that the copy was written from the live document.
    m_doc.m_storedText = u"unsaved change";
    m_doc.SetModifiedFlag(TRUE);
    m_doc.OnFileSendMail();

    const std::vector<std::string> arguments = Arguments();
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[0], "--utf8");
    EXPECT_EQ(arguments[1], "--attach");
    const std::filesystem::path copy = arguments[2];
    EXPECT_EQ(copy.filename(), "편지.mlv") << "the attachment keeps the document's name";
    // The copy needs a folder of its own, since it has the same file name as the document.
    EXPECT_NE(copy.parent_path(), std::filesystem::path(m_dir.Path()));
    EXPECT_TRUE(std::filesystem::exists(copy)) << "the mail program reads it when it sends";

    // The copy holds the document as it is now, in the document format.
    CKivDoc sent;
    ASSERT_TRUE(sent.OnOpenDocument(Path("captured")));
    EXPECT_EQ(sent.m_storedText, CString(u"unsaved change"));

    // Writing the copy must not look like a save: the path, the storage file and the modified flag
    // are as they were before sending.
    EXPECT_EQ(m_doc.GetPathName(), Path("편지.mlv"));
    EXPECT_EQ(m_doc.GetStorageFile(), Path("편지.mlv"));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.m_bRemember);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(MailTest, ACopyTheComposerRefusedIsRemoved)
{
    ASSERT_TRUE(m_doc.DoSave(Path("refused.mlv")));
    // A nonzero exit counts as a failure to start. The script still writes its arguments first,
    // which is how the test learns where the removed copy was.
    UseComposerExiting(3);
    m_doc.OnFileSendMail();
    const std::vector<std::string> arguments = Arguments();
    ASSERT_EQ(arguments.size(), 3u);
    const std::filesystem::path copy = arguments[2];
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(copy.parent_path())) << "its folder goes too";
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, CString(u"메일 프로그램을 시작할 수 없습니다."));
}

TEST_F(MailTest, ANeverSavedDocumentIsSavedUnderANameAndSentItself)
{
    std::vector<CString> proposals;
    // Stands for the save dialog: it notes the proposed name, answers with a path and the document
    // format, and returns TRUE for accepted.
    SetSaveFileChooser([&](const CString& proposal, CString& path, int& format) {
        proposals.push_back(proposal);
        path = Path("named.mlv");
        format = kivdoc_formats::kDocument;
        return TRUE;
    });
    m_doc.OnFileSendMail();
    // The proposal is the first line of the text without its line end.
    EXPECT_EQ(proposals, std::vector<CString>{CString(u"편지")});
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"--utf8", "--attach", m_dir.File("named.mlv")}));
    EXPECT_EQ(m_doc.GetPathName(), Path("named.mlv"));
    EXPECT_EQ(m_doc.GetStorageFile(), Path("named.mlv"));
    // Here the save is a real one, so the document takes the new name and is no longer modified.
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(MailTest, NothingIsSentOfAReadOnlyDocumentOrWhenNoNameIsGiven)
{
    m_doc.OnFileSendMail();  // no name given: the dialog is cancelled
    ASSERT_TRUE(m_doc.DoSave(Path("view.mlv")));
    // The document has a file by now, so the read-only flag alone is what stops the second
    // attempt.
    m_doc.m_flags |= kivdoc_flags::kReadOnly;
    m_doc.OnFileSendMail();
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("arguments")));
    // A restricted read-only document may be sent.
    m_doc.m_flags2 |= kivdoc_flags2::kRestricted;
    m_doc.OnFileSendMail();
    EXPECT_EQ(Arguments().size(), 3u);
}

// The attachment keeps the name source.hwp, but its content is the document format, which begins
// with the compound file signature checked below. The imported file and the document's recorded
// type are left alone.
TEST_F(MailTest, AnImportedDocumentIsSentInTheDocumentFormat)
{
    std::ofstream(m_dir.File("source.hwp")) << "foreign";
    m_doc.SetPathName(Path("source.hwp"));
    m_doc.m_docType = kivdoc_formats::kHwp;
    m_doc.OnFileSendMail();
    ASSERT_EQ(Arguments().size(), 3u);
    EXPECT_EQ(std::filesystem::path(Arguments()[2]).filename(), "source.hwp");
    EXPECT_EQ(ReadFile(m_dir.File("captured")).substr(0, 4), "\xD0\xCF\x11\xE0");
    EXPECT_EQ(ReadFile(m_dir.File("source.hwp")), "foreign");
    EXPECT_EQ(m_doc.m_docType, kivdoc_formats::kHwp);
}
