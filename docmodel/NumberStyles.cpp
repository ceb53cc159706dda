/*
 * Turns an integer into text in a chosen numbering style and supplies the sample names for style
 * lists. FormatNumberByStyle picks a decimal, Roman or symbol-sequence builder, then cuts the
 * finished text to the limit and copies it out. The sequence styles are driven by a table indexed
 * by the style minus kNumberLatinUpper, so its rows must keep the order of the enum.
 * GetNumberStyleNames does no formatting and depends only on the order of its own name arrays.
 */
#include "docmodel/NumberStyles.h"

#include <array>
#include <cstdint>
#include <string>

#include "docmodel/LanguageId.h"

namespace {

struct SequenceStyle {
    const char16_t* symbols;  // one unit per digit value; nullptr for the circled-number font
    // Must equal the number of units in symbols, since Sequence indexes them with remainders below
    // base and makes no other check.
    int base;
    bool hasZero;             // positional with a zero digit, else counting without zero
};

// Styles 3-15 in order.
const std::array<SequenceStyle, 13> kSequenceStyles = {{
    {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, false},
    {u"abcdefghijklmnopqrstuvwxyz", 26, false},
    {u"가나다라마바사아자차카타파하", 14, false},
    {u"ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ", 14, false},
    {u"○一二三四五六七八九", 10, true},
    {nullptr, 100, false},
    {u"ⓐⓑⓒⓓⓔⓕⓖⓗⓘⓙⓚⓛⓜⓝⓞⓟⓠⓡⓢⓣⓤⓥⓦⓧⓨⓩ", 26, false},
    {u"㉮㉯㉰㉱㉲㉳㉴㉵㉶㉷㉸㉹㉺㉻", 14, false},
    {u"㉠㉡㉢㉣㉤㉥㉦㉧㉨㉩㉪㉫㉬㉭", 14, false},
    {u"⒜⒝⒞⒟⒠⒡⒢⒣⒤⒥⒦⒧⒨⒩⒪⒫⒬⒭⒮⒯⒰⒱⒲⒳⒴⒵", 26, false},
    {u"㈎㈏㈐㈑㈒㈓㈔㈕㈖㈗㈘㈙㈚㈛", 14, false},
    {u"㈀㈁㈂㈃㈄㈅㈆㈇㈈㈉㈊㈋㈌㈍", 14, false},
    {u"영일이삼사오육칠팔구", 10, true},
}};

// Digit values of the circled style: ① to ⑮, then codes of the circled-number symbol font.
char16_t CircledDigit(int value)
{
    // The value is one less than the number shown, as Sequence has already taken 1 off: 0 gives ①
    // and 14 gives ⑮. From there 15 to 92 map to codes 49 to 126, and 93 to 99 to codes 161 to
    // 167.
    if (value < 15)
        return static_cast<char16_t>(0x2460 + value);
    if (value < 93)
        return static_cast<char16_t>(value + 34);
    return static_cast<char16_t>(value + 68);
}

std::u16string Roman(int n, bool lower)
{
    if (n < 1)
        return u"0";
    if (n > 3999)
        n = 3999;
    static const struct {
        int value;
        const char16_t* upper;
        const char16_t* lower;
    } kParts[] = {{1000, u"M", u"m"}, {900, u"CM", u"cm"}, {500, u"D", u"d"},
                  {400, u"CD", u"cd"}, {100, u"C", u"c"},  {90, u"XC", u"xc"},
                  {50, u"L", u"l"},    {40, u"XL", u"xl"}, {10, u"X", u"x"},
                  {9, u"IX", u"ix"},   {5, u"V", u"v"},    {4, u"IV", u"iv"},
                  {1, u"I", u"i"}};
    std::u16string out;
    for (const auto& part : kParts) {
        while (n >= part.value) {
            out += lower ? part.lower : part.upper;
            n -= part.value;
        }
    }
    return out;
}

std::u16string Decimal(int n)
{
    // Widened to 64 bits because the lowest int has no positive counterpart in 32 bits, and the
    // sign is flipped below.
    int64_t v = n;
    std::u16string digits;
    const bool negative = v < 0;
    if (negative)
        v = -v;
    // The body runs at least once, so that 0 gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v > 0);
    if (negative)
        digits.insert(digits.begin(), u'-');
    return digits;
}

std::u16string Sequence(int n, const SequenceStyle& style)
{
    if (n < 1)
        return {};
    std::u16string out;
    while (n > 0) {
        int r = n % style.base;
        int q = n / style.base;
        // Without a zero digit, remainders 1 to base stand for the symbols, and a remainder of 0
        // borrows one from the quotient. With 26 letters, 28 leaves 2 and 1 and gives AB; 52
        // leaves 0 and 2, which becomes Z with 1 left, and gives AZ.
        if (!style.hasZero) {
            if (r > 0 || q == 0) {
                r -= 1;
            } else {
                r = style.base - 1;
                q -= 1;
            }
        }
        // Digits come out lowest first, so each goes in front. In the Hanja style 105 yields 五, ○,
        // 一 and reads 一○五.
        out.insert(out.begin(), style.symbols ? style.symbols[r] : CircledDigit(r));
        n = q;
    }
    return out;
}

}  // namespace

