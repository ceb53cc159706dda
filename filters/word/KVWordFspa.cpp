/*
 * Decodes the fixed-size anchor record of a floating shape, checking its bounds before it changes
 * a field.
 */
#include "filters/word/KVWordFspa.h"

#include "filters/word/WordBytes.h"

bool KVWordFspa::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!data || !HasBytes(size, offset, kSize))
        return false;
    spid = ReadLEDWord(data, offset);
    xaLeft = ReadLELong(data, offset + 4);
    yaTop = ReadLELong(data, offset + 8);
    xaRight = ReadLELong(data, offset + 12);
    yaBottom = ReadLELong(data, offset + 16);
    // One word packs eight fields from the low bit up: 0x4062 gives bx = 1, wr = 3 and fBelowText
    // = 1.
    const WORD flags = ReadLEWord(data, offset + 20);
    fHdr = flags & 1;
    bx = (flags >> 1) & 3;
    by = (flags >> 3) & 3;
    wr = (flags >> 5) & 0xF;
    wrk = (flags >> 9) & 0xF;
    fRcaSimple = (flags >> 13) & 1;
    fBelowText = (flags >> 14) & 1;
    fAnchorLock = (flags >> 15) & 1;
    cTxbx = ReadLELong(data, offset + 22);
    return true;
}
