#pragma once
// The compound-file format on its own: turning the bytes of a file into a storage tree and a
// tree into the bytes of a version-3 file (512-byte sectors, mini stream below 4096 bytes).
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/storage/StgNode.h"

inline constexpr BYTE kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Reads a whole version 3 or 4 file. Every sector number, chain, size and directory link is
// checked: S_OK with the tree in root, STG_E_INVALIDHEADER when the bytes are not a compound
// file, STG_E_DOCFILECORRUPT when its structure is damaged, STG_E_INSUFFICIENTMEMORY.
// Nothing is allocated beyond what the bytes can hold.
HRESULT ParseCompoundFile(const BYTE* bytes, size_t size, StgNodePtr& root);
// The same over a file's bytes that the tree keeps: a stream stored in one run of sectors refers
// into them rather than being copied.
HRESULT ParseCompoundFile(std::shared_ptr<const std::vector<BYTE>> bytes, StgNodePtr& root);

// Where a serialised file goes.
class CompoundFileSink {
public:
    virtual ~CompoundFileSink() = default;
    // False stops the writer; the sink keeps the reason.
    virtual bool Put(const BYTE* bytes, size_t count) = 0;
    // Told once, before the first Put, how many bytes the whole file will be.
    virtual void Expect(uint64_t) {}
};
class MemorySink : public CompoundFileSink {
public:
    // The file's bytes are made room for once, not grown by doubling as they arrive.
    void Expect(uint64_t total) override
    {
        if (total <= m_bytes.max_size() - m_bytes.size())
            m_bytes.reserve(m_bytes.size() + static_cast<size_t>(total));
    }
    bool Put(const BYTE* bytes, size_t count) override
    {
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        return true;
    }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Writes root as a complete version-3 file: the sink's failure gives false. The directory of
// every storage is a red-black tree in the format's name order.
bool WriteCompoundFile(const StgNode& root, CompoundFileSink& sink);
// The largest stream a version-3 file holds.
inline constexpr uint64_t kMaxStreamSize = 0x7FFFFFFFull;
