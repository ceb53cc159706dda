/*
 * Checks the conversions between HWP character codes and UTF-16 in both directions, with the
 * string, symbol and old Hangul helpers built around them. Fixed vectors pin single codes and
 * special cases, while sweeps over whole ranges compare the results with iconv's CP949 and JOHAB
 * converters or send a character there and back. In the forward direction U+25A1 stands for a code
 * without a character; in the reverse one the fallback is 0x3441 or, for an ideograph, 0x0020.
 */
#include "filters/hwp/HwpCodes.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "filters/hwp/HwpCodeTables.h"

namespace {
// The reference: the C library's own converters, asked one two-byte code at a time.
class Converter {
public:
    // Naming the byte order in UTF-16LE keeps iconv from writing a byte order mark, which Decode
    // would count as an extra unit.
    explicit Converter(const char* from) : m_cd(iconv_open("UTF-16LE", from))
    {
        EXPECT_NE(m_cd, reinterpret_cast<iconv_t>(-1)) << from;
    }
    ~Converter() { iconv_close(m_cd); }
    // Gives a character only when both bytes are used up and exactly one UTF-16 unit comes out.
    // 0x0041 gives none: it reads as two one-byte characters, which fill four bytes of out and
    // leave ol at 4 instead of 6.
    std::optional<WCHAR> Decode(WORD code) const
    {
        char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        char out[8];
        char* ip = in;
        char* op = out;
        size_t il = 2, ol = sizeof out;
        // The null call puts the descriptor back in its initial state, so a code that failed
        // before cannot affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 ||
            ol != sizeof out - 2)
            return std::nullopt;
        // The casts to BYTE matter where char is signed: without them a low byte of 0x80 or more
        // would be sign-extended and overwrite the high byte.
        return static_cast<WCHAR>(static_cast<BYTE>(out[0]) | (static_cast<BYTE>(out[1]) << 8));
    }

private:
    iconv_t m_cd;
};

const Converter& Cp949()
{
    // Opened on first use and then shared by the tests, so the sweeps do not open a converter for
    // every code.
    static const Converter c("CP949");
    return c;
}
const Converter& Johab()
{
    static const Converter c("JOHAB");
    return c;
}

struct CodeCase { WORD code; WCHAR expected; };
}  // namespace

TEST(HwpCodeToUnicode, GivenVectors)
{
    // A Hangul code has its top bit set, then three five-bit fields: initial, medial, final.
    // 0x8861 holds 2, 3 and 1, the first initial and medial with no final, hence U+AC00; 0x8862
    // has final 2 and gives U+AC01.
    for (auto [code, expected] : std::initializer_list<CodeCase>{
             {0x8861, 0xAC00}, {0xD3BD, 0xD7A3}, {0x8862, 0xAC01}, {0x8841, 0x3131},
             {0x8441, 0x3164}, {0x8860, 0x25A1}, {0x8BBE, 0x25A1}, {0x007F, 0x25A1},
             {0x0080, 0x25A1}, {0x0200, 0x25A1}, {0x0041, u'A'},   {0x3402, 0x3001},
             {0x4000, 0x4F3D}, {0x0081, 0x201C}, {0x0087, 0x201C}, {0x0085, 0x00B7},
             {0x00E9, 0x00E9}, {0x01FF, 0x01FF}, {0x1F01, 0x3041}, {0x1FB6, 0x30F6},
             {0x1F54, 0x25A1}, {0x1FC1, 0x3002}, {0x205A, 0x25CB}, {0x21F9, 0x2193},
             {0x2585, 0x261E}, {0x2F00, 0x25A1}, {0x2F05, 0x25A1}, {0x2F06, 0x25A0},
             {0x2F18, 0x25CF}, {0x2F26, 0x25C6}, {0x2F68, 0x25B6}, {0x2F09, 0x25A1}, {0x3401, 0x25A1},
             {0x34A7, 0x25A1}, {0x345F, 0x0020}, {0x3460, 0x0020}, {0x36A5, 0x0020},
             {0x36A7, 0x0020}, {0x34C1, 0xFF01}, {0x34FC, 0xFF3C}, {0x351E, 0xFF5E},
             {0x35A1, 0x0391}, {0x35B1, 0x03A1}, {0x35B2, 0x03A3}, {0x35B8, 0x03A9},
             {0x35C1, 0x03B1}, {0x35D8, 0x03C9}, {0x37C0, 0xD55C}, {0x37C5, 0xD130},
             {0x3C17, 0xD55C}, {0x3C1A, 0x321C}, {0x3C20, 0xD130}, {0x37FA, 0xAB9D},
             {0xD3C5, 0xD55C}, {0x8000, 0x3131}, {0x801F, 0x3173}, {0x8461, 0x314F},
             {0x85E1, 0x3159}, {0xFC41, 0x3185}, {0x940E, 0x3131}, {0x941F, 0x3142},
             {0x8872, 0x25A1}, {0x8863, 0xAC02}, {0x5318, 0x25A1}}) {
        EXPECT_EQ(HwpCodeToUnicode(code), expected) << std::hex << code;
    }
    // The last Hanja: 0x5317 is 0x4000 + 4887, and 4887 is 51 * 94 + 93, so the lead byte is 0xCA
    // + 51 = 0xFD and the trail byte 0xA1 + 93 = 0xFE. The next code, 0x5318, is in the vectors as
    // having no character.
    EXPECT_EQ(HwpCodeToUnicode(0x5317), *Cp949().Decode(0xFDFE));
}

