#pragma once
// The x positions of a laid-out line's node boundaries, in twips. A line spans far less than
// 65,536 twips, so the positions are kept as 16-bit distances from the smallest of them: half
// the heap of 32-bit positions, and a long document holds one position for every character. A
// line whose positions spread wider (a very wide frame, a line moved far) keeps them in 32 bits.
// Either way each position reads back exactly as it was set. The interface is the part of a
// vector of positions that lines use; changes reallocate to the exact size.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <iterator>
#include <vector>

#include "platform/base/Types.h"

class LinePositions {
public:
    // Reads the positions in order; writing goes through the container's own calls.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = LONG;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = LONG;

        const_iterator() = default;
        const_iterator(const LinePositions* owner, std::ptrdiff_t index) : m_owner(owner), m_index(index) {}
        LONG operator*() const { return (*m_owner)[static_cast<size_t>(m_index)]; }
        LONG operator[](std::ptrdiff_t n) const { return (*m_owner)[static_cast<size_t>(m_index + n)]; }
        const_iterator& operator++() { ++m_index; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++m_index; return old; }
        const_iterator& operator--() { --m_index; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --m_index; return old; }
        const_iterator& operator+=(std::ptrdiff_t n) { m_index += n; return *this; }
        const_iterator& operator-=(std::ptrdiff_t n) { m_index -= n; return *this; }
        friend const_iterator operator+(const_iterator it, std::ptrdiff_t n) { return it += n; }
        friend const_iterator operator+(std::ptrdiff_t n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, std::ptrdiff_t n) { return it -= n; }
        friend std::ptrdiff_t operator-(const const_iterator& a, const const_iterator& b) { return a.m_index - b.m_index; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_index <=> b.m_index; }
        std::ptrdiff_t Index() const { return m_index; }

    private:
        const LinePositions* m_owner = nullptr;
        std::ptrdiff_t m_index = 0;
    };
    using iterator = const_iterator;
    using value_type = LONG;
    using size_type = size_t;

    LinePositions() = default;
    LinePositions(std::initializer_list<LONG> values) { assign(values.begin(), values.end()); }
    LinePositions(const LinePositions& other);
    LinePositions(LinePositions&& other) noexcept;
    LinePositions& operator=(const LinePositions& other);
    LinePositions& operator=(LinePositions&& other) noexcept;
    LinePositions& operator=(std::initializer_list<LONG> values);
    LinePositions& operator=(const std::vector<LONG>& values);
    ~LinePositions() { delete[] m_data; }

    size_t size() const { return m_count & kCountMask; }
    bool empty() const { return size() == 0; }
    LONG operator[](size_t index) const
    {
        if (!(m_count & kWide))
            return m_base + m_data[index];
        int32_t value;
        std::memcpy(&value, m_data + 2 * index, sizeof value);
        return value;
    }
    LONG front() const { return (*this)[0]; }
    LONG back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<std::ptrdiff_t>(size())}; }
    // Kept in 32 bits because the positions spread beyond what 16 bits reach.
    bool IsWide() const { return (m_count & kWide) != 0; }

    // Replaces the positions with those of [first, last).
    template <typename It>
        requires(!std::is_integral_v<It>)
    void assign(It first, It last)
    {
        AssignEach(static_cast<size_t>(std::distance(first, last)),
                [first](size_t i) { return static_cast<int64_t>(first[static_cast<std::ptrdiff_t>(i)]); });
    }
    void assign(size_t count, LONG value);
    // Replaces the positions with count ones, position i being at(i) (an int64_t that must fit a
    // LONG); at() may read the positions held until then.
    template <typename At>
    void AssignEach(size_t count, At at);
    void Set(size_t index, LONG value);
    void push_back(LONG value) { insert(end(), value); }
    void insert(const_iterator at, LONG value);
    void erase(const_iterator at) { erase(at, at + 1); }
    void erase(const_iterator first, const_iterator last);
    void clear();

    friend bool operator==(const LinePositions& a, const LinePositions& b);
    friend bool operator==(const LinePositions& a, const std::vector<LONG>& b);

private:
    static constexpr uint32_t kWide = 0x80000000u;
    static constexpr uint32_t kCountMask = 0x7FFFFFFFu;

    void Adopt(uint16_t* data, size_t count, bool wide, LONG base);
    [[noreturn]] static void ThrowTooMany();

    uint16_t* m_data = nullptr;  // 16-bit distances from m_base, or 32-bit positions in pairs
    uint32_t m_count = 0;        // the number of positions; the top bit marks 32-bit positions
    LONG m_base = 0;
};

template <typename At>
void LinePositions::AssignEach(size_t count, At at)
{
    int64_t low = 0, high = 0;
    for (size_t i = 0; i < count; ++i) {
        const int64_t v = at(i);
        low = i == 0 ? v : std::min(low, v);
        high = i == 0 ? v : std::max(high, v);
    }
    const bool wide = high - low > 0xFFFF;
    uint16_t* data = nullptr;
    if (count > 0) {
        if (count > kCountMask)
            ThrowTooMany();
        data = new uint16_t[wide ? 2 * count : count];
        for (size_t i = 0; i < count; ++i) {
            const int64_t v = at(i);
            if (wide) {
                const int32_t w = static_cast<int32_t>(v);
                std::memcpy(data + 2 * i, &w, sizeof w);
            } else {
                data[i] = static_cast<uint16_t>(v - low);
            }
        }
    }
    Adopt(data, count, wide, static_cast<LONG>(low));
}