int FormatNumberByStyle(int number, TCHAR* destination, int style)
{
    std::u16string text;
    if (style == kNumberDecimal || style == kNumberDecimalMark)
        text = Decimal(number);
    else if (style == kNumberRomanUpper || style == kNumberRomanLower)
        text = Roman(number, style == kNumberRomanLower);
    else if (style >= kNumberLatinUpper && style <= kNumberHangulWord)
        text = Sequence(number, kSequenceStyles[static_cast<size_t>(style - kNumberLatinUpper)]);
    if (!destination)
        return 0;
    if (text.size() > static_cast<size_t>(kMaxNumberStyleText))
        text.resize(kMaxNumberStyleText);
    // copy adds no terminator, hence the separate write after it; the cut above leaves room for
    // it.
    text.copy(destination, text.size());
    destination[text.size()] = 0;
    return static_cast<int>(text.size());
}

std::vector<CString> GetNumberStyleNames(int listKind)
{
    static const char16_t* const kKorean[] = {
        u"1, 2, 3, 4, ...", u"Ⅰ,Ⅱ,Ⅲ,Ⅳ, ...", u"ⅰ,ⅱ,ⅲ,ⅳ, ...", u"A, B, C, D, ...",
        u"a, b, c, d, ...", u"가,나,다,라, ...", u"ㄱ,ㄴ,ㄷ,ㄹ, ...", u"一,二,三,四, ...",
        u"①,②,③,④, ...", u"ⓐ,ⓑ,ⓒ,ⓓ, ...", u"㉮,㉯,㉰,㉱, ...", u"㉠,㉡,㉢,㉣, ...",
        u"⒜,⒝,⒞,⒟, ...", u"㈎,㈏,㈐,㈑, ...", u"㈀,㈁,㈂,㈃, ...", u"일,이,삼,사, ...",
        u"강조점 문자", u"번호 없음"};
    static const char16_t* const kOther[] = {
        u"1, 2, 3, 4, ...", u"I, II, III, IV, ...", u"i, ii, iii, iv, ...", u"A, B, C, D, ...",
        u"a, b, c, d, ...", u"Bullet", u"No Number"};
    const bool korean = GetSystemLanguageId() == 1042;
    const char16_t* const* names = korean ? kKorean : kOther;
    // The counts must not exceed the arrays, which hold 18 and 7 names. Both begin with decimal
    // and the two Roman styles, so kind 2 can share its 3. In the shorter list only positions 0 to
    // 4 equal the style number: "Bullet" at 5 is not style 5.
    const int count = listKind == 1 ? (korean ? 18 : 7) : listKind == 2 ? 3 : (korean ? 16 : 5);
    std::vector<CString> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(names[i]);
    return out;
}