TEST(HwpCharToUnicode, LineDrawingAndSpecialCodes)
{
    for (auto [code, expected] : std::initializer_list<CodeCase>{
             {0x3000, u' '}, {0x3002, u' '}, {0x3003, u'-'}, {0x3005, u'-'}, {0x3006, u'|'},
             {0x3007, u'-'}, {0x3012, u'|'}, {0x3013, u'+'}, {0x301B, u'+'}, {0x301C, u'-'},
             {0x301D, u'|'}, {0x301E, u'+'}, {0x305E, u'-'}, {0x305F, u'|'}, {0x3062, u'"'},
             {0x3063, u'"'}, {0x3064, 0xFFE6}, {0x3065, 0x203B}, {0x3066, 0x00B7},
             {0x3067, u'\''}, {0x3068, u'\''}, {0x309B, 0x300C}, {0x309D, 0x300D},
             {0x30BB, 0x300E}, {0x30BD, 0x300F}, {0x3402, 0x3001}, {0x8861, 0xAC00}}) {
        EXPECT_EQ(HwpCharToUnicode(code), expected) << std::hex << code;
    }
    // The two conversions differ here: HwpCharToUnicode gives a space for 0x3000, this one finds
    // no character.
    EXPECT_EQ(HwpCodeToUnicode(0x3000), 0x25A1);
}

TEST(HwpCodes, AllHangulSyllablesRoundTripAndAgreeWithJohab)
{
    int count = 0;
    for (WCHAR u = 0xAC00; u <= 0xD7A3; ++u, ++count) {
        WORD code = UnicodeToHwpCode(u);
        ASSERT_EQ(HwpCodeToUnicode(code), u) << std::hex << +u;
        ASSERT_EQ(Johab().Decode(code), std::optional<WCHAR>(u)) << std::hex << +u;
    }
    // 19 initials by 21 medials by 28 finals, counting no final as one.
    EXPECT_EQ(count, 11172);
    // And every code the converter reads as a syllable reads so here too.
    for (UINT code = 0x8441; code <= 0xD3BD; ++code) {
        auto ref = Johab().Decode(static_cast<WORD>(code));
        if (ref && *ref >= 0xAC00 && *ref <= 0xD7A3) {
            ASSERT_EQ(HwpCodeToUnicode(static_cast<WORD>(code)), *ref) << std::hex << code;
        }
    }
}

