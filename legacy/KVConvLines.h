#pragma once
// The text of converted frames: runs of 8-byte character nodes (record 0x11010101).
#include <vector>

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
