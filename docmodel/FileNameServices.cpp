#include "docmodel/FileNameServices.h"

#include <algorithm>
#include <string>

#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"

BOOL MakeTempFileName(CString& out, LPCTSTR prefix)
{
    out.Empty();
    TCHAR folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH)
        return FALSE;
    TCHAR name[MAX_PATH] = {};
    // The name request creates the file exclusively; it stays, so that nobody else can take the
    // name (or put a link there) before the caller writes it.
    if (GetTempFileNameW(folder, prefix ? prefix : u"kiv", 0, name) == 0)
        return FALSE;
    out = name;
    return TRUE;
}

BOOL ReplaceFileExtension(CString& path, LPCTSTR extensionSource)
{
    if (path.IsEmpty())
        return FALSE;
    const std::u16string source(extensionSource ? extensionSource : u"");
    const size_t sourceDot = source.rfind(u'.');
    const std::u16string extension =
        sourceDot == std::u16string::npos ? source : source.substr(sourceDot + 1);

    std::u16string text(static_cast<LPCTSTR>(path));
    const size_t slash = text.rfind(u'\\');
    const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const size_t dot = text.rfind(u'.');
    if (dot != std::u16string::npos && dot >= nameStart)
        text.erase(dot);
    if (!extension.empty())
        text += u'.' + extension;
    path = CString(std::move(text));
    return TRUE;
}

BOOL GetFileNameFromPath(LPCTSTR path, LPTSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return FALSE;
    buffer[0] = 0;
    const std::u16string text(path ? path : u"");
    // A path from the host's command line or a second start has the host's separators.
    const size_t slash = text.find_last_of(u"\\/");
    const std::u16string name =
        (slash == std::u16string::npos || slash == 0) ? text : text.substr(slash + 1);
    const size_t copied = std::min(name.size(), static_cast<size_t>(size - 1));
    std::copy_n(name.begin(), copied, buffer);
    buffer[copied] = 0;
    return copied != 0;
}
