#pragma once
// The input of a picture reader: an open file or a memory block holding a whole picture file.
// Reads deliver at most the bytes there are; seeks clamp into the input.
#include <cstdint>
#include <memory>

#include "platform/base/Types.h"

class KVByteSource {
public:
    enum Origin { kBegin = 0, kCurrent = 1, kEnd = 2 };

    // Over a memory range the caller keeps alive.
    KVByteSource(const void* data, size_t size);
    ~KVByteSource();
    KVByteSource(const KVByteSource&) = delete;
    KVByteSource& operator=(const KVByteSource&) = delete;

    // Opens an existing regular file for reading; null when it cannot be opened.
    static std::unique_ptr<KVByteSource> OpenFile(LPCTSTR path);

    // Copies up to count bytes; returns how many were delivered.
    DWORD Read(void* buffer, DWORD count);
    // New position, clamped into 0..size; an unknown origin changes nothing and answers 0.
    int64_t Seek(int64_t offset, int origin);
    int64_t Position() const { return m_pos; }
    uint64_t Size() const { return m_size; }
    uint64_t Remaining() const { return m_size - uint64_t(m_pos); }
    // One byte, or -1 at the end.
    int ReadByte()
    {
        if (m_memory) {
            if (uint64_t(m_pos) >= m_size)
                return -1;
            return m_memory[m_pos++];
        }
        BYTE b;
        return Read(&b, 1) == 1 ? b : -1;
    }

private:
    KVByteSource() = default;
    bool FillBuffer();

    const BYTE* m_memory = nullptr;
    int m_fd = -1;
    uint64_t m_size = 0;
    int64_t m_pos = 0;
    // File input goes through one buffer holding the bytes from m_bufStart on.
    std::unique_ptr<BYTE[]> m_buffer;
    int64_t m_bufStart = 0;
    DWORD m_bufFill = 0;
};
