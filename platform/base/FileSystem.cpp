/*
 * Serves the Win32-style file calls on a POSIX host: paths are turned into UTF-8 host paths, the
 * matching system call is made, and errno is turned into the last error. A find reads and sorts
 * its whole result at the start, then hands out entries through a handle that stays registered
 * until FindClose. Copies and moves share CopyHostFile, which removes its partial output on
 * failure. A path that cannot be converted comes back as an empty string, so callers test for that
 * before touching the disk.
 */
#include "platform/base/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/base/WriteFaults.h"

namespace {

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool HasWildcard(const std::u16string& s)
{
    return s.find_first_of(u"*?") != std::u16string::npos;
}

// Fails with the errno's last error.
BOOL FailErrno(int err)
{
    SetLastError(LastErrorFromErrno(err));
    return FALSE;
}

BOOL FailWith(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

// Takes Unix seconds and nanoseconds, the two parts statx gives for each time stamp.
FILETIME FromTimespec(int64_t sec, int64_t nsec)
{
    return FileTimeFromUnix(sec, nsec);
}

// The find data of a host entry, following a symbolic link to what it points to.
bool FillFindData(const std::string& hostPath, const std::u16string& name, WIN32_FIND_DATA& d)
{
    struct statx lx {};
    // The first call looks at the entry itself, to learn whether it is a link. Only a link needs
    // the second call, which follows it.
    if (statx(AT_FDCWD, hostPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
              &lx) != 0)
        return false;
    const bool isLink = S_ISLNK(lx.stx_mode);
    struct statx x = lx;
    if (isLink && statx(AT_FDCWD, hostPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &x) != 0)
        x = lx; // a dangling link is listed as itself
    // Callers reuse one structure for many entries, so the previous entry's fields are cleared
    // first.
    d = WIN32_FIND_DATA{};
    DWORD attributes = 0;
    if (S_ISDIR(x.stx_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Read-only is judged by the owner's write bit alone, whichever user is running.
    if (!(x.stx_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == u'.')
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    // NORMAL is reported only when no other attribute applies; it is not combined with others.
    d.dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    d.ftLastWriteTime = FromTimespec(x.stx_mtime.tv_sec, x.stx_mtime.tv_nsec);
    d.ftLastAccessTime = FromTimespec(x.stx_atime.tv_sec, x.stx_atime.tv_nsec);
    // The mask tells whether the file system supplied a birth time.
    d.ftCreationTime = (x.stx_mask & STATX_BTIME)
                           ? FromTimespec(x.stx_btime.tv_sec, x.stx_btime.tv_nsec)
                           : d.ftLastWriteTime;
    if (!S_ISDIR(x.stx_mode)) {
        // The 64-bit size is split in two: 5 GiB is 0x140000000, so high is 1 and low is
        // 0x40000000. Folders keep a size of 0.
        d.nFileSizeHigh = static_cast<DWORD>(x.stx_size >> 32);
        d.nFileSizeLow = static_cast<DWORD>(x.stx_size & 0xFFFFFFFFu);
    }
    const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.data(), n, d.cFileName);
    d.cFileName[n] = 0;
    return true;
}

// One running search: a snapshot of the matching entries and the index of the next to hand out.
// Changes in the folder after FindFirstFile are not seen.
struct FindState {
    std::vector<WIN32_FIND_DATA> entries;
    size_t next = 0;
};

std::mutex g_findMutex;
// The open find handles. A handle is looked up here before it is dereferenced, so
// INVALID_HANDLE_VALUE or a handle already closed gives an error. g_findMutex guards the set as
// well as the position inside each state.
std::set<FindState*> g_finds;

void Upper(std::u16string& s)
{
    CString c(std::move(s));
    c.MakeUpper();
    s = std::move(c.Str());
}

// Both arguments must already be in upper case, as the comparison is exact. On a mismatch the last
// star takes one more character and matching resumes behind it. For "ABAC" and "*AC", the star
// first takes nothing, 'B' fails against 'C', and the star grows to "AB" before "AC" matches.
bool MatchUpper(std::u16string_view name, std::u16string_view pattern)
{
    // Greedy with one backtrack point per star: linear in practice, never exponential.
    size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the pattern may match nothing; anything else left over is a
    // mismatch.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::string HostPathFromHandset(LPCTSTR path)
{
    if (!path || !*path)
        return std::string();
    std::u16string p(path);
    for (size_t i = 0; i < p.size(); ++i) {
        const char16_t c = p[i];
        // A high surrogate must be followed at once by a low one. The pair is then skipped
        // together, so a low surrogate met on its own is an error.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= p.size() || p[i + 1] < 0xDC00 || p[i + 1] > 0xDFFF)
                return std::string();
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::string();
        }
    }
    // The drive goes only when a separator follows it: "C:\a" becomes "\a", while "C:a" stays as
    // it is. The separator is kept, so the path still starts at the root.
    if (p.size() >= 3 && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')) &&
        p[1] == u':' && IsSeparator(p[2]))
        p.erase(0, 2);
    std::replace(p.begin(), p.end(), u'\\', u'/');
    return CString(std::move(p)).ToUtf8();
}

CString HandsetPathFromHost(std::string_view hostPath)
{
    if (hostPath.find('\\') != std::string_view::npos)
        return CString();
    CString wide = CString::FromUtf8(hostPath);
    // Converting back must give the same bytes. If it does not, the name could not be turned into
    // a host path again to open the file.
    if (wide.ToUtf8() != hostPath)
        return CString();
    wide.Replace(u'/', u'\\');
    return wide;
}

bool MatchesWildcard(LPCTSTR name, LPCTSTR pattern)
{
    if (!name || !pattern)
        return false;
    std::u16string n(name), p(pattern);
    Upper(n);
    Upper(p);
    if (p == u"*.*")
        return true;
    if (MatchUpper(n, p))
        return true;
    // Retries without the final ".*", so "READ*.*" also finds "README", which has no dot.
    return p.size() >= 2 && p.ends_with(u".*") &&
           MatchUpper(n, std::u16string_view(p).substr(0, p.size() - 2));
}

HANDLE FindFirstFile(LPCTSTR pathAndPattern, LPWIN32_FIND_DATA data)
{
    if (!pathAndPattern || !data) {
        FailWith(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string whole(pathAndPattern);
    const size_t cut = whole.find_last_of(u"\\/");
    // The folder keeps its final separator: "\Docs\*.txt" splits into "\Docs\" and "*.txt".
    // Without a separator the search runs in the current folder.
    const std::u16string folder = cut == std::u16string::npos ? u"" : whole.substr(0, cut + 1);
    const std::u16string pattern = cut == std::u16string::npos ? whole : whole.substr(cut + 1);
    if (pattern.empty()) {
        FailWith(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string hostFolder =
        folder.empty() ? std::string("./") : HostPathFromHandset(folder.c_str());
    if (hostFolder.empty()) {
        FailWith(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    if (hostFolder.back() != '/')
        hostFolder.push_back('/');

    auto state = std::make_unique<FindState>();
    WIN32_FIND_DATA entry;
    // An exact name is looked up directly; only when it is missing are the folder's names compared
    // without regard to case.
    if (!HasWildcard(pattern)) {
        const std::string host = HostPathFromHandset((folder + pattern).c_str());
        if (!host.empty() && pattern != u"." && pattern != u".." &&
            FillFindData(host, pattern, entry))
            state->entries.push_back(entry);
    }
    if (state->entries.empty()) {
        // Reached for wildcards and for exact names not found directly. In the second case several
        // entries can match, differing only in case.
        DIR* dir = opendir(hostFolder.c_str());
        if (!dir) {
            FailWith(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : LastErrorFromErrno(errno));
            return INVALID_HANDLE_VALUE;
        }
        while (dirent* e = readdir(dir)) {
            const std::string_view hostName(e->d_name);
            if (hostName == "." || hostName == "..")
                continue;
            const CString name = HandsetPathFromHost(hostName);
            // A name must leave room for the terminating zero in cFileName; longer ones are left
            // out rather than cut.
            if (name.IsEmpty() || name.GetLength() >= MAX_PATH ||
                !MatchesWildcard(name, pattern.c_str()))
                continue;
            if (FillFindData(hostFolder + std::string(hostName), name.Str(), entry))
                state->entries.push_back(entry);
        }
        closedir(dir);
    }
    if (state->entries.empty()) {
        FailWith(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The order is by UTF-16 code unit, so 'Z' comes before 'a'. It also makes the result
    // independent of the order in which readdir delivers names.
    std::sort(state->entries.begin(), state->entries.end(),
              [](const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
                  return std::u16string_view(a.cFileName) < std::u16string_view(b.cFileName);
              });
    *data = state->entries[0];
    // Entry 0 has just been handed out. The state is registered while state still owns it, and
    // release then passes ownership to the handle until FindClose.
    state->next = 1;
    std::lock_guard lock(g_findMutex);
    g_finds.insert(state.get());
    return state.release();
}

BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data)
{
    // The lock is held for the whole call, so FindClose on another thread cannot delete the state
    // while it is read.
    std::lock_guard lock(g_findMutex);
    auto* state = static_cast<FindState*>(find);
    if (!g_finds.count(state) || !data)
        return FailWith(ERROR_INVALID_HANDLE);
    if (state->next >= state->entries.size())
        return FailWith(ERROR_NO_MORE_FILES);
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    std::lock_guard lock(g_findMutex);
    auto* state = static_cast<FindState*>(find);
    if (!g_finds.erase(state))
        return FailWith(ERROR_INVALID_HANDLE);
    delete state;
    return TRUE;
}

DWORD GetFileAttributes(LPCTSTR path)
{
    const std::string host = HostPathFromHandset(path);
    if (host.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st {};
    // Follows links, so a dangling link fails here although FindFirstFile lists it, and
    // REPARSE_POINT is not reported.
    if (stat(host.c_str(), &st) != 0) {
        SetLastError(LastErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // Finds the last name in the path for the hidden test: "/a/.b/" gives ".b". The names "." and
    // ".." do not count as hidden.
    std::string_view name(host);
    while (name.size() > 1 && name.back() == '/')
        name.remove_suffix(1);
    if (const size_t slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL DeleteFile(LPCTSTR path)
{
    const std::string host = HostPathFromHandset(path);
    if (host.empty())
        return FailWith(ERROR_INVALID_NAME);
    struct stat st {};
    // lstat does not follow links, so a link to a folder passes the folder test and the link
    // itself is removed.
    if (lstat(host.c_str(), &st) != 0)
        return FailErrno(errno);
    if (S_ISDIR(st.st_mode))
        return FailWith(ERROR_ACCESS_DENIED);
    return unlink(host.c_str()) == 0 ? TRUE : FailErrno(errno);
}

namespace {

// Copies until end of file. On false, errno is left for the caller to read.
bool CopyBytes(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the data: if 40000 of 65536 bytes go out, the next call
        // offers the other 25536.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = OsWrite(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

BOOL CopyHostFile(const std::string& from, const std::string& to, bool failIfExists)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FailErrno(errno);
    struct stat st {};
    // Checks the opened descriptor rather than the path, so the answer concerns the very file
    // being read. Folders and devices are refused.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return FailWith(ERROR_ACCESS_DENIED);
    }
    const mode_t mode = st.st_mode & 0777;
    std::string written = to;
    int out = -1;
    if (failIfExists) {
        // O_EXCL makes the existence test and the creation one step. It also means that the unlink
        // after a failed copy removes a file created by this call.
        out =
            open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode | S_IWUSR);
    } else {
        written = to + ".XXXXXX";
        // mkostemp replaces the X's in place, so written then holds the real temporary name for
        // the rename or the unlink.
        out = mkostemp(written.data(), O_CLOEXEC);
    }
    if (out < 0) {
        // errno is saved before close, which may change it.
        const int err = errno;
        close(in);
        return err == EEXIST ? FailWith(ERROR_FILE_EXISTS) : FailErrno(err);
    }
    bool ok = CopyBytes(in, out);
    int err = ok ? 0 : errno;
    // mkostemp creates the file for its owner only; this gives it the source's permissions.
    if (ok && !failIfExists)
        fchmod(out, mode);
    // Closing can report a write error that was held back, so it counts as a failed copy. An
    // earlier error is kept, and the rename waits until the close has succeeded.
    if (OsCloseWritten(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    close(in);
    if (ok && !failIfExists && OsRename(written.c_str(), to.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(written.c_str());
        return FailErrno(err ? err : EIO);
    }
    return TRUE;
}

} // namespace

BOOL CopyFile(LPCTSTR existing, LPCTSTR target, BOOL failIfExists)
{
    const std::string from = HostPathFromHandset(existing), to = HostPathFromHandset(target);
    if (from.empty() || to.empty())
        return FailWith(ERROR_INVALID_NAME);
    return CopyHostFile(from, to, failIfExists != FALSE);
}

BOOL MoveFile(LPCTSTR existing, LPCTSTR target)
{
    const std::string from = HostPathFromHandset(existing), to = HostPathFromHandset(target);
    if (from.empty() || to.empty())
        return FailWith(ERROR_INVALID_NAME);
    // Refusing an existing target is left to the rename itself. The later branches handle file
    // systems without that ability and moves between file systems.
    if (OsRenameNoReplace(from.c_str(), to.c_str()) == 0)
        return TRUE;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // The file system cannot refuse to replace by itself.
        struct stat st {};
        // lstat makes even a dangling link count as an existing target.
        if (lstat(to.c_str(), &st) == 0)
            return FailWith(ERROR_ALREADY_EXISTS);
        if (OsRename(from.c_str(), to.c_str()) == 0)
            return TRUE;
        err = errno;
    }
    if (err == EEXIST)
        return FailWith(ERROR_ALREADY_EXISTS);
    // Either rename above can end here. A rename cannot cross file systems, so a regular file is
    // copied and its source removed; folders and links are refused.
    if (err == EXDEV) {
        struct stat st {};
        if (lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return FailWith(ERROR_ACCESS_DENIED);
        if (!CopyHostFile(from, to, true))
            return FALSE;
        if (unlink(from.c_str()) != 0) {
            err = errno;
            // The source could not be removed, so the copy is taken back and the file does not end
            // up in both places.
            unlink(to.c_str());
            return FailErrno(err);
        }
        return TRUE;
    }
    return FailErrno(err);
}

BOOL CreateDirectory(LPCTSTR path, LPSECURITY_ATTRIBUTES)
{
    const std::string host = HostPathFromHandset(path);
    if (host.empty())
        return FailWith(ERROR_INVALID_NAME);
    if (mkdir(host.c_str(), 0777) == 0)
        return TRUE;
    // For mkdir, ENOENT means that a parent folder is missing, hence the path error instead of the
    // file error.
    return errno == ENOENT ? FailWith(ERROR_PATH_NOT_FOUND) : FailErrno(errno);
}

BOOL RemoveDirectory(LPCTSTR path)
{
    const std::string host = HostPathFromHandset(path);
    if (host.empty())
        return FailWith(ERROR_INVALID_NAME);
    // rmdir itself refuses a folder that still has entries.
    return rmdir(host.c_str()) == 0 ? TRUE : FailErrno(errno);
}
