/*
 * Packs the piece's bit fields into two words and writes the one-piece table.
 */
#include "filters/word/KVWordClx.h"

#include "platform/base/CArchive.h"

int KVWordClx::Write(CArchive& ar) const
{
    // The default fR2Low of 10 gives 0x50.
    const WORD flags =
        static_cast<WORD>(fNoParaLast + 2 * fR1 + 4 * fDirty + 8 * fR2Low + 256 * fR2High);
    const WORD prm = static_cast<WORD>(fComplex + 2 * isprm + 256 * val);
    ar << clxt << lcb << firstCp << lastCp << flags << fc << prm;
    return kWrittenSize;
}
