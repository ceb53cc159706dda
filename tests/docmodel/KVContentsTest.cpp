/*
 * Checks that a KVContents body can be stored as a compound file and loaded again, both by itself
 * and in exchange with CKivDoc. WriteBody and ReadBody wrap Serialize: they attach a root storage
 * to the body, run an archive over the "Contents" stream, then release the root and clear the
 * pointer. The tests build files in a directory of their own, sometimes alter a header or a stream
 * in between, and look at the loaded pages or the exception. A recording presenter takes the place
 * of message boxes, so the tests can also require that none was shown.
 */
#include "docmodel/KVContents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/ui/MessageBox.h"

namespace {

// Runs a script with the file path as its first argument and returns what it printed. If the
// process cannot be started the result is empty.
std::string RunPython(const std::string& script, const std::string& path)
{
    // The script stands between single quotes in the shell command, so it must contain none
    // itself. Error output is merged into the result, so a Python failure shows up in the failed
    // comparison.
    const std::string command = std::string(MELVAR_PYTHON) + " -c '" + script + "' '" + path + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class KVContentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        m_dir = std::filesystem::temp_directory_path() / ("kvcontents-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Host(const char* name) const { return (m_dir / name).string(); }
    CString Path(const char* name) const { return CString::FromUtf8(Host(name)); }

    // The importer's way: a temporary compound file with the body's "Contents".
    static void WriteBody(KVContents& body, const CString& path)
    {
        // Serialize needs the root as well as the archive, because the body also writes streams
        // beside "Contents", such as "Attribute". The root therefore has to be set before the
        // archive is used.
        body.m_root = CreateCompoundFile(path);
        ASSERT_NE(body.m_root, nullptr);
        COleStreamFile contents;
        ASSERT_TRUE(contents.CreateStream(body.m_root, docfile::kContents, docfile::kCreateStream));
        {
            CArchive ar(&contents, CArchive::store, 4096);
            body.Serialize(ar);
            ar.Close();
        }
        // The stream is closed before its storage is released, and the pointer is cleared so that
        // the body does not keep a released storage.
        contents.Close();
        body.m_root->Release();
        body.m_root = nullptr;
    }

    // The exporter's way: the native file opened read-only and loaded. Exceptions pass.
    static void ReadBody(KVContents& body, const CString& path)
    {
        body.m_root = OpenCompoundFile(path);
        ASSERT_NE(body.m_root, nullptr);
        COleStreamFile contents;
        if (!contents.OpenStream(body.m_root, docfile::kContents, docfile::kOpenStream)) {
            body.m_root->Release();
            body.m_root = nullptr;
            FAIL() << "no Contents";
        }
        try {
            CArchive ar(&contents, CArchive::load, 4096);
            body.Serialize(ar);
            ar.Close();
        } catch (...) {
            // A failed load must leave things as a successful one does: stream shut, root
            // released, pointer cleared. Abort is used instead of Close because it does not throw,
            // and the original exception is then passed on to the test.
            contents.Abort();
            body.m_root->Release();
            body.m_root = nullptr;
            throw;
        }
        contents.Close();
        body.m_root->Release();
        body.m_root = nullptr;
    }

    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(KVContentsTest, EmptyBodyWritesCountsZeroZeroOneWithoutSummaryAndOpensInTheDocument)
{
    RecordingMessageBoxPresenter boxes;
    {
        // The inner scope ends the body before the file is examined. In the script each record
        // takes 17 bytes, with its tag at offset 0 and its count at offset 12, so the counts are
        // read at 12, 29 and 46 of the last 51 bytes. The final count of 1 goes with the single
        // "WebPAGE0" stream.
        KVContents body;
        WriteBody(body, Path("empty.mlv"));
    }
    // The three page-count records are the last 3 x 17 bytes of "Contents".
    EXPECT_EQ(RunPython("import sys, olefile, struct\n"
                        "f = olefile.OleFileIO(sys.argv[1])\n"
                        "print(sorted(\"/\".join(e) for e in f.listdir()))\n"
                        "c = f.openstream(\"Contents\").read()\n"
                        "t = c[-51:]\n"
                        "print([(hex(struct.unpack_from(\"<I\", t, 17 * i)[0]), struct.unpack_from(\"<I\", t, 17 * i + 12)[0]) for i in range(3)])\n",
                        Host("empty.mlv")),
              "['Anchored Frame', 'Attribute', 'Contents', 'Image Stack', 'Master Anchored Frame', "
              "'WebPAGE0']\n"
              "[('0x12000000', 0), ('0x12000000', 0), ('0x12000000', 1)]\n");

    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("empty.mlv")));
    // No page stream was there: the body array holds only the blank page every array keeps.
    ASSERT_EQ(doc.m_bodyPages->GetSize(), 1);
    EXPECT_EQ(doc.m_bodyPages->GetAt(0)->GetFirstFrame(), nullptr);
    EXPECT_EQ(doc.m_webPages->GetSize(), 1);
    EXPECT_EQ(doc.m_webPages->GetAt(0)->m_paper->m_height, MillimetresToTwips(297000));
    // The file was written without summary information, yet the opened document has to hold a
    // summary object.
    EXPECT_NE(doc.m_summInfo, nullptr);
    doc.OnCloseDocument();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(KVContentsTest, SerializingWithoutARootStorageFailsBeforeWritingAnything)
{
    KVContents body;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(body.Serialize(ar), CUserException);
    // Flushing moves anything still held in the archive's buffer to the file. Without it a length
    // of 0 would not prove that nothing had been written.
    ar.Flush();
    EXPECT_EQ(file.GetLength(), 0u);
    ar.Abort();
}

TEST_F(KVContentsTest, NativeFileLoadsIntoTheBodyAndTheBodyWritesItBack)
{
    RecordingMessageBoxPresenter boxes;
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_storedText = u"가져온 글";
        doc.m_frameCounter = 41;
        // The page goes to index 1, behind the page a new document already has, and 77 marks it so
        // that it can be recognised after each load. Its column frames are created after it has
        // been inserted.
        auto* page = new KVPage(doc.m_bodyPages.get());
        page->m_storedValue1 = 77;
        doc.m_bodyPages->InsertPage(1, page);
        page->CreateColumnFrames();
        KVStyleAtt extra;
        extra.m_name = u"문서만의 모양";
        // This style exists only in the document. It is the probe for the later check that loading
        // a body does not bring the file's styles in.
        ASSERT_NE(doc.m_styles->AddStyle(extra), 0);
        ASSERT_TRUE(doc.DoSave(Path("native.mlv")));
        doc.OnCloseDocument();
    }

    KVContents body;
    // Counted before the load, so the comparison does not depend on how many styles a body is
    // built with.
    const int constructedStyles = body.m_styles->Count();
    ReadBody(body, Path("native.mlv"));
    EXPECT_EQ(body.m_formatVersion, 10);
    EXPECT_EQ(body.m_storedText, CString(u"가져온 글"));
    EXPECT_EQ(body.m_frameCounter, 41u);
    ASSERT_EQ(body.m_bodyPages->GetSize(), 2);
    EXPECT_EQ(body.m_bodyPages->GetAt(1)->m_storedValue1, 77);
    // Loaded pages must point to the array of this body, not to anything left over from the
    // document that wrote them.
    EXPECT_EQ(body.m_bodyPages->GetAt(1)->m_owner, body.m_bodyPages.get());
    EXPECT_EQ(body.m_masterPages->GetSize(), 1);
    // The styles stay those the body was built with.
    EXPECT_EQ(body.m_styles->Count(), constructedStyles);
    EXPECT_EQ(body.m_styles->FindByName(u"문서만의 모양"), nullptr);
    EXPECT_EQ(body.m_bodyFrames->m_pImportBody, &body);

    // The second half goes the other way: the loaded body is written out and opened as a document,
    // so whatever the body lost on the way would be missing here.
    WriteBody(body, Path("again.mlv"));
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("again.mlv")));
    ASSERT_EQ(back.m_bodyPages->GetSize(), 2);
    EXPECT_EQ(back.m_bodyPages->GetAt(1)->m_storedValue1, 77);
    EXPECT_NE(back.m_bodyPages->GetAt(1)->GetFirstFrame(), nullptr);
    EXPECT_EQ(back.m_storedText, CString(u"가져온 글"));
    back.OnCloseDocument();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(KVContentsTest, KeyedDocumentFailsToLoadThroughTheBody)
{
    RecordingMessageBoxPresenter boxes;
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // The flag and the digest are set directly, which makes DoSave write a keyed file without
        // a password prompt.
        doc.m_flags |= kivdoc_flags::kPassword;
        const BYTE digest[8] = {0x5A, 0x13, 0xC4, 0x77, 0x01, 0xEE, 0x90, 0x2B};
        std::copy(std::begin(digest), std::end(digest), doc.m_digest);
        ASSERT_TRUE(doc.DoSave(Path("keyed.mlv")));
        doc.OnCloseDocument();
    }
    // The fresh body is given no digest, so the load has to end in an exception. The test leaves
    // the type open.
    KVContents body;
    EXPECT_ANY_THROW(ReadBody(body, Path("keyed.mlv")));
}

