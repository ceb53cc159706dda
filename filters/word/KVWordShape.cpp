/*
 * Decodes the fixed-size drawing records into shape fields. Each parser checks the full size first
 * and reports false without touching the object, so a caller can stop at a truncated record.
 */
#include "filters/word/KVWordShape.h"

#include "filters/word/WordBytes.h"

bool KVWordShapeProp::ParseHeader(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kHeaderSize))
        return false;
    const WORD first = ReadLEWord(data, offset);
    // A first word of 0x0CA2 gives version 2 and instance 0xCA, which is 202.
    recVer = first & 0x0F;
    recInstance = first >> 4;
    recType = ReadLEWord(data, offset + 2);
    recLen = ReadLEDWord(data, offset + 4);
    return true;
}

bool KVWordShapeProp::ParseFopte(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kFopteSize))
        return false;
    const WORD first = ReadLEWord(data, offset);
    // A first word of 0xC104 gives pid 0x0104 with both flags set.
    pid = first & 0x3FFF;
    fBid = (first >> 14) & 1;
    fComplex = (first >> 15) & 1;
    op = ReadLEDWord(data, offset + 2);
    return true;
}

bool KVWordShape::ParseFsp(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kFspSize))
        return false;
    spid = ReadLEDWord(data, offset);
    const DWORD flags = ReadLEDWord(data, offset + 4);
    // The position in this array is the bit number in the flags, so the order must not change:
    // 0x0A00 sets bits 9 and 11, fHaveAnchor and fHaveSpt.
    DWORD* fields[] = {&fGroup,     &fChild,  &fPatriarch, &fDeleted,    &fOleShape,   &fHaveMaster,
                       &fFlipH,     &fFlipV,  &fConnector, &fHaveAnchor, &fBackground, &fHaveSpt};
    for (size_t bit = 0; bit < std::size(fields); ++bit)
        *fields[bit] = (flags >> bit) & 1;
    return true;
}

bool KVWordShape::ParseChildAnchor(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kChildAnchorSize))
        return false;
    left = ReadLELong(data, offset);
    top = ReadLELong(data, offset + 4);
    right = ReadLELong(data, offset + 8);
    bottom = ReadLELong(data, offset + 12);
    return true;
}
