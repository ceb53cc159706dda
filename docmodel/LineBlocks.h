#pragma once
// The blocks of the lines' node arrays. A document makes and frees a line and its node array for
// every few words it imports or lays out: the arrays' blocks come from free lists of their own
// size, carved from large blocks, so that making or freeing one moves a pointer instead of going
// through the general heap (freeing an imported document's lines was a seventh of the import).
// Arrays are made and freed on the document's thread only, as the lines' live-line registry
// already requires. The blocks stay with the lists for the next document. (The lines themselves
// stay on the heap: packed densely, their addresses crowd the registry's table.)
//
// Under the address sanitizer the general heap is used, so that a freed array is still caught.
#include <cstddef>

namespace line_blocks {

void* Allocate(std::size_t size);
void Free(void* block, std::size_t size) noexcept;

// Free lists by size, in steps of 16 bytes up to 256 (a larger size goes to the heap), each cut
// from 64 KB blocks that are never given back. Constant-initialised, so that lines owned by
// static objects may be made before any constructor runs.
class SizedFreeLists {
public:
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kLargest = 256;
    static constexpr std::size_t kCarveSize = 64 * 1024;

    void* Allocate(std::size_t size);
    void Free(void* block, std::size_t size) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
        char* carve = nullptr;  // the rest of the large block being cut up
        char* carveEnd = nullptr;
    };
    static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

    SizeClass m_classes[kLargest / kStep] = {};
};

}  // namespace line_blocks

// The class-specific allocation functions of a class whose objects come from these blocks.
#define MELVAR_LINE_BLOCKS                                                                         \
    static void* operator new(std::size_t size) { return ::line_blocks::Allocate(size); }          \
    static void operator delete(void* block, std::size_t size) noexcept                            \
    {                                                                                              \
        ::line_blocks::Free(block, size);                                                          \
    }
