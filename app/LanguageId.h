#pragma once
// The program's language word: it chooses default fonts, the default paper and the style lists.
#include "platform/base/Types.h"

// provisional: the application shell owns the language word; until it exists the program is
// Korean (0x0412). Tests set it to see what another language would choose.
inline WORD g_wLanguageId = 0x0412;
inline WORD GetSystemLanguageId() { return g_wLanguageId; }
