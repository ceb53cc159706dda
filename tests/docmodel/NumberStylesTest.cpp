/*
 * Checks number-to-text conversion against a table of exact strings, at the limits of int, and
 * against Python for 1 to 3999. The conversions pass through Format, which turns the filled buffer
 * into a string and checks the returned length; only the null buffer check bypasses it. The Python
 * run needs an interpreter with the roman module and fails without it. The last test is separate:
 * it switches the global g_wLanguageId, which the lists of style names depend on, and restores it
 * after its loop.
 */
#include "docmodel/NumberStyles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "platform/base/CString.h"

namespace {

std::u16string Format(int number, int style)
{
    // The extra unit holds the terminating zero that the length check below relies on.
    TCHAR buffer[kMaxNumberStyleText + 1];
    int n = FormatNumberByStyle(number, buffer, style);
    // The string built from the bare pointer stops at the first zero, so the returned count must
    // exclude the terminator. EXPECT is used because ASSERT cannot return from a non-void
    // function.
    EXPECT_EQ(static_cast<size_t>(n), std::u16string(buffer).size());
    return std::u16string(buffer, static_cast<size_t>(n));
}

struct StyleCase {
    int number;
    int style;
    const char16_t* expected;
};

TEST(FormatNumberByStyle, KnownValues)
{
    // Style 1 stops at 3999, so 4000 gives the same text as 3999. Letter styles have no zero
    // digit: 702 = 26 * 26 + 26 is ZZ and 703 becomes AAA. Style 8 runs through 100 single
    // characters before 101 doubles the first.
    for (auto [number, style, expected] : std::initializer_list<StyleCase>{
             {4000, 1, u"MMMCMXCIX"}, {0, 1, u"0"},       {-3, 2, u"0"},      {1994, 2, u"mcmxciv"},
             {14, 5, u"하"},          {15, 5, u"가가"},   {26, 3, u"Z"},      {27, 3, u"AA"},
             {702, 3, u"ZZ"},         {703, 3, u"AAA"},   {28, 4, u"ab"},     {0, 3, u""},
             {-5, 0, u"-5"},          {123, 16, u"123"},  {10, 7, u"一○"},    {99, 7, u"九九"},
             {0, 7, u""},             {10, 15, u"일영"},  {15, 6, u"ㄱㄱ"},  {1, 8, u"①"},
             {15, 8, u"⑮"},           {16, 8, u"1"},      {93, 8, u"~"},      {94, 8, u"\u00a1"},
             {100, 8, u"\u00a7"},     {101, 8, u"①①"},    {26, 9, u"ⓩ"},      {14, 10, u"㉻"},
             {1, 11, u"㉠"},          {27, 12, u"⒜⒜"},    {2, 13, u"㈏"},     {14, 14, u"㈍"},
             {5, 17, u""},            {5, 18, u""},       {5, -1, u""}}) {
        EXPECT_EQ(Format(number, style), std::u16string(expected)) << number << " " << style;
    }
}

// Eight syllables without a zero digit reach 1,589,311,290 at most, so INT32_MAX needs a ninth.
TEST(FormatNumberByStyle, ExtremesStayInsideTheBuffer)
{
    // The magnitude of INT32_MIN does not fit in an int, so plain negation would overflow.
    EXPECT_EQ(Format(INT32_MIN, 0), u"-2147483648");
    // The largest number takes nine syllables in base 14.
    EXPECT_EQ(Format(INT32_MAX, 5).size(), 9u);
    EXPECT_EQ(FormatNumberByStyle(5, nullptr, 0), 0);
}

// Returns what the script prints, or an empty string if the pipe cannot open. The shell receives
// the script in single quotes, so the script itself may contain only double quotes.
std::string RunPython(const std::string& script)
{
    std::string command = std::string(MELVAR_PYTHON) + " -c '" + script + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0)
        out.append(buf, n);
    return out;
}

// python3-roman writes Roman numerals; the letter styles are bijective base 26, which the
// script derives from the same numbers on its own.
TEST(FormatNumberByStyle, AgreesWithPythonRomanAndLetters)
{
    const std::string out = RunPython(
        "import roman, string\n"
        "def letters(n):\n"
        "    s = \"\"\n"
        "    while n > 0:\n"
        "        n, r = divmod(n - 1, 26)\n"
        "        s = string.ascii_uppercase[r] + s\n"
        "    return s\n"
        "for n in range(1, 4000):\n"
        "    print(roman.toRoman(n), letters(n))\n");
    // A failed import prints nothing to standard output, so empty output reveals the missing
    // module.
    ASSERT_FALSE(out.empty()) << "python3-roman is needed";
    std::istringstream lines(out);
    std::string romanText, letterText;
    int n = 1;
    int mismatches = 0;
    while (lines >> romanText >> letterText) {
        if (CString(Format(n, 1).c_str()).ToUtf8() != romanText ||
            CString(Format(n, 3).c_str()).ToUtf8() != letterText) {
            ADD_FAILURE() << n << " " << romanText << " " << letterText;
            // Stops at the sixth mismatch, before n advances, so the final count fails as well.
            if (++mismatches > 5)
                break;
        }
        ++n;
    }
    // n ends one past the last pair read; 4000 proves that output was not cut short.
    EXPECT_EQ(n, 4000);
}

}  // namespace

#include "docmodel/LanguageId.h"

namespace {

TEST(NumberStyleNames, ListLengthsByKindAndLanguage)
{
    struct Case {
        WORD language;
        int kind;
        size_t count;
        const char* last;
    };
    const WORD saved = g_wLanguageId;
    for (auto c : std::initializer_list<Case>{{1042, 1, 18, "번호 없음"},
                                              {1042, 2, 3, "ⅰ,ⅱ,ⅲ,ⅳ, ..."},
                                              {1042, 0, 16, "일,이,삼,사, ..."},
                                              {1033, 1, 7, "No Number"},
                                              {1033, 3, 5, "a, b, c, d, ..."}}) {
        g_wLanguageId = c.language;
        auto names = GetNumberStyleNames(c.kind);
        // ASSERT guards the back() call below, which is undefined on an empty list.
        ASSERT_EQ(names.size(), c.count) << c.language << " " << c.kind;
        EXPECT_EQ(names.back().ToUtf8(), c.last);
    }
    g_wLanguageId = saved;
}

}  // namespace
