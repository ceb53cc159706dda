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

class CKivDoc;
class KVFrame;
class KVLine;
class KVUndoManager;

// provisional: the typing and deleted-characters records come with the text edit records of the
// editing issue. Until then nothing is recorded and the history is cleared, so that undo never
// replays a record that no longer matches the text.
inline int RecordTyping(KVUndoManager* manager, CKivDoc*, KVFrame*, KVLine*, int, int)
{
    if (manager)
        manager->Clear();
    return 1;
}
// provisional: as RecordTyping; answering 0 lets the caller take the nodes out itself.
inline int RecordDeletedChars(KVUndoManager* manager, CKivDoc*, KVFrame*, KVLine*, int, int, int)
{
    if (manager)
        manager->Clear();
    return 0;
}
