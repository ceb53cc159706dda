#pragma once
// The undo record of bullets and outline numbers written, removed or moved to another level
// (8517): per paragraph of the changed range its mark text, paragraph attribute, bullet index,
// counter, level and restart bit. The range reaches over every paragraph the change rewrites,
// those it renumbers after it too; undo and redo exchange them with the live ones.
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVKivOp;
class KVLine;
class KVUndoManager;

inline constexpr UINT kUndoMarkOutlineCode = 8517;

struct KVSavedParagraphMark {
    std::vector<KVCharNode> mark;
    WORD paraAtt = 0;
    WORD bulletIndex = 0;
    WORD numbering = 0;
    BYTE level = 0;
    BYTE restart = 0;
};

class KVUndoMarkOutline : public CObject {
public:
    KVTextPosInfo m_start;
    std::vector<KVSavedParagraphMark> m_paragraphs;
};

// The paragraphs from the one of fromLine to the one of toLine; null when a line is missing or
// not in its holder's flow. The offsets are those of the change and are not needed to restore.
KVUndoMarkOutline* CreateMarkOutlineUndo(KVKivOp* context, CKivDoc* document, KVLine* fromLine, int fromOffset,
                                         KVLine* toLine, int toOffset);
// Builds the record and pushes it; when either fails the undo history is cleared.
void PushMarkOutlineUndo(KVKivOp* context, KVLine* fromLine, int fromOffset, KVLine* toLine, int toOffset);

int UndoMarkOutline(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoMarkOutline(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
