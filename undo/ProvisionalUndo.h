#pragma once
// Services of the undo subsystem that the document model calls before that subsystem offers them.
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Types.h"
#include "undo/KVUndoManager.h"

// provisional: converts a two-byte code-page-949 character code (lead byte high) to UTF-16;
// codes below 255 come back unchanged, a code that is no character gives '?'.
inline WORD Cp949CodeToWide(WORD code)
{
    if (code < 255)
        return code;
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::u16string wide = Cp949ToUtf16(std::string_view(bytes, 2));
    return wide.size() == 1 ? static_cast<WORD>(wide[0]) : WORD(u'?');
}
