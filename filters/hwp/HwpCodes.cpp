/*
 * Translates characters and strings between HWP codes and UTF-16. Single codes are sorted by
 * range: some ranges are computed, others looked up in the generated tables, and Hangul syllables
 * are split into or built from three five-bit fields. The string functions go through these
 * single-code functions, so a change to a range shows in all of them. Each direction has its own
 * substitute for what it cannot translate: kHwpNoCharacter towards Unicode, a space or 0x3441
 * towards HWP.
 */
#include "filters/hwp/HwpCodes.h"

#include <algorithm>

#include "filters/hwp/HwpCodeTables.h"
#include "layout/OldHangulCodes.h"

namespace {

using namespace hwptables;

// Medial field M (3-29) -> vowel index, final field F -> final index; -1 where invalid.
constexpr int kMedialIndex[32] = {-1, -1, -1, 0,  1,  2,  3,  4,  -1, -1, 5,
                                  6,  7,  8,  9,  10, -1, -1, 11, 12, 13, 14,
                                  15, 16, -1, -1, 17, 18, 19, 20, -1, -1};
// Field 1 means no final consonant and gives index 0; 0, 18, 30 and 31 are not used.
constexpr int kFinalIndex[32] = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                 10, 11, 12, 13, 14, 15, 16, -1, 17, 18, 19,
                                 20, 21, 22, 23, 24, 25, 26, 27, -1, -1};
// This table and the next are the inverses of the two above; a change to one must be made in its
// partner.
constexpr WORD kMedialField[21] = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                   18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
constexpr WORD kFinalField[28] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                  15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

constexpr WCHAR kQuotes[7] = {0x201C, 0x201D, 0x2018, 0x2019, 0x00B7, 0x201E, 0x201C};
// Each row holds the outline form and then the filled one.
constexpr WCHAR kShapes[7][2] = {{0x25A1, 0x25A0}, {0x25CB, 0x25CF}, {0x25C7, 0x25C6},
                                 {0x25B3, 0x25B2}, {0x25BD, 0x25BC}, {0x25C1, 0x25C0},
                                 {0x25B7, 0x25B6}};
constexpr WCHAR kHanWords[9] = {0xD55C, 0xAE00, 0xACFC, 0xCEF4, 0xD4E8,
                                0xD130, 0xD55C, 0xD55C, 0xD55C};
constexpr WCHAR kHanWords2[7] = {0x321C, 0xD55C, 0xAE00, 0xACFC, 0xCEF4, 0xD4E8, 0xD130};
constexpr WORD kSmallForms[7] = {0x342B, 0x342C, 0x345E, 0x351E, 0x3341, 0x342D, 0x34FC};

// The Hanja code of each compatibility ideograph U+F900-U+FA0B.
struct CompatCodes {
    WORD code[0xFA0C - 0xF900] = {};
    CompatCodes()
    {
        // The first code wins where an ideograph occurs twice in kHanja. One that does not occur
        // keeps 0, which UnicodeToHwpCode hands on.
        for (UINT i = 0; i < kHanjaCount; ++i)
            if (kHanja[i] >= 0xF900 && kHanja[i] <= 0xFA0B && code[kHanja[i] - 0xF900] == 0)
                code[kHanja[i] - 0xF900] = static_cast<WORD>(0x4000 + i);
        // These four stand for their unified counterparts.
        code[0xF905 - 0xF900] = 0x4173;
        code[0xF90A - 0xF900] = 0x42C2;
        code[0xF966 - 0xF900] = 0x46D1;
        code[0xF967 - 0xF900] = 0x46EF;
    }
};
// Built on the first call and shared from then on.
const CompatCodes& Compat()
{
    static const CompatCodes table;
    return table;
}

