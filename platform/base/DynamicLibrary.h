#pragma once
// Libraries loaded by name at run time. A handset name "mlv2txt.dll" means the shared library
// "libmlv2txt.so"; it is looked for in the program's own folder only (the folder of
// /proc/self/exe), never in the current folder nor along a search path. A full path loads that
// file.
#include <string>

#include "platform/base/Types.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
// void (*)() converts to any function type without a warning, as callers cast it to the export's
// type.
using FARPROC = void (*)();

// Null (last error ERROR_MOD_NOT_FOUND) when the library is missing or cannot be loaded.
HMODULE LoadLibrary(LPCTSTR name);
// Null (ERROR_PROC_NOT_FOUND) when the library has no such export.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
// The full path of a loaded library, or of the program itself for a null module, in the
// handset's form (backslashes). Returns the length copied, cut to size - 1 characters and
// terminated; 0 on failure.
DWORD GetModuleFileName(HMODULE module, LPTSTR buffer, DWORD size);

// The host file name a handset library name stands for: "mlv2txt.dll" -> "libmlv2txt.so".
std::string SharedLibraryFileName(LPCTSTR name);
// The program's own folder (host form, no trailing slash); empty when it cannot be found.
std::string ProgramFolder();

inline HMODULE LoadLibraryW(LPCTSTR name)
{
    return LoadLibrary(name);
}
inline DWORD GetModuleFileNameW(HMODULE m, LPTSTR b, DWORD s)
{
    return GetModuleFileName(m, b, s);
}
