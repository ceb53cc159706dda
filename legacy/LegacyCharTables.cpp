/*
 * Maps older codes to characters by computing a table index and answering U+FFFD where no entry
 * applies.
 */
#include "legacy/LegacyCharTables.h"

namespace legacy_chars {
WCHAR SymbolCharacter(WORD code)
{
    if (code < 0x80)
        return code;
    if (code < 0x8000 || kSymbols[code - 0x8000] == 0)
        return 0xFFFD;
    return kSymbols[code - 0x8000];
}

size_t HanjaIndex(WORD code)
{
    const unsigned high = code >> 8;
    const unsigned low = code & 0xFF;
    // Both code ranges share the rows of 238 entries: 0x1212 and 0x4112 each give row 1 and index
    // 238 + 1 = 239.
    const unsigned row = (code < 0x4000 ? high - 0x11 : high - 0x40) & 0xFFFF;
    return (row * 238 + low - 0x11) & 0xFFFF;
}

WCHAR HanjaCharacter(WORD code)
{
    const size_t index = HanjaIndex(code);
    return index < kHanjaCount ? kHanja[index] : WCHAR(0xFFFD);
}
}  // namespace legacy_chars
