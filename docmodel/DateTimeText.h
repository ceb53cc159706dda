#pragma once
// Generated date and time texts: the automatic date/time codes inside the text (numbers without
// leading zeros) and the date/time fields (string-table patterns, zero-padded).
#include "platform/base/CString.h"
#include "platform/base/Time.h"
#include "platform/base/Types.h"

// Room the output of FormatDateTimeCode needs, terminator included.
inline constexpr int kDateTimeCodeTextUnits = 64;

// The text of an automatic code (136-151; any other code is the long Korean date) followed by
// one space, written into output (kDateTimeCodeTextUnits units) and terminated; returns its
// length. With stored 0 the three numbers are taken from the current local time. For date codes
// the numbers are day, month and year - 1900; for time codes (146-151) second, minute and hour.
int FormatDateTimeCode(int code, BOOL stored, int dayOrSecond, int monthOrMinute, int yearOrHour,
                       TCHAR* output);

// The string id of a date/time field type's pattern, 0 for a type without one.
UINT GetFieldDateTimePatternId(int type);

// The text of a date/time field of the given type at time, appended to output; a type without a
// pattern leaves output unchanged.
void FormatFieldDateTime(int type, const CTime& time, CString& output);

// Expands the pattern of string patternId for time and appends it to output: %p gives 오전/오후,
// %q AM/PM, %Q A.M./P.M.; any other % and its character are strftime's (local time).
void FormatTimeWithPattern(const CTime& time, CString& output, UINT patternId);
// The same over a pattern given as text.
void FormatTimeWithPatternText(const CTime& time, CString& output, const CString& pattern);
