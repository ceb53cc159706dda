/*
 * Checks the conversion of legacy code page text to UTF-16: single character codes, the code page
 * belonging to a character set number, texts of a given length and fields of fixed width. The
 * cases are mostly tables of input and expected result walked in a loop. Widened fields come back
 * as bytes, low byte of each unit first, so the tests join byte pairs or use LoadU16 to get units.
 */
#include "legacy/LegacyText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/ByteIO.h"

namespace {
std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }
}  // namespace

TEST(LegacyText, CharacterCodes)
{
    struct Case {
        WORD code;
        WORD expected;
    };
    // Single bytes and the codes 0x2013, 0x201C and 0x201D come back unchanged, while a
    // double-byte code is looked up: 0xB0A1 gives U+AC00. A code without a character, 0xFFFF,
    // gives a question mark.
    for (auto [code, expected] : {Case{0x41, 0x41}, Case{0x0A, 0x0A}, Case{0xFF, 0xFF},
                                  Case{0x2013, 0x2013}, Case{0x201C, 0x201C}, Case{0x201D, 0x201D},
                                  Case{0xB0A1, 0xAC00}, Case{0xC7D1, 0xD55C}, Case{0xFFFF, u'?'}})
        EXPECT_EQ(ConvertLegacyCharCode(code), expected) << std::hex << code;
}

TEST(LegacyText, CodePagesOfCharacterSets)
{
    EXPECT_EQ(CodePageOfCharSet(128), 932u);
    EXPECT_EQ(CodePageOfCharSet(129), 949u);
    EXPECT_EQ(CodePageOfCharSet(134), 936u);
    EXPECT_EQ(CodePageOfCharSet(0), 949u);
    EXPECT_EQ(CodePageOfCharSet(255), 949u);
    // Face names of other character sets are in the system's ANSI code page.
    struct Case { BYTE charSet; UINT codePage; };
    for (auto [charSet, codePage] : std::initializer_list<Case>{
             {128, 932u}, {129, 949u}, {134, 936u}, {0, CP_ACP}, {1, CP_ACP}, {161, CP_ACP}, {255, CP_ACP}})
        EXPECT_EQ(FaceNameCodePage(charSet), codePage) << int(charSet);
}

TEST(LegacyText, FaceNamesOfOtherCharacterSetsWidenInTheirCodePage)
{
    struct Case {
        BYTE charSet;
        std::string bytes;
        std::u16string face;
    };
    for (const auto& [charSet, bytes, face] : std::initializer_list<Case>{
             {128, "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", u"ＭＳ 明朝"},
             {134, "\xCB\xCE\xCC\xE5", u"宋体"},
             {129, "\xB1\xBC\xB8\xB2", u"굴림"},
             {0, "\xB1\xBC\xB8\xB2", u"굴림"}}) {
        // The zeros after the copied name mark its end inside the 32-byte field.
        std::vector<BYTE> field(32, 0);
        std::copy(bytes.begin(), bytes.end(), field.begin());
        const std::vector<BYTE> wide = WidenLegacyField(field.data(), 32, FaceNameCodePage(charSet));
        std::u16string got;
        // A unit ends the name when both its bytes are zero; one zero byte is not enough, since
        // U+AC00 is stored as 00 AC.
        for (size_t i = 0; i + 1 < wide.size() && (wide[i] || wide[i + 1]); i += 2)
            got.push_back(static_cast<char16_t>(wide[i] | (wide[i + 1] << 8)));
        EXPECT_EQ(got, face) << int(charSet);
    }
}

TEST(LegacyText, TextsWidenUpToTheirLengthOrFirstZero)
{
    struct Case {
        std::string bytes;
        size_t length;
        std::u16string expected;
    };
    // "한글" is four bytes in code page 949 and two UTF-16 units.
    for (const auto& [bytes, length, expected] : std::initializer_list<Case>{
             {"abc", 3, u"abc"},
             {"abc", 2, u"ab"},
             {std::string("a\0b", 3), 3, u"a"},
             {"\xC7\xD1\xB1\xDB", 4, u"한글"},
             {"\xC7\xD1\xB1\xDB!", 5, u"한글!"},
             {"", 0, u""}}) {
        auto data = Bytes(bytes);
        EXPECT_EQ(WidenLegacyText(data.data(), length), expected) << bytes;
    }
    // A null pointer gives an empty text even with a length of 5.
    EXPECT_EQ(WidenLegacyText(nullptr, 5), u"");
}

TEST(LegacyText, LongTextsConvertWhole)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "\xB0\xA1";
    auto data = Bytes(text);
    const std::u16string wide = WidenLegacyText(data.data(), data.size());
    EXPECT_EQ(wide, std::u16string(5000, u'가'));
}

TEST(LegacyText, FixedFieldsKeepTheirWidthInUnits)
{
    std::vector<BYTE> field(8, 0);
    // The literal is split because the escape \xD1 would otherwise take the letters a and b as
    // further hex digits.
    const std::string text = "\xC7\xD1" "ab";
    std::copy(text.begin(), text.end(), field.begin());
    const std::vector<BYTE> wide = WidenLegacyField(field.data(), field.size());
    // Eight bytes give eight units, thus 16 bytes. The text fills three units, so zeros start at
    // byte 6.
    ASSERT_EQ(wide.size(), 16u);
    EXPECT_EQ(LoadU16(wide.data()), 0xD55C);
    EXPECT_EQ(LoadU16(wide.data() + 2), u'a');
    EXPECT_EQ(LoadU16(wide.data() + 4), u'b');
    for (size_t i = 6; i < wide.size(); ++i)
        EXPECT_EQ(wide[i], 0) << i;
    // A field filled to its end without a zero is still cut at the field.
    std::vector<BYTE> full(4, 'x');
    const std::vector<BYTE> wideFull = WidenLegacyField(full.data(), full.size());
    ASSERT_EQ(wideFull.size(), 8u);
    EXPECT_EQ(LoadU16(wideFull.data() + 6), u'x');
}
