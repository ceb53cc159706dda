#pragma once
// What a caller may pass along with a picture load, and what the GIF reader hands back: the
// transparent colour and delay of the first frame and the further frames of an animation.
#include "platform/base/LocalHeap.h"
#include "platform/base/Types.h"

struct KVPictureLoadInfo {
    DWORD size = sizeof(KVPictureLoadInfo);
    // Out: -1 for none, else 0x80000000 | palette index of the first frame's transparent colour.
    LONG transparentColor = -1;
    DWORD unused1[4] = {};
    // In: nonzero asks for every frame of an animation.
    DWORD wantFrames = 0;
    // Out: the first frame's delay in hundredths of a second.
    DWORD firstFrameDelay = 0;
    // Out: a KVGifAnimation block from the local heap when there is more than one frame; the
    // caller owns it, and the frame DIBs in it.
    HLOCAL animation = nullptr;
    DWORD unused2[5] = {};
};

// A transparent palette index in the form pictures carry it.
inline constexpr LONG kTransparentIndexFlag = static_cast<LONG>(0x80000000u);
