/*
 * Converts a cell's border lines to and from one block of fixed size. Both directions walk m_lines
 * in array order, so a change to the order or to one direction alone breaks stored blocks.
 */
#include "tables/KVCellBorders.h"

#include <algorithm>
#include <cstring>

BOOL KVCellBorders::SetFromRaw(const BYTE* raw, size_t size)
{
    // A short block is read as if zero-filled to its full length.
    BYTE block[kRawSize] = {};
    const size_t have = raw ? std::min(size, kRawSize) : 0;
    if (have)
        std::memcpy(block, raw, have);
    ByteReader r(block, kRawSize);
    for (KVBorderLineInfo& line : m_lines)
        line = KVBorderLineInfo::Load(r);
    return have == kRawSize;
}

void KVCellBorders::GetRaw(BYTE out[kRawSize]) const
{
    ByteWriter w;
    for (const KVBorderLineInfo& line : m_lines)
        line.Store(w);
    const std::vector<BYTE> bytes = w.Take();
    std::memcpy(out, bytes.data(), kRawSize);
}
