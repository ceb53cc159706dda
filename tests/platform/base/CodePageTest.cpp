#include "platform/base/CodePage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace {
// Python's own cp949 codec, an implementation independent of iconv, writes the reference:
//   D <pair hex> <UTF-16 unit hex>|-    every lead 0x81-0xFE with every trail 0x00-0xFF
//   E <unit hex> <bytes hex>|-           every UTF-16 unit from 0x80 up, surrogates excepted
const char kReferenceScript[] = R"PY(
import sys
out = open(sys.argv[1], 'w')
for lead in range(0x81, 0xFF):
    for trail in range(0x100):
        b = bytes([lead, trail])
        try:
            s = b.decode('cp949')
            out.write('D %04X %s\n' % (lead * 256 + trail, '%04X' % ord(s) if len(s) == 1 else '-'))
        except UnicodeDecodeError:
            out.write('D %04X -\n' % (lead * 256 + trail))
for c in range(0x80, 0x10000):
    if 0xD800 <= c <= 0xDFFF:
        continue
    try:
        out.write('E %04X %s\n' % (c, chr(c).encode('cp949').hex().upper()))
    except UnicodeEncodeError:
        out.write('E %04X -\n' % c)
out.close()
)PY";

struct Reference {
    std::map<unsigned, int> decode;       // pair -> unit, or -1
    std::map<unsigned, std::string> encode;  // unit -> hex bytes, or "-"
};

std::string Hex(const std::string& bytes)
{
    std::string out;
    char buf[3];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        out += buf;
    }
    return out;
}

Reference LoadReference()
{
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "cp949-ref-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        ADD_FAILURE() << "no temporary folder";
    const fs::path script = fs::path(dir) / "ref.py";
    const fs::path table = fs::path(dir) / "ref.txt";
    std::ofstream(script) << kReferenceScript;
    const std::string command =
        std::string(MELVAR_PYTHON) + " '" + script.string() + "' '" + table.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Reference ref;
    std::ifstream in(table);
    std::string kind, key, value;
    while (in >> kind >> key >> value) {
        const unsigned k = static_cast<unsigned>(std::stoul(key, nullptr, 16));
        if (kind == "D")
            ref.decode[k] = value == "-" ? -1 : static_cast<int>(std::stoul(value, nullptr, 16));
        else
            ref.encode[k] = value;
    }
    fs::remove_all(dir);
    return ref;
}
}  // namespace

TEST(CodePage949, EveryDoubleByteCodeAgreesWithPython)
{
    const Reference ref = LoadReference();
    ASSERT_EQ(ref.decode.size(), 126u * 256u);
    ASSERT_EQ(ref.encode.size(), 0x10000u - 0x80u - 0x800u);
    int decodable = 0, encodable = 0;
    for (const auto& [pair, unit] : ref.decode) {
        const char bytes[2] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
        const std::u16string got = Cp949ToUtf16(std::string_view(bytes, 2));
        if (unit >= 0) {
            ++decodable;
            EXPECT_EQ(got, std::u16string(1, static_cast<char16_t>(unit))) << std::hex << pair;
        } else {
            // Not a character: one '?', and a byte that cannot be a trail is read on its own.
            const std::u16string alone = Cp949ToUtf16(std::string_view(bytes + 1, 1));
            EXPECT_TRUE(got == u"?" || got == u"?" + alone) << std::hex << pair;
        }
    }
    for (const auto& [unit, bytes] : ref.encode) {
        const std::string got = Utf16ToCp949(std::u16string(1, static_cast<char16_t>(unit)));
        if (bytes != "-")
            ++encodable;
        EXPECT_EQ(Hex(got), bytes == "-" ? std::string("3F") : bytes) << std::hex << unit;
    }
    // The whole code page is there: the 2350 + 8822 syllables, symbols and Hanja.
    EXPECT_GT(decodable, 17000);
    EXPECT_EQ(decodable, encodable);
}

TEST(CodePage949, KnownCodes)
{
    EXPECT_EQ(Cp949ToUtf16("\xB0\xA1"), u"\uAC00");
    EXPECT_EQ(Utf16ToCp949(u"\uAC00"), "\xB0\xA1");
    EXPECT_EQ(Utf16ToCp949(u"도래채별"), "\xB5\xB5\xB7\xA1\xC3\xA4\xBA\xB0");
    EXPECT_EQ(Cp949ToUtf16("abc\xB0\xA1z"), u"abc가z");
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_FALSE(IsDBCSLeadByte(0xFF));
    EXPECT_FALSE(IsDBCSLeadByte('A'));
}

TEST(CodePage949, UnmappableBytesBecomeQuestionMarks)
{
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    for (const auto& [bytes, expected] : std::initializer_list<Case>{
             {"\x80", u"?"},
             {"\xFF", u"?"},
             {"\xB0", u"?"},              // lead byte at the end
             {"\xB0 x", u"? x"},          // a space cannot be a trail byte
             {"\xC9\xA1", u"?"},          // a pair with no character
             {"a\x80\xB0\xA1", u"a?가"},
         }) {
        EXPECT_EQ(Cp949ToUtf16(bytes), expected) << Hex(bytes);
    }
    // A character the code page lacks, and a surrogate pair (one character).
    EXPECT_EQ(Utf16ToCp949(u"a\u0E01b"), "a?b");
    EXPECT_EQ(Utf16ToCp949(u"a\U0001F600b"), "a?b");
}

