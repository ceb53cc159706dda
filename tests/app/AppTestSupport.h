#pragma once
// Tests of the app folder: archive plumbing and a profile of their own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "../docmodel/TextModelTestSupport.h"
#include "platform/base/Registry.h"

namespace app_test {
using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

// Points the process's settings at a fresh folder for the test's lifetime.
class ScratchProfile {
public:
    ScratchProfile()
        : m_dir(std::filesystem::temp_directory_path() /
                ("docclass-profile-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
    {
        std::filesystem::create_directories(m_dir);
        ::setenv("MELVAR_CONFIG_DIR", m_dir.c_str(), 1);
        ResetSettingsStoreForTest();
    }
    ~ScratchProfile()
    {
        ResetSettingsStoreForTest();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    static inline int s_count = 0;
    std::filesystem::path m_dir;
};
}  // namespace app_test
