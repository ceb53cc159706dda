#pragma once
// Calendar time as the handset's calls know it: SYSTEMTIME (broken-down), FILETIME (100 ns
// intervals since 1 January 1601), the local/UTC conversions, the millisecond tick count, and
// CTime, the class library's seconds-since-1970 time with strftime-style formatting.
#include <cstdint>
#include <ctime>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;     // 1 = January
    WORD wDayOfWeek = 0; // 0 = Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};
using LPFILETIME = FILETIME*;

// 100-ns intervals between 1601-01-01 and 1970-01-01.
inline constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

inline uint64_t FileTimeToU64(const FILETIME& ft)
{
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME FileTimeFromU64(uint64_t v)
{
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}
// The FILETIME of a host time (seconds and nanoseconds since 1970, UTC); zero before 1601.
FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds = 0);

void GetSystemTime(LPSYSTEMTIME st); // now, UTC
void GetLocalTime(LPSYSTEMTIME st);  // now, in the local time zone

// FALSE for fields out of range (month 1-12, the day within its month, hour < 24, minute and
// second < 60, milliseconds < 1000, year 1601-30827). The day of the week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft);
// FALSE for a value with its top bit set. The day of the week is filled in.
BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
// Local time uses the zone's offset at that instant (daylight saving included), not today's.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// Milliseconds since the system started; wraps after 49.7 days like the handset's counter.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// A point in time, seconds since 1970 UTC; the Get* accessors answer in local time.
class CTime {
public:
    CTime() = default;
    CTime(int64_t t) : m_time(t) {}
    // Local time; nDST < 0 lets the library decide whether daylight saving applies.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1); // local time
    CTime(const FILETIME& ft, int nDST = -1);   // UTC, as file times are

    static CTime GetCurrentTime();

    int64_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const; // 1-12
    int GetDay() const;   // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;                   // 1 = Sunday
    BOOL GetAsSystemTime(SYSTEMTIME& st) const; // local time

    // strftime conversions (%Y %m %d %H %M %S %A %B %p ...) in local time, or in UTC for
    // FormatGmt; the result is UTF-16.
    CString Format(LPCTSTR format) const;
    CString FormatGmt(LPCTSTR format) const;

    friend auto operator<=>(const CTime&, const CTime&) = default;

private:
    bool Local(std::tm& tm) const;
    // One field of the local time plus offset; 0 when the time has no local form.
    int LocalField(int std::tm::*field, int offset) const;
    int64_t m_time = 0;
};
