/*
 * Sizes, fills and compares one owned block of colours. Assignment and CopyFrom call SetSize
 * before copying, because the copy writes straight into the block without checking its room.
 * Equality looks at the values in use, so arrays of different capacity or grow-by can be equal.
 */
#include "docmodel/KVColorArray.h"

#include <algorithm>
#include <new>

#include "platform/base/Exceptions.h"

KVColorArray& KVColorArray::operator=(std::initializer_list<COLORREF> values)
{
    SetSize(static_cast<LONG>(values.size()), kDefaultGrowBy);
    std::copy(values.begin(), values.end(), m_data.get());
    return *this;
}

void KVColorArray::SetSize(LONG count, LONG growBy)
{
    m_growBy = growBy;
    if (count <= 0) {
        m_data.reset();
        m_count = 0;
        m_capacity = 0;
        return;
    }
    if (!m_data || count > m_capacity) {
        const int64_t step = growBy > 0 ? growBy : 1;
        // Rounds up to a whole number of steps: with a step of 10, count 11 gives (11 + 9) / 10 *
        // 10 = 20 and count 10 stays 10. The 64-bit sum cannot overflow before the limit check.
        const int64_t capacity = (static_cast<int64_t>(count) + step - 1) / step * step;
        if (capacity > 0x7FFFFFFF / static_cast<int64_t>(sizeof(COLORREF)))
            AfxThrowMemoryException();
        std::unique_ptr<COLORREF[]> block(new (std::nothrow) COLORREF[capacity]());
        if (!block)
            AfxThrowMemoryException();
        if (m_data)
            std::copy(m_data.get(), m_data.get() + m_count, block.get());
        m_data = std::move(block);
        m_capacity = static_cast<LONG>(capacity);
    }
    m_count = count;
}

LONG KVColorArray::CopyElementsAt(LONG index, const KVColorArray& source)
{
    std::copy(source.begin(), source.end(), m_data.get() + index);
    return index + source.m_count;
}

void KVColorArray::CopyFrom(const KVColorArray& source)
{
    if (&source == this)
        return;
    if (source.m_count == 0) {
        SetSize(0, kDefaultGrowBy);
        return;
    }
    SetSize(source.m_count, kDefaultGrowBy);
    CopyElementsAt(0, source);
}

bool KVColorArray::operator==(const KVColorArray& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}
