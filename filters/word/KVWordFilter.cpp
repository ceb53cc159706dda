#include "filters/word/KVWordFilter.h"

int KVWordFilter::Export(LPCTSTR, LPCTSTR)
{
    return 0;
}