// The binary search needs kJamo ascending by HWP code.
WCHAR JamoToUnicode(WORD code)
{
    const WORD(*end)[2] = kJamo + kJamoCount;
    const WORD(*it)[2] = std::lower_bound(kJamo, end, code,
                                          [](const WORD(&e)[2], WORD c) { return e[0] < c; });
    return it != end && (*it)[0] == code ? (*it)[1] : kHwpNoCharacter;
}

}  // namespace

WCHAR HwpCodeToUnicode(WORD code)
{
    if (code <= 0x007E || (code >= 0x00A0 && code <= 0x01FF))
        return code;
    if (code >= 0x0081 && code <= 0x0087)
        return kQuotes[code - 0x0081];
    // Kana keep their order, so one offset serves both ranges: 0x1F01 becomes U+3041 and 0x1F61
    // becomes U+30A1.
    if ((code >= 0x1F01 && code <= 0x1F53) || (code >= 0x1F61 && code <= 0x1FB6))
        return static_cast<WCHAR>(code + 0x1140);
    if (code >= 0x1FC0 && code <= 0x1FC2)
        return static_cast<WCHAR>(0x3001 + (code - 0x1FC0));
    // These single codes must be tested before the ranges, since 0xD3C5 lies in the zone from
    // 0x8000 and would otherwise be taken by it.
    switch (code) {
    case 0x205A: return 0x25CB;
    case 0x21F7: return 0x2191;
    case 0x21F9: return 0x2193;
    case 0x2585: return 0x261E;
    case 0x25C8: return 0x25CF;
    case 0x3C17: return 0xD55C;
    case 0x3C18: return 0xAE00;
    case 0x37FA: return 0xAB9D;
    case 0xD3C5: return 0xD55C;
    default: break;
    }
    // The second-lowest hex digit picks the shape, the lowest its form: 0x2F16 is row 1, filled,
    // U+25CF.
    if (code >= 0x2F00 && code < 0x2F70 && (code & 0xF) <= 8)
        return kShapes[(code - 0x2F00) >> 4][(code & 0xF) <= 5 ? 0 : 1];
    if (code >= 0x3400 && code <= 0x37BF)
        return kSymbolRows[(code - 0x3400) / kSymbolRowLength][(code - 0x3400) % kSymbolRowLength];
    if (code >= 0x37C0 && code <= 0x37C8)
        return kHanWords[code - 0x37C0];
    if (code >= 0x3C1A && code <= 0x3C20)
        return kHanWords2[code - 0x3C1A];
    if (code >= 0x4000 && code <= 0x5317)
        return kHanja[code - 0x4000];
    if (code >= 0x8000) {
        // Below the top bit lie five bits each for initial, medial and final. 0x8861 splits into
        // 2, 3 and 1, the lowest valid fields, and gives U+AC00.
        const int initial = (code >> 10) & 31, medial = (code >> 5) & 31, final = code & 31;
        const int first = 0x8861 + (initial - 2) * 0x400;
        // An initial's syllables run from medial 3, final 1 to medial 29, final 29, which is 957 -
        // 97 = 860 codes further. Codes outside that stretch can only be jamo.
        if (initial >= 2 && initial <= 20 && code >= first && code <= first + 860) {
            if (kMedialIndex[medial] < 0 || kFinalIndex[final] < 0)
                return kHwpNoCharacter;
            // Unicode orders syllables the same way: 28 finals to a medial and 21 * 28 = 588 to an
            // initial.
            return static_cast<WCHAR>(0xAC00 + (initial - 2) * 588 + kMedialIndex[medial] * 28 +
                                      kFinalIndex[final]);
        }
        return JamoToUnicode(code);
    }
    return kHwpNoCharacter;
}

