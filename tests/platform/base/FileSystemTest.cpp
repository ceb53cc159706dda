/*
 * Tests the handset file calls against real files in a scratch folder: translating paths both
 * ways, matching wildcards, listing, reading attributes, creating, deleting, copying and moving.
 * File contents are written and read back through host streams, so the calls under test are held
 * against what is really on disk. W() turns a host path into the form those calls take, and
 * FindAll() runs one whole search and checks that it ends properly. Error codes are read right
 * after the failing call, as a later call may replace them.
 */
#include "platform/base/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchFolder.h"
#include "platform/base/LastError.h"

namespace {

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text has left its buffer
    // when the function returns. An existing file is emptied first.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened also gives an empty string, so this cannot tell a missing file
    // from an empty one.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CString W(const std::string& host)
{
    return HandsetPathFromHost(host);
}

// Returns the names in the order the search gives them and, when data is passed, appends the full
// records to it without clearing it. An empty result stands for no match as well as for a search
// that failed to start.
std::vector<std::u16string> FindAll(const CString& pattern,
                                    std::vector<WIN32_FIND_DATA>* data = nullptr)
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFile() has already filled in the first entry, so it is stored before the next one
    // is asked for.
    do {
        names.push_back(fd.cFileName);
        if (data)
            data->push_back(fd);
    } while (FindNextFile(h, &fd));
    // FindNextFile() returns false both at the end and on an error. Only the code tells them
    // apart, and it has to be read before FindClose() can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
}

} // namespace

TEST(FileSystem, HandsetPathsMapToHostPaths)
{
    struct Case {
        const char16_t* handset;
        const char* host;
    };
    // A high surrogate without its low half has no valid UTF-8 form, so the whole path must come
    // back empty and not partly converted.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    // Backslashes become slashes and a drive letter is dropped, so C:\Program Files ends up under
    // the host's root. A relative path stays relative.
    for (const auto& [handset, host] : std::initializer_list<Case>{
             {u"\\My Documents\\a.mlv", "/My Documents/a.mlv"},
             {u"/home/u/문서.mlv", "/home/u/문서.mlv"},
             {u"C:\\Program Files\\Common Files", "/Program Files/Common Files"},
             {u"rel\\x.txt", "rel/x.txt"},
             {u"", ""},
             {lone, ""}}) {
        EXPECT_EQ(HostPathFromHandset(handset), host) << host;
    }
    EXPECT_EQ(HandsetPathFromHost("/tmp/문서/a.mlv"), CString(u"\\tmp\\문서\\a.mlv"));
    // A host name may contain a backslash, but in handset form it would read as a separator and
    // name another file. Bytes that are not UTF-8 cannot be carried over either. Both give an
    // empty path.
    EXPECT_TRUE(HandsetPathFromHost("/tmp/back\\slash").IsEmpty());
    EXPECT_TRUE(HandsetPathFromHost("/tmp/\xff\xfe").IsEmpty());
}

