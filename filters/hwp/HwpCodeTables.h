#pragma once
// The constant tables of the HWP character codes, generated into HwpCodeTables.cpp by
// tools/gen_hwp_tables.py. Only HwpCodes.cpp and the tests look at them.
#include "platform/base/Types.h"

namespace hwptables {

// The Hanja of KS X 1001 in code order: entry i is the cell (0xCA + i / 94, 0xA1 + i % 94).
inline constexpr UINT kHanjaCount = 4888;
extern const WCHAR kHanja[kHanjaCount];

// The symbol rows: row r (0-8 for KS rows 1-9, 9 for KS row 12), position t - 0xA0 of the
// code 0x3400 + r * 0x60 + (t - 0xA0). U+25A1 where the row has no character.
inline constexpr UINT kSymbolRowCount = 10;
inline constexpr UINT kSymbolRowLength = 0x60;
extern const WCHAR kSymbolRows[kSymbolRowCount][kSymbolRowLength];

// The jamo codes of the 0x8000-0xFFFF zone that are no syllable: {HWP code, UTF-16}, by code.
inline constexpr UINT kJamoCount = 218;
extern const WORD kJamo[kJamoCount][2];

// {Unicode, HWP code} for U+017F-U+9FA5, ascending by Unicode.
extern const UINT kPairCount;
extern const WORD kPairs[][2];

// The symbol-node codes 0x8141-0xC8FE: low byte plus an index into kSymbolNodeHighBytes in the
// high byte; 0 where the code has no symbol; 0x3000 stands for itself.
inline constexpr WORD kSymbolNodeFirst = 0x8141;
inline constexpr WORD kSymbolNodeLast = 0xC8FE;
inline constexpr UINT kSymbolNodeCount = kSymbolNodeLast - kSymbolNodeFirst + 1;
extern const WORD kSymbolNode[kSymbolNodeCount];
inline constexpr UINT kSymbolNodeHighByteCount = 41;
extern const BYTE kSymbolNodeHighBytes[kSymbolNodeHighByteCount];

}  // namespace hwptables
