#pragma once
// The folder of the real HWP 5.0 files beside the project, found from the fixtures folder (an
// absolute path from the build, where a source file's own path may be relative).
#include <filesystem>

inline std::filesystem::path RealHwp5Folder()
{
    return std::filesystem::path(MELVAR_FIXTURES) / ".." / ".." / ".." / "shared" / "data" / "hwp5";
}
