#pragma once
// Looks into the private temporary folder, so that tests can see what a save left behind.
#include <filesystem>
#include <string>

#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"

// The files of the private temporary folder whose names begin with prefix.
inline int CountTemporaryFiles(const std::string& prefix)
{
    TCHAR folder[MAX_PATH] = {};
    if (GetTempPath(MAX_PATH, folder) == 0)
        return 0;
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(HostPathFromHandset(folder), ec))
        count += entry.path().filename().string().rfind(prefix, 0) == 0;
    return count;
}
