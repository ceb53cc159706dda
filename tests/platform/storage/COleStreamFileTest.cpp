// COleStreamFile: an archive over a compound-file stream, and stream failures as file exceptions.
#include <gtest/gtest.h>

#include "platform/base/CArchive.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/Storage.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace storagetest;

namespace {

// Drives COleStreamFile as the file beneath a CArchive: values and a large block are stored in a
// stream, committed, and loaded again from the reopened compound file. A second test checks that
// storage errors arrive as CFileException, either filled in through a pointer or thrown, with the
// storage code kept in m_lOsError.
TEST(COleStreamFile, ArchiveRoundTripThroughACommittedFile)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), 0x11012, 0, &root), S_OK);
    {
        COleStreamFile file;
        ASSERT_TRUE(file.CreateStream(root, u"Contents", 0x1012));
        // With bNoFlushOnDelete the destructor writes nothing, so Close must be called to flush
        // the buffer.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        ar << static_cast<DWORD>(0x12345678) << static_cast<WORD>(7);
        // Larger than the 4096-byte archive buffer, so the block cannot pass through it in one
        // piece.
        Bytes big = Pattern(10000, 1);
        ar.Write(big.data(), static_cast<UINT>(big.size()));
        ar.Close();
        // 4 bytes of DWORD, 2 of WORD and 10000 of data.
        EXPECT_EQ(file.GetLength(), 10006u);
        file.Close();
        EXPECT_EQ(file.GetStream(), nullptr);
    }
    // Commit comes before Release because a transacted storage drops uncommitted changes.
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root->Release();

    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x10020, nullptr, 0, &root), S_OK);
    COleStreamFile file;
    ASSERT_TRUE(file.OpenStream(root, u"CONTENTS", 0x10));
    // The path is the name as given to OpenStream, not the stored "Contents".
    EXPECT_EQ(file.GetFilePath(), CString(u"CONTENTS"));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    DWORD d = 0;
    WORD w = 0;
    ar >> d >> w;
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(w, 7u);
    Bytes big(10000);
    EXPECT_EQ(ar.Read(big.data(), 10000), 10000u);
    EXPECT_EQ(big, Pattern(10000, 1));
    ar.Close();
    EXPECT_EQ(file.Seek(-6, CFile::end), 10000u);
    file.Close();
    root->Release();
}

TEST(COleStreamFile, FailuresAsFileExceptions)
{
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, 0x4011012, 0, &root), S_OK);
    COleStreamFile file;
    CFileException error;
    EXPECT_FALSE(file.OpenStream(root, u"Missing", 0x10, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, STG_E_FILENOTFOUND);

    ASSERT_TRUE(file.CreateStream(root, u"Data"));
    file.Write("abc", 3);
    // The position is 3 after the write, so this would land at -7.
    EXPECT_THROW(file.Seek(-10, CFile::current), CFileException);
    IStream* raw = file.Detach();
    ASSERT_NE(raw, nullptr);
    // The reader takes over the detached pointer, so the stream object outlives the storage
    // released below.
    COleStreamFile reader(raw);
    EXPECT_EQ(reader.GetLength(), 3u);
    root->Release(); // the stream is reverted with its storage
    try {
        char c;
        reader.Read(&c, 1);
        FAIL() << "read of a reverted stream succeeded";
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_lOsError, STG_E_REVERTED);
    }
    reader.Abort();
}

} // namespace
