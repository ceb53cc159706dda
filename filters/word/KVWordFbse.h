#pragma once
// One entry of the drawing group's picture store (FBSE): which picture a shape's blip id names.
#include "platform/base/Types.h"

class KVWordFbse {
public:
    static constexpr size_t kSize = 36;

    virtual ~KVWordFbse() = default;

    void Init() { *this = KVWordFbse(); }
    // The 36-byte FBSE record body at data + offset; false (unchanged) when it is not all there.
    bool Parse(const BYTE* data, size_t size, size_t offset);

    BYTE btWin32 = 0;
    BYTE btMacOS = 0;
    BYTE rgbUid[16] = {};
    WORD tag = 0;
    DWORD size = 0;
    DWORD cRef = 0;
    DWORD foDelay = 0;
    BYTE usage = 0;
    BYTE cbName = 0;
};
