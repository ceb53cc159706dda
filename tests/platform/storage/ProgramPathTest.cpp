#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/base/CString.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/storage/Storage.h"

// Program paths (the temporary folder's among them) use backslashes; the file must land at the
// host path they stand for, not under a file name full of backslashes in the current folder.
TEST(StorageProgramPaths, BackslashPathsNameTheHostFile)
{
    TCHAR folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPath(MAX_PATH, folder), 0u);
    CString path = CString(folder) + u"storage-path-test.mlv";
    const std::string host = HostPathFromHandset(path);
    ASSERT_EQ(host.find('\\'), std::string::npos);
    ::remove(host.c_str());

    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage), S_OK);
    storage->Release();
    struct stat st {};
    EXPECT_EQ(::stat(host.c_str(), &st), 0);
    ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage), S_OK);
    storage->Release();
    ::remove(host.c_str());
}
