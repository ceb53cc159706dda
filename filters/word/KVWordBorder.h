#pragma once
// A Word border (BRC) and the table cell descriptor (TC) that holds four of them.
#include "platform/base/Types.h"

// A plain value, as are the cell descriptor and the shading: a row's properties hold over a
// thousand of them and are reset for every paragraph, which for values without a virtual table
// is one block copy.
class KVWordBorder {
public:
    static constexpr size_t kBrc80Size = 4;

    // Every field 0; with withSpaceUnset the space becomes 0xFFFF ("not given").
    void Init(BOOL withSpaceUnset);
    // The 4-byte Word 97 BRC at data + offset; false (the record unchanged) when it is not all
    // inside the size bytes of data.
    bool Parse(const BYTE* data, size_t size, size_t offset);
    void CopyFrom(const KVWordBorder& other) { *this = other; }

    WORD width = 0;   // eighths of a point
    WORD type = 0;    // 0 none
    DWORD colour = 0; // ico index (Word 97) or RGB (Word 2000)
    WORD space = 0;   // points
    WORD shadow = 0;
    WORD frame = 0;
    WORD reserved = 0; // the last bit of the BRC, kept so that a border writes back as read
};

// The Word 97 BRC of a border: each field cut to its width in the 32 bits.
DWORD PackBrc80(const KVWordBorder& border);

class KVWordTc {
public:
    static constexpr size_t kSize = 20;

    void Init();
    // The 20-byte Word 97 TC at data + offset; false (unchanged) when it is not all there.
    bool Parse(const BYTE* data, size_t size, size_t offset);
    void CopyFrom(const KVWordTc& other) { *this = other; }

    WORD fFirstMerged = 0;
    WORD fMerged = 0;
    WORD fVertical = 0;
    WORD fBackward = 0;
    WORD fRotateFont = 0;
    WORD fVertMerge = 0;
    WORD fVertRestart = 0;
    WORD vertAlign = 0;
    WORD fUnused = 0; // bits 9-15 of the flag word
    WORD wUnused = 0; // the word at offset 2
    KVWordBorder brcTop, brcLeft, brcBottom, brcRight;
};
