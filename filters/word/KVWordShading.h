#pragma once
// The shading record (SHD) and the number revision mark (NUMRM) of Word properties.
#include "platform/base/Types.h"

class KVWordShading {
public:
    static constexpr COLORREF kAuto = 0xFF000000;
    static constexpr size_t kShd80Size = 2;
    static constexpr size_t kShdSize = 10;

    // The 16-bit SHD80: colour indexes and pattern; an index 0 becomes the automatic colour.
    bool ParseShd80(const BYTE* data, size_t size, size_t offset);
    // The 10-byte SHD: two colours and the pattern; a colour 0 becomes the automatic colour.
    bool ParseShd(const BYTE* data, size_t size, size_t offset);
    void CopyFrom(const KVWordShading& other) { *this = other; }

    COLORREF cvFore = kAuto;
    COLORREF cvBack = 0x00FFFFFF;
    WORD ipat = 0;
};

class KVWordNumRM {
public:
    static constexpr size_t kSize = 128;

    virtual ~KVWordNumRM() = default;

    // The 128-byte NUMRM at data + offset; returns the offset after it, or 0 (the record
    // unchanged) when it is not all there.
    size_t Parse(const BYTE* data, size_t size, size_t offset);
    void CopyFrom(const KVWordNumRM& other) { *this = other; }

    BYTE fNumRM = 0;
    BYTE Spare1 = 0;
    WORD ibstNumRM = 0;
    DWORD dttmNumRM = 0;
    BYTE rgbxchNums[9] = {};
    BYTE rgnfc[9] = {};
    WORD Spare2 = 0;
    LONG PNBR[9] = {};
    WORD xst[32] = {};
};
