#pragma once
// The frames of an animated GIF after its first: one local-heap block of a 16-byte head and a
// record per frame. Whoever receives it owns the block and the frame DIBs.
#include "imaging/dib/PackedDib.h"
#include "platform/base/Types.h"

struct KVGifFrameInfo {
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
    DWORD delay = 0;             // hundredths of a second
    LONG transparentIndex = -1;  // palette index, or -1
    WORD disposal = 0;           // 0..7
    PackedDib dib = nullptr;
};

struct KVGifAnimation {
    static constexpr DWORD kMagic = 0x19650509;
    DWORD magic = kMagic;
    DWORD count = 0;
    DWORD capacity = 0;
    DWORD background = 0;
    // count records follow the head.

    static constexpr size_t kHeadSize = 16;
    static constexpr size_t BlockSize(size_t records) { return kHeadSize + records * sizeof(KVGifFrameInfo); }
    KVGifFrameInfo* Frames() { return reinterpret_cast<KVGifFrameInfo*>(reinterpret_cast<BYTE*>(this) + kHeadSize); }
};
static_assert(sizeof(KVGifAnimation) == KVGifAnimation::kHeadSize);
static_assert(KVGifAnimation::kHeadSize % alignof(KVGifFrameInfo) == 0);

// Frees an animation block and every frame DIB in it.
void FreeGifAnimation(HLOCAL block);
