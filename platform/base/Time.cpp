/*
 * Converts between four forms of time: FILETIME ticks since 1601, Unix seconds, SYSTEMTIME fields
 * and the C library's tm. UTC conversions of FILETIME use the day arithmetic here, while local
 * ones ask the C library for the time zone's rules. CTime holds UTC seconds and works out local
 * fields afresh on each call, so a change of zone in the process shows in later answers. The file
 * also supplies the tick count and the sleep.
 */
#include "platform/base/Time.h"

#include <cerrno>
#include <cwchar>
#include <string>
#include <vector>

#include <time.h>

namespace {

// One FILETIME tick is 100 nanoseconds.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDays1601To1970 = 134774;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so the leap day falls at the end and month lengths follow the
    // 153-days-per-5-months pattern. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and
    // doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which
// is January; the last line then moves the March-based year 1969 on to 1970.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be known to be 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Seconds since 1601 of a FILETIME, floor; false when the top bit is set.
bool SplitFileTime(const FILETIME& ft, int64_t& seconds1970, int64_t& ticks)
{
    const uint64_t v = FileTimeToU64(ft);
    // Larger values would not fit the signed arithmetic that follows. Times before 1970 come out
    // as negative seconds, while ticks stays within 0 to 9999999.
    if (v > 0x7FFFFFFFFFFFFFFFull)
        return false;
    seconds1970 = static_cast<int64_t>(v / kTicksPerSecond) - kDays1601To1970 * kSecondsPerDay;
    ticks = static_cast<int64_t>(v % kTicksPerSecond);
    return true;
}

void SystemTimeFromTm(const std::tm& tm, WORD ms, SYSTEMTIME& st)
{
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = ms;
}

void NowTm(bool local, SYSTEMTIME& st)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    const time_t t = ts.tv_sec;
    if (local)
        localtime_r(&t, &tm);
    else
        gmtime_r(&t, &tm);
    SystemTimeFromTm(tm, static_cast<WORD>(ts.tv_nsec / 1000000), st);
}

// UTC seconds of a local wall-clock time; false when the library cannot place it.
bool LocalToUtc(const std::tm& local, int nDST, int64_t& utc)
{
    std::tm tm = local;
    // Negative lets the library decide whether summer time applies; zero and positive state it.
    tm.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    errno = 0;
    const time_t t = mktime(&tm);
    // -1 is also the correct answer for the last second of 1969 UTC, so it counts as failure only
    // when errno was set as well.
    if (t == static_cast<time_t>(-1) && errno != 0)
        return false;
    utc = t;
    return true;
}

CString FormatTm(const std::tm& tm, LPCTSTR format)
{
    if (!format || !*format)
        return CString();
    // wcsftime works in the process locale whatever its character set; wchar_t is UTF-32 here.
    std::wstring pattern;
    for (const char16_t* p = format; *p; ++p) {
        char32_t c = *p;
        // Joins a surrogate pair into one character: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. Looking at p[1] stays within the string, because the terminator at worst ends
        // the test.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        pattern.push_back(static_cast<wchar_t>(c));
    }
    // A zero answer means "did not fit" or "empty result": grow a few times, then take empty.
    size_t size = 128 + pattern.size() * 8;
    std::vector<wchar_t> buffer;
    size_t n = 0;
    // A two-character pattern is tried with 144, 576, 2304 and 9216 characters. A format such as
    // "%p" can be truly empty in some locales, so the loop has to end without a result too.
    for (int attempt = 0; attempt < 4 && n == 0; ++attempt, size *= 4) {
        buffer.assign(size, L'\0');
        n = wcsftime(buffer.data(), buffer.size(), pattern.c_str(), &tm);
    }
    std::u16string out;
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = static_cast<char32_t>(buffer[i]);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(c > 0x10FFFF ? u'\xFFFD' : static_cast<char16_t>(c));
        }
    }
    return CString(std::move(out));
}

} // namespace

FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds)
{
    const int64_t since1601 = seconds + kDays1601To1970 * kSecondsPerDay;
    // Times before 1601 cannot be expressed and become the zero FILETIME.
    if (since1601 < 0)
        return FILETIME{};
    return FileTimeFromU64(static_cast<uint64_t>(since1601) * kTicksPerSecond +
                           static_cast<uint64_t>(nanoseconds / 100));
}

void GetSystemTime(LPSYSTEMTIME st)
{
    if (st)
        NowTm(false, *st);
}

