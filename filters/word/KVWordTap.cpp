#include "filters/word/KVWordTap.h"

#include "filters/word/WordSprm.h"

int KVWordTap::ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    if (SprmSgc(sprm) != 5)
        return 0;
    lastSprm = sprm;
    ++appliedCount;
    return SprmOperandLength(sprm, data, offset, size);
}
