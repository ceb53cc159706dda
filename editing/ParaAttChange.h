#pragma once
// The paragraph-attribute change the paragraph dialogs edit: a whole paragraph attribute, the
// mask of the fields that are uniform (on opening) or to be applied (on closing), and the letter
// and word spacing. The line-spacing rule's kind has a bit of its own besides the value's.
#include "docmodel/KVParaAtt.h"

using KVParaAttChange = KVParaChangeRequest;

namespace para_mask {
inline constexpr DWORD kBaseline = kObjectPlacement;  // baseline alignment of mixed sizes
inline constexpr DWORD kLineSpacingKind = 0x4000;
inline constexpr DWORD kAllFields = 0x7FFF;
}  // namespace para_mask

// Line-spacing kinds: 0 extra space (twips), 1 percent of the character height, 2 fixed (twips).
inline constexpr int kSpacingExtra = 0;
inline constexpr int kSpacingPercent = 1;
inline constexpr int kSpacingFixed = 2;

// A line-spacing value of one kind in another, over a base height of 200 twips; divisions
// truncate toward zero.
int ConvertLineSpacing(int value, int from, int to);

// Sets the kind bits of the attribute's spacing byte, keeping its other bits.
inline void SetSpacingKind(KVParaAtt& att, int kind)
{
    att.spacingKind = static_cast<BYTE>((att.spacingKind & ~0x03) | (kind & 0x03));
}