// Deals with the codes from 0x3000 that have a meaning of their own in text and leaves the rest to
// HwpCodeToUnicode. Those up to 0x305F become plain ASCII spaces, dashes, bars and plus signs.
WCHAR HwpCharToUnicode(WORD code)
{
    if (code >= 0x3000 && code <= 0x305F) {
        if (code <= 0x3002)
            return u' ';
        if (code <= 0x3005)
            return u'-';
        if (code <= 0x3012)
            return (code - 0x3006) % 2 == 0 ? u'|' : u'-';
        // From 0x3013 the codes repeat in groups of eleven, nine plus signs, a dash and a bar:
        // 0x301C is a dash, 0x301D a bar and 0x301E a plus again.
        const int k = (code - 0x3013) % 11;
        return k < 9 ? u'+' : (k == 9 ? u'-' : u'|');
    }
    switch (code) {
    case 0x3062:
    case 0x3063: return u'"';
    case 0x3064: return 0xFFE6;
    case 0x3065: return 0x203B;
    case 0x3066: return 0x00B7;
    case 0x3067:
    case 0x3068: return u'\'';
    case 0x309B: return 0x300C;
    case 0x309D: return 0x300D;
    case 0x30BB: return 0x300E;
    case 0x30BD: return 0x300F;
    default: return HwpCodeToUnicode(code);
    }
}

WCHAR HwpCharAtToUnicode(const BYTE* buffer, size_t offset)
{
    return HwpCharToUnicode(static_cast<WORD>(buffer[offset] | (buffer[offset + 1] << 8)));
}

