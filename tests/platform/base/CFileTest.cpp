/*
 * Drives CFile, CMemFile and CArchive against real files in a private temporary folder and against
 * blocks of memory. The fixture makes the folder before each of its tests and deletes it
 * afterwards; its helpers turn a bare name into a full path and plant or read bytes through the
 * standard library, so that the class under test does not check itself. Files are closed, by Close
 * or by leaving an inner scope, before their contents are read from outside. The memory tests at
 * the end need no folder and stand outside the fixture.
 */
#include "platform/base/CFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/CArchive.h"
#include "platform/base/FileSystem.h"

namespace {

class CFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/cfiletest.XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    CString Path(const char16_t* name) const
    {
        return CString::FromUtf8(m_dir + "/") + CString(name);
    }
    std::string OsPath(const char16_t* name) const { return Path(name).ToUtf8(); }
    std::string Contents(const char16_t* name) const
    {
        // Binary mode keeps every byte as it is. A file that cannot be opened reads as an empty
        // string.
        std::ifstream in(OsPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Plant(const char16_t* name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of the statement, so the bytes are in place
        // before a test opens the file.
        std::ofstream(OsPath(name), std::ios::binary) << bytes;
    }

    std::string m_dir;
};

// A file that counts what passes through it, as a stream class derived from CFile would.
class CountingFile : public CMemFile {
public:
    UINT Read(void* buffer, UINT count) override
    {
        // Counts the call, then leaves the data to the base class, so contents and position behave
        // as in a plain CMemFile.
        ++reads;
        return CMemFile::Read(buffer, count);
    }
    void Write(const void* buffer, UINT count) override
    {
        ++writes;
        CMemFile::Write(buffer, count);
    }
    int reads = 0;
    int writes = 0;
};

} // namespace

TEST_F(CFileTest, WriteSeekReadAndLength)
{
    CFile file;
    ASSERT_TRUE(file.Open(Path(u"a.bin"), CFile::modeCreate | CFile::modeReadWrite |
                                              CFile::shareExclusive | CFile::typeBinary));
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.GetPosition(), 11u);
    // 11 - 5 = 6, so five bytes are left. The read below asks for 16 and gets a short count, not
    // an error; the zeroed buffer supplies the terminator that EXPECT_STREQ needs.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "world");
    // At the end of the file a read answers 0 and does not throw.
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
    file.SeekToBegin();
    EXPECT_EQ(file.Seek(2, CFile::current), 2u);
    EXPECT_EQ(file.SeekToEnd(), 11u);
    // From position 11 this would land at -9, before the start of the file.
    EXPECT_THROW(file.Seek(-20, CFile::current), CFileException);
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    file.Flush();
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Contents(u"a.bin"), "hello");
}

