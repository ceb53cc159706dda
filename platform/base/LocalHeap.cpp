/*
 * Builds the local heap on malloc by placing a 16-byte header before each payload. Callers hold
 * the address just past the header; resizing, freeing and size queries step back through HeaderOf,
 * which yields null for a null block or a header without the marker.
 */
#include "platform/base/LocalHeap.h"

#include <cstdlib>
#include <cstring>

namespace {
// Each block is preceded by a header holding its requested size; the header keeps the payload
// aligned for any scalar.
struct alignas(16) BlockHeader {
    size_t size;
    size_t magic;
};
constexpr size_t kMagic = 0x4C48454150u;  // "LHEAP"
constexpr size_t kMaxBlock = size_t(1) << 30;
int g_failAfter = -1;

// Each permitted call uses up one success: from 2, two calls pass, then the count stays at 0 and
// refuses.
bool AllocationAllowed()
{
    if (g_failAfter < 0)
        return true;
    if (g_failAfter == 0)
        return false;
    --g_failAfter;
    return true;
}

BlockHeader* HeaderOf(HLOCAL block)
{
    if (!block)
        return nullptr;
    BlockHeader* h = static_cast<BlockHeader*>(block) - 1;
    return h->magic == kMagic ? h : nullptr;
}
}  // namespace

void SetLocalAllocFailAfter(int successes) { g_failAfter = successes; }

HLOCAL LocalAlloc(UINT flags, size_t bytes)
{
    if (bytes > kMaxBlock || !AllocationAllowed())
        return nullptr;
    auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (!h)
        return nullptr;
    h->size = bytes;
    h->magic = kMagic;
    if (flags & LMEM_ZEROINIT)
        std::memset(h + 1, 0, bytes);
    return h + 1;
}

HLOCAL LocalReAlloc(HLOCAL block, size_t bytes, UINT flags)
{
    BlockHeader* h = HeaderOf(block);
    if (!h || bytes > kMaxBlock || !AllocationAllowed())
        return nullptr;
    // Read before realloc, which may release the old header.
    size_t old = h->size;
    auto* n = static_cast<BlockHeader*>(std::realloc(h, sizeof(BlockHeader) + bytes));
    if (!n)
        return nullptr;
    n->size = bytes;
    // Only the added tail is cleared: growing 10 bytes to 16 zeroes bytes 10 to 15.
    if ((flags & LMEM_ZEROINIT) && bytes > old)
        std::memset(reinterpret_cast<BYTE*>(n + 1) + old, 0, bytes - old);
    return n + 1;
}

HLOCAL LocalFree(HLOCAL block)
{
    BlockHeader* h = HeaderOf(block);
    // A null block returns null, which reads as success.
    if (!h)
        return block;
    h->magic = 0;
    std::free(h);
    return nullptr;
}

size_t LocalSize(HLOCAL block)
{
    BlockHeader* h = HeaderOf(block);
    return h ? h->size : 0;
}
