/*
 * Finds or makes a folder open to its owner only, and creates numbered empty files in whatever
 * folder the caller names. GetTempPath checks the folder again on each call and returns it in the
 * handset's form; GetTempFileName does not require that folder. Both report failure as 0 with the
 * last error set. The mutex guards the remembered fallback folder, and the atomic counter hands
 * out numbers across threads.
 */
#include "platform/base/TempFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/CString.h"
#include "platform/base/FileSystem.h"
#include "platform/base/LastError.h"

namespace {

std::mutex g_fallbackMutex;
std::string g_fallbackFolder; // made by mkdtemp when the usual name is taken

// lstat looks at the entry itself, so a symbolic link fails the folder test instead of being
// followed. Rights of group and others are removed: mode 0755 & 077 leaves 055, so chmod sets
// 0700.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

std::string TempBase()
{
    const char* env = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, as it would depend on the working directory.
    std::string base = env && env[0] == '/' ? env : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

// The host path of the private folder, empty when none can be had.
std::string PrivateTempFolder()
{
    const std::string base = TempBase();
    const std::string usual = base + "/melvar-" + std::to_string(getuid());
    if (mkdir(usual.c_str(), 0700) == 0 || errno == EEXIST) {
        // EEXIST says only that the name is taken, perhaps by a file, a link or another user's
        // folder, so this check decides.
        if (IsPrivateFolder(usual))
            return usual;
    }
    // Held through mkdtemp, so threads that find the usual name unusable share one fallback. A new
    // one is made when TMPDIR has moved or the old one fails the check.
    std::lock_guard lock(g_fallbackMutex);
    if (!g_fallbackFolder.empty() && g_fallbackFolder.starts_with(base + "/") &&
        IsPrivateFolder(g_fallbackFolder))
        return g_fallbackFolder;
    // A dash, not a dot: no random suffix may make the folder's path contain ".tmp", which the
    // text view's clean-up looks for in the paths of the files it removes.
    std::string pattern = usual + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return std::string();
    g_fallbackFolder = pattern;
    return g_fallbackFolder;
}

std::atomic<uint32_t> g_nextNumber{[] {
    std::random_device rd;
    return static_cast<uint32_t>(rd());
}()};

uint32_t TakeNumber()
{
    // The counter wraps from 0xFFFFFFFF to 0, and 0 is skipped because GetTempFileName returns it
    // for failure.
    for (;;) {
        const uint32_t n = g_nextNumber.fetch_add(1);
        if (n != 0)
            return n;
    }
}

} // namespace

DWORD GetTempPath(DWORD bufferLength, LPTSTR buffer)
{
    const std::string folder = PrivateTempFolder();
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    CString wide = HandsetPathFromHost(folder + "/");
    if (wide.IsEmpty()) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    const DWORD length = static_cast<DWORD>(wide.GetLength());
    // The terminator counts: a 20-character folder needs a buffer of 21, and a smaller one gets
    // the answer 21.
    if (!buffer || bufferLength < length + 1)
        return length + 1;
    std::copy_n(static_cast<LPCTSTR>(wide), length + 1, buffer);
    return length;
}

UINT GetTempFileName(LPCTSTR path, LPCTSTR prefix, UINT unique, LPTSTR out)
{
    if (!path || !*path || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string start(prefix ? prefix : u"");
    start = start.substr(0, 3);
    if (start.find_first_of(u"\\/") != std::u16string::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::u16string folder(path);
    if (folder.back() != u'\\' && folder.back() != u'/')
        folder.push_back(u'\\');

    // Numbers are tried in sequence from a random start; a taken name is skipped, never reused.
    const int attempts = unique ? 1 : 4096;
    for (int i = 0; i < attempts; ++i) {
        const uint32_t number = unique ? unique : TakeNumber();
        CString name;
        name.Format(u"%s%s%X.tmp", folder.c_str(), start.c_str(), number);
        if (name.GetLength() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        const std::string host = HostPathFromHandset(name);
        if (host.empty()) {
            SetLastError(ERROR_INVALID_NAME);
            return 0;
        }
        const int fd =
            open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            std::copy_n(static_cast<LPCTSTR>(name), name.GetLength() + 1, out);
            return number;
        }
        if (errno != EEXIST) {
            SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                             : LastErrorFromErrno(errno));
            return 0;
        }
    }
    // Reached after the single try for a given number, or after 4096 taken names in a row.
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

void SetNextTempFileNumberForTest(UINT next)
{
    g_nextNumber.store(next);
}
