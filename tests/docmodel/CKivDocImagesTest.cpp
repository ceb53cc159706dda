/*
 * Checks that pictures stored in a document's file are read only on demand, and from the right
 * file after each kind of save. The fixture saves a document with two pictures and keeps it open
 * as the reference; tests open copies of its file and compare what they load with the reference's
 * cached pictures. Purging the cache before a load forces a fresh read from storage. The last test
 * covers how picture size decides whether the undo history outlives a save.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "imaging/KVImgStack.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

namespace {
// Fills the rows with a repeating byte ramp: seed 1 gives 1, 4, 7 and so on, wrapping past 255.
// Different seeds keep pictures apart. The stride includes row padding, so a 5 by 9 picture has 16
// * 9 = 144 bytes, all of them set.
PackedDib Picture(LONG width, LONG height, BYTE seed)
{
    PackedDib dib = CreateDirectDib(width, height, 24);
    BYTE* rows = DibRows(dib);
    const size_t size = DibStride(width, 24) * static_cast<size_t>(height);
    for (size_t i = 0; i < size; ++i)
        rows[i] = static_cast<BYTE>(seed + i * 3);
    return dib;
}

// Compares header and pixels as one block. The sizes are compared first so that memcmp stays
// within both blocks, and a null picture equals nothing, not even another null.
bool SamePicture(PackedDib a, PackedDib b)
{
    return a && b && LocalSize(a) == LocalSize(b) && std::memcmp(a, b, LocalSize(a)) == 0;
}

class DocumentImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_first = m_doc.m_imageStack->AddDIB(Picture(8, 6, 1), TRUE);
        m_second = m_doc.m_imageStack->AddDIB(Picture(5, 9, 2), TRUE);
        ASSERT_TRUE(m_doc.DoSave(Path("pictures.mlv")));
    }
    CString Path(const std::string& name) const { return CString::FromUtf8(m_dir.File(name)); }
    // Opens a copy of a file that a document holds.
    bool OpenCopy(CKivDoc& doc, const std::string& name)
    {
        std::filesystem::copy_file(m_dir.File(name), m_dir.File("opened-" + name),
                                   std::filesystem::copy_options::overwrite_existing);
        return doc.OnOpenDocument(Path("opened-" + name));
    }
    // The id must be in the reference document's stack, since the item found is used without a
    // check.
    PackedDib Original(LONG id) const { return m_doc.m_imageStack->FindItem(id)->CachedDIB(); }

    RecordingMessageBoxPresenter m_boxes;
    TempDir m_dir;
    // Declared after m_dir and so destroyed before it: the document lets go of its file before the
    // folder object goes.
    CKivDoc m_doc;
    LONG m_first = 0;
    LONG m_second = 0;
};
}  // namespace

TEST_F(DocumentImagesTest, StoredPicturesAreReadWhenFirstNeeded)
{
    CKivDoc back;
    ASSERT_TRUE(OpenCopy(back, "pictures.mlv"));
    ASSERT_EQ(back.m_imageStack->GetSize(), 2);
    EXPECT_TRUE(back.m_imageStack->FindItem(m_second)->IsUnread());
    ASSERT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), m_second), 1);
    EXPECT_TRUE(SamePicture(back.m_imageStack->FindItem(m_second)->CachedDIB(), Original(m_second)));
    // An id that is not in the stack, a stream that does not exist and a null stack are each
    // reported by the return value alone, with no message box.
    EXPECT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), 77), 0);
    EXPECT_FALSE(back.LoadStoredImage(u"No Such Stream", back.m_imageStack.get(), m_second));
    EXPECT_FALSE(back.LoadStoredImage(docfile::kImageStack, nullptr, m_second));
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(DocumentImagesTest, SavingToAnotherFileKeepsPicturesNotReadYet)
{
    CKivDoc back;
    ASSERT_TRUE(OpenCopy(back, "pictures.mlv"));
    // Neither picture has been loaded at this point, so the save has to carry both over from the
    // file that was opened.
    ASSERT_TRUE(back.DoSave(Path("moved.mlv")));
    // The new file is the document's now, and its pictures are read from there, also after a
    // picture before them went away and the cache was emptied.
    back.m_imageStack->ReleaseItem(m_first, TRUE, FALSE);
    back.m_imageStack->PurgeCachedImages();
    ASSERT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), m_second), 1);
    EXPECT_TRUE(SamePicture(back.m_imageStack->FindItem(m_second)->CachedDIB(), Original(m_second)));

    CKivDoc moved;
    ASSERT_TRUE(OpenCopy(moved, "moved.mlv"));
    // Both pictures are still in moved.mlv, because the release above came after the save and
    // changed only the stack in memory.
    ASSERT_EQ(moved.m_imageStack->GetSize(), 2);
    ASSERT_EQ(moved.LoadImageFromStorage(docfile::kImageStack, moved.m_imageStack.get(), m_first), 1);
    EXPECT_TRUE(SamePicture(moved.m_imageStack->FindItem(m_first)->CachedDIB(), Original(m_first)));
}

TEST_F(DocumentImagesTest, ACopyLeavesThePicturesReadFromTheDocumentsOwnFile)
{
    CKivDoc back;
    ASSERT_TRUE(OpenCopy(back, "pictures.mlv"));
    back.m_imageStack->ReleaseItem(m_first, TRUE, FALSE);
    // FALSE writes a copy without making it the document's file. copy.mlv is written after the
    // first picture was released, while the opened file still has both, so the load below must go
    // by the opened file.
    ASSERT_TRUE(back.DoSave(Path("copy.mlv"), FALSE));
    back.m_imageStack->PurgeCachedImages();
    ASSERT_EQ(back.LoadImageFromStorage(docfile::kImageStack, back.m_imageStack.get(), m_second), 1);
    EXPECT_TRUE(SamePicture(back.m_imageStack->FindItem(m_second)->CachedDIB(), Original(m_second)));
}

namespace {
// An undo record without content; the test only asks whether it is still there after a save.
struct EditRecord : CObject {};
}  // namespace

TEST_F(DocumentImagesTest, LargePicturesKeepTheUndoHistoryOnSave)
{
    // The small case has to run first, because the large picture stays in the document. Two tiny
    // pictures let the save drop the history; with 6000 bytes a row * 1700 rows added, the history
    // is kept.
    for (bool large : {false, true}) {
        if (large)
            m_doc.m_imageStack->AddDIB(Picture(2000, 1700, 3), TRUE);  // about 10.2 MB
        ASSERT_EQ(m_doc.GetUndoManager()->Push(1, new EditRecord), 1);
        ASSERT_TRUE(m_doc.DoSave(Path("pictures.mlv")));
        EXPECT_EQ(m_doc.GetUndoManager()->CanUndo(), large);
    }
}