TEST(HwpCodes, AllHanjaAgreeWithCp949AndRoundTrip)
{
    // Compatibility ideographs that do not come back to their own code: the reverse conversion
    // gives the code of another character, the unified form. The rest must round trip exactly.
    const std::map<WCHAR, WORD> unified = {
        {0xF905, 0x4173}, {0xF90A, 0x42C2}, {0xF966, 0x46D1}, {0xF967, 0x46EF}};
    int compat = 0;
    for (UINT i = 0; i < 4888; ++i) {
        const WORD code = static_cast<WORD>(0x4000 + i);
        // The Hanja codes run on without gaps over 52 rows of 94, while CP949 starts a new lead
        // byte for each row: i = 94 is HWP code 0x405E and CP949 code 0xCBA1.
        const auto ref = Cp949().Decode(static_cast<WORD>(((0xCA + i / 94) << 8) | (0xA1 + i % 94)));
        ASSERT_TRUE(ref) << i;
        const WCHAR u = HwpCodeToUnicode(code);
        ASSERT_EQ(u, *ref) << std::hex << code;
        compat += u >= 0xF900 && u <= 0xFA0B;
        if (auto it = unified.find(u); it != unified.end()) {
            EXPECT_EQ(UnicodeToHwpCode(u), it->second);
            EXPECT_NE(HwpCodeToUnicode(it->second), u);
        } else {
            ASSERT_EQ(UnicodeToHwpCode(u), code) << std::hex << +u;
        }
    }
    // 268 is the size of the whole range U+F900 to U+FA0B.
    EXPECT_EQ(compat, 268);
    EXPECT_EQ(HwpCodeToUnicode(0x4173), 0x4E32);  // the unified form of U+F905
}

TEST(HwpCodes, SymbolRowsAgreeWithCp949)
{
    // Exceptions looked up before any rule below. By its position 0x3401 would be CP949 0xA1A1,
    // the ideographic space, but it has to give U+25A1.
    const std::map<WORD, WCHAR> fixed = {{0x3401, 0x25A1}, {0x34A7, 0x25A1}, {0x345F, 0x0020},
                                         {0x3460, 0x0020}, {0x36A5, 0x0020}, {0x36A7, 0x0020}};
    for (WORD code = 0x3400; code <= 0x37BF; ++code) {
        // Each row takes 0x60 codes, and t runs from 0xA0 to 0xFF, two more than the 94 trail
        // bytes in use. 0x3402 is row 0 with t = 0xA2, so CP949 0xA1A2, U+3001.
        const UINT r = (code - 0x3400) / 0x60, t = 0xA0 + (code - 0x3400) % 0x60;
        WCHAR expected;
        if (auto it = fixed.find(code); it != fixed.end()) {
            expected = it->second;
        } else if (code >= 0x34C1 && code <= 0x351E) {
            // This row is plain full-width ASCII and must be tested before the CP949 lookup, which
            // differs in places: 0x34FC has to give U+FF3C, where CP949 0xA3DC is the won sign
            // U+FFE6.
            expected = static_cast<WCHAR>(0xFF01 + code - 0x34C1);
        } else if (t < 0xA1 || t > 0xFE) {
            expected = 0x25A1;
        } else {
            // Rows 0 to 8 follow lead bytes 0xA1 to 0xA9; the tenth, from 0x3760 on, jumps to
            // 0xAC.
            const WORD ks = static_cast<WORD>(((r < 9 ? 0xA1 + r : 0xAC) << 8) | t);
            expected = Cp949().Decode(ks).value_or(0x25A1);
        }
        ASSERT_EQ(HwpCodeToUnicode(code), expected) << std::hex << code;
    }
}

