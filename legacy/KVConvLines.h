#pragma once
// The text of converted frames: line lists, lines (record 0x11010100) and their runs of 8-byte
// character nodes (record 0x11010101).
#include <memory>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVConvStorable.h"
#include "platform/base/Types.h"

class CArchive;

class KVConvCharNodes : public KVConvStorable {
public:
    static constexpr DWORD kRecordTag = 0x11010101;
    static constexpr size_t kNodeSize = 8;

    // Record 0x11010101 whose body is the node block; an empty run raises the user exception.
    void Serialize(CArchive& ar) const override;

    DWORD Count() const { return static_cast<DWORD>(m_nodes.size() / kNodeSize); }
    std::vector<BYTE> m_nodes;  // Count() x 8 bytes
};

class KVConvLine : public KVConvStorable {
public:
    KVConvLine() : m_record(0x11010100, 28) {}
    // The 28-byte line record, then the nodes when its byte 24 is set.
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_record;
    std::unique_ptr<KVConvCharNodes> m_nodes;
};

class KVConvLineList : public KVConvStorable {
public:
    // Record 0x11010200 with the line count, then every line.
    void Serialize(CArchive& ar) const override;

    std::vector<std::unique_ptr<KVConvLine>> m_lines;
};
