// Transactions: changes reach the file only on Commit, a commit replaces the file whole, and a
// save interrupted before the rename leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/Storage.h"
#include "platform/storage/StorageFile.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace storagetest;

namespace {

constexpr DWORD kCreateTransacted = 0x11012; // transacted, create, share-exclusive, read-write
constexpr DWORD kOpenReadWrite = 0x10012;    // transacted, share-exclusive, read-write
constexpr DWORD kOpenRead = 0x10020;         // transacted, share-deny-write, read

// A file that can't be opened reads as empty rather than failing the test.
Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Opens the file with kOpenRead, so the caller must first release a root that holds it
// exclusively. A failed open is recorded as a test failure and gives an empty list.
std::vector<std::string> Listing(const std::string& path)
{
    IStorage* root = nullptr;
    EXPECT_EQ(StgOpenStorage(U(path).c_str(), nullptr, kOpenRead, nullptr, 0, &root), S_OK);
    if (!root)
        return {};
    auto lines = ListFile(root);
    root->Release();
    return lines;
}

// Runs two rounds on one file: the first commit creates its contents, the second shrinks one
// stream, removes one and adds one, and the final reads check each of these changes.
TEST(StorageTransactions, CommitReopenModifyCommit)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(3000, 1)), S_OK);
    ASSERT_EQ(WriteStream(root, u"PAGE0", Pattern(9000, 2)), S_OK);
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root->Release();
    std::vector<std::string> first = Listing(path);
    // The root line and one line for each of the two streams.
    ASSERT_EQ(first.size(), 3u);
    Bytes firstBytes = FileBytes(path);

    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, kOpenReadWrite, nullptr, 0, &root), S_OK);
    // Going from 9000 to 100 bytes takes the stream below the 4096-byte limit of the compound file
    // format, so its data moves from ordinary sectors to the mini stream.
    ASSERT_EQ(WriteStream(root, u"PAGE0", Pattern(100, 3)), S_OK);
    ASSERT_EQ(root->DestroyElement(u"contents"), S_OK); // names ignore case
    ASSERT_EQ(WriteStream(root, u"Attribute", Pattern(5, 4)), S_OK);
    // Uncommitted changes are invisible in the file, which this process holds exclusively.
    EXPECT_EQ(FileBytes(path), firstBytes);
    // The refusal comes from the root still open above, whose exclusive share holds even against a
    // reader in the same process.
    IStorage* other = nullptr;
    EXPECT_EQ(StgOpenStorage(U(path).c_str(), nullptr, kOpenRead, nullptr, 0, &other), STG_E_SHAREVIOLATION);
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root->Release();

    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, kOpenRead, nullptr, 0, &root), S_OK);
    Bytes b;
    EXPECT_EQ(ReadStream(root, u"PAGE0", b), S_OK);
    EXPECT_EQ(b, Pattern(100, 3));
    EXPECT_EQ(ReadStream(root, u"ATTRIBUTE", b), S_OK);
    EXPECT_EQ(b, Pattern(5, 4));
    EXPECT_EQ(ReadStream(root, u"Contents", b), STG_E_FILENOTFOUND);
    root->Release();
}

// Covers both ways of dropping changes: an explicit Revert, after which the same root stays
// usable, and a Release with changes still pending.
TEST(StorageTransactions, RevertAndReleaseWithoutCommitChangeNothing)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(10, 1)), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    // Taken after the first commit, these bytes are what the file must still hold at the end.
    Bytes before = FileBytes(path);

    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, kOpenReadWrite, nullptr, 0, &root), S_OK);
    IStream* open = nullptr;
    // Opened before the revert on purpose, to see what becomes of a stream whose storage is rolled
    // back under it.
    ASSERT_EQ(root->OpenStream(u"Contents", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &open), S_OK);
    ASSERT_EQ(WriteStream(root, u"New", Pattern(10, 2)), S_OK);
    ASSERT_EQ(root->Revert(), S_OK);
    // Streams open across a revert are reverted too.
    ULONG n = 0;
    EXPECT_EQ(open->Write("x", 1, &n), STG_E_REVERTED);
    open->Release();
    Bytes b;
    EXPECT_EQ(ReadStream(root, u"New", b), STG_E_FILENOTFOUND);
    EXPECT_EQ(ReadStream(root, u"Contents", b), S_OK);
    EXPECT_EQ(b, Pattern(10, 1));
    // The root accepts writes again after the revert; this one is left pending so that the release
    // has something to discard.
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(20, 3)), S_OK);
    root->Release(); // no commit
    EXPECT_EQ(FileBytes(path), before);
}

