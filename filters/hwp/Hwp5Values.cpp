// HWP 5.0 values as the program takes them: lengths, border lines, hatches, number styles and
// paper kinds; list numbers in their number shapes.
#include <algorithm>
#include <string>

#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/MulDiv.h"

// An inch has 7200 HWP units and 1440 twips, so the result is a fifth: 1000 units are 200 twips.
LONG Hwp5UnitToTwips(LONG hwpUnits) { return MulDiv(hwpUnits, 1440, 7200); }

// Types 10 to 16 share one style, and an unknown type gives 0, the style SetSide stores for no
// line.
BYTE Hwp5LineStyle(int hwpLineType)
{
    static constexpr BYTE kStyles[10] = {1, 1, 2, 4, 5, 3, 2, 6, 8, 7};
    if (hwpLineType >= 0 && hwpLineType <= 9)
        return kStyles[hwpLineType];
    if (hwpLineType >= 10 && hwpLineType <= 16)
        return 9;
    return 0;
}

// The table is cut to whole twips: 1 mm is 56.69 twips and is stored as 56. Code 0 is the thinnest
// line, not a missing one; a code outside the table gives width 0.
LONG Hwp5ThicknessTwips(int thicknessCode)
{
    // 0.1, 0.12, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 1, 1.5, 2, 3, 4 and 5 mm.
    static constexpr LONG kTwips[16] = {5, 6, 8, 11, 14, 17, 22, 28, 34, 39, 56, 85, 113, 170, 226, 283};
    return thicknessCode >= 0 && thicknessCode < 16 ? kTwips[thicknessCode] : 0;
}

// Returns 0 for no pattern, also for a hatch of -1; ApplyCellBorderFill then leaves the cell
// unfilled.
BYTE Hwp5HatchPattern(LONG hatch)
{
    static constexpr BYTE kPatterns[6] = {19, 18, 12, 13, 42, 46};
    return hatch >= 0 && hatch < 6 ? kPatterns[hatch] : 0;
}

BYTE Hwp5NumberFormat(int numberStyle)
{
    switch (numberStyle) {
    case 1: return 8;
    case 2: return 1;
    case 3: return 2;
    case 4: case 6: return 3;
    case 5: case 7: return 4;
    case 8: case 9: return 5;
    case 10: case 11: return 6;
    case 13: case 14: return 7;
    default: return 0;
    }
}

// Takes twips: 14400 / 254 is 1440 twips over 25.4 mm. The match is exact and knows one
// orientation, so 210 by 297 mm is found, but the same sheet turned, or one twip off, gives 6.
BYTE Hwp5PaperKind(LONG width, LONG height)
{
    struct Paper { LONG widthMm, heightMm; BYTE kind; };
    static constexpr Paper kPapers[] = {{335, 279, 14}, {210, 297, 0}, {216, 279, 4}, {182, 257, 2},
                                        {257, 364, 3},  {216, 355, 5}, {297, 420, 1}};
    for (const Paper& p : kPapers) {
        if (width == MulDiv(p.widthMm, 14400, 254) && height == MulDiv(p.heightMm, 14400, 254))
            return p.kind;
    }
    return 6;
}

namespace {

// Takes the largest part that still fits, again and again. As cm, xc, iv and the like are parts of
// their own, no subtraction rule is needed: 1994 gives m, cm, xc, iv.
CString RomanNumber(int n, bool upper)
{
    static constexpr struct {
        int value;
        const char16_t* text;
    } kParts[] = {{1000, u"m"}, {900, u"cm"}, {500, u"d"}, {400, u"cd"}, {100, u"c"}, {90, u"xc"},
                  {50, u"l"},   {40, u"xl"},  {10, u"x"},  {9, u"ix"},   {5, u"v"},   {4, u"iv"}, {1, u"i"}};
    CString out;
    for (const auto& part : kParts)
        while (n >= part.value) {
            out += part.text;
            n -= part.value;
        }
    if (upper)
        out.MakeUpper();
    return out;
}

}  // namespace

