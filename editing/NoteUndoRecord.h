#pragma once
// The undo record of a footnote or endnote insertion (code 8501): where the anchor stood, a copy
// of the anchor while the note is undone, and the note's text lines while they are out of the
// document.
#include <memory>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVKivOp;
class KVLine;
class KVLineList;
class KVUndoManager;

inline constexpr UINT kUndoNote = 8501;

class KVNoteUndoRecord : public CObject {
public:
    KVNoteUndoRecord() = default;
    ~KVNoteUndoRecord() override;
    KVNoteUndoRecord(const KVNoteUndoRecord&) = delete;
    KVNoteUndoRecord& operator=(const KVNoteUndoRecord&) = delete;

    BYTE m_kind = 0;       // 1 footnote, 4 endnote
    BYTE m_pageBreak = 0;  // 1: the first endnote turned the last body paragraph end into a page break
    WORD m_number = 0;
    KVTextPosInfo m_anchorPos;
    std::unique_ptr<KVCharNode> m_anchor;  // while the note is undone
    KVLineList* m_text = nullptr;          // owned: the note's lines while the note is undone
};

// The record of a note just inserted at (anchor line, offset); null when the position cannot be
// described.
KVNoteUndoRecord* CreateNoteUndoRecord(KVUndoManager* undo, CKivDoc* doc, KVLine* anchorLine, int offset, int kind,
                                       int number);
// Takes the note out again (its anchor and its text) and back in; 1 when done.
int UndoNoteOperation(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
int RedoNoteOperation(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
