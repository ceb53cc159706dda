#pragma once
// What the file-reading fuzz targets share: a private scratch folder, the input written to a
// file there, and a silent message-box presenter (a damaged file is reported by a box, which a
// fuzz run must neither print nor wait for).
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "docmodel/StreamCompressorPool.h"
#include "platform/base/CString.h"
#include "platform/ui/MessageBox.h"

namespace fuzz {

class SilentMessageBoxes : public MessageBoxPresenter {
public:
    int Show(HWND, const CString&, const CString&, UINT flags) override { return CautiousAnswer(flags); }
};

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

inline bool WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// Once per process: headless Qt, no boxes, and documents written on the one thread a target
// runs on (a pool's worker threads, started and ended for every document written, cost more under
// the sanitizers than compressing most inputs' pages).
inline void InitFileTarget()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static SilentMessageBoxes boxes;
    SetMessageBoxPresenter(&boxes);
    StreamCompressorPool::CompressOnCallingThread(true);
}

inline CString WidePath(const std::string& path) { return CString::FromUtf8(path); }

}  // namespace fuzz
