#pragma once
// The free helpers of paragraph changes: merging an attribute into a query's record, changing
// the letter and word spacing of a character, and converting line-spacing values between kinds.
#include "docmodel/KVTextAtt.h"
#include "editing/ParaAttChange.h"

// The 24-byte border block of a paragraph attribute (its border, fill and shadow).
inline constexpr size_t kParaBorderOffset = 68;
inline constexpr size_t kParaBorderSize = 24;

// Clears every mask bit whose field differs; 1 when any of the low 15 bits is left, else -1.
int MergeParaAttr(KVParaAttChange& change, const KVParaAtt& other);
int MergeParaAttrTail(KVParaAttChange& change, SHORT letterSpacing, WORD wordSpacing);
// The character attribute with the change's letter (mask 0x2) and word (0x4) spacing: mode 0
// takes the change's values, 1 adds 2, 2 subtracts 2.
void ApplyCharAttrChange(KVTextAtt& out, const KVTextAtt& in, const KVParaAttChange& change, int mode);
// A line-spacing value of the stored kind expressed in the wanted kind for a line of the given
// height (twips): 0 added space, 1 percent, 2 fixed pitch; rounded to the nearest.
int ConvertLineSpacing(int value, int lineHeight, int wanted, int stored);
