#pragma once
// A write-only file that appends what it is given to a byte vector, so that an archive can
// serialize an object into memory. Like a compressing stream, it does not seek.
#include <vector>

#include "platform/base/CFile.h"

class ByteVectorFile : public CFile {
public:
    explicit ByteVectorFile(std::vector<BYTE>& bytes) : m_bytes(bytes) {}

    UINT Read(void*, UINT) override { return 0; }
    void Write(const void* buffer, UINT count) override
    {
        const BYTE* data = static_cast<const BYTE*>(buffer);
        m_bytes.insert(m_bytes.end(), data, data + count);
    }
    ULONGLONG Seek(LONGLONG, UINT) override { return 0; }
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    void SetLength(ULONGLONG) override {}
    ULONGLONG GetPosition() const override { return m_bytes.size(); }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

private:
    std::vector<BYTE>& m_bytes;
};