void GetLocalTime(LPSYSTEMTIME st)
{
    if (st)
        NowTm(true, *st);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft)
{
    if (!st || !ft)
        return FALSE;
    // The month is checked before DaysInMonth uses it as an index. 30827 is the last whole year
    // whose ticks stay below the top bit. wDayOfWeek is not looked at, so a wrong weekday does not
    // fail the call.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 ||
        st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999)
        return FALSE;
    const int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDays1601To1970;
    const int64_t seconds =
        days * kSecondsPerDay + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    *ft = FileTimeFromU64(static_cast<uint64_t>(seconds) * kTicksPerSecond +
                          static_cast<uint64_t>(st->wMilliseconds) * 10000);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st)
{
    if (!ft || !st)
        return FALSE;
    int64_t seconds = 0, ticks = 0;
    if (!SplitFileTime(*ft, seconds, ticks))
        return FALSE;
    int64_t days = seconds / kSecondsPerDay;
    int64_t rem = seconds % kSecondsPerDay;
    // Division rounds towards zero, so times before 1970 are moved to the day below: -1 second
    // gives day 0 and rem -1, corrected to day -1 and 86399, which is 23:59:59 on 31 December
    // 1969.
    if (rem < 0) {
        rem += kSecondsPerDay;
        --days;
    }
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    // The added 7 keeps the index positive for days before 1970: day -1 gives (-1 + 7 + 4) % 7 =
    // 3, a Wednesday.
    st->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    st->wHour = static_cast<WORD>(rem / 3600);
    st->wMinute = static_cast<WORD>(rem / 60 % 60);
    st->wSecond = static_cast<WORD>(rem % 60);
    st->wMilliseconds = static_cast<WORD>(ticks / 10000);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local)
{
    if (!utc || !local)
        return FALSE;
    int64_t seconds = 0, ticks = 0;
    if (!SplitFileTime(*utc, seconds, ticks))
        return FALSE;
    const time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return FALSE;
    // Adds the zone's offset in force at that moment to the full tick value, so fractions of a
    // second survive. Two hours east of UTC adds 7200 * 10000000 ticks.
    const int64_t shifted =
        FileTimeToU64(*utc) + static_cast<int64_t>(tm.tm_gmtoff) * kTicksPerSecond;
    if (shifted < 0)
        return FALSE;
    *local = FileTimeFromU64(static_cast<uint64_t>(shifted));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc)
{
    if (!local || !utc)
        return FALSE;
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(local, &st))
        return FALSE;
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    int64_t seconds = 0;
    // The summer-time rule is left to the library, so in the hour that repeats when clocks go
    // back, its choice decides which UTC time results.
    if (!LocalToUtc(tm, -1, seconds))
        return FALSE;
    const int64_t localSeconds = static_cast<int64_t>(FileTimeToU64(*local) / kTicksPerSecond);
    // Only the difference in whole seconds is applied, which keeps the ticks below a second. For
    // noon at two hours east of UTC the bracket is -7200.
    const int64_t shifted =
        static_cast<int64_t>(FileTimeToU64(*local)) +
        (seconds + kDays1601To1970 * kSecondsPerDay - localSeconds) * kTicksPerSecond;
    if (shifted < 0)
        return FALSE;
    *utc = FileTimeFromU64(static_cast<uint64_t>(shifted));
    return TRUE;
}

// Compares as unsigned 64-bit numbers, so values with the top bit set sort last. Neither pointer
// may be null.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    const uint64_t x = FileTimeToU64(*a), y = FileTimeToU64(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

DWORD GetTickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Wraps to 0 after 2^32 milliseconds, about 49.7 days; the unsigned difference of two readings
    // stays right across one wrap. The monotonic clock does not jump when the date is set.
    return static_cast<DWORD>(ms);
}

void Sleep(DWORD milliseconds)
{
    timespec ts{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early with the time left written back to ts, so the loop sleeps only
    // the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// The fields are local time. mktime carries out-of-range fields over, so 31 April becomes 1 May
// instead of failing; a time it cannot place is stored as -1.
CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    std::tm tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMin;
    tm.tm_sec = nSec;
    int64_t t = -1;
    if (LocalToUtc(tm, nDST, t))
        m_time = t;
    else
        m_time = -1;
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)
{
}

// A FILETIME is taken as UTC, so the summer-time argument has no use here. Fractions of a second
// are dropped.
CTime::CTime(const FILETIME& ft, int)
{
    int64_t seconds = 0, ticks = 0;
    m_time = SplitFileTime(ft, seconds, ticks) ? seconds : -1;
}

CTime CTime::GetCurrentTime()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return CTime(static_cast<int64_t>(ts.tv_sec));
}

bool CTime::Local(std::tm& tm) const
{
    const time_t t = static_cast<time_t>(m_time);
    tm = std::tm{};
    return localtime_r(&t, &tm) != nullptr;
}

// Reads one tm field chosen by member pointer and shifts it to the caller's numbering: tm_year 124
// with offset 1900 gives 2024. A time that cannot be converted gives 0.
int CTime::LocalField(int std::tm::*field, int offset) const
{
    std::tm tm;
    return Local(tm) ? tm.*field + offset : 0;
}

int CTime::GetYear() const { return LocalField(&std::tm::tm_year, 1900); }
int CTime::GetMonth() const { return LocalField(&std::tm::tm_mon, 1); }
int CTime::GetDay() const { return LocalField(&std::tm::tm_mday, 0); }
int CTime::GetHour() const { return LocalField(&std::tm::tm_hour, 0); }
int CTime::GetMinute() const { return LocalField(&std::tm::tm_min, 0); }
int CTime::GetSecond() const { return LocalField(&std::tm::tm_sec, 0); }
// Sunday is 1 and Saturday 7, unlike SYSTEMTIME's wDayOfWeek, where Sunday is 0.
int CTime::GetDayOfWeek() const { return LocalField(&std::tm::tm_wday, 1); }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    std::tm tm;
    // Keeps to the same years as SystemTimeToFileTime, which also fit a WORD. On failure st is
    // left untouched.
    if (!Local(tm) || tm.tm_year + 1900 < 1601 || tm.tm_year + 1900 > 30827)
        return FALSE;
    SystemTimeFromTm(tm, 0, st);
    return TRUE;
}

CString CTime::Format(LPCTSTR format) const
{
    std::tm tm;
    return Local(tm) ? FormatTm(tm, format) : CString();
}

CString CTime::FormatGmt(LPCTSTR format) const
{
    const time_t t = static_cast<time_t>(m_time);
    std::tm tm{};
    return gmtime_r(&t, &tm) ? FormatTm(tm, format) : CString();
}
