/*
 * Holds a line's positions in one exact-size buffer, in one of three forms. Changes to the count,
 * and writes the current form cannot take, go through AssignEach, which reads the old positions
 * while filling a new buffer and then hands it to Adopt. Set and Shift try to work in place first.
 * Count and form share one word, so they must change together with buffer and base.
 */
#include "docmodel/LinePositions.h"

#include <climits>
#include <stdexcept>

LinePositions::LinePositions(const LinePositions& other) : m_count(other.m_count), m_base(other.m_base)
{
    const size_t units = Units(other.m_count & kFormMask, other.size());
    if (units > 0) {
        m_data = new uint16_t[units];
        std::memcpy(m_data, other.m_data, units * sizeof(uint16_t));
    }
}

LinePositions::LinePositions(LinePositions&& other) noexcept
    : m_data(other.m_data), m_count(other.m_count), m_base(other.m_base)
{
    other.m_data = nullptr;
    other.m_count = 0;
    other.m_base = 0;
}

LinePositions& LinePositions::operator=(const LinePositions& other)
{
    // The copy is complete before the old buffer is freed, so a failed allocation leaves this
    // object as it was.
    if (this != &other)
        *this = LinePositions(other);
    return *this;
}

LinePositions& LinePositions::operator=(LinePositions&& other) noexcept
{
    if (this != &other) {
        delete[] m_data;
        m_data = other.m_data;
        m_count = other.m_count;
        m_base = other.m_base;
        other.m_data = nullptr;
        other.m_count = 0;
        other.m_base = 0;
    }
    return *this;
}

LinePositions& LinePositions::operator=(std::initializer_list<LONG> values)
{
    assign(values.begin(), values.end());
    return *this;
}

LinePositions& LinePositions::operator=(const std::vector<LONG>& values)
{
    assign(values.begin(), values.end());
    return *this;
}

void LinePositions::assign(size_t count, LONG value)
{
    AssignEach(count, [value](size_t) { return int64_t{value}; });
}

void LinePositions::Set(size_t index, LONG value)
{
    if (GetForm() == Form::kWide) {
        const int32_t w = value;
        std::memcpy(m_data + 2 * index, &w, sizeof w);
        return;
    }
    const int64_t distance = int64_t{value} - m_base;
    // With base 100, a value of 350 is stored as 250, while 90 lies below the base and forces a
    // rebuild. The step form rebuilds too, since changing one step byte would also move the later
    // positions of its group.
    if (GetForm() == Form::kNarrow && distance >= 0 && distance <= 0xFFFF) {
        m_data[index] = static_cast<uint16_t>(distance);
        return;
    }
    AssignEach(size(), [&](size_t i) { return int64_t{i == index ? value : (*this)[i]}; });
}

void LinePositions::Shift(LONG by)
{
    // Distances from the base stay as they are unless a position would leave LONG's range.
    const int64_t base = int64_t{m_base} + by;
    // No distance outside the wide form exceeds 0xFFFF, so this test covers every position without
    // reading them.
    if (GetForm() != Form::kWide && base >= INT32_MIN && base + 0xFFFF <= INT32_MAX) {
        m_base = static_cast<LONG>(base);
        return;
    }
    AssignEach(size(), [&](size_t i) { return std::clamp<int64_t>(int64_t{(*this)[i]} + by, INT32_MIN, INT32_MAX); });
}

void LinePositions::insert(const_iterator at, LONG value)
{
    const size_t index = static_cast<size_t>(at.Index());
    AssignEach(size() + 1, [&](size_t i) {
        return int64_t{i < index ? (*this)[i] : i == index ? value : (*this)[i - 1]};
    });
}

void LinePositions::erase(const_iterator first, const_iterator last)
{
    const size_t from = static_cast<size_t>(first.Index());
    const size_t removed = static_cast<size_t>(last - first);
    if (removed == 0)
        return;
    // Erasing [1, 3) from 0, 10, 20, 30 makes new index 1 read old index 3, which leaves 0, 30.
    AssignEach(size() - removed, [&](size_t i) { return int64_t{(*this)[i < from ? i : i + removed]}; });
}

void LinePositions::clear() { Adopt(nullptr, 0, kSteps, 0); }

void LinePositions::Adopt(uint16_t* data, size_t count, uint32_t form, LONG base)
{
    delete[] m_data;
    m_data = data;
    m_count = static_cast<uint32_t>(count) | form;
    m_base = base;
}

void LinePositions::ThrowTooMany() { throw std::length_error("too many line positions"); }

bool operator==(const LinePositions& a, const LinePositions& b)
{
    // Compares the decoded values, so equal positions match even when the two sides are kept in
    // different forms.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const LinePositions& a, const std::vector<LONG>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
