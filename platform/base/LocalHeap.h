#pragma once
// The local heap of the handset: blocks whose size the heap remembers exactly. Device-independent
// bitmaps and the picture buffers live here.
#include "platform/base/Types.h"

using HLOCAL = void*;

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
inline constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;

// nullptr when the block cannot be had (also for a request of more than 1 GiB).
HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Grows or shrinks a block, keeping its contents; nullptr (and the old block untouched) on failure.
HLOCAL LocalReAlloc(HLOCAL block, size_t bytes, UINT flags);
// Returns nullptr on success, as the platform call does.
HLOCAL LocalFree(HLOCAL block);
// Exactly the size that was asked for.
size_t LocalSize(HLOCAL block);
inline void* LocalLock(HLOCAL block) { return block; }
inline BOOL LocalUnlock(HLOCAL) { return TRUE; }

// Test hook: after `successes` more allocations succeed, every further one fails until the hook is
// cleared with -1. Lets the out-of-memory paths be tested.
void SetLocalAllocFailAfter(int successes);
