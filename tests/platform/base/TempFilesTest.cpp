/*
 * Tests the temporary folder and the temporary file names on a real file system. Each test points
 * TMPDIR at a scratch folder or passes paths directly, then checks the results with host calls
 * such as lstat. Paths cross between the program's own form and the host's through
 * HandsetPathFromHost and HostPathFromHandset. Several tests place links or files at the names the
 * code would choose and check that these are neither followed nor overwritten.
 */
#include "platform/base/TempFiles.h"

#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchFolder.h"
#include "platform/base/FileSystem.h"

namespace {

// The user number is part of the name, so user 1000 gets "melvar-1000" under the base.
std::string Folder(const ScratchFolder& base)
{
    return base / ("melvar-" + std::to_string(getuid()));
}

// A result of MAX_PATH or more is a required size, not a length, and the buffer then holds no
// usable path. That case and 0 both become an empty string.
CString TempPath()
{
    WCHAR buffer[MAX_PATH];
    const DWORD n = GetTempPath(MAX_PATH, buffer);
    return n > 0 && n < MAX_PATH ? CString(buffer) : CString();
}

// lstat looks at the link itself where stat would follow it. A missing path gives false.
bool IsLink(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(TempFiles, TempPathIsAPrivateFolderMadeOnDemand)
{
    ScratchFolder base;
    ScopedEnv env("TMPDIR", base.Path().c_str());
    const CString path = TempPath();
    EXPECT_EQ(path, HandsetPathFromHost(Folder(base) + "/"));
    struct stat st {};
    ASSERT_EQ(lstat(Folder(base).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());

    WCHAR small[4];
    // When the buffer is too small, the result is the size needed with the terminator, one more
    // than the path's length.
    EXPECT_EQ(GetTempPath(4, small), static_cast<DWORD>(path.GetLength() + 1));

    // A folder of ours that became readable by others is made private again.
    chmod(Folder(base).c_str(), 0755);
    EXPECT_EQ(TempPath(), path);
    ASSERT_EQ(lstat(Folder(base).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(TempFiles, TempPathNeverGoesThroughAPlantedLink)
{
    ScratchFolder base, elsewhere;
    ScopedEnv env("TMPDIR", base.Path().c_str());
    // The link sits exactly where the private folder would be made and leads to a folder that does
    // exist.
    ASSERT_EQ(symlink(elsewhere.Path().c_str(), Folder(base).c_str()), 0);
    const CString path = TempPath();
    ASSERT_FALSE(path.IsEmpty());
    const std::string host = HostPathFromHandset(path);
    EXPECT_NE(host, Folder(base) + "/");
    EXPECT_EQ(host.rfind(base.Path() + "/", 0), 0u);
    struct stat st {};
    // The trailing slash is cut off first, because with it lstat would resolve a link and this
    // check could not tell a link from a folder.
    ASSERT_EQ(lstat(host.substr(0, host.size() - 1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(IsLink(Folder(base)));
}

TEST(TempFiles, NamesAreCreatedAndNeverRepeated)
{
    ScratchFolder base;
    ScopedEnv env("TMPDIR", base.Path().c_str());
    const CString folder = TempPath();
    ASSERT_FALSE(folder.IsEmpty());
    std::set<std::u16string> seen;
    // The file is deleted in each round, so a name cannot be avoided just because it exists. The
    // numbering itself has to move on.
    for (int i = 0; i < 300; ++i) {
        WCHAR name[MAX_PATH];
        ASSERT_NE(GetTempFileName(folder, u"kivara", 0, name), 0u);
        const CString n(name);
        // Only the first three characters of the prefix are used: "kivara" gives "kiv".
        EXPECT_EQ(n.Left(folder.GetLength() + 3), folder + u"kiv");
        EXPECT_EQ(n.Right(4), CString(u".tmp"));
        EXPECT_EQ(GetFileAttributes(n), FILE_ATTRIBUTE_NORMAL)
            << "handed out a name it did not create";
        EXPECT_TRUE(seen.insert(n.Str()).second) << n.ToUtf8();
        DeleteFile(n); // as the program does: only the name is kept
    }
}

TEST(TempFiles, PlantedLinksAndFilesAtPredictedNamesAreSkipped)
{
    ScratchFolder base, outside;
    ScopedEnv env("TMPDIR", base.Path().c_str());
    const CString folder = TempPath();
    const std::string victim = outside / "victim";
    std::ofstream(victim) << "keep";
    const std::string host = HostPathFromHandset(folder);
    ASSERT_EQ(symlink(victim.c_str(), (host + "txt1234.tmp").c_str()), 0);
    ASSERT_EQ(symlink((outside / "absent").c_str(), (host + "txt1235.tmp").c_str()), 0);
    std::ofstream(host + "txt1236.tmp") << "taken";

    // Counting starts at 1234 hex, where a link to a real file waits, then a dangling link, then a
    // plain file. The first free number is 1237.
    SetNextTempFileNumberForTest(0x1234);
    WCHAR name[MAX_PATH];
    EXPECT_EQ(GetTempFileName(folder, u"txt", 0, name), 0x1237u);
    EXPECT_EQ(CString(name), folder + u"txt1237.tmp");
    EXPECT_EQ(ReadText(victim), "keep");
    EXPECT_TRUE(IsLink(host + "txt1234.tmp"));
    // Creating a file through the dangling link would have made its target appear.
    EXPECT_EQ(GetFileAttributes(HandsetPathFromHost(outside / "absent")), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadText(host + "txt1236.tmp"), "taken");

    // An explicit number that is taken fails rather than handing out the name.
    EXPECT_EQ(GetTempFileName(folder, u"txt", 0x1234, name), 0u);
    // With an empty prefix the name is just the number in upper-case hex.
    EXPECT_EQ(GetTempFileName(folder, u"", 0xBEEF, name), 0xBEEFu);
    EXPECT_EQ(CString(name), folder + u"BEEF.tmp");
}

TEST(TempFiles, BadArgumentsFail)
{
    ScratchFolder base;
    // The buffer starts as "x" and must still hold it after the three failures: a missing folder,
    // a prefix with path characters and a folder of 300 characters.
    WCHAR name[MAX_PATH] = {u'x', 0};
    EXPECT_EQ(GetTempFileName(HandsetPathFromHost(base / "missing"), u"kiv", 0, name), 0u);
    EXPECT_EQ(GetTempFileName(HandsetPathFromHost(base.Path()), u"..\\", 0, name), 0u);
    EXPECT_EQ(GetTempFileName(CString(std::u16string(300, u'a')), u"kiv", 0, name), 0u);
    EXPECT_EQ(CString(name), CString(u"x"));
}
