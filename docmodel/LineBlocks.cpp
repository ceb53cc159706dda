/*
 * Serves small blocks from free lists by size class and passes the rest to the heap. Allocate
 * reuses a freed block first and otherwise cuts one from the class's current large block; Free
 * needs the size that was allocated, since it alone picks the list.
 */
#include "docmodel/LineBlocks.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MELVAR_LINE_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MELVAR_LINE_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace line_blocks {

void* SizedFreeLists::Allocate(std::size_t size)
{
    if (size == 0 || size > kLargest)
        return ::operator new(size);
    SizeClass& c = m_classes[ClassOf(size)];
    if (FreeBlock* block = c.free) {
        c.free = block->next;
        return block;
    }
    const std::size_t blockSize = (ClassOf(size) + 1) * kStep;
    if (static_cast<std::size_t>(c.carveEnd - c.carve) < blockSize) {
        c.carve = static_cast<char*>(::operator new(kCarveSize));
        // The end is rounded down to whole blocks. For 40 bytes the block size is 48, and 1365
        // blocks use 65520 of the 65536 bytes.
        c.carveEnd = c.carve + kCarveSize / blockSize * blockSize;
    }
    void* block = c.carve;
    c.carve += blockSize;
    return block;
}

void SizedFreeLists::Free(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    SizeClass& c = m_classes[ClassOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    // The link lives in the freed block itself, overwriting its first bytes.
    freed->next = c.free;
    c.free = freed;
}

#ifdef MELVAR_LINE_BLOCKS_FROM_HEAP

void* Allocate(std::size_t size) { return ::operator new(size); }
void Free(void* block, std::size_t /*size*/) noexcept { ::operator delete(block); }

#else

namespace {
constinit SizedFreeLists g_lists;
}  // namespace

void* Allocate(std::size_t size) { return g_lists.Allocate(size); }
void Free(void* block, std::size_t size) noexcept { g_lists.Free(block, size); }

#endif

}  // namespace line_blocks
