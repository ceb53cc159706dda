#include "platform/base/DebugPrint.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

bool IsDebugPrintEnabled()
{
    const char* v = std::getenv("MELVAR_DEBUG");
    return v && *v && std::strcmp(v, "0") != 0;
}

void OutputDebugString(LPCTSTR text)
{
    if (!text || !IsDebugPrintEnabled())
        return;
    const std::string utf8 = CString(text).ToUtf8();
    // One write per text, so lines of a debug print are not interleaved with other output.
    size_t done = 0;
    while (done < utf8.size()) {
        const ssize_t n = ::write(STDERR_FILENO, utf8.data() + done, utf8.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
}
