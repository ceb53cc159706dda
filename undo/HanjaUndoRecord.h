#pragma once
// The undo record of a Hangul/Hanja replacement (8524): the place of the replacement, how many
// characters stand there now and the characters it replaced. Undo and redo are one exchange:
// the characters in the text and the kept ones change places.
#include <memory>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVKivOp;
class KVLine;
class KVUndoManager;

inline constexpr UINT kUndoHanjaCode = 8524;

class KVUndoHanja : public CObject {
public:
    KVTextPosInfo m_position;
    int m_value = 0;   // characters kept
    int m_number = 0;  // characters now in the text at the position
    std::unique_ptr<KVCharNodeArray> m_kept;
};

// A record of count characters replaced at (line, offset); null when the place cannot be kept.
KVUndoHanja* CreateHanjaUndo(KVUndoManager* undo, CKivDoc* document, KVLine* line, int offset, int count);
int UndoHanja(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
int RedoHanja(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
