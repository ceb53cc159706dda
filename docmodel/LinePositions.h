#pragma once
// The x positions of a laid-out line's node boundaries, in twips. A long document holds one
// position for every character, so they are kept small. Body text advances from each position
// to the next by less than 256 twips (a 12-point character), so most lines keep a byte per step
// and, every 16 positions, the distance from the smallest position in 16 bits. A line spans far
// less than 65,536 twips, so a line with other steps (a tab, wide letters, positions that go
// back) keeps its positions as 16-bit distances from the smallest; one whose positions spread
// wider (a very wide frame, a line moved far) keeps them in 32 bits. Each position reads back
// exactly as it was set. The interface is the part of a vector of positions that lines use;
// changes reallocate to the exact size.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <type_traits>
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
        switch (m_count & kFormMask) {
        case kSteps: {
            // The group's first position, then the steps up to index.
            const size_t first = index & ~(kGroup - 1);
            const uint8_t* steps = Steps();
            LONG value = m_base + m_data[first / kGroup];
            for (size_t i = first + 1; i <= index; ++i)
                value += steps[i];
            return value;
        }
        case kNarrow:
            return m_base + m_data[index];
        default: {
            int32_t value;
            std::memcpy(&value, m_data + 2 * index, sizeof value);
            return value;
        }
        }
    }
    LONG front() const { return (*this)[0]; }
    LONG back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<std::ptrdiff_t>(size())}; }
    // How the positions are kept: a byte per step, 16-bit distances, or 32-bit positions.
    enum class Form { kSteps, kNarrow, kWide };
    Form GetForm() const
    {
        return (m_count & kFormMask) == kSteps ? Form::kSteps : (m_count & kFormMask) == kNarrow ? Form::kNarrow : Form::kWide;
    }
    bool IsWide() const { return GetForm() == Form::kWide; }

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
    // Moves every position by, each kept within LONG's range.
    void Shift(LONG by);
    void push_back(LONG value) { insert(end(), value); }
    void insert(const_iterator at, LONG value);
    void erase(const_iterator at) { erase(at, at + 1); }
    void erase(const_iterator first, const_iterator last);
    void clear();

    friend bool operator==(const LinePositions& a, const LinePositions& b);
    friend bool operator==(const LinePositions& a, const std::vector<LONG>& b);

private:
    static constexpr uint32_t kFormMask = 0xC0000000u;
    static constexpr uint32_t kSteps = 0x00000000u;
    static constexpr uint32_t kNarrow = 0x40000000u;
    static constexpr uint32_t kWide = 0x80000000u;
    static constexpr uint32_t kCountMask = 0x3FFFFFFFu;
    static constexpr size_t kGroup = 16;  // positions per 16-bit distance in the step form

    static size_t GroupCount(size_t count) { return (count + kGroup - 1) / kGroup; }
    // The step bytes follow the groups' distances; the byte of a group's first position is unused.
    const uint8_t* Steps() const { return reinterpret_cast<const uint8_t*>(m_data + GroupCount(size())); }
    // The 16-bit units a form takes for count positions.
    static size_t Units(uint32_t form, size_t count)
    {
        return form == kSteps ? GroupCount(count) + (count + 1) / 2 : form == kNarrow ? count : 2 * count;
    }

    void Adopt(uint16_t* data, size_t count, uint32_t form, LONG base);
    [[noreturn]] static void ThrowTooMany();

    uint16_t* m_data = nullptr;  // the groups' distances and the steps, the distances, or the positions in pairs
    uint32_t m_count = 0;        // the number of positions, and the form in the top two bits
    LONG m_base = 0;
};

template <typename At>
void LinePositions::AssignEach(size_t count, At at)
{
    if (count > kCountMask)
        ThrowTooMany();
    int64_t low = 0, high = 0;
    bool smallSteps = true;
    for (size_t i = 0; i < count; ++i) {
        const int64_t v = at(i);
        if (i > 0) {
            const int64_t step = v - at(i - 1);
            smallSteps = smallSteps && step >= 0 && step <= 0xFF;
        }
        low = i == 0 ? v : std::min(low, v);
        high = i == 0 ? v : std::max(high, v);
    }
    const uint32_t form = high - low > 0xFFFF ? kWide : smallSteps ? kSteps : kNarrow;
    uint16_t* data = nullptr;
    if (count > 0) {
        data = new uint16_t[Units(form, count)]();
        uint8_t* steps = reinterpret_cast<uint8_t*>(data + GroupCount(count));
        for (size_t i = 0; i < count; ++i) {
            const int64_t v = at(i);
            if (form == kWide) {
                const int32_t w = static_cast<int32_t>(v);
                std::memcpy(data + 2 * i, &w, sizeof w);
            } else if (form == kNarrow) {
                data[i] = static_cast<uint16_t>(v - low);
            } else if (i % kGroup == 0) {
                data[i / kGroup] = static_cast<uint16_t>(v - low);
            } else {
                steps[i] = static_cast<uint8_t>(v - at(i - 1));
            }
        }
    }
    Adopt(data, count, form, static_cast<LONG>(low));
}