TEST(FileSystem, WildcardsFollowTheHandsetRules)
{
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
    // A pattern has to cover the whole name, and letter case is ignored. The ending .* also
    // accepts a name with no dot, while *. does not match noext. The last row has many stars and
    // cannot match, which would keep a matcher that tries every split busy for a very long time.
    for (const auto& [name, pattern, matches] : std::initializer_list<Case>{
             {u"a.mlv", u"*.mlv", true},
             {u"A.MLV", u"*.mlv", true},
             {u"a.mlvx", u"*.mlv", false},
             {u"noext", u"*.*", true},
             {u"noext", u"noext.*", true},
             {u"noext", u"*.", false},
             {u"ab", u"a?", true},
             {u"abc", u"a?", false},
             {u"x.tmp.txt", u"*.tmp", false},
             {u"kiv1A.tmp", u"kiv*.tmp", true},
             {u"문서.MLV", u"문*.mlv", true},
             {u"", u"*", true},
             {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*a*a*c", false}}) {
        EXPECT_EQ(MatchesWildcard(name, pattern), matches)
            << CString(name).ToUtf8() << " ~ " << CString(pattern).ToUtf8();
    }
}

TEST(FileSystem, FindListsMatchingEntriesInNameOrder)
{
    ScratchFolder dir;
    WriteText(dir / "b.txt", "12345");
    WriteText(dir / "a.TXT", "");
    WriteText(dir / ".h.txt", "x");
    WriteText(dir / "c.doc", "x");
    WriteText(dir / "back\\slash.txt", "x"); // not nameable in the handset's form
    mkdir((dir / "sub.txt").c_str(), 0700);
    symlink((dir / "b.txt").c_str(), (dir / "link.txt").c_str());

    std::vector<WIN32_FIND_DATA> data;
    const auto names = FindAll(W(dir.Path()) + u"\\*.txt", &data);
    // The order goes by name and not by creation: b.txt was made first but comes third.
    EXPECT_EQ(names, (std::vector<std::u16string>{u".h.txt", u"a.TXT", u"b.txt", u"link.txt",
                                                  u"sub.txt"}));
    ASSERT_EQ(data.size(), 5u);
    EXPECT_EQ(data[0].dwFileAttributes, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(data[1].dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(data[2].nFileSizeLow, 5u);
    // The link is marked as a link, yet its size is that of its target, the five bytes of b.txt.
    EXPECT_EQ(data[3].dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(data[3].nFileSizeLow, 5u);
    EXPECT_EQ(data[4].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);

    // Seven entries were made above, and the one with a backslash in its name is left out, which
    // leaves six.
    EXPECT_EQ(FindAll(W(dir.Path()) + u"\\*.*").size(), 6u); // no ".", ".." nor the unnameable one
}

TEST(FileSystem, FindOfOneFileGivesItsIdentity)
{
    ScratchFolder dir;
    // The size needs more than 16 bits: cut to a word, 70000 would show up as 4464.
    WriteText(dir / "pic.jpg", std::string(70000, 'x'));
    struct stat st {};
    ASSERT_EQ(stat((dir / "pic.jpg").c_str(), &st), 0);

    std::vector<WIN32_FIND_DATA> data;
    EXPECT_EQ(FindAll(W(dir / "pic.jpg"), &data), std::vector<std::u16string>{u"pic.jpg"});
    // A name without wildcards also matches in any letter case, and the result carries the
    // spelling on disk.
    EXPECT_EQ(FindAll(W(dir / "PIC.JPG")), std::vector<std::u16string>{u"pic.jpg"});
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].nFileSizeLow, 70000u);
    EXPECT_EQ(data[0].nFileSizeHigh, 0u);
    // The expected time is taken from stat() with its nanoseconds, so a search that kept only
    // whole seconds would normally fail here.
    const FILETIME mtime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    EXPECT_EQ(FileTimeToU64(data[0].ftLastWriteTime), FileTimeToU64(mtime));
    EXPECT_NE(FileTimeToU64(data[0].ftCreationTime), 0u);

    // A pattern without a folder is looked for in the current folder.
    const auto old = std::filesystem::current_path();
    // Both searches run and keep their results before the folder is restored, and the checks come
    // after that, so a failed check cannot leave the process in the scratch folder.
    std::filesystem::current_path(dir.Path());
    const auto here = FindAll(u"pic.jpg");
    const auto pattern = FindAll(u"*.JPG");
    std::filesystem::current_path(old);
    EXPECT_EQ(here, std::vector<std::u16string>{u"pic.jpg"});
    EXPECT_EQ(pattern, std::vector<std::u16string>{u"pic.jpg"});
}

TEST(FileSystem, FindFailuresAreReported)
{
    ScratchFolder dir;
    WIN32_FIND_DATA fd;
    // A folder that does not exist and a folder without a match give different codes: path not
    // found here, file not found below.
    EXPECT_EQ(FindFirstFile(W(dir / "missing") + u"\\*.*", &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(FindFirstFile(W(dir.Path()) + u"\\*.mlv", &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // An address that FindFirstFile() never handed out must be turned down by both calls.
    int notAHandle = 0;
    EXPECT_FALSE(FindNextFile(&notAHandle, &fd));
    EXPECT_FALSE(FindClose(&notAHandle));
}

TEST(FileSystem, AttributesDeleteAndFolders)
{
    ScratchFolder dir;
    const CString folder = W(dir / "문서");
    const CString file = folder + u"\\a.mlv";
    ASSERT_TRUE(CreateDirectory(folder, nullptr));
    EXPECT_FALSE(CreateDirectory(folder, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    WriteText(HostPathFromHandset(file), "x");

    EXPECT_EQ(GetFileAttributes(folder), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(file), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(folder + u"\\none"), INVALID_FILE_ATTRIBUTES);
    // The order of the steps matters: the folder can go only once a.mlv has been deleted, and the
    // two refused calls must leave everything in place for that.
    EXPECT_FALSE(RemoveDirectory(folder)); // not empty
    EXPECT_FALSE(DeleteFile(folder));      // a folder is not a file
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(RemoveDirectory(folder));
    EXPECT_EQ(GetFileAttributes(folder), INVALID_FILE_ATTRIBUTES);
}

TEST(FileSystem, CopyAndMoveRespectExistingTargets)
{
    ScratchFolder dir;
    WriteText(dir / "src", "new text");
    WriteText(dir / "dst", "old");
    const CString src = W(dir / "src"), dst = W(dir / "dst"), other = W(dir / "other");

    // TRUE as the last argument forbids overwriting, so the old text has to survive the refusal.
    // With FALSE the same copy replaces it.
    EXPECT_FALSE(CopyFile(src, dst, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadText(dir / "dst"), "old");
    EXPECT_TRUE(CopyFile(src, dst, FALSE));
    EXPECT_EQ(ReadText(dir / "dst"), "new text");
    EXPECT_TRUE(CopyFile(src, other, TRUE));
    EXPECT_EQ(ReadText(dir / "other"), "new text");
    // A missing source must not cost the target its contents, even though overwriting is allowed
    // here.
    EXPECT_FALSE(CopyFile(W(dir / "none"), other, FALSE));
    EXPECT_EQ(ReadText(dir / "other"), "new text");

    WriteText(dir / "dst", "keep");
    // MoveFile() does not replace an existing target. The source has to survive the refusal too,
    // since the next move still needs it.
    EXPECT_FALSE(MoveFile(src, dst));
    EXPECT_EQ(ReadText(dir / "dst"), "keep");
    const CString moved = W(dir / "moved");
    EXPECT_TRUE(MoveFile(src, moved));
    EXPECT_EQ(ReadText(dir / "moved"), "new text");
    EXPECT_EQ(GetFileAttributes(src), INVALID_FILE_ATTRIBUTES);
    // No temporary copies are left behind.
    EXPECT_EQ(FindAll(W(dir.Path()) + u"\\*").size(), 3u);
}
