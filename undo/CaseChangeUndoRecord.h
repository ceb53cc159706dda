#pragma once
// The undo record of a case conversion (8525): the range it converted and the codes its text
// characters had. The conversion rewrites codes in place and leaves every node where it was, so
// undo and redo are one exchange: the codes in the text and the kept ones change places.
#include <vector>

#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVKivOp;
class KVLine;
class KVUndoManager;

inline constexpr UINT kUndoCaseChangeCode = 8525;

class KVUndoCaseChange : public CObject {
public:
    KVTextPosInfo m_start;
    KVTextPosInfo m_end;
    std::vector<WCHAR> m_codes;  // one per text character of the range, in reading order
    BOOL m_block = FALSE;        // the range was a block, which undo and redo select again
};

// A record of the range (start..end); its codes are read as they stand. Null when either end
// cannot be kept.
KVUndoCaseChange* CreateCaseChangeUndo(CKivDoc* document, KVLine* startLine, int startOffset, KVLine* endLine,
                                       int endOffset);
int UndoCaseChange(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
