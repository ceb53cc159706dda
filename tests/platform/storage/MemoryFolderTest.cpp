// The memory folder: compound files created, committed, opened and removed under it behave as
// files do, hold the bytes a file would, and never reach the disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/CompoundFile.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageFile.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace storagetest;

namespace {

constexpr DWORD kCreateTransacted = 0x11012;  // transacted, create, share-exclusive, read-write
constexpr DWORD kCreateNew = 0x1012;           // direct, create, share-exclusive, read-write
constexpr DWORD kCreateFailIfThere = 0x0012;   // direct, share-exclusive, read-write
constexpr DWORD kOpenReadWrite = 0x10012;      // transacted, share-exclusive, read-write
constexpr DWORD kOpenRead = 0x10020;           // transacted, share-deny-write, read

// A memory folder named after a real scratch folder, so that a file wrongly written to the disk
// would be found there.
class MemoryFolder {
public:
    MemoryFolder() : m_folder(m_dir.File("memory")) { SetStorageMemoryFolder(m_folder); }
    ~MemoryFolder() { SetStorageMemoryFolder(""); }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    bool DiskHoldsAnything() const
    {
        return std::filesystem::exists(m_folder) || !std::filesystem::is_empty(m_dir.Path());
    }

private:
    TempDir m_dir;
    std::string m_folder;
};

IStorage* Open(const std::string& path, DWORD mode, HRESULT expected = S_OK)
{
    IStorage* root = nullptr;
    EXPECT_EQ(StgOpenStorage(U(path).c_str(), nullptr, mode, nullptr, 0, &root), expected) << path;
    return root;
}

TEST(StorageMemoryFolder, ACommittedFileOpensAgainWithItsStreamsAndNothingReachesTheDisk)
{
    MemoryFolder memory;
    const std::string path = memory.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(3000, 1)), S_OK);
    ASSERT_EQ(WriteStream(root, u"PAGE0", Pattern(9000, 2)), S_OK);
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root->Release();

    EXPECT_EQ(StgIsStorageFile(U(path).c_str()), S_OK);
    root = Open(path, kOpenRead);
    ASSERT_TRUE(root);
    Bytes contents, page;
    EXPECT_EQ(ReadStream(root, u"Contents", contents), S_OK);
    EXPECT_EQ(ReadStream(root, u"PAGE0", page), S_OK);
    EXPECT_EQ(contents, Pattern(3000, 1));
    EXPECT_EQ(page, Pattern(9000, 2));
    root->Release();
    EXPECT_FALSE(memory.DiskHoldsAnything());
}

TEST(StorageMemoryFolder, TheFileHoldsTheBytesTheWriterGivesForItsTree)
{
    MemoryFolder memory;
    const std::string path = memory.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(5000, 3)), S_OK);
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root->Release();

    Bytes kept;
    ASSERT_EQ(ReadWholeFile(path, kept, nullptr), S_OK);
    StgNodePtr tree;
    ASSERT_EQ(ParseCompoundFile(kept.data(), kept.size(), tree), S_OK);
    MemorySink again;
    ASSERT_TRUE(WriteCompoundFile(*tree, again));
    EXPECT_EQ(again.Bytes(), kept);
}

