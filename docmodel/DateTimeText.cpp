/*
 * Turns dates and times into text along two separate paths. The code path takes three plain
 * numbers, or the local clock, builds the whole text in a string and copies it, cut to fit, into
 * the caller's fixed buffer. The field path goes from a type to a pattern id, loads that pattern
 * from the string table and expands it character by character onto the end of a CString. Both draw
 * the Korean morning and afternoon words from the string table.
 */
#include "docmodel/DateTimeText.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kIdYear = 21834;
constexpr UINT kIdMonth = 21835;
constexpr UINT kIdDay = 21836;
constexpr UINT kIdMorning = 21847;
constexpr UINT kIdAfternoon = 21848;

const char16_t* const kMonthNames[12] = {u"January", u"February", u"March",     u"April",
                                         u"May",     u"June",     u"July",      u"August",
                                         u"September", u"October", u"November", u"December"};

std::u16string Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s.Str();
}

// Digits and a minus sign are ASCII, so widening each char gives the right UTF-16 unit.
std::u16string Num(int n)
{
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string TwoDigitYear(int year)
{
    int y = year % 100;
    // The remainder takes the sign of the year, so -5 would otherwise print a minus; it gives
    // "05", as 2005 does.
    if (y < 0)
        y = -y;
    std::u16string s = Num(y);
    return y < 10 ? u"0" + s : s;
}

std::u16string MonthName(int month, bool shortForm)
{
    // A stored month may be outside 1-12; the empty name keeps the table index in bounds and the
    // rest of the text is still built.
    if (month < 1 || month > 12)
        return {};
    std::u16string name = kMonthNames[month - 1];
    return shortForm ? name.substr(0, 3) : name;
}

// Must cover the same codes as the time cases of the switch in FormatDateTimeCode, since it
// decides which parts of the clock fill the three numbers.
bool IsTimeCode(int code) { return code >= 146 && code <= 151; }

}  // namespace

int FormatDateTimeCode(int code, BOOL stored, int dayOrSecond, int monthOrMinute, int yearOrHour,
                       TCHAR* output)
{
    if (!output)
        return 0;
    if (!stored) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        // Codes outside the table show the long date, so they take the date parts as well.
        if (IsTimeCode(code)) {
            dayOrSecond = now.wSecond;
            monthOrMinute = now.wMinute;
            yearOrHour = now.wHour;
        } else {
            dayOrSecond = now.wDay;
            monthOrMinute = now.wMonth;
            // Stored years count from 1900, so the clock's year is brought to the same base and
            // the addition below serves both.
            yearOrHour = now.wYear - 1900;
        }
    }
    // The three numbers are read both as a date and as a time, and the switch uses the reading
    // that fits its code. Stored 5, 3, 105 is 5 March 2005 under code 138 and gives "05/3/5 ",
    // length 7.
    const int day = dayOrSecond, month = monthOrMinute, year = yearOrHour + 1900;
    const int second = dayOrSecond, minute = monthOrMinute, hour = yearOrHour;
    const std::u16string D = Num(day), M = Num(month), Y = Num(year), y = TwoDigitYear(year);
    const bool morning = hour <= 12;
    const std::u16string h = Num(morning ? hour : hour - 12);
    const std::u16string m = Num(minute), s = Num(second);

    std::u16string text;
    switch (code) {
    case 136: text = y + Text(kIdYear) + u" " + M + Text(kIdMonth) + u" " + D + Text(kIdDay); break;
    case 137: text = Y + u". " + M + u". " + D + u"."; break;
    case 138: text = y + u"/" + M + u"/" + D; break;
    case 139: text = M + u"/" + D + u"/" + y; break;
    case 140: text = y + u"-" + M + u"-" + D; break;
    case 141: text = MonthName(month, false) + u" " + D + u", " + Y; break;
    case 142: text = D + u" " + MonthName(month, false) + u", " + Y; break;
    case 143: text = D + u"-" + MonthName(month, true) + u"-" + y; break;
    case 144: text = MonthName(month, false) + u", " + y; break;
    case 145: text = MonthName(month, true) + u"-" + y; break;
    case 146: text = Text(morning ? kIdMorning : kIdAfternoon) + u" " + h + u":" + m; break;
    case 147: text = h + u":" + m + (morning ? u" A.M." : u" P.M."); break;
    case 148: text = h + u":" + m + u":" + s + (morning ? u" AM" : u" PM"); break;
    case 149: text = h + u":" + m + (morning ? u" AM" : u" PM"); break;
    case 150: text = Num(hour) + u":" + m; break;
    case 151: text = Num(hour) + u":" + m + u":" + s; break;
    default: text = Y + Text(kIdYear) + u" " + M + Text(kIdMonth) + u" " + D + Text(kIdDay); break;
    }
    // Added before the length is taken, so the space counts in the result.
    text += u' ';
    // At most 63 units are copied, which leaves room for the terminator.
    const int n = static_cast<int>(std::min<size_t>(text.size(), kDateTimeCodeTextUnits - 1));
    std::copy(text.begin(), text.begin() + n, output);
    output[n] = 0;
    return n;
}

UINT GetFieldDateTimePatternId(int type)
{
    static constexpr UINT kDatePatterns[13] = {21855, 21844, 21845, 21846, 21856, 21857, 21858,
                                               21859, 21860, 21861, 21862, 21863, 21864};
    static constexpr UINT kTimePatterns[10] = {21849, 21850, 21865, 21867, 21868,
                                               21869, 21870, 21871, 22157, 22158};
    if (type >= 0 && type <= 12)
        return kDatePatterns[type];
    // Types 13 to 19 fall between the tables and get 0. Type 23 takes index 3, id 21867.
    if (type >= 20 && type <= 29)
        return kTimePatterns[type - 20];
    return 0;
}

void FormatFieldDateTime(int type, const CTime& time, CString& output)
{
    const UINT id = GetFieldDateTimePatternId(type);
    if (id != 0)
        FormatTimeWithPattern(time, output, id);
}

void FormatTimeWithPattern(const CTime& time, CString& output, UINT patternId)
{
    CString pattern;
    pattern.LoadString(patternId);
    FormatTimeWithPatternText(time, output, pattern);
}

void FormatTimeWithPatternText(const CTime& time, CString& output, const CString& pattern)
{
    const std::u16string& p = pattern.Str();
    const bool morning = time.GetHour() < 12;
    std::u16string out;
    for (size_t i = 0; i < p.size(); ++i) {
        // A lone % at the end has no code after it and is copied as it stands.
        if (p[i] != u'%' || i + 1 >= p.size()) {
            out += p[i];
            continue;
        }
        const char16_t code = p[++i];
        if (code == u'p')
            out += Text(morning ? kIdMorning : kIdAfternoon);
        else if (code == u'q')
            out += morning ? u"AM" : u"PM";
        else if (code == u'Q')
            out += morning ? u"A.M." : u"P.M.";
        else
            out += time.Format(std::u16string{u'%', code}.c_str()).Str();
    }
    // Appended only after the walk, so p stays intact even if pattern and output are the same
    // string.
    output += CString(out);
}
