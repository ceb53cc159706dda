#pragma once
// The piece descriptor (PCD) of the piece table and the text-box descriptor (FTXBXS).
#include "platform/base/Types.h"

class KVWordPieceDesc {
public:
    static constexpr size_t kSize = 8;
    static constexpr DWORD kCompressed = 0x40000000;

    virtual ~KVWordPieceDesc() = default;

    // The 8-byte PCD at data + offset; false (unchanged) when it is not all there.
    bool Parse(const BYTE* data, size_t size, size_t offset);

    bool IsCompressed() const { return (fc & kCompressed) != 0; }
    // Where the piece's text starts in "WordDocument": 8-bit text at half the stored value.
    DWORD TextPosition() const { return IsCompressed() ? (fc & ~kCompressed) / 2 : fc; }

    BYTE fNoParaLast = 0;
    BYTE fR1 = 0;
    BYTE fDirty = 0;
    BYTE fR2 = 0;
    DWORD fc = 0; // as stored, with the compression flag
    WORD prm = 0; // as stored
    BYTE fComplex = 0;
    BYTE isprm = 0; // bits 1-7; with fComplex, these and val make the Prc index
    BYTE val = 0;
};

class KVWordTextBox {
public:
    static constexpr size_t kSize = 22;

    virtual ~KVWordTextBox() = default;

    // The 22-byte FTXBXS at data + offset; false (unchanged) when it is not all there.
    bool Parse(const BYTE* data, size_t size, size_t offset);

    LONG cTxbx = 0; // or iNextReuse
    LONG cReusable = 0;
    SHORT fReusable = 0;
    LONG reserved = 0;
    LONG lid = 0;
    LONG txidUndo = 0;
};
