#pragma once
// The folder of the real HWP 5.0 files beside the project, found from the fixtures folder (an
// absolute path from the build, where a source file's own path may be relative). A checkout that
// does not lie beside the data (a second working tree) names the folder in MELVAR_REAL_DATA.
#include <cstdlib>
#include <filesystem>

inline std::filesystem::path RealHwp5Folder()
{
    if (const char* folder = std::getenv("MELVAR_REAL_DATA"); folder && *folder)
        return std::filesystem::path(folder) / "hwp5";
    return std::filesystem::path(MELVAR_FIXTURES) / ".." / ".." / ".." / "shared" / "data" / "hwp5";
}