TEST(UnicodeToHwpCode, GivenVectors)
{
    // 0x3441 is both the code of U+25A0 and the answer for characters without a code, such as
    // U+E000 and U+FFFF, so it alone does not tell a failure.
    for (auto [u, expected] : std::initializer_list<std::pair<WCHAR, WORD>>{
             {0x00E9, 0x00E9}, {0x0041, 0x0041}, {0x017E, 0x017E}, {0xE000, 0x3441},
             {0xFF01, 0x34C1}, {0xFF5D, 0x351D}, {0xFF5E, 0x340D}, {0xFFE0, 0x342B},
             {0xFFE1, 0x342C}, {0xFFE2, 0x345E}, {0xFFE3, 0x351E}, {0xFFE4, 0x3341},
             {0xFFE5, 0x342D}, {0xFFE6, 0x34FC}, {0x25A0, 0x3441}, {0x201C, 0x0081},
             {0x250C, 0x3013}, {0x253C, 0x3017}, {0x3000, 0x3401}, {0x1100, 0x8841},
             {0x1161, 0x8461}, {0x11A8, 0x8442}, {0x0401, 0x0701}, {0x045F, 0x075F},
             {0x0490, 0x0790}, {0x037E, 0x0567}, {0x0384, 0x0514}, {0x02C6, 0x0476},
             {0x1E80, 0x02A0}, {0x2030, 0x2030}, {0x24D0, 0x2C21}, {0x24E9, 0x2C3A},
             {0x3260, 0x2C40}, {0x327B, 0x2B8D}, {0x0391, 0x0521}, {0x2015, 0x2015},
             {0x2200, 0x2200}, {0x2551, 0x3033}, {0x2501, 0x3027}, {0xAC00, 0x8861}, {0xD7A3, 0xD3BD},
             {0xFFFF, 0x3441}}) {
        EXPECT_EQ(UnicodeToHwpCode(u), expected) << std::hex << +u;
    }
    EXPECT_EQ(HwpCodeToUnicode(UnicodeToHwpCode(0x4E00)), 0x4E00);
    // An ideograph outside KS X 1001 below U+9FA6.
    std::set<WCHAR> ks;
    for (UINT i = 0; i < 4888; ++i)
        ks.insert(HwpCodeToUnicode(static_cast<WORD>(0x4000 + i)));
    // The search ends early: the set holds at most 4888 characters, so a free one turns up by
    // U+6119 at the latest.
    WCHAR outside = 0x4E01;
    while (ks.count(outside))
        ++outside;
    EXPECT_EQ(UnicodeToHwpCode(outside), 0x0020);
    EXPECT_EQ(FindHwpCodeForUnicode(outside), 0x0020);
}

TEST(UnicodeToHwpCode, PairTableIsSortedAndInvertsTheForwardConversion)
{
    using namespace hwptables;
    for (UINT i = 0; i < kPairCount; ++i) {
        ASSERT_GE(kPairs[i][0], 0x017F);
        ASSERT_LE(kPairs[i][0], 0x9FA5);
        if (i) {
            // Strict order also rules out a character listed twice with different codes.
            ASSERT_LT(kPairs[i - 1][0], kPairs[i][0]);
        }
    }
    // Every character the forward conversion gives in the table's range is found, at a code
    // that gives it back, except those that HWP writes in blocks of its own.
    const std::pair<WCHAR, WCHAR> ownBlocks[] = {
        {0x02C6, 0x02DD}, {0x037E, 0x037E}, {0x0384, 0x03CE}, {0x0401, 0x045F}, {0x0490, 0x0491},
        {0x1100, 0x11F9}, {0x1E80, 0x1E85}, {0x2013, 0x2015}, {0x2020, 0x2022}, {0x2030, 0x2030},
        {0x2190, 0x2199}, {0x2200, 0x22A5}, {0x24D0, 0x24E9}, {0x2501, 0x256C}, {0x3000, 0x3000},
        {0x3260, 0x327B}};
    std::set<WCHAR> seen;
    // A UINT counter is needed, since a 16-bit one would wrap at 0xFFFF and never end the loop.
    for (UINT code = 0; code <= 0xFFFF; ++code) {
        const WCHAR u = HwpCharToUnicode(static_cast<WORD>(code));
        if (u < 0x017F || u > 0x9FA5 || !seen.insert(u).second)
            continue;
        // The code found may differ from the one that led here, as several codes can share a
        // character (0x0081 and 0x0087 both give U+201C). So the check below compares characters,
        // not codes.
        const WORD back = FindHwpCodeForUnicode(u);
        ASSERT_NE(back, 0x0020) << std::hex << +u;
        const bool ownBlock = std::any_of(std::begin(ownBlocks), std::end(ownBlocks),
                                          [&](auto b) { return u >= b.first && u <= b.second; });
        if (!ownBlock) {
            ASSERT_EQ(HwpCharToUnicode(back), u) << std::hex << +u << " " << back;
        }
    }
}

