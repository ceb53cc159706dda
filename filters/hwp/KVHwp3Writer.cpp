#include "filters/hwp/KVHwp3Writer.h"

int KVHwp3Writer::Export(LPCTSTR, LPCTSTR)
{
    return 0;
}