// n counts characters, so 2 * n bytes must be there from offset. A zero code does not end the
// string but is kept as a character.
std::u16string HwpStringToUnicode(const BYTE* buffer, size_t offset, size_t n)
{
    std::u16string out(n, u'\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = HwpCharAtToUnicode(buffer, offset + 2 * i);
    return out;
}

// Binary search over kPairs, which must stay ascending by Unicode. The bounds are signed because
// high may reach -1. A character without a pair becomes a space.
WORD FindHwpCodeForUnicode(WCHAR c)
{
    int low = 0, high = static_cast<int>(kPairCount) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (kPairs[middle][0] == c)
            return kPairs[middle][1];
        if (kPairs[middle][0] < c)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0x0020;
}

// The ranges are tested in ascending order, and a character that falls between them ends as
// 0x3441.
WORD UnicodeToHwpCode(WCHAR c)
{
    if (c < 0x017F)
        return c;
    if (c <= 0x9FA5)
        return FindHwpCodeForUnicode(c);
    if (c >= 0xAC00 && c <= 0xD7A3) {
        // U+D55C is syllable 10588: initial 18, medial 0, final 4. The fields become 20, 3 and 5,
        // and the code 0xD065.
        const int s = c - 0xAC00;
        return static_cast<WORD>(0x8000 | ((2 + s / 588) << 10) | (kMedialField[s % 588 / 28] << 5) |
                                 kFinalField[s % 28]);
    }
    if (c >= 0xF900 && c <= 0xFA0B)
        return Compat().code[c - 0xF900];
    if (c >= 0xFF01 && c <= 0xFF5D)
        return static_cast<WORD>(0x34C1 + (c - 0xFF01));
    if (c == 0xFF5E)
        return 0x340D;
    if (c >= 0xFFE0 && c <= 0xFFE6)
        return kSmallForms[c - 0xFFE0];
    return 0x3441;
}

WORD NodeCodeToHwp(WCHAR code)
{
    if (code == 10 || code == 11)
        return 13;
    if (code < 256)
        return code;
    return UnicodeToHwpCode(code);
}

// Returns 0xFFFF where there is no symbol.
WORD SymbolCodeToHwp(WORD code)
{
    if (code < kSymbolNodeFirst || code > kSymbolNodeLast)
        return 0xFFFF;
    const WORD entry = kSymbolNode[code - kSymbolNodeFirst];
    const UINT high = entry >> 8;
    // The high-byte table has 41 entries, so a larger index must not reach it. 0x3000 has index
    // 0x30 and is therefore let through here.
    if (high > 40)
        return entry == 0x3000 ? entry : 0xFFFF;
    const WORD result = static_cast<WORD>((kSymbolNodeHighBytes[high] << 8) | (entry & 0xFF));
    return result == 0 ? 0xFFFF : result;
}

// The plain form writes two bytes per character, low byte first. The multibyte form writes one
// byte up to 0xFF and otherwise two, high byte first: 0x8861 becomes 61 88 or 88 61. No terminator
// is added.
std::vector<BYTE> EncodeHwpString(std::u16string_view text, bool multibyte)
{
    std::vector<BYTE> out;
    out.reserve(text.size() * 2);
    for (WCHAR c : text) {
        const WORD code = UnicodeToHwpCode(c);
        if (!multibyte) {
            out.push_back(static_cast<BYTE>(code));
            out.push_back(static_cast<BYTE>(code >> 8));
        } else if (code <= 0xFF) {
            out.push_back(static_cast<BYTE>(code));
        } else {
            out.push_back(static_cast<BYTE>(code >> 8));
            out.push_back(static_cast<BYTE>(code));
        }
    }
    return out;
}

// Reads multibyte text, high byte first, up to a zero byte, maxBytes or 255 characters. Null bytes
// give an empty string.
CString& HwpBytesToString(CString& out, const BYTE* bytes, size_t start, size_t maxBytes)
{
    std::u16string text;
    if (bytes) {
        const size_t end = start + maxBytes;
        // The whole string, measured from its beginning, is one byte long.
        const bool single = bytes[0] != 0 && (end < 2 || bytes[1] == 0);
        size_t i = start;
        while (i < end && bytes[i] != 0 && text.size() < 255) {
            const BYTE b = bytes[i];
            // Two bytes form a character only if the first has its top bit set and a nonzero
            // second one lies inside the limit. Otherwise the byte stands for itself, so a pair
            // cut off at the end is not read past it.
            if ((b & 0x80) && !single && i + 1 < end && bytes[i + 1] != 0) {
                text.push_back(HwpCodeToUnicode(static_cast<WORD>((b << 8) | bytes[i + 1])));
                i += 2;
            } else {
                text.push_back(b);
                ++i;
            }
        }
    }
    // The whole text is replaced, not just the part found, so every name containing this one ends
    // up the same.
    if (text.find(u"신명조") != std::u16string::npos)
        text = u"신명조체";
    out = CString(std::move(text));
    return out;
}

WORD OldHangulToHwpCode(UINT index)
{
    constexpr WORD kKnown[] = {0x9262, 0x9268, 0x9269, 0x926A};
    if (index < std::size(kKnown))
        return kKnown[index];
    return 0x3440;  // the white square of the symbol rows
}

// Splits a code into its jamo for the old Hangul layout; 0 means that it has none.
DWORD HwpCodeToOldHangulCode(WORD code)
{
    if (!(code & 0x8000))
        return 0;
    const int initialField = (code >> 10) & 31, medialField = (code >> 5) & 31, finalField = code & 31;
    const int medial = kMedialIndex[medialField], final = kFinalIndex[finalField];
    // Initial 1 and medial 2 are accepted here, unlike in HwpCodeToUnicode: they mark a missing
    // part, so incomplete syllables can be expressed.
    if ((initialField != 1 && (initialField < 2 || initialField > 20)) || (medialField != 2 && medial < 0) ||
        final < 0)
        return 0;
    const BYTE i = initialField == 1 ? kOldHangulNone : static_cast<BYTE>(kOldHangulMainBase + initialField - 2);
    const BYTE m = medialField == 2 ? kOldHangulNone : static_cast<BYTE>(kOldHangulMainBase + medial);
    // Index 0 means no final, so the real finals start at 1 and are moved down by one.
    const BYTE f = final == 0 ? kOldHangulNone : static_cast<BYTE>(kOldHangulMainBase + final - 1);
    if (i == kOldHangulNone && m == kOldHangulNone && f == kOldHangulNone)
        return 0;
    return MakeOldHangulCode(i, m, f);
}
