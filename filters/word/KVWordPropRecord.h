#pragma once
// A property record of the Word writer (a paragraph-end entry, or the list reference of the
// paragraph being exported) and the raw bytes of one variable-length Word record.
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class KVWordPropRecord {
public:
    virtual ~KVWordPropRecord() = default;

    // Identifiers and value 0, the byte block dropped.
    void Clear();
    // True when the block is missing or its length byte is 0.
    bool HasEmptyBlock() const { return block.empty() || block[0] == 0; }

    WORD identifier = 0;
    WORD identifier2 = 0;
    LONG value = 0;
    std::vector<BYTE> block; // first byte: the length of what follows; empty: no block
};

using KVWordPropRecordArray = std::vector<std::unique_ptr<KVWordPropRecord>>;

// Appends the paragraph-end entry of a run: identifier (run kind - 258) as 16 bits, value the
// run count. The first entry of an identifier gets that identifier's default property block.
KVWordPropRecord& AddParagraphEntry(KVWordPropRecordArray& array, BYTE runKind, LONG runCount);

class KVWordRecordBytes {
public:
    KVWordRecordBytes() = default;
    KVWordRecordBytes(const BYTE* data, size_t count) : bytes(data, data + count) {}
    virtual ~KVWordRecordBytes() = default;

    DWORD Size() const { return static_cast<DWORD>(bytes.size()); }
    const BYTE* Data() const { return bytes.data(); }

    std::vector<BYTE> bytes;
};
