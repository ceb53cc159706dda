/*
 * Checks date conversion between calendar fields, FILETIME counts and CTime. A FILETIME counts
 * steps of 100 nanoseconds from the start of 1601 in UTC. Fixed dates are converted in both
 * directions, bad fields are refused, and local time is tested under zones set through TZ. The
 * zones are POSIX rule strings that carry their own offsets and changeover dates.
 */
#include "platform/base/Time.h"

#include <initializer_list>

#include <gtest/gtest.h>

#include "ScratchFolder.h"

namespace {

// One date in both forms, with Sunday as day 0. For 1970-01-01 the count is 134774 days * 86400
// seconds * 10000000 = 116444736000000000.
struct DateCase {
    SYSTEMTIME st; // year, month, expected day of the week, day, h, m, s, ms
    uint64_t fileTime;
};

// Values checked against Python's datetime.
const std::initializer_list<DateCase> kDates = {
    {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ull},
    {{1601, 12, 1, 31, 0, 0, 0, 0}, 314496000000000ull},
    {{1604, 2, 0, 29, 0, 0, 0, 0}, 997056000000000ull},  // first leap day
    {{1900, 3, 4, 1, 0, 0, 0, 0}, 94405824000000000ull}, // 1900 is not a leap year
    {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
    {{2000, 2, 2, 29, 12, 0, 0, 0}, 125962992000000000ull}, // 2000 is
    {{2024, 2, 4, 29, 23, 59, 59, 999}, 133537247999990000ull},
    {{9999, 12, 5, 31, 23, 59, 59, 0}, 2650467743990000000ull},
};

// Compares field by field, including the day of the week, which the conversion back has to work
// out for itself.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek &&
           a.wDay == b.wDay && a.wHour == b.wHour && a.wMinute == b.wMinute &&
           a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// Sets the local time zone for one test.
class TimeZone {
public:
    // m_env sets TZ before the body runs, so tzset reads the new zone.
    explicit TimeZone(const char* tz) : m_env("TZ", tz) { tzset(); }
    ~TimeZone() { tzset(); }

private:
    ScopedEnv m_env;
};

FILETIME Ft(uint64_t v)
{
    return FileTimeFromU64(v);
}

} // namespace

TEST(Time, KnownDatesConvertBothWays)
{
    for (const auto& [st, expected] : kDates) {
        SYSTEMTIME in = st;
        // 6 is the wrong day for all the dates in the table, so a conversion that used or copied
        // it would fail the comparison below.
        in.wDayOfWeek = 6; // ignored on the way in
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&in, &ft)) << st.wYear;
        EXPECT_EQ(FileTimeToU64(ft), expected) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_TRUE(SameTime(back, st)) << st.wYear << " day of week " << back.wDayOfWeek;
    }
}

TEST(Time, RejectsFieldsOutOfRange)
{
    // The first rows are days their month lacks, such as 29 February 1900, followed by months,
    // days and clock fields just outside their range. The last two are years outside the range:
    // 1600-12-31 is the day before the count begins.
    for (const SYSTEMTIME& st : std::initializer_list<SYSTEMTIME>{{1900, 2, 0, 29, 0, 0, 0, 0},
                                                                  {2023, 2, 0, 29, 0, 0, 0, 0},
                                                                  {2000, 2, 0, 30, 0, 0, 0, 0},
                                                                  {2000, 4, 0, 31, 0, 0, 0, 0},
                                                                  {2000, 13, 0, 1, 0, 0, 0, 0},
                                                                  {2000, 0, 0, 1, 0, 0, 0, 0},
                                                                  {2000, 1, 0, 0, 0, 0, 0, 0},
                                                                  {2000, 1, 0, 1, 24, 0, 0, 0},
                                                                  {2000, 1, 0, 1, 0, 60, 0, 0},
                                                                  {2000, 1, 0, 1, 0, 0, 60, 0},
                                                                  {2000, 1, 0, 1, 0, 0, 0, 1000},
                                                                  {1600, 12, 0, 31, 0, 0, 0, 0},
                                                                  {30828, 1, 0, 1, 0, 0, 0, 0}}) {
        FILETIME ft{1, 1};
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft))
            << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    }
    // A count with the top bit set is refused. The largest one without it still converts and lands
    // in 30828, a year whose first day the opposite conversion refuses above, so the two
    // directions have different upper limits.
    const FILETIME topBit = Ft(0x8000000000000000ull);
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&topBit, &st));
    const FILETIME largest = Ft(0x7FFFFFFFFFFFFFFFull);
    ASSERT_TRUE(FileTimeToSystemTime(&largest, &st));
    EXPECT_EQ(st.wYear, 30828);
}

