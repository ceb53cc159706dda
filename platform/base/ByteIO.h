#pragma once
// Little-endian, bounds-checked access to stored bytes. Every stored layout is read and written
// through these two classes and nothing else.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/Types.h"

// Reads from a byte range it does not own. A read past the end yields zeros and sets a sticky
// failure flag, so a parser can read a whole fixed layout and check Failed() once.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size)
        : m_data(static_cast<const BYTE*>(data)), m_size(data ? size : 0) {}
    explicit ByteReader(const std::vector<BYTE>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    size_t Size() const { return m_size; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    bool Failed() const { return m_failed; }
    // True when count more bytes are there; count is 64-bit so that count * recordSize of a
    // hostile 32-bit count cannot wrap.
    bool CanRead(uint64_t count) const { return count <= Remaining(); }
    const BYTE* Data() const { return m_data; }
    const BYTE* Current() const { return m_data + m_pos; }

    // Moves to an absolute offset; an offset past the end fails and leaves the position at the end.
    bool Seek(uint64_t pos);
    bool Skip(uint64_t count);

    BYTE U8();
    WORD U16();
    DWORD U32();
    uint64_t U64();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    SHORT I16() { return static_cast<SHORT>(U16()); }
    LONG I32() { return static_cast<LONG>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    // Copies count bytes; on a short range copies nothing, zero-fills dst and fails.
    bool Bytes(void* dst, uint64_t count);
    // A sub-reader over the next count bytes (clamped and failing when they are not there).
    ByteReader Sub(uint64_t count);

private:
    bool Take(uint64_t count, const BYTE*& p);

    const BYTE* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    bool m_failed = false;
};

// Little-endian loads and stores on raw memory the caller has already bounds-checked.
inline WORD LoadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD LoadU32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}
inline void StoreU16(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void StoreU32(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Appends to a growable buffer; Patch writes over bytes already written.
// The appends of more than one byte are out of line: inlined into a writer that has just been
// made, the buffer's growth from nothing leads the optimiser to report overflows that cannot
// happen.
class ByteWriter {
public:
    void U8(BYTE v) { m_bytes.push_back(v); }
    void U16(WORD v);
    void U32(DWORD v);
    void U64(uint64_t v);
    void I8(int8_t v) { U8(static_cast<BYTE>(v)); }
    void I16(SHORT v) { U16(static_cast<WORD>(v)); }
    void I32(LONG v) { U32(static_cast<DWORD>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void Bytes(const void* src, size_t count);
    void Zeros(size_t count);
    void PatchU16(size_t at, WORD v);
    void PatchU32(size_t at, DWORD v);
    // Room for `count` more bytes, so that a long run of writes grows the buffer once (and a
    // writer reserved for again and again still grows by doubling).
    void Reserve(size_t count)
    {
        const size_t needed = m_bytes.size() + count;
        if (needed > m_bytes.capacity())
            m_bytes.reserve(std::max(needed, 2 * m_bytes.capacity()));
    }

    size_t Size() const { return m_bytes.size(); }
    const std::vector<BYTE>& Data() const { return m_bytes; }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

private:
    std::vector<BYTE> m_bytes;
};
