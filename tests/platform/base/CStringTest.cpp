#include "platform/base/CString.h"

#include <gtest/gtest.h>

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

TEST(CString, SearchAndSlice)
{
    CString s(u"Stream Anchored Frame");
    EXPECT_EQ(s.Find(u'A'), 7);
    EXPECT_EQ(s.Find(u"Frame"), 16);
    EXPECT_EQ(s.Find(u"x"), -1);
    EXPECT_EQ(s.ReverseFind(u'e'), 20);
    EXPECT_EQ(s.Mid(7, 8), CString(u"Anchored"));
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Right(5), CString(u"Frame"));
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
    EXPECT_EQ(CString::FromUtf8(text).GetLength(), 10);
}