// A commit moves changes up one level only: the sub-storage's commit hands File1 to the root, and
// the root's own commit then writes it to the file.
TEST(StorageTransactions, TransactedSubStorageCommitsIntoItsParent)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
    IStorage* attach = nullptr;
    ASSERT_EQ(root->CreateStorage(u"AttachFiles", kCreateTransacted, 0, 0, &attach), S_OK);
    ASSERT_EQ(WriteStream(attach, u"File1", Pattern(50, 1)), S_OK);
    ASSERT_EQ(attach->Commit(STGC_ONLYIFCURRENT), S_OK);
    ASSERT_EQ(WriteStream(attach, u"File2", Pattern(50, 2)), S_OK);
    attach->Release(); // File2 was never committed into the root
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root->Release();
    std::vector<std::string> lines = Listing(path);
    // The root, the AttachFiles storage and File1. Sorting puts "storage" before "stream", so
    // File1 is at index 2.
    ASSERT_EQ(lines.size(), 3u);
    // rfind with position 0 tests for a prefix, which leaves the checksum after the size
    // unchecked.
    EXPECT_EQ(lines[2].rfind("stream AttachFiles/File1 50", 0), 0u) << lines[2];
}

// A forked child starts a save and exits inside the hook that runs before the rename; the parent
// then checks that the old version is still complete and readable.
TEST(StorageTransactions, CrashBeforeRenameLeavesTheOldFile)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(7000, 1)), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    Bytes before = FileBytes(path);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit, so the destructor of dir doesn't run there and delete
    // the directory the parent goes on to examine. Its exit code tells what happened: 2 if the
    // file did not open, 0 if the hook was reached, 3 if Commit returned without ending the
    // process.
    if (child == 0) {
        IStorage* stg = nullptr;
        if (StgOpenStorage(U(path).c_str(), nullptr, kOpenReadWrite, nullptr, 0, &stg) != S_OK)
            _exit(2);
        WriteStream(stg, u"Contents", Pattern(100000, 2));
        // Set after the fork, so the parent's copy of the hook is not changed.
        g_storageBeforeRenameHook = [](const char*) { _exit(0); }; // the process dies here
        stg->Commit(STGC_DEFAULT);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Without this check the test could pass although the child never got as far as the rename.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FileBytes(path), before);
    // The unfinished new version is a separate file next to it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.is_regular_file();
    // One is doc.mlv, the other the version the child left behind.
    EXPECT_EQ(files, 2);
    Bytes b;
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, kOpenRead, nullptr, 0, &root), S_OK);
    EXPECT_EQ(ReadStream(root, u"Contents", b), S_OK);
    EXPECT_EQ(b, Pattern(7000, 1));
    root->Release();
}

TEST(StorageTransactions, AReaderKeepsItsViewAcrossAnotherCommit)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* writer = nullptr;
    // The writer denies only other writers; with the exclusive share of kCreateTransacted the
    // reader below could not open the file.
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED, 0, &writer), S_OK);
    ASSERT_EQ(WriteStream(writer, u"Contents", Pattern(10, 1)), S_OK);
    ASSERT_EQ(writer->Commit(STGC_DEFAULT), S_OK);
    IStorage* reader = nullptr;
    // The reader must not deny writing, because the writer already has the file open for it.
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE | STGM_PRIORITY, nullptr, 0, &reader), S_OK);
    // Both versions are 10 bytes long, so only the contents can tell which one the reader sees.
    ASSERT_EQ(WriteStream(writer, u"Contents", Pattern(10, 2)), S_OK);
    ASSERT_EQ(writer->Commit(STGC_DEFAULT), S_OK);
    Bytes b;
    EXPECT_EQ(ReadStream(reader, u"Contents", b), S_OK);
    EXPECT_EQ(b, Pattern(10, 1));
    reader->Release();
    writer->Release();
}