TEST(Time, LocalConversionUsesTheOffsetOfThatDate)
{
    struct ZoneCase {
        const char* tz;
        SYSTEMTIME utc;
        WORD localHour;
    };
    // In POSIX zone strings the sign counts westwards, so KST-9 is nine hours ahead of UTC. The
    // two CET rows differ only in month: noon UTC is 13 in January and 14 in July, so using one
    // offset for all dates would fail. EST5EDT in July is four hours behind, which gives 8.
    for (const auto& [tz, utc, localHour] : std::initializer_list<ZoneCase>{
             {"KST-9", {2024, 1, 1, 1, 0, 0, 0, 0}, 9},
             {"CET-1CEST,M3.5.0,M10.5.0/3", {2024, 1, 15, 1, 12, 0, 0, 0}, 13},
             {"CET-1CEST,M3.5.0,M10.5.0/3", {2024, 7, 15, 1, 12, 0, 0, 0}, 14},
             {"EST5EDT,M3.2.0,M11.1.0", {2024, 7, 15, 1, 12, 0, 0, 0}, 8}}) {
        TimeZone zone(tz);
        FILETIME ftUtc, ftLocal, ftBack;
        ASSERT_TRUE(SystemTimeToFileTime(&utc, &ftUtc));
        ASSERT_TRUE(FileTimeToLocalFileTime(&ftUtc, &ftLocal));
        SYSTEMTIME local;
        ASSERT_TRUE(FileTimeToSystemTime(&ftLocal, &local));
        EXPECT_EQ(local.wHour, localHour) << tz << " month " << utc.wMonth;
        // The hours are chosen so that no case crosses midnight, and the day must stay the same.
        EXPECT_EQ(local.wDay, utc.wDay);
        // The way back has to find the same offset from the local time alone.
        ASSERT_TRUE(LocalFileTimeToFileTime(&ftLocal, &ftBack));
        EXPECT_EQ(FileTimeToU64(ftBack), FileTimeToU64(ftUtc)) << tz;
    }
}

TEST(Time, LocalNowDiffersFromUtcNowByTheZoneOffset)
{
    TimeZone zone("KST-9");
    SYSTEMTIME utc, local;
    GetSystemTime(&utc);
    GetLocalTime(&local);
    FILETIME a, b;
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &a));
    ASSERT_TRUE(SystemTimeToFileTime(&local, &b));
    // Both counts become signed before the subtraction, so that a local time behind UTC would give
    // a negative number and not wrap around. Dividing by 10000000 turns steps into seconds.
    const int64_t seconds =
        (static_cast<int64_t>(FileTimeToU64(b)) - static_cast<int64_t>(FileTimeToU64(a))) /
        10000000;
    // Nine hours are 32400 seconds; the margin of 5 covers the time between the two clock
    // readings.
    EXPECT_NEAR(static_cast<double>(seconds), 9 * 3600.0, 5.0);
}

TEST(Time, CTimeFormatsWithStrftimeCodesIntoUtf16)
{
    TimeZone zone("KST-9");
    // The fields are local time, so in this zone 13:05:09 is 04:05:09 UTC.
    const CTime t(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(t.GetTime(), 1709179509); // 04:05:09 UTC
    EXPECT_EQ(t.GetDayOfWeek(), 5);     // Thursday, Sunday being 1
    EXPECT_EQ(t.GetHour(), 13);
    struct FormatCase {
        const char16_t* pattern;
        const char16_t* expected;
    };
    for (const auto& [pattern, expected] :
         std::initializer_list<FormatCase>{{u"%Y-%m-%d %H:%M:%S", u"2024-02-29 13:05:09"},
                                           {u"%y/%j %I %a %b", u"24/060 01 Thu Feb"},
                                           {u"%Y년 %m월 %d일 😀", u"2024년 02월 29일 😀"},
                                           {u"100%%", u"100%"},
                                           {u"", u""}}) {
        EXPECT_EQ(t.Format(pattern), CString(expected)) << CString(pattern).ToUtf8();
    }
    EXPECT_EQ(t.FormatGmt(u"%H:%M"), CString(u"04:05"));

    SYSTEMTIME st;
    // The fields written and the constructor that reads them must agree on the zone. If one used
    // UTC and the other local time, the result would be 32400 seconds off.
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st).GetTime(), t.GetTime());
    FILETIME ft = FileTimeFromUnix(t.GetTime());
    EXPECT_EQ(CTime(ft).GetTime(), t.GetTime());
}
