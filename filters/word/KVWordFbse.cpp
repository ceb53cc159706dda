/*
 * Reads a picture store entry from fixed little-endian offsets, after a single check that the
 * whole body fits, so a short record changes no field.
 */
#include "filters/word/KVWordFbse.h"

#include <cstring>

#include "filters/word/WordBytes.h"

bool KVWordFbse::Parse(const BYTE* data, size_t bufferSize, size_t offset)
{
    if (!HasBytes(bufferSize, offset, kSize))
        return false;
    const BYTE* p = data + offset;
    btWin32 = p[0];
    btMacOS = p[1];
    std::memcpy(rgbUid, p + 2, sizeof rgbUid);
    tag = ReadLEWord(p, 18);
    size = ReadLEDWord(p, 20);
    cRef = ReadLEDWord(p, 24);
    foDelay = ReadLEDWord(p, 28);
    usage = p[32];
    cbName = p[33];
    return true;
}