// A number its shape has no sign for is written in decimal digits: in shape 8, 3 gives 다 and 15
// gives "15". Numbers below 1 and unlisted shapes end there too.
CString Hwp5FormatNumber(int number, int shape)
{
    static constexpr char16_t kSyllables[] = u"가나다라마바사아자차카타파하";
    static constexpr char16_t kConsonants[] = u"ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ";
    static constexpr char16_t kHanja[] = u"一二三四五六七八九十";
    CString out;
    if (number >= 1) {
        switch (shape) {
        case 1:
            // The circled numbers are consecutive from U+2460 for 1 to U+2473 for 20.
            if (number <= 20)
                return CString(std::u16string(1, static_cast<char16_t>(0x2460 + number - 1)));
            break;
        case 2:
        case 3:
            if (number < 4000)
                return RomanNumber(number, shape == 2);
            break;
        case 4:
        case 5:
            if (number <= 26)
                return CString(std::u16string(1, static_cast<char16_t>((shape == 4 ? u'A' : u'a') + number - 1)));
            break;
        case 8:
            if (number <= 14)
                return CString(std::u16string(1, kSyllables[number - 1]));
            break;
        case 10:
            if (number <= 14)
                return CString(std::u16string(1, kConsonants[number - 1]));
            break;
        case 12:
            if (number <= 10)
                return CString(std::u16string(1, kHanja[number - 1]));
            break;
        default:
            break;
        }
    }
    out.Format(u"%d", number);
    return out;
}

// Counts one paragraph at this level and restarts the deeper ones: 2, 3, 4 advanced at level 1
// becomes 2, 4, 0.
void Hwp5Numbering::Advance(int level)
{
    level = std::clamp(level, 0, kLevels - 1);
    WORD& number = current[static_cast<size_t>(level)];
    // 0 means not started, so the first step takes firstNumber. The cap keeps the WORD from
    // wrapping round to 0, which would restart the numbering.
    number = number == 0 ? firstNumber : static_cast<WORD>(std::min<int>(number + 1, 0xFFFF));
    for (int deeper = level + 1; deeper < kLevels; ++deeper)
        current[static_cast<size_t>(deeper)] = 0;
}

// Replaces ^1 to ^7 by the numbers of levels 0 to 6, each in its own shape. With numbers 2 and 3
// in decimal, "^1.^2." gives "2.3.". A level not started shows firstNumber, and any other ^ is
// dropped.
CString Hwp5Numbering::Text(int level) const
{
    level = std::clamp(level, 0, kLevels - 1);
    const CString& pattern = patterns[static_cast<size_t>(level)];
    CString out;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        const char16_t c = pattern.GetAt(i);
        if (c == u'^' && i + 1 < pattern.GetLength() && pattern.GetAt(i + 1) >= u'1' &&
            pattern.GetAt(i + 1) <= u'7') {
            const size_t of = static_cast<size_t>(pattern.GetAt(i + 1) - u'1');
            out += Hwp5FormatNumber(current[of] == 0 ? firstNumber : current[of], shapes[of]);
            ++i;
        } else if (c != u'^') {
            out += c;
        }
    }
    return out;
}

// Succeeds only if the pattern has exactly one number and it is this level's: "(^1)" at level 0
// gives "(" and ")", while "^1.^2" fails at any level. After a failure inside the loop the two
// strings may hold part of the pattern, so callers must look at the result first.
bool Hwp5Numbering::SplitPattern(int level, CString& prefix, CString& suffix) const
{
    if (level < 0 || level >= kLevels)
        return false;
    const CString& pattern = patterns[static_cast<size_t>(level)];
    prefix.Empty();
    suffix.Empty();
    bool found = false;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        const char16_t c = pattern.GetAt(i);
        if (c == u'^' && i + 1 < pattern.GetLength() && pattern.GetAt(i + 1) >= u'1' &&
            pattern.GetAt(i + 1) <= u'7') {
            if (found || pattern.GetAt(i + 1) - u'1' != level)
                return false;
            found = true;
            ++i;
        } else if (c != u'^') {
            (found ? suffix : prefix) += c;
        }
    }
    return found;
}
