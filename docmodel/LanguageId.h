#pragma once
// The program's language word: it chooses default fonts, the default paper and the style lists.
// The program is Korean (0x0412); tests set it to see what another language would choose.
#include "platform/base/Types.h"

inline WORD g_wLanguageId = 0x0412;
inline WORD GetSystemLanguageId() { return g_wLanguageId; }
