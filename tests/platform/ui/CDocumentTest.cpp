/*
 * Exercises saving, opening and prompting in CDocument through a one-string subclass, against real
 * files in a temporary folder. The subclass can throw in the middle of a store, so a test can
 * check the file, the modified flag and the path name after a failure. Message boxes go to a
 * RecordingMessageBoxPresenter, which has to exist before the call that may show one; tests then
 * read its boxes or queue an answer in it. The last test needs no folder and checks only how a
 * message text is filled in.
 */
#include "platform/ui/CDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/MessageBox.h"

namespace {

// A document of one text; Serialize can be made to fail in the middle of a store.
class TextDocument : public CDocument {
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_text;
            // Both throws come after the text has gone into the archive, so the store breaks off
            // with data already written. The failed-save test expects 1 to end silently and 2 to
            // show one message.
            if (m_throwWhileStoring == 1)
                AfxThrowUserException();
            if (m_throwWhileStoring == 2)
                AfxThrowFileException(CFileException::diskFull);
        } else {
            ar >> m_text;
        }
    }
    void DeleteContents() override
    {
        m_text = CString();
        ++m_deletes;
    }
    CString m_text;
    int m_throwWhileStoring = 0;
    int m_deletes = 0;
};

class CDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests of one process share the path, so TearDown has to remove it for the next one to
        // start empty.
        m_dir = std::filesystem::temp_directory_path() / ("cdoc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // Document calls take handset paths, while Bytes and Write use the host path directly; both
    // reach the same file.
    CString Path(const char* name) const { return HandsetPathFromHost((m_dir / name).string()); }
    // A file that cannot be opened reads as an empty string, which the case of the missing file in
    // SaveModifiedFollowsTheAnswer relies on.
    std::string Bytes(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const char* name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the caller goes on. Opening it truncates, so an earlier file of that name is replaced.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(CDocumentTest, SaveAndOpenBindTheDocumentToItsFile)
{
    TextDocument doc;
    doc.m_text = u"본문";
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.DoSave(Path("a.doc")));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), CString(u"a.doc"));
    EXPECT_EQ(doc.GetPathName(), Path("a.doc"));

    // A copy leaves the binding alone.
    ASSERT_TRUE(doc.DoSave(Path("copy.doc"), FALSE));
    EXPECT_EQ(doc.GetPathName(), Path("a.doc"));

    // A second document, so the text can only have come from the file.
    TextDocument other;
    ASSERT_TRUE(other.OnOpenDocument(Path("copy.doc")));
    EXPECT_EQ(other.m_text, CString(u"본문"));
    EXPECT_FALSE(other.IsModified());
}

TEST_F(CDocumentTest, LoadFailuresShowTheirMessageAndEmptyTheDocument)
{
    Write("short.doc", std::string("\x05\x00", 2));  // a string that ends early
    struct Case {
        const char* name;
        const char16_t* message;
        bool emptied;  // only once reading has begun
    };
    for (auto [name, message, emptied] : {Case{"missing.doc", u"문서를 열지 못했습니다.", false},
                                          Case{"short.doc", u"예기치 않은 파일 형식입니다.", true}}) {
        // Made anew for each case, so the count of one box belongs to this open alone.
        RecordingMessageBoxPresenter boxes;
        TextDocument doc;
        doc.m_text = u"old";
        EXPECT_FALSE(doc.OnOpenDocument(Path(name))) << name;
        ASSERT_EQ(boxes.boxes.size(), 1u) << name;
        EXPECT_EQ(boxes.boxes[0].text, CString(message));
        EXPECT_EQ(doc.m_text.IsEmpty(), emptied);
    }
}

TEST_F(CDocumentTest, FailedSaveLeavesTheFileAsItWas)
{
    struct Case {
        int failure;
        size_t messages;
    };
    for (auto [failure, messages] : {Case{1, 0u}, Case{2, 1u}}) {
        Write("keep.doc", "original");
        RecordingMessageBoxPresenter boxes;
        TextDocument doc;
        doc.m_text = u"new";
        doc.SetModifiedFlag();
        doc.m_throwWhileStoring = failure;
        EXPECT_FALSE(doc.DoSave(Path("keep.doc")));
        // Serialize had already stored "new" when it threw; the old bytes must survive a store
        // that broke off halfway.
        EXPECT_EQ(Bytes("keep.doc"), "original");
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(doc.GetPathName().IsEmpty());
        ASSERT_EQ(boxes.boxes.size(), messages);
        if (messages) {
            EXPECT_EQ(boxes.boxes[0].text, CString(u"문서를 저장하지 못했습니다."));
        }
        // One entry means keep.doc alone: a failed save may leave no partial or temporary file
        // beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
    }
    // A folder that does not exist.
    RecordingMessageBoxPresenter boxes;
    TextDocument doc;
    EXPECT_FALSE(doc.DoSave(Path("no/such/folder.doc")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(CDocumentTest, SaveModifiedFollowsTheAnswer)
{
    struct Case {
        int answer;
        BOOL result;
        bool saved;
    };
    for (auto [answer, result, saved] :
         {Case{IDYES, TRUE, true}, Case{IDNO, TRUE, false}, Case{IDCANCEL, FALSE, false}}) {
        // Written again each round because the IDYES round, which comes first, replaces the
        // content.
        Write("ask.doc", "old");
        TextDocument doc;
        doc.SetPathName(Path("ask.doc"));
        doc.SetModifiedFlag();
        RecordingMessageBoxPresenter boxes;
        boxes.Answer(answer);
        // The result says whether the caller may go on: yes and no both give TRUE, only cancel
        // gives FALSE. Whether anything was stored shows in the file's bytes.
        EXPECT_EQ(doc.SaveModified(), result);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, CString(u"ask.doc의 변경 사항을 저장하시겠습니까?"));
        EXPECT_EQ(boxes.boxes[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(Bytes("ask.doc") != "old", saved);
    }
    // A file that is gone, or read-only, is not saved in place: the save asks for a name, and
    // this layer has no dialog to ask with.
    for (bool readOnly : {false, true}) {
        // Clears what the loop above left; removing a file that is already gone is no error here.
        std::filesystem::remove(m_dir / "ask.doc");
        if (readOnly) {
            Write("ask.doc", "old");
            // Replaces all permission bits, leaving the owner no right to write.
            std::filesystem::permissions(m_dir / "ask.doc", std::filesystem::perms::owner_read);
        }
        TextDocument doc;
        doc.SetPathName(Path("ask.doc"));
        doc.SetModifiedFlag();
        EXPECT_FALSE(doc.DoFileSave()) << readOnly;
        EXPECT_EQ(Bytes("ask.doc"), readOnly ? "old" : "");
    }
    // An unmodified document has nothing to ask about, so the answer is TRUE without a box.
    TextDocument clean;
    RecordingMessageBoxPresenter boxes;
    EXPECT_TRUE(clean.SaveModified());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(AfxFormatString1, ReplacesEveryPlaceholder)
{
    EXPECT_EQ(AfxFormatString1(61731, u"a.mlv"), CString(u"a.mlv을(를) 읽을 수 없습니다. 다른 사용자가 열었습니다."));
}
