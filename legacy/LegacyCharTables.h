#pragma once
// The character tables of the coded characters of older documents: symbols by their double-byte
// code (0x8000-0xFFFF) and Hanja by the older Hanja code. Generated at build time.
#include <cstddef>

#include "platform/base/Types.h"

namespace legacy_chars {
extern const WCHAR kSymbols[0x8000];  // entry code - 0x8000; 0 where no character exists
extern const size_t kHanjaCount;
extern const WCHAR kHanja[];

// The character of a symbol code, or U+FFFD where the table has none (codes below 0x80 stand
// for themselves).
WCHAR SymbolCharacter(WORD code);
// The character of an older Hanja code, or U+FFFD past the table.
WCHAR HanjaCharacter(WORD code);
// The table index of an older Hanja code.
size_t HanjaIndex(WORD code);
}  // namespace legacy_chars
