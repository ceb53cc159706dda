/*
 * Decodes shading and number revision records from little-endian bytes. Each parser checks that
 * the whole record is present before it assigns a field, so a short record leaves the object
 * unchanged.
 */
#include "filters/word/KVWordShading.h"

#include "filters/word/WordBytes.h"

namespace {

COLORREF AutoWhenZero(COLORREF colour)
{
    return colour == 0 ? KVWordShading::kAuto : colour;
}

} // namespace

bool KVWordShading::ParseShd80(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kShd80Size))
        return false;
    const WORD shd = ReadLEWord(data, offset);
    // For 0x0C41 the low five bits give foreground 1, the next five background 2 and the top six
    // pattern 3. The colours stored here are palette indexes, not RGB values.
    cvFore = AutoWhenZero(shd & 0x1F);
    cvBack = AutoWhenZero((shd >> 5) & 0x1F);
    ipat = shd >> 10;
    return true;
}

bool KVWordShading::ParseShd(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kShdSize))
        return false;
    cvFore = AutoWhenZero(ReadLEDWord(data, offset));
    cvBack = AutoWhenZero(ReadLEDWord(data, offset + 4));
    ipat = ReadLEWord(data, offset + 8);
    return true;
}

size_t KVWordNumRM::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kSize))
        return 0;
    const BYTE* p = data + offset;
    fNumRM = p[0];
    Spare1 = p[1];
    ibstNumRM = ReadLEWord(p, 2);
    dttmNumRM = ReadLEDWord(p, 4);
    for (size_t i = 0; i < 9; ++i) {
        rgbxchNums[i] = p[8 + i];
        rgnfc[i] = p[17 + i];
    }
    Spare2 = ReadLEWord(p, 26);
    for (size_t i = 0; i < 9; ++i)
        PNBR[i] = ReadLELong(p, 28 + 4 * i);
    // The nine 4-byte numbers end at 28 + 36 = 64, where these 32 units begin and fill the record
    // to 128.
    for (size_t i = 0; i < 32; ++i)
        xst[i] = ReadLEWord(p, 64 + 2 * i);
    return offset + kSize;
}
