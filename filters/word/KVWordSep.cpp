#include "filters/word/KVWordSep.h"

#include "filters/word/WordSprm.h"

int KVWordSep::ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    if (SprmSgc(sprm) != 4)
        return 0;
    lastSprm = sprm;
    ++appliedCount;
    return SprmOperandLength(sprm, data, offset, size);
}
