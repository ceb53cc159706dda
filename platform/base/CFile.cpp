/*
 * Implements byte-stream file access twice behind one interface: CFile over an operating system
 * descriptor, CMemFile over a heap block or a buffer supplied by the caller. Open turns a program
 * path into a host path, checks and locks the file, and only then stores the descriptor in m_fd,
 * which the other CFile operations test before they work. Failures after opening surface as
 * exceptions that mostly carry the stored file name. CMemFile keeps a position, a file size and a
 * buffer size instead; its writes and length changes go through GrowFile before they touch the
 * block.
 */
#include "platform/base/CFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/FileSystem.h"
#include "platform/base/WriteFaults.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {
// The host form of a program path ('\\' separates, as on the handset); empty when invalid.
std::string OsPath(LPCTSTR name)
{
    // A null name becomes an empty path, which Open reports as badPath and unlink refuses with
    // ENOENT.
    return name ? HostPathFromHandset(name) : std::string();
}

// Scans back to the last separator and answers the index after it, or 0 for a bare name. A colon
// counts too, so "C:a.txt" gives 2, and "C:\docs\a.txt" gives 8.
int FileNameStart(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        char16_t c = path.GetAt(i);
        if (c == u'\\' || c == u'/' || c == u':')
            return i + 1;
    }
    return 0;
}
} // namespace

CFile::CFile() = default;

// Turns the FALSE answer of Open into a thrown CFileException, so a constructed object is an open
// one.
CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

// Uses Abort rather than Close, because Close can throw and a destructor must not. With
// m_bCloseOnDelete off, the descriptor outlives the object.
CFile::~CFile()
{
    if (m_fd >= 0 && m_bCloseOnDelete)
        Abort();
}

void CFile::ThrowOsError(int osError) const
{
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
}

// Answers FALSE and fills error, when given, instead of throwing for a failed open. The members
// are set only after each check has passed, so a failure leaves the object closed with an empty
// name.
BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    auto fail = [&](int cause, int osError) {
        if (error) {
            error->m_cause = cause;
            error->m_lOsError = osError;
            error->m_strFileName = CString(fileName);
        }
        return FALSE;
    };
    // An object that is still open drops its old file first; otherwise that descriptor would leak
    // when m_fd is overwritten.
    if (m_fd >= 0)
        Abort();
    m_strFileName.Empty();
    if (!fileName || !*fileName)
        return fail(CFileException::badPath, ENOENT);

    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // The low two bits select the access; a value that is none of the three modes is refused with
    // EINVAL.
    switch (openFlags & 3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        return fail(CFileException::genericException, EINVAL);
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    const std::string path = OsPath(fileName);
    if (path.empty())
        return fail(CFileException::badPath, ENOENT);
    // O_TRUNC waits until the file is known to be a regular file that the share mode allows.
    const bool truncate = (flags & O_TRUNC) != 0;
    int fd = ::open(path.c_str(), flags & ~O_TRUNC, 0666);
    if (fd < 0) {
        int e = errno;
        return fail(CFileException::OsErrorToException(e), e);
    }
    struct stat st {};
    // The check runs on the open descriptor, not on the path, so it judges the very file that was
    // opened. Directories, devices and pipes end as accessDenied.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(CFileException::accessDenied, EACCES);
    }
    // A regular file never blocks; the flag only kept a FIFO from blocking the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    int lock = 0;
    // Share modes map to flock locks, which bind only openers that also take one. Denying reads
    // needs the exclusive lock, denying writes the shared one, so two shareDenyWrite opens can
    // coexist. Other modes take no lock.
    switch (openFlags & 0x70) {
    case shareExclusive:
    case shareDenyRead:
        lock = LOCK_EX;
        break;
    case shareDenyWrite:
        lock = LOCK_SH;
        break;
    default:
        break;
    }
    // LOCK_NB makes a conflict fail at once as sharingViolation instead of waiting for the other
    // holder. The lock lasts until the descriptor is closed.
    if (lock && ::flock(fd, lock | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        int e = errno;
        ::close(fd);
        return fail(e == EWOULDBLOCK ? CFileException::sharingViolation
                                     : CFileException::OsErrorToException(e),
                    e);
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        int e = errno;
        ::close(fd);
        return fail(CFileException::OsErrorToException(e), e);
    }
    m_fd = fd;
    m_strFileName = CString(fileName);
    return TRUE;
}

