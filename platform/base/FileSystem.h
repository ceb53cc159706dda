#pragma once
// Files and folders by name: find (with the handset's wildcards), attributes, delete, copy, move,
// create and remove folders.
//
// Paths are UTF-16 in the program and UTF-8 on disk. The handset writes paths with backslashes
// ("\My Documents\a.mlv"); here '\' and '/' both separate, so that path is the host path
// "/My Documents/a.mlv", and a host path such as "/home/u/a.mlv" works unchanged. A leading drive
// ("C:\Program Files\...") is dropped, leaving a path from the root. Paths the platform hands out
// (the temporary folder, the program's file) use backslashes, like the handset's, because the
// program takes file names apart at the last backslash. Host names that cannot be written that
// way (a backslash in a name, bytes that are not UTF-8) are not listed by FindFirstFile.
#include <string>
#include <string_view>

#include "platform/base/CString.h"
#include "platform/base/Time.h"
#include "platform/base/Types.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
// Set on a symbolic link (with the attributes of what it points to), so a folder walk can tell.
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;   // UTC; the last-write time where the file system keeps no birth time
    FILETIME ftLastAccessTime; // UTC
    FILETIME ftLastWriteTime;  // UTC
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwOID = 0;
    WCHAR cFileName[MAX_PATH] = {}; // the name only, without its folder
};
using WIN32_FIND_DATAW = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;
using LPSECURITY_ATTRIBUTES = void*;

// The host (UTF-8, '/') form of a program path; empty when the path is empty or is not valid
// UTF-16 (a lone surrogate), which the calls below report as ERROR_INVALID_NAME.
std::string HostPathFromHandset(LPCTSTR path);
// The program form ('\') of a host path; empty when the host path is not valid UTF-8 or holds a
// backslash.
CString HandsetPathFromHost(std::string_view hostPath);
// The handset's wildcard match: '*' any run, '?' one character, case ignored; "*.*" matches every
// name, and "name.*" matches "name" too.
bool MatchesWildcard(LPCTSTR name, LPCTSTR pattern);

// "folder\pattern": the entries of the folder matching the pattern, in name order, without "." and
// "..". INVALID_HANDLE_VALUE (last error ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND) when none.
HANDLE FindFirstFile(LPCTSTR pathAndPattern, LPWIN32_FIND_DATA data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE find);

DWORD GetFileAttributes(LPCTSTR path);
BOOL DeleteFile(LPCTSTR path); // files only, not folders
// Without failIfExists an existing target is replaced whole: the copy is written beside it and
// renamed over it, so a failed copy leaves the old target as it was.
BOOL CopyFile(LPCTSTR existing, LPCTSTR target, BOOL failIfExists);
// Renames a file or folder; fails when the target exists. Files move across file systems too.
BOOL MoveFile(LPCTSTR existing, LPCTSTR target);
BOOL CreateDirectory(LPCTSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectory(LPCTSTR path); // empty folders only

inline HANDLE FindFirstFileW(LPCTSTR p, LPWIN32_FIND_DATA d)
{
    return FindFirstFile(p, d);
}
inline BOOL FindNextFileW(HANDLE h, LPWIN32_FIND_DATA d)
{
    return FindNextFile(h, d);
}
inline DWORD GetFileAttributesW(LPCTSTR p)
{
    return GetFileAttributes(p);
}
inline BOOL DeleteFileW(LPCTSTR p)
{
    return DeleteFile(p);
}
inline BOOL CopyFileW(LPCTSTR a, LPCTSTR b, BOOL f)
{
    return CopyFile(a, b, f);
}
inline BOOL MoveFileW(LPCTSTR a, LPCTSTR b)
{
    return MoveFile(a, b);
}
inline BOOL CreateDirectoryW(LPCTSTR p, LPSECURITY_ATTRIBUTES s)
{
    return CreateDirectory(p, s);
}
inline BOOL RemoveDirectoryW(LPCTSTR p)
{
    return RemoveDirectory(p);
}
