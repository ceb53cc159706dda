/*
 * Runs the temporary-name, extension and file-name helpers directly and compares both their
 * answers and the text they leave behind. The temporary-name test works in the real temporary
 * folder, deletes the files it made, and deletes the first one before asking for a third name. The
 * path tests are tables in which each row goes through one call, so a new case is a new row. The
 * tests share no state and can run in any order.
 */
#include "docmodel/FileNameServices.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"

TEST(FileNameServices, MakeTempFileNameCreatesItsFileInTheTemporaryFolder)
{
    TCHAR folder[MAX_PATH] = {};
    ASSERT_NE(GetTempPath(MAX_PATH, folder), 0u);
    CString first, second;
    ASSERT_TRUE(MakeTempFileName(first));
    ASSERT_TRUE(MakeTempFileName(second, u"TempFile"));
    for (const CString& name : {first, second}) {
        EXPECT_EQ(name.Left(CString(folder).GetLength()), CString(folder));
        EXPECT_NE(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES)
            << "the file is made at once, so that no other can take its name";
    }
    // GetTempPath ends the folder with a separator, so the three characters after it open the file
    // name: kiv when no prefix is passed, and Tem, the first three letters of TempFile.
    EXPECT_EQ(first.Mid(CString(folder).GetLength(), 3), CString(u"kiv"));
    EXPECT_EQ(second.Mid(CString(folder).GetLength(), 3), CString(u"Tem"));
    EXPECT_NE(first, second);
    // The name of a file made earlier is never handed out again, even once it is gone.
    DeleteFile(first);
    CString third;
    ASSERT_TRUE(MakeTempFileName(third));
    EXPECT_NE(third, first);
    DeleteFile(second);
    DeleteFile(third);
}

TEST(FileNameServices, ReplaceFileExtension)
{
    // Just the part of the source after its last dot counts: "x.y" turns a.b.c into a.b.y. A
    // source that is empty or ends in a dot takes the extension away, and a dot in a folder's name
    // starts no extension.
    struct Case {
        const char16_t* path;
        const char16_t* source;
        const char16_t* result;
    } cases[] = {
        {u"\\My Documents\\memo", u"*.mlv", u"\\My Documents\\memo.mlv"},
        {u"\\My Documents\\memo.txt", u".mlv", u"\\My Documents\\memo.mlv"},
        {u"\\Folder.old\\memo", u"mlv", u"\\Folder.old\\memo.mlv"},
        {u"\\tmp\\Tem1A.tmp", u"m90", u"\\tmp\\Tem1A.m90"},
        {u"a.b.c", u"x.y", u"a.b.y"},
        {u"\\memo.txt", u"", u"\\memo"},
        {u"\\memo.txt", u"name.", u"\\memo"},
    };
    for (const Case& c : cases) {
        CString path(c.path);
        EXPECT_TRUE(ReplaceFileExtension(path, c.source));
        EXPECT_EQ(path, CString(c.result)) << CString(c.path).ToUtf8();
    }
    CString empty;
    EXPECT_FALSE(ReplaceFileExtension(empty, u"mlv"));
}

TEST(FileNameServices, GetFileNameFromPath)
{
    // The size counts the terminator, so 5 leaves room for "memo". A file directly under the root
    // keeps its backslash, and a path ending in a separator has no name.
    struct Case {
        const char16_t* path;
        int size;
        bool ok;
        const char16_t* name;
    } cases[] = {
        {u"\\My Documents\\memo.mlv", MAX_PATH, true, u"memo.mlv"},
        {u"memo.mlv", MAX_PATH, true, u"memo.mlv"},
        {u"\\memo.mlv", MAX_PATH, true, u"\\memo.mlv"},
        {u"\\My Documents\\", MAX_PATH, false, u""},
        {u"\\My Documents\\memo.mlv", 5, true, u"memo"},
        {u"", MAX_PATH, false, u""},
    };
    for (const Case& c : cases) {
        TCHAR buffer[MAX_PATH];
        // The mark shows that a failing call still writes the buffer: those rows expect an empty
        // name, not a leftover '#'.
        buffer[0] = u'#';
        EXPECT_EQ(GetFileNameFromPath(c.path, buffer, c.size) != FALSE, c.ok)
            << CString(c.path).ToUtf8();
        EXPECT_EQ(CString(buffer), CString(c.name)) << CString(c.path).ToUtf8();
    }
}

// A document opened from the command line or a second start has a host path: the save prompt
// named it with all its folders.
TEST(FileNameServices, GetFileNameFromAHostPath)
{
    struct Case {
        const char16_t* path;
        bool ok;
        const char16_t* name;
    } cases[] = {
        {u"/tmp/documents/memo.mlv", true, u"memo.mlv"},
        {u"/home/user/문서/보고서.hwp", true, u"보고서.hwp"},
        {u"/tmp/documents/", false, u""},
    };
    for (const Case& c : cases) {
        // Left unset: the row ending in a slash relies on the call terminating the buffer even
        // when it answers FALSE.
        TCHAR buffer[MAX_PATH];
        EXPECT_EQ(GetFileNameFromPath(c.path, buffer, MAX_PATH) != FALSE, c.ok) << CString(c.path).ToUtf8();
        EXPECT_EQ(CString(buffer), CString(c.name)) << CString(c.path).ToUtf8();
    }
}
