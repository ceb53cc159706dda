/*
 * Exercises the library calls against a small shared library in the program folder: turning a
 * handset name into a file name, loading, binding a function, asking for the path and freeing. One
 * test copies that library into a scratch folder and makes it the current folder, to show that the
 * search does not look there. Failures are checked by the return value and, in places, by
 * GetLastError() straight after the call.
 */
#include "platform/base/DynamicLibrary.h"

#include <filesystem>
#include <initializer_list>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ScratchFolder.h"
#include "platform/base/FileSystem.h"
#include "platform/base/LastError.h"

namespace {

// Built by tests/CMakeLists.txt next to this program.
constexpr const char16_t* kTestLibrary = u"melvartestdyn.dll";
using AddFunction = int (*)(int, int);

// Runs a test from another current folder.
class InFolder {
public:
    // The old folder is saved before the body changes it, and the destructor puts it back even if
    // the block is left early. The current folder belongs to the whole process, so keep the
    // object's scope small.
    explicit InFolder(const std::string& folder) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

} // namespace

TEST(DynamicLibrary, HandsetNamesMapToSharedLibraryFiles)
{
    struct Case {
        const char16_t* name;
        const char* file;
    };
    // An ending of .dll is dropped in either letter case, then lib and .so are added: Ideodic.DLL
    // gives libIdeodic.so. A name already in host form stays as it is. A name with a folder, or
    // with nothing before the extension, gives an empty string.
    for (const auto& [name, file] : std::initializer_list<Case>{{u"mlv2txt.dll", "libmlv2txt.so"},
                                                                {u"Ideodic.DLL", "libIdeodic.so"},
                                                                {u"mlv2txt", "libmlv2txt.so"},
                                                                {u"libfoo.so", "libfoo.so"},
                                                                {u"sub\\mlv2txt.dll", ""},
                                                                {u".dll", ""}}) {
        EXPECT_EQ(SharedLibraryFileName(name), file) << file;
    }
}

TEST(DynamicLibrary, LoadsFromTheProgramFolderAndBindsByName)
{
    HMODULE module = LoadLibrary(kTestLibrary);
    ASSERT_NE(module, nullptr);
    auto add = reinterpret_cast<AddFunction>(GetProcAddress(module, "MelvarTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(3, 4), 7);
    EXPECT_EQ(reinterpret_cast<AddFunction>(GetProcAddress(module, u"MelvarTestAdd")), add);
    EXPECT_EQ(GetProcAddress(module, "mxConvertText"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileName(module, path, MAX_PATH), 0u);
    EXPECT_EQ(CString(path), HandsetPathFromHost(ProgramFolder() + "/libmelvartestdyn.so"));
    EXPECT_TRUE(FreeLibrary(module));
    // After the first free the handle is dead, and both a second free and a lookup must refuse it.
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetProcAddress(module, "MelvarTestAdd"), nullptr);
}

TEST(DynamicLibrary, NeverLoadsFromTheCurrentFolder)
{
    ScratchFolder dir;
    const std::string copy = dir / "libmelvarcwdonly.so";
    std::filesystem::copy_file(ProgramFolder() + "/libmelvartestdyn.so", copy);
    {
        InFolder cwd(dir.Path());
        EXPECT_EQ(LoadLibrary(u"melvarcwdonly.dll"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        EXPECT_EQ(LoadLibrary(u".\\libmelvarcwdonly.so"), nullptr);
        EXPECT_EQ(LoadLibrary(u"./libmelvarcwdonly.so"), nullptr);
    }
    // The same file named by its full path loads: only the search refused it.
    HMODULE module = LoadLibrary(HandsetPathFromHost(copy));
    ASSERT_NE(module, nullptr);
    FreeLibrary(module);
}

TEST(DynamicLibrary, ProgramFileNameIsTheRunningProgram)
{
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileName(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(HostPathFromHandset(path), std::filesystem::read_symlink("/proc/self/exe").string());
    WCHAR small[5];
    // Five units hold four characters and the terminator. The path is cut to fit, and the count
    // leaves the terminator out.
    EXPECT_EQ(GetModuleFileName(nullptr, small, 5), 4u);
    EXPECT_EQ(small[4], 0);
}
