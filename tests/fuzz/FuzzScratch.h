#pragma once
// The fuzz targets' private scratch folder: made once per process, in memory when /dev/shm is
// there, and removed with what is in it when the run ends normally.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// The scratch folder's path, in plain storage so that the exit handler can still read it.
inline char scratchPath[PATH_MAX] = {};

inline void RemoveScratchDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchPath, ignored);
}

// The process's scratch folder, in memory when /dev/shm is there; made once. A run that ends
// normally removes it; a crash leaves it with the files the crashing input made.
inline const std::string& ScratchDir()
{
    static const std::string dir = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        pattern += "/melvar-fuzz-XXXXXX";
        std::strcpy(scratchPath, pattern.c_str());
        if (!mkdtemp(scratchPath)) {
            scratchPath[0] = '\0';
            return std::string("/tmp");
        }
        std::atexit(RemoveScratchDir);
        return std::string(scratchPath);
    }();
    return dir;
}

inline std::string ScratchFile(const char* name) { return ScratchDir() + "/" + name; }

}  // namespace fuzz
