/*
 * Checks the two ways a date or time becomes text: by a numeric code into a fixed character
 * buffer, and by a field type or pattern appended to a string. The two helpers call the formatter
 * and hand back plain text, so that each test is a table of inputs and expected strings. Codes
 * write numbers without leading zeros and end in a space, while field types pad to two digits and
 * add no trailing space.
 */
#include "docmodel/DateTimeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The meaning of a, b and c depends on the code: day, month and year - 1900 for a date, or second,
// minute and hour for a time.
std::u16string Code(int code, int a, int b, int c)
{
    TCHAR out[kDateTimeCodeTextUnits];
    const int n = FormatDateTimeCode(code, TRUE, a, b, c, out);
    // The returned count must equal the length up to the terminator, so it leaves the terminator
    // out.
    EXPECT_EQ(static_cast<size_t>(n), std::u16string(out).size());
    return out;
}

std::u16string Field(int type, const CTime& t)
{
    // The string starts non-empty to show that the formatter appends: a formatter that replaced
    // the text would lose the "<".
    CString out(u"<");
    FormatFieldDateTime(type, t, out);
    return out.Str();
}

}  // namespace

TEST(DateTimeCode, DateCodesWriteNumbersWithoutLeadingZeros)
{
    struct Case {
        int code;
        std::u16string text;
    };
    // 3 May 2005: day 3, month 5, year - 1900 = 105.
    for (const auto& [code, text] : std::initializer_list<Case>{
             {136, u"05년 5월 3일 "},
             {137, u"2005. 5. 3. "},
             {138, u"05/5/3 "},
             {139, u"5/3/05 "},
             {140, u"05-5-3 "},
             {141, u"May 3, 2005 "},
             {142, u"3 May, 2005 "},
             {143, u"3-May-05 "},
             {144, u"May, 05 "},
             {145, u"May-05 "},
             {0, u"2005년 5월 3일 "},
             {135, u"2005년 5월 3일 "},
         }) {
        EXPECT_EQ(Code(code, 3, 5, 105), text) << code;
    }
}

TEST(DateTimeCode, TimeCodesSplitTheDayAtNoon)
{
    struct Case {
        int code, hour, minute, second;
        std::u16string text;
    };
    for (const auto& [code, hour, minute, second, text] : std::initializer_list<Case>{
             {146, 12, 7, 0, u"오전 12:7 "},
             {146, 13, 7, 0, u"오후 1:7 "},
             {147, 9, 5, 0, u"9:5 A.M. "},
             {147, 21, 30, 0, u"9:30 P.M. "},
             {148, 15, 4, 9, u"3:4:9 PM "},
             {149, 0, 0, 0, u"0:0 AM "},
             {150, 23, 59, 0, u"23:59 "},
             {151, 8, 1, 2, u"8:1:2 "},
         }) {
        // The smallest unit goes first, so the table's hour, minute, second order is reversed
        // here. For 15:04:09 the call passes 9, 4, 15.
        EXPECT_EQ(Code(code, second, minute, hour), text) << code << " " << hour;
    }
}

TEST(DateTimeCode, CurrentTimeFillsTheNumbersWhenNotStored)
{
    TCHAR out[kDateTimeCodeTextUnits] = {u'x'};
    SYSTEMTIME now;
    GetLocalTime(&now);
    // With FALSE the three zeros are ignored and the clock is read. Only the year is compared, so
    // time passing between the two clock reads matters only if the year changes.
    FormatDateTimeCode(137, FALSE, 0, 0, 0, out);
    const std::u16string year = CString::FromUtf8(std::to_string(now.wYear)).Str();
    EXPECT_EQ(std::u16string(out).substr(0, year.size()), year);
    EXPECT_EQ(FormatDateTimeCode(137, TRUE, 1, 1, 1, nullptr), 0);
}

TEST(FieldDateTime, EveryPatternFormatsAFixedTime)
{
    const CTime morning(2005, 5, 3, 9, 5, 7);
    const CTime evening(2005, 12, 24, 21, 30, 45);
    struct Case {
        int type;
        std::u16string atMorning, atEvening;
    };
    // Types 20 to 27 write 21:30 with hour 09, on a 12-hour clock; 28 and 29 write 21.
    for (const auto& [type, atMorning, atEvening] : std::initializer_list<Case>{
             {0, u"20050503090507", u"20051224213045"},
             {1, u"2005년 05월 03일", u"2005년 12월 24일"},
             {2, u"05년 05월 03일", u"05년 12월 24일"},
             {3, u"05年 05月 03日", u"05年 12月 24日"},
             {4, u"2005. 05. 03.", u"2005. 12. 24."},
             {5, u"05/05/03", u"05/12/24"},
             {6, u"05-05-03", u"05-12-24"},
             {7, u"05/03/05", u"12/24/05"},
             {8, u"May 03, 2005", u"December 24, 2005"},
             {9, u"03 May, 2005", u"24 December, 2005"},
             {10, u"03-May-05", u"24-Dec-05"},
             {11, u"May, 05", u"December, 05"},
             {12, u"May-05", u"Dec-05"},
             {20, u"오전 09:05", u"오후 09:30"},
             {21, u"09:05 A.M.", u"09:30 P.M."},
             {22, u"09:05:07 AM", u"09:30:45 PM"},
             {23, u"09:05 AM", u"09:30 PM"},
             {24, u"09:05", u"09:30"},
             {25, u"09:05:07", u"09:30:45"},
             {26, u"오전 09시 05분", u"오후 09시 30분"},
             {27, u"오전 09시 05분 07초", u"오후 09시 30분 45초"},
             {28, u"09시 05분", u"21시 30분"},
             {29, u"09시 05분 07초", u"21시 30분 45초"},
         }) {
        EXPECT_EQ(Field(type, morning), u"<" + atMorning) << type;
        EXPECT_EQ(Field(type, evening), u"<" + atEvening) << type;
    }
    // Types below, between and above the known ranges append nothing, so only the "<" remains.
    for (int type : {-1, 13, 19, 30, 1000})
        EXPECT_EQ(Field(type, morning), u"<") << type;
}

TEST(FieldDateTime, NoonIsAfternoonAndLoneCharactersAreCopied)
{
    CString out;
    // A character outside a pattern code is copied, and so is a "%" with nothing after it.
    FormatTimeWithPatternText(CTime(2005, 5, 3, 12, 0, 0), out, u"%p|%q|%Q|x%");
    EXPECT_EQ(out.Str(), u"오후|PM|P.M.|x%");
}
