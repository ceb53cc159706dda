/*
 * Writes zero runs and fixed-width integers to an archive, returning the byte count so that
 * callers can sum record sizes.
 */
#include "filters/word/WordBytes.h"

#include <vector>

#include "platform/base/CArchive.h"

int WriteZeroBytes(CArchive& ar, int n)
{
    // A zero or negative count writes nothing and returns 0.
    if (n <= 0)
        return 0;
    const std::vector<BYTE> zeros(static_cast<size_t>(n), 0);
    ar.Write(zeros.data(), static_cast<UINT>(n));
    return n;
}

int WriteDWord(CArchive& ar, DWORD value)
{
    ar << value;
    return 4;
}

int WriteWord(CArchive& ar, WORD value)
{
    ar << value;
    return 2;
}
