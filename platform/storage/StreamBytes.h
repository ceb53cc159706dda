#pragma once
// The bytes of a stream in a storage tree. A stream read from a file is a range of the file's
// bytes, which all its file's streams share, and copies of a tree share a stream's bytes too;
// the first write gives the stream bytes of its own.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/storage/StorageTypes.h"

class StreamBytes {
public:
    StreamBytes() : m_own(std::make_shared<std::vector<BYTE>>()) {}
    explicit StreamBytes(std::vector<BYTE> bytes) : m_own(std::make_shared<std::vector<BYTE>>(std::move(bytes))) {}
    // The bytes [offset, offset + size) of whole, or none when they do not all lie in it.
    static StreamBytes Within(std::shared_ptr<const std::vector<BYTE>> whole, size_t offset, size_t size);
    // The bytes [offset, offset + size) of these, sharing them, or none when they do not all
    // lie in them.
    StreamBytes Range(size_t offset, size_t size) const;

    const BYTE* data() const { return m_own ? m_own->data() : m_whole->data() + m_offset; }
    size_t size() const { return m_own ? m_own->size() : m_size; }
    // The bytes for writing: a private copy first while they are shared or a file's.
    std::vector<BYTE>& Mutable();

private:
    std::shared_ptr<std::vector<BYTE>> m_own;  // null while the bytes are a range of m_whole
    std::shared_ptr<const std::vector<BYTE>> m_whole;
    size_t m_offset = 0;
    size_t m_size = 0;
};
