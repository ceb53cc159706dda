/*
 * Reads one registry text into a bounded buffer, giving empty text on failure.
 */
#include "app/RegistryText.h"

#include <algorithm>
#include <vector>

#include "platform/base/LastError.h"

CString ReadRegistryText(HKEY root, LPCTSTR key, LPCTSTR valueName, DWORD maxBytes)
{
    HKEY opened = nullptr;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return CString();
    std::vector<WCHAR> buffer(maxBytes / 2 + 1, 0);
    DWORD type = 0;
    DWORD size = maxBytes;
    const LONG read = RegQueryValueEx(opened, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(opened);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return CString();
    // Stored text may lack its terminator, so one is set: with maxBytes 8, a full value ends at
    // index 4 of 5.
    buffer[std::min<size_t>(size / 2, buffer.size() - 1)] = 0;
    return CString(buffer.data());
}
