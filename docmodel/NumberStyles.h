#pragma once
// Numbers as text in the numbering styles shared by bullets, page numbers, note marks and the
// converters: decimal, Roman, letters, Hangul syllables and consonants, Hanja, circled and
// parenthesised forms.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

enum KVNumberStyle : int {
    kNumberDecimal = 0,
    kNumberRomanUpper = 1,
    kNumberRomanLower = 2,
    kNumberLatinUpper = 3,
    kNumberLatinLower = 4,
    kNumberHangulSyllable = 5,
    kNumberHangulConsonant = 6,
    kNumberHanja = 7,
    kNumberCircled = 8,
    kNumberCircledLatin = 9,
    kNumberCircledSyllable = 10,
    kNumberCircledConsonant = 11,
    kNumberParenLatin = 12,
    kNumberParenSyllable = 13,
    kNumberParenConsonant = 14,
    kNumberHangulWord = 15,
    kNumberDecimalMark = 16,
    kNumberNone = 17,
};

// The longest text FormatNumberByStyle writes, without its terminator.
inline constexpr int kMaxNumberStyleText = 128;

// Writes number in the given style into destination (room for kMaxNumberStyleText + 1 units)
// and terminates it; returns the number of characters written. Unknown styles and numbers a
// style cannot show (below 1 for the sequence styles) give the empty text.
int FormatNumberByStyle(int number, TCHAR* destination, int style);

// The style names a numbering style list shows, in style order: with the Korean interface every
// style for list kind 1, the first three for kind 2 and the first sixteen otherwise; other
// interfaces have a shorter list (seven, three or five names).
std::vector<CString> GetNumberStyleNames(int listKind);
