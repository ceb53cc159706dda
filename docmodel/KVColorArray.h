#pragma once
// A growable array of 32-bit colour values whose capacity is always a multiple of its grow-by
// step; fills keep their gradient colours in one.
#include <initializer_list>
#include <memory>

#include "platform/base/Types.h"

class KVColorArray {
public:
    static constexpr LONG kDefaultGrowBy = 10;

    KVColorArray() = default;
    KVColorArray(std::initializer_list<COLORREF> values) { *this = values; }
    KVColorArray(const KVColorArray&) = delete;
    KVColorArray& operator=(const KVColorArray&) = delete;
    KVColorArray& operator=(std::initializer_list<COLORREF> values);

    // Count 0 frees the block. Otherwise a block too small is replaced by one of growBy x
    // ceil(count / growBy) values (the values in use kept, the rest zero); a large enough one is
    // kept. Throws CMemoryException when no block can be had.
    void SetSize(LONG count, LONG growBy);
    // Copies all of source into this array from index on; the caller has sized it. Returns the
    // position after the last value copied.
    LONG CopyElementsAt(LONG index, const KVColorArray& source);
    // Becomes a copy of source, sized with the default grow-by.
    void CopyFrom(const KVColorArray& source);

    LONG GetSize() const { return m_count; }
    LONG GetCapacity() const { return m_capacity; }
    LONG GetGrowBy() const { return m_growBy; }
    const COLORREF* GetData() const { return m_data.get(); }
    COLORREF& operator[](LONG i) { return m_data[i]; }
    COLORREF operator[](LONG i) const { return m_data[i]; }
    const COLORREF* begin() const { return m_data.get(); }
    const COLORREF* end() const { return m_data.get() + m_count; }

    bool operator==(const KVColorArray& other) const;

private:
    std::unique_ptr<COLORREF[]> m_data;
    LONG m_count = 0;
    LONG m_capacity = 0;
    LONG m_growBy = kDefaultGrowBy;
};