// An open storage reads the bytes the file held when it was opened, whatever becomes of the
// file while it is open.
TEST(StorageMemoryFolder, AnOpenFileKeepsItsStreamsWhenTheFileIsDroppedOrWrittenAgain)
{
    MemoryFolder memory;
    const std::string path = memory.File("doc.mlv");
    for (bool dropped : {true, false}) {
        IStorage* root = nullptr;
        ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
        ASSERT_EQ(WriteStream(root, u"Contents", Pattern(700, 7)), S_OK);
        ASSERT_EQ(WriteStream(root, u"PAGE0", Pattern(6000, 8)), S_OK);
        ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
        root->Release();

        IStorage* open = Open(path, kOpenRead);
        ASSERT_TRUE(open);
        if (dropped) {
            DropStorageMemoryFiles();
        } else {
            // Another writer's new version, written beside the open reader's share.
            StgNodePtr tree = StgNode::NewStorage(u"Root Entry");
            auto page = StgNode::NewStream(u"PAGE0");
            page->MutableBytes() = Pattern(6000, 9);
            tree->children[StgNameKey(u"PAGE0")] = std::move(page);
            ASSERT_EQ(WriteCompoundFileAtomically(path, *tree, nullptr), S_OK);
        }
        Bytes contents, page;
        EXPECT_EQ(ReadStream(open, u"Contents", contents), S_OK) << dropped;
        EXPECT_EQ(ReadStream(open, u"PAGE0", page), S_OK) << dropped;
        EXPECT_EQ(contents, Pattern(700, 7)) << dropped;
        EXPECT_EQ(page, Pattern(6000, 8)) << dropped;
        open->Release();
        RemoveStorageFile(path);
    }
    EXPECT_FALSE(memory.DiskHoldsAnything());
}

TEST(StorageMemoryFolder, FilesKeepTheRulesOfFiles)
{
    MemoryFolder memory;
    const std::string path = memory.File("doc.mlv");
    IStorage* missing = Open(path, kOpenRead, STG_E_FILENOTFOUND);
    EXPECT_FALSE(missing);
    EXPECT_EQ(StgIsStorageFile(U(path).c_str()), STG_E_FILENOTFOUND);

    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
    // A created file is there at once, and its exclusive share holds.
    IStorage* second = nullptr;
    EXPECT_EQ(StgCreateDocfile(U(path).c_str(), kCreateFailIfThere, 0, &second), STG_E_FILEALREADYEXISTS);
    EXPECT_FALSE(Open(path, kOpenRead, STG_E_SHAREVIOLATION));
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(100, 4)), S_OK);
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root->Release();

    // A commit replaces the file whole; one left uncommitted changes nothing.
    root = Open(path, kOpenReadWrite);
    ASSERT_TRUE(root);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(200, 5)), S_OK);
    root->Release();
    root = Open(path, kOpenRead);
    ASSERT_TRUE(root);
    Bytes contents;
    EXPECT_EQ(ReadStream(root, u"Contents", contents), S_OK);
    EXPECT_EQ(contents, Pattern(100, 4));
    root->Release();

    // A direct file reaches its place when it is let go.
    const std::string direct = memory.File("direct.mlv");
    ASSERT_EQ(StgCreateDocfile(U(direct).c_str(), kCreateNew, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"PAGE0", Pattern(300, 6)), S_OK);
    root->Release();
    root = Open(direct, kOpenRead);
    ASSERT_TRUE(root);
    EXPECT_EQ(ReadStream(root, u"PAGE0", contents), S_OK);
    EXPECT_EQ(contents, Pattern(300, 6));
    root->Release();

    EXPECT_TRUE(RemoveStorageFile(direct));
    EXPECT_FALSE(RemoveStorageFile(direct));
    EXPECT_FALSE(Open(direct, kOpenRead, STG_E_FILENOTFOUND));
    EXPECT_FALSE(memory.DiskHoldsAnything());
}

TEST(StorageMemoryFolder, DroppingTheFilesOrEndingTheFolderForgetsThem)
{
    TempDir dir;
    const std::string folder = dir.File("memory");
    const std::string path = folder + "/doc.mlv";
    for (bool ending : {false, true}) {
        SetStorageMemoryFolder(folder);
        IStorage* root = nullptr;
        ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
        ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
        root->Release();
        if (ending)
            SetStorageMemoryFolder("");
        else
            DropStorageMemoryFiles();
        // Without the folder the path is the disk's again, where nothing was written.
        EXPECT_FALSE(Open(path, kOpenRead, STG_E_FILENOTFOUND)) << ending;
    }
    EXPECT_FALSE(IsInStorageMemoryFolder(path));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
