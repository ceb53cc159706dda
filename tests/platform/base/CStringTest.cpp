/*
 * Checks CString through its printf-like formatter, its searching and slicing calls, and its
 * conversion to and from UTF-8. The formatting tests build tables of finished strings beside the
 * expected text and compare both as UTF-8. Each table entry is formatted into a fresh string; the
 * cases where a string formats itself are written out separately.
 */
#include "platform/base/CString.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/base/Exceptions.h"

struct FormatCase {
    CString got;
    const char16_t* expected;
};

TEST(CStringFormat, ConversionsTheProgramUses)
{
    auto f = [](const char16_t* fmt, auto... args) {
        CString s;
        s.Format(fmt, args...);
        return s;
    };
    const CString name(u"본문");
    // A precision cuts a string and a width pads it: "abcdef" under %.3s gives "abc". A conversion
    // with no argument left prints nothing, so "%d %d" with only 1 ends after the space.
    for (const auto& [got, expected] : std::initializer_list<FormatCase>{
             {f(u"%d", -42), u"-42"},
             {f(u"%i", 7), u"7"},
             {f(u"%u", 4294967295u), u"4294967295"},
             {f(u"%x %X", 255, 255), u"ff FF"},
             {f(u"%08X", 0x1234u), u"00001234"},
             {f(u"%5d|%-5d|", 42, 42), u"   42|42   |"},
             {f(u"%lu %ld", 10u, -10), u"10 -10"},
             {f(u"%s=%d", name, 3), u"본문=3"},
             {f(u"%sPAGE%d", u"M", 12), u"MPAGE12"},
             {f(u"%c", u'가'), u"가"},
             {f(u"%.3s|%4s", u"abcdef", u"ab"), u"abc|  ab"},
             {f(u"100%%"), u"100%"},
             {f(u"%d %d", 1), u"1 "},
             {f(u"%.2f", 3.14159), u"3.14"},
             {f(u"%hs", "abc"), u"abc"},
         }) {
        EXPECT_EQ(got.ToUtf8(), CString(expected).ToUtf8());
    }
}

TEST(CStringFormat, WidthsPaddingAndArgumentKinds)
{
    // Arguments are taken by value: an array such as buffer arrives as a pointer and is read up to
    // its terminator, while CString and std::u16string objects stay objects.
    auto f = [](const char16_t* fmt, auto... args) {
        CString s;
        s.Format(fmt, args...);
        return s;
    };
    const char16_t buffer[8] = u"버퍼";
    const std::u16string text = u"문자열";
    int object = 0;
    const void* address = &object;
    char addressText[32];
    // %x prints 32 bits, so the expected text is made from the address cut to its low 32 bits.
    std::snprintf(addressText, sizeof addressText, "%x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(address)));
    // The sign counts towards the width (-42 under %05d is "-0042"), * takes the width from the
    // arguments, and %hd keeps 16 bits, turning 65535 into -1.
    for (const auto& [got, expected] : std::initializer_list<FormatCase>{
             {f(u"%02d:%02d %s", 9, 5, u"오전"), u"09:05 오전"},
             {f(u"%02d-%02d-%02d", 26, 1, 31), u"26-01-31"},
             {f(u"%d.%d", 10, 5), u"10.5"},
             {f(u"%i %%", 120), u"120 %"},
             {f(u"Embedding %lu", 3ul), u"Embedding 3"},
             {f(u"%ld, %ld", -1L, 2147483647L), u"-1, 2147483647"},
             {f(u"%lu", 4294967295ul), u"4294967295"},
             {f(u"%u", -1), u"4294967295"},      // the 32-bit value, as the handset prints it
             {f(u"%x", -1), u"ffffffff"},
             {f(u"%04x", 10), u"000a"},
             {f(u"%-6x|", 0xABu), u"ab    |"},
             {f(u"%+d % d", 5, 5), u"+5  5"},
             {f(u"%05d", -42), u"-0042"},
             {f(u"%*d", 4, 7), u"   7"},
             {f(u"%hd", 65535), u"-1"},
             {f(u"%I64d", -9000000000LL), u"-9000000000"},
             {f(u"%s|%s", buffer, text), u"버퍼|문자열"},
             {f(u"%s error: %d\n", u"compress", -5), u"compress error: -5\n"},
             {f(u"%5s|%-5s|", u"가나", u"가나"), u"   가나|가나   |"},
             {f(u"%S", "\xB0\xA1"), u"가"},      // narrow text is code page 949
             {f(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
             {f(u"%q"), u"%q"},                   // unknown conversions stay as they are
         }) {
        EXPECT_EQ(got.ToUtf8(), CString(expected).ToUtf8());
    }
    // A pointer under %x is its address: the trace line of a dialog.
    EXPECT_EQ(f(u"CKivDialog %x", address).ToUtf8(), std::string("CKivDialog ") + addressText);
    // Long results are not cut.
    EXPECT_EQ(f(u"%600d", 1).GetLength(), 600);
    // A precision on an integer is a minimum number of digits, filled with leading zeros.
    EXPECT_EQ(f(u"%.700d", 1).GetLength(), 700);
    // The format and the arguments may be the string being formatted.
    CString self(u"ab");
    // The old text is read twice while the new one is built, so it must last until the result is
    // complete.
    self.Format(u"%s-%s", self, self);
    EXPECT_EQ(self, CString(u"ab-ab"));
    self.AppendFormat(u"%d", 1);
    EXPECT_EQ(self, CString(u"ab-ab1"));
}

TEST(CString, SearchAndSlice)
{
    // "Stream " takes 7 units and "Anchored " 9, so Frame starts at 16 and its last letter is at
    // 20.
    CString s(u"Stream Anchored Frame");
    EXPECT_EQ(s.Find(u'A'), 7);
    EXPECT_EQ(s.Find(u"Frame"), 16);
    EXPECT_EQ(s.Find(u"x"), -1);
    EXPECT_EQ(s.ReverseFind(u'e'), 20);
    EXPECT_EQ(s.Mid(7, 8), CString(u"Anchored"));
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Right(5), CString(u"Frame"));
    // A negative start is moved to 0 with the count unchanged. Slices adjust to the string,
    // whereas GetAt below throws.
    EXPECT_EQ(s.Mid(-3, 2), CString(u"St"));
    EXPECT_EQ(CString(u"  x \t").Trim(), CString(u"x"));
    EXPECT_EQ(CString(u"AbC").CompareNoCase(u"aBc"), 0);
    EXPECT_LT(CString(u"abc").CompareNoCase(u"abd"), 0);
    EXPECT_THROW(s.GetAt(100), CInvalidArgException);
}

TEST(CString, Utf8RoundTrip)
{
    const std::string text = "가나다 abc \xF0\x9F\x98\x80";
    EXPECT_EQ(CString::FromUtf8(text).ToUtf8(), text);
    // Length counts UTF-16 units: eight for the letters and spaces, and two for the surrogate pair
    // of the last character.
    EXPECT_EQ(CString::FromUtf8(text).GetLength(), 10);
}
