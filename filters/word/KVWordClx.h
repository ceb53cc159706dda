#pragma once
// The complex part of a written Word file: one piece holding all the text, as 16-bit characters
// from byte 1024 of "WordDocument".
#include "platform/base/Types.h"

class CArchive;

class KVWordClx {
public:
    static constexpr int kWrittenSize = 21;

    virtual ~KVWordClx() = default;

    void SetTextLength(DWORD n) { lastCp = n; }
    // Appends the Pcdt with its two CPs and the one piece descriptor; returns 21.
    int Write(CArchive& ar) const;

    BYTE clxt = 2;
    DWORD lcb = 16;
    DWORD firstCp = 0;
    DWORD lastCp = 1;
    WORD fNoParaLast = 0;
    WORD fR1 = 0;
    WORD fDirty = 0;
    WORD fR2Low = 10; // the low 5 bits of the 13-bit fR2
    WORD fR2High = 0; // its high 8 bits
    DWORD fc = 0x00000400;
    WORD fComplex = 0;
    WORD isprm = 0;
    WORD val = 0;
};
