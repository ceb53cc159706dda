/*
 * Reads the stylesheet information from a file and writes it for a new one. Parse leaves cbStshi
 * alone, because that length precedes the 18 bytes it decodes; SetWriteDefaults supplies it and so
 * belongs before Write.
 */
#include "filters/word/KVWordStshi.h"

#include "filters/word/WordBytes.h"
#include "platform/base/CArchive.h"

bool KVWordStshi::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kSize))
        return false;
    const BYTE* p = data + offset;
    cstd = ReadLEWord(p, 0);
    cbSTDBaseInFile = ReadLEWord(p, 2);
    const WORD flags = ReadLEWord(p, 4);
    fStdStylenamesWritten = flags & 1;
    // A flags word of 5 gives fStdStylenamesWritten 1 and fReserved 2; Write shifts them back into
    // 5.
    fReserved = flags >> 1;
    stiMaxWhenSaved = ReadLEWord(p, 6);
    istdMaxFixedWhenSaved = ReadLEWord(p, 8);
    nVerBuiltInNamesWhenSaved = ReadLEWord(p, 10);
    for (size_t i = 0; i < 3; ++i)
        rgftcStandardChpStsh[i] = ReadLEWord(p, 12 + 2 * i);
    return true;
}

void KVWordStshi::SetWriteDefaults()
{
    cbStshi = kSize;
    // This clears the style count, so the real count has to be set afterwards.
    cstd = 0;
    cbSTDBaseInFile = 10;
    fStdStylenamesWritten = 1;
    fReserved = 0;
    stiMaxWhenSaved = 91;
    istdMaxFixedWhenSaved = 15;
    nVerBuiltInNamesWhenSaved = 2;
    rgftcStandardChpStsh[0] = 0;
    rgftcStandardChpStsh[1] = 3;
    rgftcStandardChpStsh[2] = 0;
}

int KVWordStshi::Write(CArchive& ar) const
{
    const WORD flags = static_cast<WORD>((fStdStylenamesWritten & 1) | (fReserved << 1));
    ar << cbStshi << cstd << cbSTDBaseInFile << flags << stiMaxWhenSaved << istdMaxFixedWhenSaved
       << nVerBuiltInNamesWhenSaved;
    for (WORD ftc : rgftcStandardChpStsh)
        ar << ftc;
    // With the default cbStshi of 18 this is 20, matching the ten words written.
    return cbStshi + 2;
}
