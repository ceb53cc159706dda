/*
 * Follows attached files as a document moves from one storage file to another, by saving under a
 * new name, by saving a copy, or by being rehomed to temporary storage. The fixture attaches a
 * file and saves it to first.mlv, so each test begins with a document that holds a file on disk.
 * AttachedBytes then reads the attachment streams straight from the saved files, without going
 * through a document, and some tests also reopen a copy to see that the list itself came back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAttach.h"
#include "docmodel/KVCompressedStream.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

namespace {
// The decompressed bytes of the attachment stream of a document file, or "<none>". The file is
// read through a copy, since the document holding it keeps it to itself.
std::string AttachedBytes(const std::string& file, const char16_t* stream)
{
    const std::string peek = file + ".peek";
    std::filesystem::copy_file(file, peek, std::filesystem::copy_options::overwrite_existing);
    ComRef<IStorage> root;
    const HRESULT opened = StgOpenStorage(CString::FromUtf8(peek), nullptr,
                                          STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                                          nullptr, 0, root.Out());
    // Removed before the result is looked at, so that no copy is left behind when opening fails.
    std::filesystem::remove(peek);
    // The marker texts differ, so a failed comparison tells a file that could not be opened from
    // an attachment that is not in it.
    if (FAILED(opened))
        return "<no file>";
    ComRef<IStorage> attach;
    if (FAILED(root->OpenStorage(u"AttachFiles", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, attach.Out())))
        return "<none>";
    KVCompressedStream compressed;
    if (!compressed.OpenStream(attach.Get(), stream, CFile::modeRead | CFile::shareExclusive))
        return "<none>";
    compressed.OpenForRead(1, nullptr, 0);
    std::string out;
    char block[256];
    // Read gives 0 at the end of the stream, which ends the loop; the last block may be shorter
    // than 256 bytes, hence the append by count.
    while (UINT got = compressed.Read(block, sizeof block))
        out.append(block, got);
    compressed.Close();
    return out;
}

class RehomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.OnNewDocument());
        std::ofstream(m_dir.File("photo.jpg"), std::ios::binary) << "attached bytes";
        m_doc.m_attachments->AttachFile(Path("photo.jpg"));
        ASSERT_TRUE(m_doc.DoSave(Path("first.mlv")));
        // Confirms the starting state, so a later failure points at the move and not at the first
        // save.
        ASSERT_EQ(AttachedBytes(m_dir.File("first.mlv"), u"File1"), "attached bytes");
    }
    CString Path(const std::string& name) const { return CString::FromUtf8(m_dir.File(name)); }
    // Opens a copy of a file the document holds.
    bool OpenCopy(CKivDoc& doc, const std::string& name)
    {
        // copy_file throws when the target exists, so a test can open a given name only once.
        std::filesystem::copy_file(m_dir.File(name), m_dir.File("reopened-" + name));
        return doc.OnOpenDocument(Path("reopened-" + name));
    }

    // Members are destroyed in reverse order: the document goes first, then the directory holding
    // its files, and the recorder last.
    RecordingMessageBoxPresenter m_boxes;
    TempDir m_dir;
    CKivDoc m_doc;
};
}  // namespace

TEST_F(RehomeTest, SaveAsToANewFileCarriesTheAttachmentsAlong)
{
    std::ofstream(m_dir.File("note.txt"), std::ios::binary) << "added later";
    m_doc.m_attachments->AttachFile(Path("note.txt"));
    // photo.jpg is already stored in first.mlv while note.txt has not been saved yet, so the new
    // file has to gather both.
    ASSERT_TRUE(m_doc.DoSave(Path("second.mlv")));
    EXPECT_EQ(AttachedBytes(m_dir.File("second.mlv"), u"File1"), "attached bytes");
    EXPECT_EQ(AttachedBytes(m_dir.File("second.mlv"), u"File2"), "added later");
    // A copy to a third file carries them too.
    ASSERT_TRUE(m_doc.DoSave(Path("copy.mlv"), FALSE));
    EXPECT_EQ(AttachedBytes(m_dir.File("copy.mlv"), u"File1"), "attached bytes");
    EXPECT_EQ(AttachedBytes(m_dir.File("copy.mlv"), u"File2"), "added later");

    CKivDoc back;
    ASSERT_TRUE(OpenCopy(back, "second.mlv"));
    ASSERT_EQ(back.m_attachments->GetSize(), 2);
    EXPECT_EQ(back.m_attachments->GetAt(1)->m_streamName, CString(u"File2"));
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(RehomeTest, AListWhoseFilesWereNeverStoredSavesToANewFile)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_attachments->AttachFile(Path("missing.bin"));  // reported and not listed
    ASSERT_TRUE(doc.DoSave(Path("a.mlv")));
    std::ofstream(m_dir.File("late.bin"), std::ios::binary) << "late";
    doc.m_attachments->AttachFile(Path("late.bin"));
    ASSERT_TRUE(doc.DoSave(Path("b.mlv")));
    // The missing file was never listed and used up no number, so late.bin becomes File1.
    EXPECT_EQ(AttachedBytes(m_dir.File("b.mlv"), u"File1"), "late");
}

TEST_F(RehomeTest, RehomingLeavesTheFileAndKeepsEverythingForTheNextSave)
{
    m_doc.m_storedText = u"kept text";
    m_doc.RehomeToTempStorage(nullptr);
    EXPECT_TRUE(m_doc.GetPathName().IsEmpty());
    // The path is gone but the title keeps the old file name.
    EXPECT_EQ(m_doc.GetTitle(), CString(u"first.mlv"));
    EXPECT_TRUE(m_doc.GetStorageFile().IsEmpty());
    ASSERT_NE(m_doc.GetRootStorage(), nullptr);

    // The old file is no longer held: it can go, and the document still has all it had.
    ASSERT_TRUE(std::filesystem::remove(m_dir.File("first.mlv")));
    // With first.mlv deleted, the attachment can no longer be read from there; it has to come from
    // what the document took along when it was rehomed.
    ASSERT_TRUE(m_doc.DoSave(Path("rehomed.mlv")));
    EXPECT_EQ(AttachedBytes(m_dir.File("rehomed.mlv"), u"File1"), "attached bytes");
    CKivDoc back;
    ASSERT_TRUE(OpenCopy(back, "rehomed.mlv"));
    EXPECT_EQ(back.m_storedText, CString(u"kept text"));
    EXPECT_EQ(back.m_attachments->GetSize(), 1);

    // With a path, the title is that path's.
    m_doc.RehomeToTempStorage(Path("renamed.mlv"));
    EXPECT_EQ(m_doc.GetTitle(), CString(u"renamed.mlv"));
    // The path passed in supplies the title only; the document's own path name stays empty.
    EXPECT_TRUE(m_doc.GetPathName().IsEmpty());
    EXPECT_TRUE(m_boxes.boxes.empty());
}
