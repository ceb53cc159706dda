/*
 * Maps Windows-style library calls onto dlopen, dlsym and dlclose. LoadLibrary turns a name into a
 * host path, opens the file and records a new HINSTANCE__ in g_modules. The other calls look a
 * handle up in that set before they dereference it, and FreeLibrary takes it out again. g_mutex
 * guards both the set and the lifetime of the records it points to.
 */
#include "platform/base/DynamicLibrary.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <mutex>
#include <set>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/CString.h"
#include "platform/base/FileSystem.h"
#include "platform/base/LastError.h"

struct HINSTANCE__ {
    void* handle = nullptr;
    std::string path; // host path of the file that was loaded
};

namespace {

std::mutex g_mutex;
// Holds the handles that LoadLibrary returned and FreeLibrary has not yet taken back. Membership
// is tested by pointer value, so an unknown handle is refused without being read.
std::set<HMODULE> g_modules;

bool IsRegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file passes while a folder does not.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SelfPath()
{
    char buffer[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    // readlink writes no terminating zero, so the string is built from the returned length.
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

std::string ProgramFolder()
{
    const std::string self = SelfPath();
    const size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // A program directly under the root keeps "/" as its folder; "/opt/app/run" gives "/opt/app".
    return slash == 0 ? std::string("/") : self.substr(0, slash);
}

std::string SharedLibraryFileName(LPCTSTR name)
{
    const std::string host = HostPathFromHandset(name);
    if (host.empty() || host.find('/') != std::string::npos)
        return std::string();
    std::string base = host;
    // Only the character from the name is lowered, so the suffix passed in must be lower case. The
    // size check keeps the start iterator from falling before the beginning of a short name.
    auto endsWithNoCase = [&](const char* suffix) {
        const std::string s(suffix);
        if (base.size() < s.size())
            return false;
        return std::equal(
            s.begin(), s.end(), base.end() - static_cast<ptrdiff_t>(s.size()),
            [](char s, char c) { return std::tolower(static_cast<unsigned char>(c)) == s; });
    };
    // At most one suffix is removed: "x.so.dll" becomes "x.so" and ends up as "libx.so.so".
    if (endsWithNoCase(".dll"))
        base.resize(base.size() - 4);
    else if (endsWithNoCase(".so"))
        base.resize(base.size() - 3);
    // A bare ".dll" or ".so" leaves nothing to name a library with.
    if (base.empty())
        return std::string();
    if (!base.starts_with("lib"))
        base = "lib" + base;
    return base + ".so";
}

HMODULE LoadLibrary(LPCTSTR name)
{
    std::string path;
    const std::string host = HostPathFromHandset(name);
    if (!host.empty() && host[0] == '/') {
        path = host;
    } else if (!host.empty() && host.find('/') == std::string::npos) {
        const std::string folder = ProgramFolder();
        const std::string file = SharedLibraryFileName(name);
        if (!folder.empty() && !file.empty())
            path = (folder == "/" ? folder : folder + "/") + file;
    }
    // A relative path (with a folder part) would be looked for from the current folder: refused.
    if (path.empty() || !IsRegularFile(path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOW makes a library with unresolved symbols fail here rather than at a later call. The
    // mutex is not held yet, so library initializers run by dlopen can call the functions here
    // without deadlocking.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Loading one file twice gives two records, each matching one dlopen reference, so each needs
    // its own FreeLibrary.
    auto* module = new HINSTANCE__{handle, path};
    std::lock_guard lock(g_mutex);
    g_modules.insert(module);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // Held through dlsym, so that another thread cannot free the module between the check and its
    // use.
    std::lock_guard lock(g_mutex);
    // Small values are export ordinals, which shared libraries do not have.
    if (!g_modules.count(module) || reinterpret_cast<uintptr_t>(name) < 0x10000) {
        SetLastError(g_modules.count(module) ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = dlsym(module->handle, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

FARPROC GetProcAddress(HMODULE module, LPCWSTR name)
{
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // Export names are ASCII; anything else cannot name one.
    std::string narrow;
    for (const char16_t* p = name; *p; ++p) {
        if (*p >= 0x80) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        narrow.push_back(static_cast<char>(*p));
    }
    // The lock is left to the narrow overload, because std::mutex cannot be locked twice by one
    // thread.
    return GetProcAddress(module, narrow.c_str());
}

BOOL FreeLibrary(HMODULE module)
{
    std::lock_guard lock(g_mutex);
    if (!g_modules.erase(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const bool ok = dlclose(module->handle) == 0;
    delete module;
    return ok ? TRUE : FALSE;
}

DWORD GetModuleFileName(HMODULE module, LPTSTR buffer, DWORD size)
{
    std::string host;
    {
        // The path is copied out under the lock, so the record may be freed once this block ends.
        std::lock_guard lock(g_mutex);
        if (module && !g_modules.count(module)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        host = module ? module->path : SelfPath();
    }
    const CString path = HandsetPathFromHost(host);
    if (path.IsEmpty() || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One place is kept for the terminator; size is at least 1 here, so the subtraction cannot
    // wrap. With size 5 and a path of 10 characters, 4 are copied and buffer[4] becomes 0.
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(path.GetLength()), size - 1);
    std::copy_n(static_cast<LPCTSTR>(path), n, buffer);
    buffer[n] = 0;
    if (n < static_cast<DWORD>(path.GetLength()))
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return n;
}
