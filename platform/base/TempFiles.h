#pragma once
// The temporary folder and the unique temporary file names made in it.
//
// The folder is private to the user: "melvar-<uid>" in $TMPDIR (or /tmp), mode 0700, created on
// demand and used only when it is a real folder (not a symbolic link) owned by the user. When
// someone else holds that name, the process makes a fresh folder with an unpredictable name.
#include "platform/base/Types.h"

// The folder in the handset's form with a trailing backslash (for example "\tmp\melvar-1000\").
// Returns its length without the terminator; when the buffer holds fewer than length + 1
// characters, the length + 1 that it needs and nothing is written; 0 when there is no folder.
DWORD GetTempPath(DWORD bufferLength, LPTSTR buffer);

// Creates an empty file "<path>\<first 3 characters of prefix><hex number>.tmp" with exclusive
// creation, so an existing file or a symbolic link at that name is never opened: another number
// is tried instead. The name goes to out (at least MAX_PATH characters). With unique 0 the
// number is the platform's, different on every call; with a nonzero unique exactly that number is
// used and the call fails when the file exists. Returns the number used, 0 on failure (nothing is
// written to out then). A name is handed out only when this call created its file.
UINT GetTempFileName(LPCTSTR path, LPCTSTR prefix, UINT unique, LPTSTR out);

inline DWORD GetTempPathW(DWORD n, LPTSTR b)
{
    return GetTempPath(n, b);
}
inline UINT GetTempFileNameW(LPCTSTR p, LPCTSTR x, UINT u, LPTSTR o)
{
    return GetTempFileName(p, x, u, o);
}

// Test hook: the next automatic number GetTempFileName tries.
void SetNextTempFileNumberForTest(UINT next);