TEST(CodePage949, PlatformCallingConvention)
{
    // A lead byte just before the terminator does not swallow it.
    char16_t wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "a\xB0", -1, wide, 8), 3);
    EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"a?\0", 3));

    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xB0\xA1\xB0\xA2", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xB0\xA1\xB0\xA2", -1, wide, 2), 0);  // too small
    EXPECT_EQ(MultiByteToWideChar(949, 0, "\xB0\xA1", 2, wide, 1), 1);
    EXPECT_EQ(wide[0], u'\uAC00');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xEA\xB0\x80", 3, wide, 8), 1);
    EXPECT_EQ(wide[0], u'\uAC00');

    char narrow[8] = {};
    BOOL used = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"가a", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"가a", -1, narrow, 8, nullptr, &used), 4);
    EXPECT_EQ(std::string(narrow, 4), std::string("\xB0\xA1" "a\0", 4));
    EXPECT_FALSE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u0E01", 1, narrow, 8, "*", &used), 1);
    EXPECT_EQ(narrow[0], '*');
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"가가", 2, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"가", 1, narrow, 8, nullptr, nullptr), 3);
}

// Other code pages go through the C library's own tables; the bytes here are those Python's
// codecs give for the same names.
TEST(OtherCodePages, FaceNamesRoundTrip)
{
    struct Case {
        UINT codePage;
        std::string bytes;
        std::u16string text;
    };
    for (const auto& [codePage, bytes, text] : std::initializer_list<Case>{
             {932, "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", u"ＭＳ 明朝"},
             {932, "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", u"ＭＳ Ｐゴシック"},
             {936, "\xCB\xCE\xCC\xE5", u"宋体"},
             {936, "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA", u"微软雅黑"},
             {950, "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", u"新細明體"},
             {1252, "\xC4rger", u"Ärger"},
             {932, "Arial", u"Arial"},
         }) {
        char16_t wide[32] = {};
        const int units = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                              wide, 32);
        EXPECT_EQ(std::u16string(wide, units > 0 ? units : 0), text) << codePage << " " << Hex(bytes);
        char narrow[64] = {};
        BOOL used = TRUE;
        const int got = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                            narrow, 64, nullptr, &used);
        EXPECT_EQ(Hex(std::string(narrow, got > 0 ? got : 0)), Hex(bytes)) << codePage;
        EXPECT_FALSE(used);
    }
}

TEST(OtherCodePages, BadBytesAndMissingCharacters)
{
    struct Case {
        UINT codePage;
        std::string bytes;  // the terminator is converted too
        std::u16string text;
    };
    for (const auto& [codePage, bytes, text] : std::initializer_list<Case>{
             {932, "a\x82", std::u16string(u"a?\0", 3)},         // lead byte before the end
             {932, "\x82 x", std::u16string(u"? x\0", 4)},       // a space is no trail byte
             {936, "\xCB\xCE\x80z", std::u16string(u"宋€z\0", 4)},  // 0x80 is the euro in 936
             {936, "\xFFz", std::u16string(u"?z\0", 3)},
         }) {
        char16_t wide[16] = {};
        const int needed = MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, nullptr, 0);
        EXPECT_EQ(needed, static_cast<int>(text.size())) << codePage << " " << Hex(bytes);
        const int units = MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, wide, 16);
        EXPECT_EQ(std::u16string(wide, units > 0 ? units : 0), text) << codePage << " " << Hex(bytes);
    }
    // Characters the code page lacks, a surrogate pair among them, become the default byte.
    char narrow[16] = {};
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"a\uAC00\U0001F600b", 5, narrow, 16, "*", &used), 4);
    EXPECT_EQ(std::string(narrow, 4), "a**b");
    EXPECT_TRUE(used);
    // A code page the system does not have fails instead of being read as another.
    char16_t wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(54321, 0, "abc", 3, wide, 8), 0);
    EXPECT_EQ(WideCharToMultiByte(54321, 0, u"abc", 3, narrow, 16, nullptr, nullptr), 0);
    // The system's own code pages stay Korean.
    EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "\xB0\xA1", 2, wide, 8), 1);
    EXPECT_EQ(wide[0], u'\uAC00');
}

TEST(StrictUtf8, WellFormedTextOnly)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::u16string> text;
    } cases[] = {
        {"ascii", "ab", u"ab"},
        {"korean", "\xED\x95\x9C\xEA\xB8\x80", u"한글"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"empty", "", u""},
        {"cp949 korean", "\xC7\xD1\xB1\xDB", std::nullopt},
        {"cut short", "\xED\x95", std::nullopt},
        {"overlong", "\xC0\xAF", std::nullopt},
        {"overlong three", "\xE0\x80\xAF", std::nullopt},
        {"surrogate", "\xED\xA0\x80", std::nullopt},
        {"past the last code", "\xF4\x90\x80\x80", std::nullopt},
        {"lone continuation", "a\x80", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrictUtf8ToUtf16(c.bytes), c.text) << c.what;
}
