#pragma once
// The word and line break test of the text engine.
#include "platform/base/Types.h"

// provisional: the break lists of the settings (the user's separators and the hanging, line-start
// and line-end lists) come with the text engine; until then only the fixed codes break: 9-12, 32
// and 129-151 always, 128 only for node flags 2.
inline BOOL IsWordBreakChar(UINT code, UINT nodeFlags, BOOL strict)
{
    (void)strict;
    if ((code >= 9 && code <= 12) || code == 32 || (code >= 129 && code <= 151))
        return TRUE;
    return code == 128 && nodeFlags == 2;
}
