#pragma once
// The four border lines of a table cell, in the order left, top, right, bottom.
#include <cstddef>

#include "docmodel/KVBorderLineInfo.h"

class KVCellBorders {
public:
    enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
    static constexpr size_t kRawSize = 4 * KVBorderLineInfo::kStoredSize;  // 80

    KVCellBorders() = default;
    KVCellBorders(const KVCellBorders&) = default;
    KVCellBorders& operator=(const KVCellBorders&) = default;
    virtual ~KVCellBorders() = default;

    void CopyFrom(const KVCellBorders& other) { *this = other; }
    // Takes the lines from a stored block of size bytes. Members past the end of a shorter block
    // become 0, as an older, shorter record reads; false when the block was short (or null).
    BOOL SetFromRaw(const BYTE* raw, size_t size);
    // Writes the 80-byte stored block.
    void GetRaw(BYTE out[kRawSize]) const;

    KVBorderLineInfo& Line(Side side) { return m_lines[side]; }
    const KVBorderLineInfo& Line(Side side) const { return m_lines[side]; }

    KVBorderLineInfo m_lines[4];
};
