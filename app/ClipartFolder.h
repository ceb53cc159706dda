#pragma once
// The clipart folder the installation records, the default folder of the picture import and
// export dialog. A value found in the machine-wide part of the registry is copied into the
// user's part, so that the user's copy exists from then on.
#include "platform/base/CString.h"
#include "platform/base/Registry.h"

// The user's clipart folder; with allowDefault, the shared clipart folder when there is none,
// and finally the built-in default path. Empty without allowDefault and without an entry.
CString GetClipartFolder(BOOL allowDefault);
CString GetSharedClipartFolder(BOOL allowDefault);
// A REG_SZ value (at most 260 bytes) of the key, copied into HKEY_CURRENT_USER under the same
// key and name; empty for anything else.
CString RegReadFolder(HKEY root, LPCTSTR key, LPCTSTR valueName);
// Writes the text as REG_SZ under the key (made when missing); the outcome is not reported.
void RegWriteFolder(LPCTSTR text, HKEY root, LPCTSTR key, LPCTSTR valueName);

inline constexpr const char16_t* kUserFolderKey = u"SOFTWARE\\Talvern\\User Folder 2005";
inline constexpr const char16_t* kCommonFolderKey = u"SOFTWARE\\Talvern\\Common Folder 2005";
