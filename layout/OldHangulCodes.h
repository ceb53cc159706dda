#pragma once
// The 3-byte codes of old-Hangul syllables (kind-7 character nodes) and the Unicode text that
// draws them.
//
// A code sits in the low 24 bits of the node's value, one byte per jamo position: bits 16-23 the
// initial, bits 8-15 the medial, bits 0-7 the final (bits 24-31 are not part of the code and are
// ignored). Each byte counts through its position's conjoining jamo in Unicode order:
//
//   byte        initial                   medial                    final
//   0x20        none (initial filler)     none (medial filler)      none
//   0x21 + n    U+1100 + n, to 0x7F       U+1161 + n, to 0x67       U+11A8 + n, to 0x78
//   0x80 + n    U+A960 + n, to 0x9C       U+D7B0 + n, to 0x96       U+D7CB + n, to 0xB0
//
// Every other byte value, and a code with all three positions empty, is no code. The modern
// jamo are the first of each main block: initials 0x21-0x33, medials 0x21-0x35, finals
// 0x21-0x3B. Example: 0x213521 is initial U+1100, medial U+1175, final U+11A8 ("긱"), 0x9C8020
// is U+A97C with U+D7B0 and no final.
//
// Because the medial byte lies in 0x20-0x96, the low 16 bits of such a node's value lie in
// 0x2020-0x96B0: never a control, Latin, Thai or surrogate code, so the tests that text nodes
// go through by their code leave an old-Hangul node alone.
#include "platform/base/Types.h"

// Room the text of one code needs: initial, medial and final.
inline constexpr int kOldHangulMaxUnits = 3;

// The bytes of one position.
inline constexpr BYTE kOldHangulNone = 0x20;
inline constexpr BYTE kOldHangulMainBase = 0x21;
inline constexpr BYTE kOldHangulExtendedBase = 0x80;

// A code from its three bytes.
constexpr DWORD MakeOldHangulCode(BYTE initial, BYTE medial, BYTE final)
{
    return (DWORD(initial) << 16) | (DWORD(medial) << 8) | final;
}

// Writes the UTF-16 text of a code into out (room for kOldHangulMaxUnits units) and returns the
// number of bytes written: 2 for a syllable or lone modern jamo that Unicode holds precomposed,
// 4 for initial and medial jamo without a final, 6 for initial, medial and final jamo; 0 for
// no code (nothing written). An empty initial or medial is written as its filler jamo. Both
// old-Hangul faces (secondFont: the sans one serves) draw the same Unicode text.
int Map3ByteCodeToUnicode(DWORD code, WCHAR* out, BOOL secondFont = FALSE);
