/*
 * Decodes 4-byte borders and table cell descriptors from 16-bit words, and packs a border back
 * into a DWORD. A cell reads its own flags and then has its four borders parse themselves at
 * consecutive offsets. Both parsers check the length before they change anything.
 */
#include "filters/word/KVWordBorder.h"

#include "filters/word/WordBytes.h"

void KVWordBorder::Init(BOOL withSpaceUnset)
{
    *this = KVWordBorder();
    if (withSpaceUnset)
        space = 0xFFFF;
}

bool KVWordBorder::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kBrc80Size))
        return false;
    const WORD first = ReadLEWord(data, offset);
    const WORD second = ReadLEWord(data, offset + 2);
    width = first & 0xFF;
    type = first >> 8;
    colour = second & 0xFF;
    space = (second >> 8) & 0x1F;
    shadow = (second >> 13) & 1;
    frame = (second >> 14) & 1;
    reserved = (second >> 15) & 1;
    return true;
}

// Undoes KVWordBorder::Parse: width 4, type 1, colour 2 and space 3 give 0x03020104. An unset
// space of 0xFFFF is cut to 5 bits and packs as 31.
DWORD PackBrc80(const KVWordBorder& border)
{
    return (border.width & 0xFFu) | (DWORD{border.type & 0xFFu} << 8) |
           ((border.colour & 0xFFu) << 16) | (DWORD{border.space & 0x1Fu} << 24) |
           (DWORD{border.shadow & 1u} << 29) | (DWORD{border.frame & 1u} << 30) |
           (DWORD{border.reserved & 1u} << 31);
}

void KVWordTc::Init()
{
    *this = KVWordTc();
    brcTop.Init(FALSE);
    brcLeft.Init(FALSE);
    brcBottom.Init(FALSE);
    brcRight.Init(FALSE);
}

bool KVWordTc::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kSize))
        return false;
    const WORD flags = ReadLEWord(data, offset);
    fFirstMerged = flags & 1;
    fMerged = (flags >> 1) & 1;
    fVertical = (flags >> 2) & 1;
    fBackward = (flags >> 3) & 1;
    fRotateFont = (flags >> 4) & 1;
    fVertMerge = (flags >> 5) & 1;
    fVertRestart = (flags >> 6) & 1;
    // This field is two bits wide: flags of 0x0081 give fFirstMerged 1 and vertAlign 1.
    vertAlign = (flags >> 7) & 3;
    fUnused = flags >> 9;
    wUnused = ReadLEWord(data, offset + 2);
    brcTop.Parse(data, size, offset + 4);
    brcLeft.Parse(data, size, offset + 8);
    brcBottom.Parse(data, size, offset + 12);
    brcRight.Parse(data, size, offset + 16);
    return true;
}