TEST_F(KVContentsTest, HeadersOfOtherSystemsOrVersionsAreRefusedWithoutAMessage)
{
    struct Case {
        const char* version;
        bool accepted;
    } const cases[] = {{"9.00", true}, {"5.00", true}, {"7.00", false}, {"6.00", false}};
    // Each round writes the file anew, so a header replaced in one round cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A current file whose header is replaced by one of the given version.
        {
            KVContents body;
            WriteBody(body, Path("h.mlv"));
        }
        {
            IStorage* root = OpenOrCreateStorage(Path("h.mlv"));
            ASSERT_NE(root, nullptr);
            COleStreamFile contents;
            // 0x12 is STGM_READWRITE (0x02) with STGM_SHARE_EXCLUSIVE (0x10). The stream is
            // opened, not created, so the records after the header stay in place.
            ASSERT_TRUE(contents.OpenStream(root, docfile::kContents, 0x12));
            const auto header = docfile::BuildHeader(c.version, 0, 10, 10);
            // Writing starts at offset 0 and covers only the header. The accepted versions can
            // load only if the new header is as long as the old one.
            contents.Write(header.data(), static_cast<UINT>(header.size()));
            contents.Close();
            // Changes to a transacted storage are lost at Release unless they were committed, so
            // the commit comes first.
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
            root->Release();
        }
        RecordingMessageBoxPresenter boxes;
        KVContents body;
        if (c.accepted) {
            EXPECT_NO_THROW(ReadBody(body, Path("h.mlv")));
            EXPECT_EQ(body.m_webPages->GetSize(), 1);
        } else {
            // A refusal is a CUserException and nothing else: the check after this branch requires
            // that no message box was shown.
            EXPECT_THROW(ReadBody(body, Path("h.mlv")), CUserException);
        }
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(KVContentsTest, DamagedAttributeIsPassedOverButMissingOrDamagedFrameListsFailTheLoad)
{
    // kJunk keeps the stream but replaces its content with bytes that are no valid data, and
    // kRemoved deletes it from the storage. The "Attribute" stream shows why the two are kept
    // apart: junk in it is tolerated, its absence is not.
    enum Damage { kJunk, kRemoved };
    struct Case {
        const char16_t* stream;
        Damage damage;
        bool loads;
    } const cases[] = {
        {docfile::kAttribute, kJunk, true},
        {docfile::kAttribute, kRemoved, false},
        {docfile::kAnchoredFrame, kJunk, false},
        {docfile::kAnchoredFrame, kRemoved, false},
        {docfile::kMasterAnchoredFrame, kRemoved, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.stream).ToUtf8() + (c.damage == kJunk ? " junk" : " removed"));
        RecordingMessageBoxPresenter boxes;
        {
            // What an importer leaves: two body pages with their column frames.
            KVContents body;
            for (int i = 0; i < 2; ++i) {
                auto* page = new KVPage(body.m_bodyPages.get());
                // The pages carry 10 and 11, so the value 11 at index 1 after loading proves that
                // both the content and the order survived.
                page->m_storedValue1 = 10 + i;
                body.m_bodyPages->InsertPage(i, page);
                page->CreateColumnFrames();
            }
            WriteBody(body, Path("d.mlv"));
        }
        {
            IStorage* root = OpenOrCreateStorage(Path("d.mlv"));
            ASSERT_NE(root, nullptr);
            if (c.damage == kRemoved) {
                ASSERT_EQ(root->DestroyElement(c.stream), S_OK);
            } else {
                COleStreamFile stream;
                // Creating a stream under an existing name replaces it, so the 300 junk bytes are
                // its whole content.
                ASSERT_TRUE(stream.CreateStream(root, c.stream));
                const std::string junk(300, '\xA7');
                stream.Write(junk.data(), static_cast<UINT>(junk.size()));
                stream.Close();
            }
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
            root->Release();
        }
        KVContents body;
        if (c.loads) {
            // ASSERT is used here because the page checks below would make no sense on a body
            // whose load was broken off.
            ASSERT_NO_THROW(ReadBody(body, Path("d.mlv")));
            ASSERT_EQ(body.m_bodyPages->GetSize(), 2);
            EXPECT_EQ(body.m_bodyPages->GetAt(1)->m_storedValue1, 11);
        } else {
            EXPECT_ANY_THROW(ReadBody(body, Path("d.mlv")));
        }
    }
}
