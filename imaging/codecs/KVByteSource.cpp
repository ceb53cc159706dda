/*
 * Serves bytes from a memory block or an open file through one read position. Memory input is
 * copied straight out; file input goes through a 32 KB window that FillBuffer loads with pread at
 * explicit offsets, so the descriptor's own offset plays no part. Seek moves only the position,
 * and Read compares it with the window to decide when to refill.
 */
#include "imaging/codecs/KVByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/CString.h"

namespace {
constexpr DWORD kFileBuffer = 32768;
}

KVByteSource::KVByteSource(const void* data, size_t size)
    : m_memory(static_cast<const BYTE*>(data)), m_size(data ? size : 0)
{
    // A null block still becomes memory input: Read tells the two kinds apart by m_memory, and the
    // size of 0 keeps this byte from being delivered.
    static const BYTE kEmpty = 0;
    if (!m_memory)
        m_memory = &kEmpty;
}

KVByteSource::~KVByteSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<KVByteSource> KVByteSource::OpenFile(LPCTSTR path)
{
    if (!path)
        return nullptr;
    std::string name = CString(path).ToUtf8();
    // O_NONBLOCK keeps open itself from waiting on a pipe that has no writer, before fstat can
    // turn it away.
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // Only regular files: a pipe or a device would block or never end.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<KVByteSource> source(new KVByteSource);
    source->m_fd = fd;
    source->m_size = static_cast<uint64_t>(st.st_size);
    source->m_buffer.reset(new BYTE[kFileBuffer]);
    return source;
}

bool KVByteSource::FillBuffer()
{
    m_bufStart = m_pos;
    m_bufFill = 0;
    // pread may deliver less than asked, so it is repeated until the window is full. End of file
    // or an error stops the loop, and the bytes already fetched still count.
    while (m_bufFill < kFileBuffer) {
        ssize_t n = ::pread(m_fd, m_buffer.get() + m_bufFill, kFileBuffer - m_bufFill,
                            static_cast<off_t>(m_bufStart + m_bufFill));
        if (n <= 0)
            break;
        m_bufFill += static_cast<DWORD>(n);
    }
    return m_bufFill > 0;
}

DWORD KVByteSource::Read(void* buffer, DWORD count)
{
    // Being short of the end here also keeps the subtraction below from wrapping.
    if (count == 0 || uint64_t(m_pos) >= m_size)
        return 0;
    count = static_cast<DWORD>(std::min<uint64_t>(count, m_size - uint64_t(m_pos)));
    if (m_memory) {
        std::memcpy(buffer, m_memory + m_pos, count);
        m_pos += count;
        return count;
    }
    BYTE* out = static_cast<BYTE*>(buffer);
    DWORD done = 0;
    while (done < count) {
        if (m_pos < m_bufStart || m_pos >= m_bufStart + m_bufFill) {
            // Large reads bypass the buffer.
            if (count - done >= kFileBuffer) {
                ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(m_pos));
                if (n <= 0)
                    break;
                done += static_cast<DWORD>(n);
                m_pos += n;
                continue;
            }
            if (!FillBuffer())
                break;
        }
        DWORD at = static_cast<DWORD>(m_pos - m_bufStart);
        // A request may straddle the window. With m_bufStart 1000, a full window and m_pos 33700,
        // 68 bytes are left: a read of 100 copies those, then refills at 33768 for the other 32.
        DWORD n = std::min(count - done, m_bufFill - at);
        std::memcpy(out + done, m_buffer.get() + at, n);
        done += n;
        m_pos += n;
    }
    return done;
}

int64_t KVByteSource::Seek(int64_t offset, int origin)
{
    int64_t base;
    switch (origin) {
    case kBegin: base = 0; break;
    case kCurrent: base = m_pos; break;
    case kEnd: base = static_cast<int64_t>(m_size); break;
    default: return 0;
    }
    int64_t target = base + offset;
    if (target < 0)
        target = 0;
    // Keeping the position within the size is what stops Remaining from wrapping below zero.
    if (uint64_t(target) > m_size)
        target = static_cast<int64_t>(m_size);
    m_pos = target;
    return m_pos;
}
