#pragma once
// The anchor of a floating shape in the text (FSPA): which shape, its rectangle, what the
// rectangle is relative to and how text wraps around it.
#include "platform/base/Types.h"

class KVWordFspa {
public:
    static constexpr size_t kSize = 26;

    virtual ~KVWordFspa() = default;

    // The 26-byte FSPA at data + offset; false (unchanged) when it is not all inside size.
    bool Parse(const BYTE* data, size_t size, size_t offset);
    void CopyFrom(const KVWordFspa& other) { *this = other; }

    DWORD spid = 0;
    LONG xaLeft = 0, yaTop = 0, xaRight = 0, yaBottom = 0;
    WORD bx = 0, by = 0, wr = 0, fHdr = 0, wrk = 0, fRcaSimple = 0, fBelowText = 0, fAnchorLock = 0;
    LONG cTxbx = 0;
};
