#pragma once
// The font quality put into every logical font the program makes: 1 normal, 5 high.
#include "platform/base/Types.h"

// provisional: the main frame reads the quality from the profile ("Melvar Adept",
// "FontQuality", default 5) when it is created and its two commands change it; until the frame
// exists the quality stays at the high setting.
inline BYTE g_fontQuality = 5;
inline BYTE GetFontQuality() { return g_fontQuality; }
