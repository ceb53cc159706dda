/*
 * Reads and writes little-endian values in memory. The reader's scalar, block and skip calls go
 * through one bounds check, which either hands out a pointer and advances or moves to the end and
 * sets the failure flag. The writer appends to its vector and can later patch bytes already there.
 */
#include "platform/base/ByteIO.h"

bool ByteReader::Seek(uint64_t pos)
{
    if (pos > m_size) {
        m_pos = m_size;
        m_failed = true;
        return false;
    }
    m_pos = static_cast<size_t>(pos);
    return true;
}

bool ByteReader::Skip(uint64_t count)
{
    const BYTE* p = nullptr;
    return Take(count, p);
}

bool ByteReader::Take(uint64_t count, const BYTE*& p)
{
    // On failure the position goes to the end, so later reads of one byte or more fail too instead
    // of picking up misaligned data.
    if (!CanRead(count)) {
        m_pos = m_size;
        m_failed = true;
        p = nullptr;
        return false;
    }
    p = m_data + m_pos;
    m_pos += static_cast<size_t>(count);
    return true;
}

BYTE ByteReader::U8()
{
    const BYTE* p = nullptr;
    return Take(1, p) ? p[0] : 0;
}

WORD ByteReader::U16()
{
    const BYTE* p = nullptr;
    return Take(2, p) ? LoadU16(p) : 0;
}

DWORD ByteReader::U32()
{
    const BYTE* p = nullptr;
    return Take(4, p) ? LoadU32(p) : 0;
}

uint64_t ByteReader::U64()
{
    const BYTE* p = nullptr;
    if (!Take(8, p))
        return 0;
    // The low half is stored first, matching the order in which the writer emits its two halves.
    return static_cast<uint64_t>(LoadU32(p)) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32);
}

bool ByteReader::Bytes(void* dst, uint64_t count)
{
    const BYTE* p = nullptr;
    if (!Take(count, p)) {
        if (dst && count <= Size())
            std::memset(dst, 0, static_cast<size_t>(count));
        return false;
    }
    // An empty reader may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (count)
        std::memcpy(dst, p, static_cast<size_t>(count));
    return true;
}

ByteReader ByteReader::Sub(uint64_t count)
{
    size_t start = m_pos;
    // With 10 bytes left, a request for 16 gives a sub-reader of 10, and this reader ends up at
    // its end and failed.
    size_t n = CanRead(count) ? static_cast<size_t>(count) : Remaining();
    ByteReader sub(m_data + start, n);
    if (!Skip(count))
        sub.m_failed = false;  // the sub-reader holds what was there; this reader records the failure
    return sub;
}

void ByteWriter::U16(WORD v)
{
    BYTE b[2];
    StoreU16(b, v);
    m_bytes.insert(m_bytes.end(), b, b + 2);
}

void ByteWriter::U32(DWORD v)
{
    BYTE b[4];
    StoreU32(b, v);
    m_bytes.insert(m_bytes.end(), b, b + 4);
}

void ByteWriter::U64(uint64_t v)
{
    U32(static_cast<DWORD>(v));
    U32(static_cast<DWORD>(v >> 32));
}

void ByteWriter::Bytes(const void* src, size_t count)
{
    const BYTE* p = static_cast<const BYTE*>(src);
    m_bytes.insert(m_bytes.end(), p, p + count);
}

void ByteWriter::Zeros(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }

void ByteWriter::PatchU16(size_t at, WORD v)
{
    // A patch that would reach past the written bytes is dropped silently; it never grows the
    // buffer.
    if (at + 2 <= m_bytes.size())
        StoreU16(m_bytes.data() + at, v);
}

void ByteWriter::PatchU32(size_t at, DWORD v)
{
    if (at + 4 <= m_bytes.size())
        StoreU32(m_bytes.data() + at, v);
}
