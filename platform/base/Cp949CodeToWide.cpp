#include "platform/base/Cp949CodeToWide.h"

#include "platform/base/CodePage.h"

WORD Cp949CodeToWide(WORD code)
{
    if (code < 0xFF)
        return code;
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    WCHAR wide = 0;
    // Room for one character: a pair that does not make exactly one fails.
    if (MultiByteToWideChar(949, MB_PRECOMPOSED, bytes, 2, &wide, 1) != 1)
        return u'?';
    return static_cast<WORD>(wide);
}
