/*
 * Looks up the clipart folders in the machine-wide registry and, when defaults are allowed, falls
 * back step by step: the user folder entry, then the shared one, then a built-in path ending in
 * SysClipart. A value that is found is also written into the user's hive, so a lookup has a side
 * effect; a default is not written.
 */
#include "app/ClipartFolder.h"

#include "app/RegistryText.h"
#include "platform/base/LastError.h"

namespace {
constexpr DWORD kMaxFolderBytes = 260;
constexpr const char16_t* kBuiltInFolder = u"C:\\Program Files\\Common Files\\Talvern\\MelvarOrbita\\SharedData\\";
}  // namespace

void RegWriteFolder(LPCTSTR text, HKEY root, LPCTSTR key, LPCTSTR valueName)
{
    HKEY opened = nullptr;
    if (RegOpenKeyEx(root, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS &&
        RegCreateKeyEx(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
            ERROR_SUCCESS)
        return;
    const CString value(text ? text : u"");
    // The size counts bytes and takes in the terminator: four characters give (4 + 1) * 2 = 10
    // bytes.
    RegSetValueEx(opened, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(value)),
                  static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t)));
    RegCloseKey(opened);
}

CString RegReadFolder(HKEY root, LPCTSTR key, LPCTSTR valueName)
{
    const CString folder = ReadRegistryText(root, key, valueName, kMaxFolderBytes);
    // An empty result is not copied, so it cannot wipe out a value the user already has.
    if (!folder.IsEmpty())
        RegWriteFolder(folder, HKEY_CURRENT_USER, key, valueName);
    return folder;
}

CString GetSharedClipartFolder(BOOL allowDefault)
{
    CString folder = RegReadFolder(HKEY_LOCAL_MACHINE, kCommonFolderKey, u"Shared Clipart");
    if (folder.IsEmpty() && allowDefault)
        folder = CString(kBuiltInFolder) + u"SysClipart";
    return folder;
}

CString GetClipartFolder(BOOL allowDefault)
{
    CString folder = RegReadFolder(HKEY_LOCAL_MACHINE, kUserFolderKey, u"Kiv Clipart");
    if (folder.IsEmpty() && allowDefault)
        folder = GetSharedClipartFolder(allowDefault);
    return folder;
}