TEST(NodeCodeToHwp, LineBreaksBecomeParagraphEnds)
{
    EXPECT_EQ(NodeCodeToHwp(10), 13);
    EXPECT_EQ(NodeCodeToHwp(11), 13);
    EXPECT_EQ(NodeCodeToHwp(13), 13);
    EXPECT_EQ(NodeCodeToHwp(0xE9), 0xE9);
    EXPECT_EQ(NodeCodeToHwp(0xFF), 0xFF);
    EXPECT_EQ(NodeCodeToHwp(0xAC00), 0x8861);
}

TEST(SymbolCodeToHwp, MapsSymbolsOfCodePage949)
{
    EXPECT_EQ(SymbolCodeToHwp(0x8140), 0xFFFF);
    EXPECT_EQ(SymbolCodeToHwp(0xC8FF), 0xFFFF);
    EXPECT_EQ(SymbolCodeToHwp(0x0041), 0xFFFF);
    EXPECT_EQ(SymbolCodeToHwp(0xA1A2), 0x3402);
    EXPECT_EQ(SymbolCodeToHwp(0xA1A1), 0x3000);
    EXPECT_EQ(SymbolCodeToHwp(0xB0A1), 0xFFFF);  // a syllable is no symbol
    EXPECT_EQ(SymbolCodeToHwp(0x8141), 0xFFFF);
    int mapped = 0;
    for (UINT code = 0x8141; code <= 0xC8FE; ++code) {
        const WORD hwp = SymbolCodeToHwp(static_cast<WORD>(code));
        // 0x3000 is left out because it does not agree with CP949: it reads back as a plain space,
        // while 0xA1A1 is U+3000.
        if (hwp == 0xFFFF || hwp == 0x3000)
            continue;
        ++mapped;
        ASSERT_LT(hwp, 0x4000) << std::hex << code;
        ASSERT_EQ(std::optional<WCHAR>(HwpCharToUnicode(hwp)), Cp949().Decode(static_cast<WORD>(code)))
            << std::hex << code;
    }
    // Keeps the loop from passing with few or no symbols compared.
    EXPECT_GT(mapped, 900);
}

TEST(EncodeHwpString, WordsOrMultibyte)
{
    // The code 0x8861 is written low byte first as a word but high byte first in the multibyte
    // form, where A shrinks to one byte.
    EXPECT_EQ(EncodeHwpString(u"A가", false), (std::vector<BYTE>{0x41, 0x00, 0x61, 0x88}));
    EXPECT_EQ(EncodeHwpString(u"A가", true), (std::vector<BYTE>{0x41, 0x88, 0x61}));
    EXPECT_TRUE(EncodeHwpString(u"", true).empty());
    EXPECT_TRUE(EncodeHwpString(u"", false).empty());
}