// Repeats short or interrupted reads until count bytes have arrived, so a smaller answer means the
// end of the data.
UINT CFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    if (!buffer)
        AfxThrowInvalidArgException();
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    auto* p = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The descriptor is known to be open here, so EBADF means it was not opened for
            // reading; it is reported as an access error.
            ThrowOsError(errno == EBADF ? EACCES : errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (!buffer)
        AfxThrowInvalidArgException();
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    const auto* p = static_cast<const BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = OsWrite(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno == EBADF ? EACCES : errno);
        }
        // A write that makes no progress would loop forever, so it is treated as a full disk.
        if (n == 0)
            ThrowOsError(ENOSPC);
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    int whence = from == begin     ? SEEK_SET
                 : from == current ? SEEK_CUR
                 : from == end     ? SEEK_END
                                   : -1;
    if (whence < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        ThrowOsError(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // Checked before the cast, since a larger value would not fit the signed off_t.
    if (newLength > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max()))
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    if (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0)
        ThrowOsError(errno == EBADF ? EACCES : errno);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // Seeking by 0 from the current position reports the offset without moving it.
    off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

void CFile::Flush()
{
    if (m_fd < 0)
        return;
    // A file opened for reading has nothing to write; EINVAL comes from special files.
    if (OsSync(m_fd) != 0 && errno != EINVAL && errno != EBADF)
        ThrowOsError(errno);
}

// Clears m_fd before closing, so that when this throws the object already counts as closed and the
// destructor does not close the same descriptor number again.
void CFile::Close()
{
    if (m_fd < 0)
        return;
    int fd = m_fd;
    m_fd = -1;
    if (OsCloseWritten(fd) != 0 && errno != EINTR)
        ThrowOsError(errno);
}

// Closes without reporting errors, which makes it usable from the destructor and when reopening.
void CFile::Abort()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

CString CFile::GetFileName() const
{
    return m_strFileName.Mid(FileNameStart(m_strFileName));
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(u'.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A dot at index 0 does not count, so
    // ".cfg" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

// Changes only the stored name, used by the name getters and in exceptions; the open descriptor
// and the file on disk are untouched.
void CFile::SetFilePath(LPCTSTR newName)
{
    m_strFileName = CString(newName);
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName)
{
    if (OsRename(OsPath(oldName).c_str(), OsPath(newName).c_str()) != 0) {
        int e = errno;
        AfxThrowFileException(CFileException::OsErrorToException(e), e, oldName);
    }
}

void CFile::Remove(LPCTSTR fileName)
{
    if (::unlink(OsPath(fileName).c_str()) != 0) {
        int e = errno;
        AfxThrowFileException(CFileException::OsErrorToException(e), e, fileName);
    }
}

// ---- CMemFile ----

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes)
{
    Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// Releases a block the object owns, then uses the caller's buffer without taking ownership. With
// growBytes 0, a 100-byte buffer is a file of 100 bytes ready to read; with growBytes 16 it is an
// empty file with room for 100.
void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes)
{
    if (!buffer && bufferSize != 0)
        AfxThrowInvalidArgException();
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_nGrowBytes = growBytes;
    m_nPosition = 0;
    m_nBufferSize = bufferSize;
    m_nFileSize = growBytes == 0 ? bufferSize : 0;
    m_lpBuffer = buffer;
    m_bAutoDelete = FALSE;
}

// Hands the block to the caller, who must release it. The sizes are reset, so GetLength has to be
// called before this. Ownership is switched back on so that a block allocated by later writes is
// freed by this object.
BYTE* CMemFile::Detach()
{
    BYTE* block = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return block;
}

// A memory file has no name to open, so this always fails and leaves the contents alone.
BOOL CMemFile::Open(LPCTSTR fileName, UINT, CFileException* error)
{
    if (error) {
        error->m_cause = CFileException::genericException;
        error->m_lOsError = EINVAL;
        error->m_strFileName = CString(fileName);
    }
    return FALSE;
}

BYTE* CMemFile::Alloc(size_t bytes)
{
    return static_cast<BYTE*>(std::malloc(bytes));
}

BYTE* CMemFile::Realloc(BYTE* block, size_t bytes)
{
    return static_cast<BYTE*>(std::realloc(block, bytes));
}

void CMemFile::Free(BYTE* block)
{
    std::free(block);
}

// Makes the buffer hold at least newLength bytes, leaving position and file size to the caller.
// With a buffer of 1024, a step of 1024 and newLength 2500, steps is 2 and the new size 3072. A
// grow size of 0 means a fixed buffer, and needing more throws.
void CMemFile::GrowFile(size_t newLength)
{
    if (newLength <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    size_t newSize = m_nBufferSize;
    // Whole steps of the grow size, as the class library grows its block.
    size_t steps = (newLength - newSize + m_nGrowBytes - 1) / m_nGrowBytes;
    if (steps > (std::numeric_limits<size_t>::max() - newSize) / m_nGrowBytes)
        AfxThrowMemoryException();
    newSize += steps * m_nGrowBytes;
    // The result goes to a local first: a failed realloc leaves the old block valid, and
    // m_lpBuffer must still point to it.
    BYTE* block = m_lpBuffer ? Realloc(m_lpBuffer, newSize) : Alloc(newSize);
    if (!block)
        AfxThrowMemoryException();
    m_lpBuffer = block;
    m_nBufferSize = newSize;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    if (!buffer)
        AfxThrowInvalidArgException();
    if (m_nPosition >= m_nFileSize)
        return 0;
    size_t n = std::min<size_t>(count, m_nFileSize - m_nPosition);
    std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (!buffer)
        AfxThrowInvalidArgException();
    // Without this test the end position could wrap around to a small number and pass GrowFile.
    if (m_nPosition > std::numeric_limits<size_t>::max() - count)
        AfxThrowMemoryException();
    size_t endPos = m_nPosition + count;
    GrowFile(endPos);
    // Fills the gap left by a seek past the end, as the block may hold old or uninitialized bytes
    // there. With size 10 and position 20, writing 5 bytes zeroes bytes 10 to 19 and makes the
    // size 25.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
    m_nPosition = endPos;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    // An unknown origin gives -1, which the next test rejects; the valid bases are not negative.
    LONGLONG base = from == begin     ? 0
                    : from == current ? static_cast<LONGLONG>(m_nPosition)
                    : from == end     ? static_cast<LONGLONG>(m_nFileSize)
                                      : -1;
    if (base < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    LONGLONG pos = 0;
    if (__builtin_add_overflow(base, offset, &pos) || pos < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    // A position beyond the end is allowed and allocates nothing; Read then answers 0, and the
    // next Write grows the file.
    m_nPosition = static_cast<size_t>(pos);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

// Growing zeroes the added bytes, and shrinking keeps the block for later use. Unlike
// CFile::SetLength, which leaves the offset where it was, this pulls the position back to the new
// end.
void CMemFile::SetLength(ULONGLONG newLength)
{
    if (newLength > std::numeric_limits<size_t>::max() / 2)
        AfxThrowMemoryException();
    size_t length = static_cast<size_t>(newLength);
    GrowFile(length);
    if (length > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
    if (m_nPosition > length)
        m_nPosition = length;
    m_nFileSize = length;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

void CMemFile::Flush() {}

// Discards the contents; a buffer that came through Attach is let go but not freed. The grow size
// becomes 0 as well, so a later non-empty Write throws until Attach supplies a new buffer.
void CMemFile::Close()
{
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Abort()
{
    Close();
}
