#include "filters/word/KVWordChp.h"

#include "filters/word/WordSprm.h"

int KVWordChp::ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    if (SprmSgc(sprm) != 2)
        return 0;
    lastSprm = sprm;
    ++appliedCount;
    return SprmOperandLength(sprm, data, offset, size);
}
