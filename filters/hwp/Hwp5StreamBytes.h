#pragma once
// The bytes of the stream the HWP 5.0 reader is reading: either a vector handed in, or the heap
// block the inflater filled, kept as it came (an inflated section is the largest block of an
// import, and a copy of it would be touched once more for nothing).
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Types.h"

class Hwp5StreamBytes {
public:
    void Assign(std::vector<BYTE> bytes)
    {
        m_block.reset();
        m_vector = std::move(bytes);
        m_data = m_vector.data();
        m_size = m_vector.size();
    }
    // Takes a block from malloc of size bytes; it is freed with free.
    void Adopt(BYTE* block, size_t size)
    {
        m_vector = {};
        m_block.reset(block);
        m_data = block;
        m_size = block ? size : 0;
    }
    const BYTE* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    struct Free {
        void operator()(BYTE* block) const { std::free(block); }
    };
    std::vector<BYTE> m_vector;
    std::unique_ptr<BYTE, Free> m_block;
    const BYTE* m_data = nullptr;
    size_t m_size = 0;
};