TEST_F(CFileTest, CreateTruncatesUnlessNoTruncate)
{
    Plant(u"keep.txt", "old data");
    {
        // With modeNoTruncate the eight old bytes survive and the position starts at 0, so writing
        // three bytes turns "old data" into "new data".
        CFile file(Path(u"keep.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 8u);
        file.Write("new", 3);
    }
    EXPECT_EQ(Contents(u"keep.txt"), "new data");
    {
        CFile file(Path(u"keep.txt"), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 0u);
    }
    EXPECT_EQ(Contents(u"keep.txt"), "");
}

// One open that must fail. A negative cause marks a row that the loop skips.
struct OpenFailureCase {
    const char16_t* name;
    UINT flags;
    int cause;
};

TEST_F(CFileTest, FailedOpensAnswerFalseWithTheCause)
{
    std::filesystem::create_directory(m_dir + "/folder");
    Plant(u"readonly.txt", "x");
    chmod(OsPath(u"readonly.txt").c_str(), 0444);
    // Root passes the permission check, so mode 0444 would not stop the open; the read-only row is
    // skipped for that user.
    const bool root = geteuid() == 0;
    // A missing parent folder gives fileNotFound even with modeCreate, and opening a folder as a
    // file gives accessDenied.
    for (const auto& [name, flags, cause] : std::initializer_list<OpenFailureCase>{
             {u"missing.txt", CFile::modeRead, CFileException::fileNotFound},
             {u"nofolder/x.txt", CFile::modeCreate | CFile::modeWrite,
              CFileException::fileNotFound},
             {u"folder", CFile::modeRead, CFileException::accessDenied},
             {u"readonly.txt", CFile::modeWrite, root ? -1 : CFileException::accessDenied},
         }) {
        if (cause < 0)
            continue;
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(Path(name), flags, &error)) << CString(name).ToUtf8();
        EXPECT_EQ(error.m_cause, cause) << CString(name).ToUtf8();
        EXPECT_EQ(error.m_strFileName, Path(name));
        EXPECT_FALSE(file.IsOpen());
    }
    try {
        // The constructor has no return value to report with, so it throws the cause that Open
        // would hand back through its error argument.
        CFile file(Path(u"missing.txt"), CFile::modeRead);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(CFileTest, ShareModesRefuseConflictingOpens)
{
    Plant(u"doc.mlv", "x");
    CFile exclusive;
    // Both files live in one process, so the share modes must hold between CFile objects and not
    // only between processes.
    ASSERT_TRUE(exclusive.Open(Path(u"doc.mlv"), CFile::modeReadWrite | CFile::shareExclusive));
    CFile second;
    CFileException error;
    EXPECT_FALSE(second.Open(Path(u"doc.mlv"), CFile::modeRead | CFile::shareDenyWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    // Closing gives up the exclusive hold; the two readers below could not open without it.
    exclusive.Close();

    CFile reader1, reader2;
    EXPECT_TRUE(reader1.Open(Path(u"doc.mlv"), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_TRUE(reader2.Open(Path(u"doc.mlv"), CFile::modeRead | CFile::shareDenyWrite));
    // Readers that deny only writing get along with each other, but they block an exclusive open
    // for writing. The same object may try again after its earlier failure.
    EXPECT_FALSE(second.Open(Path(u"doc.mlv"), CFile::modeReadWrite | CFile::shareExclusive));
}

TEST_F(CFileTest, Utf16PathsAreUtf8OnDiskAndNamesComeFromThePath)
{
    const CString path = Path(u"문서 1.mlv");
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        file.Write("k", 1);
        EXPECT_EQ(file.GetFilePath(), path);
        EXPECT_EQ(file.GetFileName(), CString(u"문서 1.mlv"));
        EXPECT_EQ(file.GetFileTitle(), CString(u"문서 1"));
    }
    // The escaped bytes are the UTF-8 form of the two syllables, looked up without CFile so that a
    // wrong conversion there cannot hide itself.
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/\xEB\xAC\xB8\xEC\x84\x9C 1.mlv"));
    CFile::Rename(path, Path(u"b.mlv"));
    EXPECT_EQ(Contents(u"b.mlv"), "k");
    CFile::Remove(Path(u"b.mlv"));
    EXPECT_THROW(CFile::Remove(Path(u"b.mlv")), CFileException);

    // The handset's backslashes name the same file.
    CString handsetPath = HandsetPathFromHost(m_dir) + CString(u"\\c.txt");
    {
        CFile file(handsetPath, CFile::modeCreate | CFile::modeWrite);
        file.Write("c", 1);
        EXPECT_EQ(file.GetFileName(), CString(u"c.txt"));
    }
    EXPECT_EQ(Contents(u"c.txt"), "c");

    CFile named;
    // Nothing is opened here: the name is cut from the path text, with the backslash as separator.
    named.SetFilePath(u"\\My Documents\\letter.txt");
    EXPECT_EQ(named.GetFileName(), CString(u"letter.txt"));
}

TEST_F(CFileTest, ArchiveOverAFileReadsBackWhatItStored)
{
    {
        CFile file(Path(u"arc.bin"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << DWORD(0x11223344) << CString(u"본문");
        // Pushes the buffered bytes into the file while the file is still open. The archive keeps
        // the file's name after closing.
        ar.Close();
        EXPECT_EQ(ar.m_strFileName, Path(u"arc.bin"));
    }
    // Four bytes of DWORD, low byte first, then the mark FF FE FF, a length of 2 and two UTF-16
    // units, low byte first: 4 + 3 + 1 + 4 = 12.
    EXPECT_EQ(Contents(u"arc.bin"),
              std::string("\x44\x33\x22\x11\xFF\xFE\xFF\x02\xF8\xBC\x38\xBB", 12));
    CFile file(Path(u"arc.bin"), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    DWORD d;
    CString s;
    ar >> d >> s;
    EXPECT_EQ(d, 0x11223344u);
    EXPECT_EQ(s, CString(u"본문"));
    try {
        // All 12 bytes are used up, so one more value must throw, and the exception names the
        // file.
        ar >> d;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e.m_strFileName, Path(u"arc.bin"));
    }
}

TEST(CMemFile, GrowsInStepsAndDetachesItsBlock)
{
    CMemFile file(16);
    file.Write("abc", 3);
    // Seeking past the end is allowed. The write that follows makes the length 7 and leaves zeros
    // in bytes 3 to 5.
    file.Seek(6, CFile::begin);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 7u);
    file.SeekToBegin();
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, 8), 7u);
    EXPECT_EQ(std::memcmp(buf, "abc\0\0\0z", 7), 0);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
    // The position stood at 7 after the read; shortening the file pulls it back to the new end.
    file.SetLength(2);
    EXPECT_EQ(file.GetPosition(), 2u);
    // Taken before Detach, which leaves the file with length 0.
    const ULONGLONG length = file.GetLength();
    // The block now belongs to the caller, who releases it with std::free.
    BYTE* block = file.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(block[1], 'b');
    std::free(block);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("q", 1); // a detached file starts a new block
    EXPECT_EQ(file.GetLength(), 1u);
}

TEST(CMemFile, AttachedBlockWithoutGrowthIsTheFile)
{
    BYTE data[4] = {1, 2, 3, 4};
    // The file works directly in the caller's array: a write changes data itself, and one past its
    // four bytes throws because the block cannot grow.
    CMemFile file(data, sizeof data);
    EXPECT_EQ(file.GetLength(), 4u);
    BYTE b[4];
    EXPECT_EQ(file.Read(b, 4), 4u);
    EXPECT_EQ(b[3], 4);
    file.SeekToBegin();
    file.Write("\x09", 1);
    EXPECT_EQ(data[0], 9);
    file.SeekToEnd();
    EXPECT_THROW(file.Write("x", 1), CMemoryException);
    EXPECT_EQ(file.Detach(), data);
}

TEST(CMemFile, DerivedFilesServeTheArchiveThroughTheirOverrides)
{
    CountingFile file;
    {
        // 100 values of 4 bytes make 400, more than three buffers of 128 (384), so at least three
        // writes must reach the override. The inner scope ends the archive, which flushes the rest
        // before the length is checked.
        CArchive ar(&file, CArchive::store, 128);
        for (int i = 0; i < 100; ++i)
            ar << DWORD(i);
    }
    EXPECT_EQ(file.GetLength(), 400u);
    EXPECT_GE(file.writes, 3);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    DWORD last = 0;
    for (int i = 0; i < 100; ++i)
        ar >> last;
    EXPECT_EQ(last, 99u);
    EXPECT_GE(file.reads, 3);
}
