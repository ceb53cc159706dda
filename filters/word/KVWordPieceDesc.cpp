/*
 * Decodes two fixed-size table records, each checked for its full length before the first field is
 * assigned.
 */
#include "filters/word/KVWordPieceDesc.h"

#include "filters/word/WordBytes.h"

bool KVWordPieceDesc::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kSize))
        return false;
    const WORD flags = ReadLEWord(data, offset);
    fNoParaLast = flags & 1;
    fR1 = (flags >> 1) & 1;
    fDirty = (flags >> 2) & 1;
    fR2 = static_cast<BYTE>(flags >> 8);
    fc = ReadLEDWord(data, offset + 2);
    prm = ReadLEWord(data, offset + 6);
    // With bit 0 clear, prm holds one sprm and its operand: 0x01AA gives isprm 85 and val 1, which
    // ApplyPrm0 takes as a bold toggle.
    fComplex = prm & 1;
    isprm = (prm >> 1) & 0x7F;
    val = static_cast<BYTE>(prm >> 8);
    return true;
}

bool KVWordTextBox::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kSize))
        return false;
    cTxbx = ReadLELong(data, offset);
    cReusable = ReadLELong(data, offset + 4);
    fReusable = ReadLEShortW(data, offset + 8);
    reserved = ReadLELong(data, offset + 10);
    lid = ReadLELong(data, offset + 14);
    txidUndo = ReadLELong(data, offset + 18);
    return true;
}