TEST(StorageTransactions, CommitOnlyIfCurrentRefusesAFileChangedBehindIt)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), kCreateTransacted, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"A", Pattern(10, 1)), S_OK);
    // Goes around the storage interfaces. The temporary stream closes at the end of the statement,
    // so the added bytes are in the file before the commit looks at it.
    std::ofstream(path, std::ios::binary | std::ios::app) << "changed by someone else";
    EXPECT_EQ(root->Commit(STGC_ONLYIFCURRENT), STG_E_NOTCURRENT);
    // The refused commit has not used up the root: the same pending changes go through once the
    // caller no longer asks for the file to be current.
    EXPECT_EQ(root->Commit(STGC_OVERWRITE), S_OK);
    root->Release();
}

// The mode has no STGM_TRANSACTED, so there is no Commit here and the Release alone must bring the
// stream to the file.
TEST(StorageTransactions, DirectStorageIsWrittenOnRelease)
{
    TempDir dir;
    std::string path = dir.File("tmp.stg");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"CONTENTS", Pattern(10, 1)), S_OK);
    root->Release();
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, kOpenRead, nullptr, 0, &root), S_OK);
    Bytes b;
    EXPECT_EQ(ReadStream(root, u"Contents", b), S_OK);
    EXPECT_EQ(b, Pattern(10, 1));
    root->Release();
}

// Opening a file that is not a compound file fails unless conversion is asked for; then its bytes
// appear as a stream named Contents, and the file itself changes only when the root is committed.
TEST(StorageTransactions, ConvertShowsAPlainFileAsOneStreamUntilCommit)
{
    TempDir dir;
    std::string path = dir.File("plain.txt");
    std::ofstream(path, std::ios::binary) << "TALVERN plain bytes";
    Bytes plain = FileBytes(path);
    IStorage* root = nullptr;
    EXPECT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x10012, nullptr, 0, &root), STG_E_INVALIDHEADER);
    // This mode is kOpenRead plus 0x20000, and the result is a success code other than S_OK, so
    // the comparison has to name it. Reading through the converted view must leave the file alone.
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), 0x30020, 0, &root), STG_S_CONVERTED);
    Bytes b;
    EXPECT_EQ(ReadStream(root, u"Contents", b), S_OK);
    EXPECT_EQ(b, plain);
    root->Release();
    EXPECT_EQ(FileBytes(path), plain);

    // Now kOpenReadWrite plus the same bit: even a writable conversion is dropped when released
    // without a commit.
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), 0x30012, 0, &root), STG_S_CONVERTED);
    root->Release(); // not committed: the file stays plain
    EXPECT_EQ(StgIsStorageFile(U(path).c_str()), S_FALSE);
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), 0x30012, 0, &root), STG_S_CONVERTED);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    EXPECT_EQ(StgIsStorageFile(U(path).c_str()), S_OK);
    EXPECT_EQ(OlefileListing(path)[1].rfind("stream CONTENTS 19 ", 0), 0u);
}

// With no path there is no file to reopen, so everything is checked through the one root.
TEST(StorageTransactions, ScratchStorageLivesInMemory)
{
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, 0x4011012, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(10, 1)), S_OK);
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(10, 2)), S_OK);
    // Goes back to the last commit, which holds seed 1, and not to the empty storage first
    // created.
    ASSERT_EQ(root->Revert(), S_OK);
    Bytes b;
    EXPECT_EQ(ReadStream(root, u"Contents", b), S_OK);
    EXPECT_EQ(b, Pattern(10, 1));
    root->Release();
}

} // namespace
