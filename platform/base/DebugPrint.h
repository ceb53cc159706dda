#pragma once
// The debug print. Silent unless the environment variable MELVAR_DEBUG is set to something other
// than "" or "0"; then each text goes to standard error as UTF-8.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

bool IsDebugPrintEnabled();
void OutputDebugString(LPCTSTR text);

// TRACE(u"Stream %s = %d\n", name, size): formats as CString::Format does, and only when enabled.
template <typename... Args> void TRACE(const char16_t* format, const Args&... args)
{
    if (!IsDebugPrintEnabled())
        return;
    CString text;
    text.Format(format, args...);
    OutputDebugString(text);
}
