/*
 * Decodes one autonumber descriptor from raw bytes into plain fields. Parse checks the length
 * before it touches a field, so a failed call leaves the earlier values in place.
 */
#include "filters/word/KVWordAnld.h"

#include "filters/word/WordBytes.h"

bool KVWordAnld::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kSize))
        return false;
    const BYTE* p = data + offset;
    nfc = p[0];
    cxchTextBefore = p[1];
    cxchTextAfter = p[2];
    const BYTE b3 = p[3];
    // Flags are taken from the lowest bits up: 0x15 gives jc 1, fPrev 1, fHang 0 and fSetBold 1.
    jc = b3 & 3;
    fPrev = (b3 >> 2) & 1;
    fHang = (b3 >> 3) & 1;
    fSetBold = (b3 >> 4) & 1;
    fSetItalic = (b3 >> 5) & 1;
    fSetSmallCaps = (b3 >> 6) & 1;
    fSetCaps = (b3 >> 7) & 1;
    const BYTE b4 = p[4];
    fSetStrike = b4 & 1;
    fSetKul = (b4 >> 1) & 1;
    fPrevSpace = (b4 >> 2) & 1;
    fBold = (b4 >> 3) & 1;
    fItalic = (b4 >> 4) & 1;
    fSmallCaps = (b4 >> 5) & 1;
    fCaps = (b4 >> 6) & 1;
    fStrike = (b4 >> 7) & 1;
    kul = p[5] & 7;
    ftc = ReadLEWord(p, 6);
    hps = ReadLEWord(p, 8);
    iStartAt = ReadLEWord(p, 10);
    dxaIndent = ReadLEWord(p, 12);
    dxaSpace = ReadLEWord(p, 14);
    flags16 = ReadLEWord(p, 16);
    flags18 = ReadLEWord(p, 18);
    for (int i = 0; i < kTextChars; ++i)
        rgxch[i] = ReadLEWord(p, 20 + 2 * static_cast<size_t>(i));
    return true;
}