TEST(HwpBytesToString, FaceNames)
{
    BYTE name[40] = {};
    std::vector<BYTE> encoded = EncodeHwpString(u"HY신명조", true);
    std::copy(encoded.begin(), encoded.end(), name);
    CString out;
    // This face name is replaced by another one, not just decoded; the zeros that pad the field
    // end it.
    EXPECT_EQ(HwpBytesToString(out, name, 0, sizeof name), CString(u"신명조체"));
    EXPECT_EQ(out, CString(u"신명조체"));

    // A high byte followed by zero is a character by itself, not the lead of a pair.
    const BYTE single[2] = {0xB0, 0x00};
    EXPECT_EQ(HwpBytesToString(out, single, 0, 2), CString(u"\u00B0"));

    encoded = EncodeHwpString(u"굴림", true);
    encoded.push_back(0);
    EXPECT_EQ(HwpBytesToString(out, encoded.data(), 0, encoded.size()), CString(u"굴림"));
    // The third argument is a byte offset and the fourth a byte count from there, so 2 steps over
    // one syllable.
    EXPECT_EQ(HwpBytesToString(out, encoded.data(), 2, encoded.size() - 2), CString(u"림"));
    EXPECT_EQ(HwpBytesToString(out, encoded.data(), 0, 2), CString(u"굴"));

    const BYTE ascii[] = {'A', 'r', 'i', 'a', 'l', 0, 'x'};
    EXPECT_EQ(HwpBytesToString(out, ascii, 0, sizeof ascii), CString(u"Arial"));
    EXPECT_EQ(HwpBytesToString(out, ascii, 0, 3), CString(u"Ari"));

    std::vector<BYTE> longName(600, 'a');
    // A longer name is cut at 255 characters.
    EXPECT_EQ(HwpBytesToString(out, longName.data(), 0, longName.size()).GetLength(), 255);
}

TEST(HwpStringToUnicode, ConvertsLittleEndianCodes)
{
    const BYTE text[] = {0x00, 0x41, 0x00, 0x61, 0x88, 0x13, 0x30};
    EXPECT_EQ(HwpCharAtToUnicode(text, 3), 0xAC00);
    // The offset counts bytes and may be odd; the last argument counts two-byte codes. 0x3013
    // turning into a plus sign shows that line drawing codes are converted as in HwpCharToUnicode.
    EXPECT_EQ(HwpStringToUnicode(text, 1, 3), std::u16string(u"A가+"));
    EXPECT_EQ(HwpStringToUnicode(text, 1, 0), std::u16string());
}

TEST(HwpCodeToOldHangulCode, FieldsTheLayoutGivesBecomeJamo)
{
    // The result packs initial, medial and final into one byte each, 0x20 being the filler and
    // 0x21 the first jamo. In 0x9262 initial field 4 is the third initial, 0x23. Medial field 19
    // is the thirteenth, 0x2D, because the medial fields have gaps, and final field 2 is the
    // first, 0x21. Zero means no old Hangul code.
    struct Case { WORD hwp; DWORD code; };
    for (auto [hwp, code] : std::initializer_list<Case>{
             {0x9262, 0x232D21},  // initial 4, medial 19, final 2
             {0x8861, 0x212120},  // the first syllable, no final
             {0xD3BD, 0x33353B},  // the last syllable
             {0x8841, 0x212020},  // an initial alone, the medial a filler
             {0x8461, 0x202120},  // a medial alone
             {0x8442, 0x202021},  // a final alone
             {0x8441, 0},         // fillers only
             {0x8860, 0},         // final field 0
             {0x8901, 0},         // medial field 8
             {0xD461, 0},         // initial field 21
             {0x3440, 0},         // not a Hangul code
         }) {
        EXPECT_EQ(HwpCodeToOldHangulCode(hwp), code) << std::hex << hwp;
    }
}

TEST(OldHangulToHwpCode, KnownEntriesAndTheRest)
{
    EXPECT_EQ(OldHangulToHwpCode(0), 0x9262);
    EXPECT_EQ(OldHangulToHwpCode(1), 0x9268);
    EXPECT_EQ(OldHangulToHwpCode(2), 0x9269);
    EXPECT_EQ(OldHangulToHwpCode(3), 0x926A);
    // From entry 4 on the exact code is left open; it only has to be one without a character. The
    // last index checks the table's end.
    EXPECT_EQ(HwpCodeToUnicode(OldHangulToHwpCode(4)), 0x25A1);
    EXPECT_EQ(HwpCodeToUnicode(OldHangulToHwpCode(kOldHangulCount - 1)), 0x25A1);
}
