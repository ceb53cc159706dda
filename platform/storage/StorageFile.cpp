/*
 * Moves whole storage files between memory and their backing store, which is either the disk or an
 * in-process map standing in for one folder. The functions that touch a file first test whether
 * its path lies in that memory folder, under g_memoryMutex, and fall through to POSIX calls if
 * not. Saving serialises a node tree through a sink, into a vector for the map or into a temporary
 * file that is then renamed over the target. File identities (size and time, plus device and inode
 * on disk) let callers compare states of a file. A separate table under its own mutex arbitrates
 * share modes between openers in this process; reads and writes here do not consult it, so callers
 * acquire and release shares themselves.
 */
#include "platform/storage/StorageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform/base/WriteFaults.h"
#include "platform/storage/CompoundFile.h"

// Called with the temporary file's path once its data is written and closed, just before the
// rename. At that moment the target still has its old content.
void (*g_storageBeforeRenameHook)(const char* tempPath) = nullptr;

// The writing flag matters for ENOENT: creating a file fails that way when its folder is missing,
// so it becomes a path error, while for a read it means the file itself is absent. It also picks
// the fallback for unlisted codes.
HRESULT StorageErrorFromErrno(int err, bool writing)
{
    switch (err) {
    case ENOENT:
        return writing ? STG_E_PATHNOTFOUND : STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return STG_E_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    default:
        return writing ? STG_E_WRITEFAULT : STG_E_READFAULT;
    }
}

