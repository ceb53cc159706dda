#pragma once
// The font quality put into every logical font the program makes: 1 normal, 5 high. The main
// frame reads it from the profile ("Melvar Adept", "FontQuality", default 5) when it is created
// and its two font-quality commands change it.
#include "platform/base/Types.h"

inline BYTE g_fontQuality = 5;
inline BYTE GetFontQuality() { return g_fontQuality; }
