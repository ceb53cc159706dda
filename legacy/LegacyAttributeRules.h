#pragma once
// The field-by-field rules that turn an older paragraph or character attribute entry into the
// current one.
#include "platform/base/Types.h"

// 96 bytes each: the older fixed line spacing (twips) becomes a percentage, the tab leader
// codes of the Korean code page become their characters, bytes 92 to 95 are cleared.
void ConvertParaAtt(BYTE* current, const BYTE* older);
// 40 bytes each: the two spacing fields (i16 at 18 and 20) go from twips to percent of the
// character size (u16 at 6).
void ConvertTextAtt(BYTE* current, const BYTE* older);