namespace {

FileIdentity IdentityOf(const struct stat& st)
{
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = static_cast<uint64_t>(st.st_size);
    // Seconds and nanoseconds are folded into one number, so 5 s and 7 ns give 5000000007. The
    // cast to 64 bits comes before the multiplication to keep it from overflowing a narrower time
    // type.
    id.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

// Gives "/a" for "/a/b", "/" for "/a" and "." for a bare "a", so the result can always be opened
// as a folder or joined with a name.
std::string DirName(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Buffers the serialised file and writes it to a descriptor, remembering the first error. The
// buffer grows with the file up to its limit: most files are far smaller, and a megabyte made and
// dropped for each would cost more than writing them.
class FdSink : public CompoundFileSink {
public:
    explicit FdSink(int fd) : m_fd(fd) {}
    bool Put(const BYTE* bytes, size_t count) override
    {
        // The first error sticks: later calls fail at once, so nothing is written after a gap.
        if (m_error)
            return false;
        // Pending bytes go out before a block that would not fit, which keeps the output in order.
        // A block of kBuffer bytes or more then bypasses the buffer, which is empty by that point.
        if (m_buffer.size() + count > kBuffer && !Flush())
            return false;
        if (count >= kBuffer)
            return WriteAll(bytes, count);
        if (m_buffer.size() + count > m_buffer.capacity()) {
            // Capacity starts at 16 KiB and doubles to 32 KiB and so on, capped at 1 MiB. The cap
            // is still large enough for this block, because the flush above ensures that size plus
            // count stays within kBuffer.
            const size_t wanted = std::max({2 * m_buffer.capacity(), m_buffer.size() + count, kFirstBuffer});
            m_buffer.reserve(std::min(kBuffer, wanted));
        }
        m_buffer.insert(m_buffer.end(), bytes, bytes + count);
        return true;
    }
    // Must be called after the last Put, since the tail of the file is otherwise still in the
    // buffer; there is no destructor that writes it.
    bool Flush()
    {
        if (m_error)
            return false;
        bool ok = WriteAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return ok;
    }
    int Error() const { return m_error; }

private:
    static constexpr size_t kBuffer = 1 << 20;
    static constexpr size_t kFirstBuffer = 1 << 14;
    bool WriteAll(const BYTE* p, size_t n)
    {
        while (n) {
            ssize_t w = OsWrite(m_fd, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write that accepts nothing sets no errno, so it is recorded as a full disk;
                // retrying it could loop forever.
                m_error = w < 0 ? errno : ENOSPC;
                return false;
            }
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    int m_fd;
    int m_error = 0;
    std::vector<BYTE> m_buffer;
};

// The files of the memory folder, each with the stamp of its last write (its identity's time).
struct MemoryFile {
    // The vector is never changed once stored. A rewrite swaps in a new one, so readers that share
    // the pointer keep the content they were given.
    std::shared_ptr<const std::vector<BYTE>> bytes;
    int64_t stamp = 0;
};
std::mutex g_memoryMutex;
std::string g_memoryFolder;
std::map<std::string, MemoryFile> g_memoryFiles;
// Grows with each memory write and is not reset when the files are dropped, so a file recreated
// under the same path gets a new identity.
int64_t g_memoryStamp = 0;

// The caller must hold g_memoryMutex. With folder "/mem", "/mem/a" matches, but "/memory/a" fails
// the separator test and "/mem/" fails the length test. An empty folder name matches no path. The
// comparison is purely textual, without resolving links or "..".
bool InMemoryFolderLocked(const std::string& path)
{
    const size_t n = g_memoryFolder.size();
    return n != 0 && path.size() > n + 1 && path.compare(0, n, g_memoryFolder) == 0 && path[n] == '/';
}

FileIdentity IdentityOf(const MemoryFile& file)
{
    FileIdentity id;
    id.size = file.bytes->size();
    id.mtimeNs = file.stamp;
    return id;
}

// A rename is a change to the folder, so the folder needs its own fsync to survive a crash. This
// is best effort, and failures are not reported.
void SyncFolder(const std::string& dir)
{
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace

// Files held for the previous folder are discarded, even if the same name is set again. Trailing
// slashes are trimmed because the membership test expects the separator right after the stored
// name.
void SetStorageMemoryFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_memoryMutex);
    g_memoryFiles.clear();
    g_memoryFolder = folder;
    while (g_memoryFolder.size() > 1 && g_memoryFolder.back() == '/')
        g_memoryFolder.pop_back();
}

void DropStorageMemoryFiles()
{
    std::lock_guard<std::mutex> lock(g_memoryMutex);
    g_memoryFiles.clear();
}

bool IsInStorageMemoryFolder(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_memoryMutex);
    return InMemoryFolderLocked(path);
}

// Returns 0 or an errno value. In the memory folder only exact file paths are found, so a
// subfolder gives ENOENT.
int StatStorageFile(const std::string& path, bool& regular)
{
    regular = false;
    {
        std::lock_guard<std::mutex> lock(g_memoryMutex);
        if (InMemoryFolderLocked(path)) {
            regular = g_memoryFiles.count(path) != 0;
            return regular ? 0 : ENOENT;
        }
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    regular = S_ISREG(st.st_mode);
    return 0;
}

bool CanWriteStorageFile(const std::string& path)
{
    if (IsInStorageMemoryFolder(path))
        return true;
    // The folder must be writable too, because saving creates a temporary file there and renames
    // it.
    return ::access(path.c_str(), W_OK) == 0 && ::access(DirName(path).c_str(), W_OK) == 0;
}

bool RemoveStorageFile(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(g_memoryMutex);
        if (InMemoryFolderLocked(path))
            return g_memoryFiles.erase(path) != 0;
    }
    return ::unlink(path.c_str()) == 0;
}

// Copies up to count bytes and reports the real number in got, which is smaller for a short file.
// Returns 0 or an errno value from opening.
int ReadStorageFileStart(const std::string& path, BYTE* bytes, size_t count, size_t& got)
{
    got = 0;
    {
        std::lock_guard<std::mutex> lock(g_memoryMutex);
        if (InMemoryFolderLocked(path)) {
            auto it = g_memoryFiles.find(path);
            if (it == g_memoryFiles.end())
                return ENOENT;
            got = std::min(count, it->second.bytes->size());
            std::copy_n(it->second.bytes->data(), got, bytes);
            return 0;
        }
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return errno;
    got = std::fread(bytes, 1, count, f);
    std::fclose(f);
    return 0;
}

// Leaves id untouched when the file cannot be found.
bool GetFileIdentity(const std::string& path, FileIdentity& id)
{
    {
        std::lock_guard<std::mutex> lock(g_memoryMutex);
        if (InMemoryFolderLocked(path)) {
            auto it = g_memoryFiles.find(path);
            if (it == g_memoryFiles.end())
                return false;
            id = IdentityOf(it->second);
            return true;
        }
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    id = IdentityOf(st);
    return true;
}

// Gives different spellings of one file the same string, as the share table compares paths by
// equality. A file that does not exist yet has its folder resolved and its name appended; if that
// fails too, the path is returned as it came.
std::string CanonicalPath(const std::string& path)
{
    if (IsInStorageMemoryFolder(path))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    if (::realpath(DirName(path).c_str(), resolved))
        return std::string(resolved) + "/" + BaseName(path);
    return path;
}

// Use bytes only on success: after a read error the vector keeps its full size with an unfilled
// tail.
HRESULT ReadWholeFile(const std::string& path, std::vector<BYTE>& bytes, FileIdentity* id)
{
    {
        std::lock_guard<std::mutex> lock(g_memoryMutex);
        if (InMemoryFolderLocked(path)) {
            auto it = g_memoryFiles.find(path);
            if (it == g_memoryFiles.end())
                return STG_E_FILENOTFOUND;
            try {
                bytes = *it->second.bytes;
            } catch (const std::bad_alloc&) {
                return STG_E_INSUFFICIENTMEMORY;
            }
            if (id)
                *id = IdentityOf(it->second);
            return S_OK;
        }
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return StorageErrorFromErrno(errno, false);
    struct stat st;
    // Opening a folder for reading can succeed, so the type is checked on the descriptor. Using
    // fstat also ties the identity to the file being read, even if another is renamed over the
    // path meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return STG_E_ACCESSDENIED;
    }
    HRESULT hr = S_OK;
    try {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t r = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                hr = STG_E_READFAULT;
                break;
            }
            if (r == 0) {
                bytes.resize(done); // the file shrank while being read
                break;
            }
            done += static_cast<size_t>(r);
        }
    } catch (const std::bad_alloc&) {
        hr = STG_E_INSUFFICIENTMEMORY;
    }
    ::close(fd);
    if (id)
        *id = IdentityOf(st);
    return hr;
}

// Avoids a copy for memory files by handing out the stored vector itself. The lock's scope ends
// before ReadWholeFile is called, because that function takes the same non-recursive mutex.
HRESULT ReadWholeFileShared(const std::string& path, std::shared_ptr<const std::vector<BYTE>>& bytes,
                            FileIdentity* id)
{
    {
        std::lock_guard<std::mutex> lock(g_memoryMutex);
        if (InMemoryFolderLocked(path)) {
            auto it = g_memoryFiles.find(path);
            if (it == g_memoryFiles.end())
                return STG_E_FILENOTFOUND;
            bytes = it->second.bytes;
            if (id)
                *id = IdentityOf(it->second);
            return S_OK;
        }
    }
    try {
        auto read = std::make_shared<std::vector<BYTE>>();
        const HRESULT hr = ReadWholeFile(path, *read, id);
        if (SUCCEEDED(hr))
            bytes = std::move(read);
        return hr;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

// On failure the target keeps its old content. On disk the order is write, sync, close, rename,
// then folder sync; syncing the data before the rename prevents a crash from leaving the name on
// an incomplete file.
HRESULT WriteCompoundFileAtomically(const std::string& path, const StgNode& root, FileIdentity* id,
                                    StorageSync sync)
{
    if (IsInStorageMemoryFolder(path)) {
        try {
            MemorySink sink;
            if (!WriteCompoundFile(root, sink))
                return STG_E_WRITEFAULT;
            // Serialising and allocating happen before the lock is taken, so other threads are not
            // held up by a large file.
            auto bytes = std::make_shared<const std::vector<BYTE>>(std::move(sink.Bytes()));
            std::lock_guard<std::mutex> lock(g_memoryMutex);
            // The folder may have been ended or changed while the file was serialised.
            if (InMemoryFolderLocked(path)) {
                MemoryFile& file = g_memoryFiles[path];
                file.bytes = std::move(bytes);
                file.stamp = ++g_memoryStamp;
                if (id)
                    *id = IdentityOf(file);
                return S_OK;
            }
            return STG_E_PATHNOTFOUND;
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }
    static std::atomic<unsigned> counter{0};
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat old;
    bool exists = ::stat(path.c_str(), &old) == 0;
    // Links are resolved so that the rename replaces the file a link points to and not the link.
    if (exists && ::realpath(path.c_str(), resolved))
        target = resolved;
    if (exists && !S_ISREG(old.st_mode))
        return STG_E_ACCESSDENIED;

    std::string dir = DirName(target);
    std::string temp;
    int fd = -1;
    // The temporary file sits in the target's folder because rename cannot cross file systems. For
    // "/d/a.doc", process 42 and counter 0 it is "/d/.a.doc.42-0.tmp". O_EXCL refuses a name
    // already in use, and the next attempt takes a new counter value.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/." + BaseName(target) + "." + std::to_string(::getpid()) + "-" +
               std::to_string(counter++) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (old.st_mode & 0777) : 0666);
        if (fd < 0 && errno != EEXIST)
            return StorageErrorFromErrno(errno, true);
    }
    if (fd < 0)
        return STG_E_WRITEFAULT;
    // The mode given to open is reduced by the umask, so the old file's permissions are set again
    // explicitly.
    if (exists)
        (void)::fchmod(fd, old.st_mode & 07777);

    HRESULT hr = S_OK;
    FdSink sink(fd);
    try {
        // A failure without a sink error came from the serialiser itself, so there is no errno to
        // translate.
        if (!WriteCompoundFile(root, sink) || !sink.Flush())
            hr = sink.Error() ? StorageErrorFromErrno(sink.Error(), true) : STG_E_WRITEFAULT;
    } catch (const std::bad_alloc&) {
        hr = STG_E_INSUFFICIENTMEMORY;
    }
    if (SUCCEEDED(hr) && sync == StorageSync::kFlush && OsSync(fd) != 0)
        hr = StorageErrorFromErrno(errno, true);
    // The close runs whatever happened before, to release the descriptor. Its result counts
    // because some file systems report a delayed write error only here; an earlier error is kept.
    if (OsCloseWritten(fd) != 0 && SUCCEEDED(hr))
        hr = StorageErrorFromErrno(errno, true);
    if (SUCCEEDED(hr) && g_storageBeforeRenameHook)
        g_storageBeforeRenameHook(temp.c_str());
    if (SUCCEEDED(hr) && OsRename(temp.c_str(), target.c_str()) != 0)
        hr = StorageErrorFromErrno(errno, true);
    if (FAILED(hr)) {
        ::unlink(temp.c_str());
        return hr;
    }
    // Make the rename itself durable.
    if (sync == StorageSync::kFlush)
        SyncFolder(dir);
    if (id)
        GetFileIdentity(target, *id);
    return S_OK;
}

// Makes an already written file durable, for one saved without StorageSync::kFlush. It syncs the
// data first and the folder entry second, and reports no failure.
void SyncStorageFile(const std::string& path)
{
    if (IsInStorageMemoryFolder(path))
        return;
    std::string target = path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        target = resolved;
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
    SyncFolder(DirName(target));
}

namespace {

struct ShareEntry {
    std::string path;
    DWORD mode;
};

std::mutex g_shareMutex;
std::map<uint64_t, ShareEntry> g_shares;
// Starts at 1, so 0 is never among the first tickets handed out and an unset ticket of 0 matches
// no entry.
uint64_t g_nextTicket = 1;

// The low two bits hold the access mode. Read-write is neither STGM_READ nor STGM_WRITE, so it
// answers true to both questions.
bool WantsRead(DWORD mode) { return (mode & 3) != STGM_WRITE; }
bool WantsWrite(DWORD mode) { return (mode & 3) != STGM_READ; }
bool DeniesRead(DWORD mode)
{
    DWORD share = mode & 0x70;
    return share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ;
}
bool DeniesWrite(DWORD mode)
{
    DWORD share = mode & 0x70;
    return share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_WRITE;
}

} // namespace

// Paths must come from CanonicalPath, or two spellings of one file will not conflict. On a
// violation the ticket is left unset and nothing is recorded.
HRESULT AcquireFileShare(const std::string& canonicalPath, DWORD grfMode, uint64_t& ticket)
{
    std::lock_guard<std::mutex> lock(g_shareMutex);
    for (const auto& [t, e] : g_shares) {
        if (e.path != canonicalPath)
            continue;
        // The check runs both ways: the new opener must not want what a holder denies, nor deny
        // what a holder already has. With a holder in read-write and deny-write mode, a reader
        // that denies nothing gets in, while a reader that denies writing is refused because the
        // holder writes.
        if ((WantsRead(grfMode) && DeniesRead(e.mode)) || (WantsWrite(grfMode) && DeniesWrite(e.mode)) ||
            (WantsRead(e.mode) && DeniesRead(grfMode)) || (WantsWrite(e.mode) && DeniesWrite(grfMode)))
            return STG_E_SHAREVIOLATION;
    }
    ticket = g_nextTicket++;
    g_shares.emplace(ticket, ShareEntry{canonicalPath, grfMode});
    return S_OK;
}

// An unknown ticket is ignored, so releasing twice does no harm.
void ReleaseFileShare(uint64_t ticket)
{
    std::lock_guard<std::mutex> lock(g_shareMutex);
    g_shares.erase(ticket);
}
