#pragma once
// Setting and deleting bookmarks in the text, with their undo records (8498 set, 8499 deleted):
// both mark positions, copies of the two mark nodes while they are out of the text, and the
// bookmark while the record owns it.
#include <memory>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVBkMkArray;
class KVBookmark;
class KVKivOp;
class KVLine;
class KVUndoManager;

inline constexpr UINT kUndoBookmarkSet = 8498;
inline constexpr UINT kUndoBookmarkDelete = 8499;

class KVBookmarkUndoRecord : public CObject {
public:
    KVBookmarkUndoRecord() = default;
    ~KVBookmarkUndoRecord() override;
    KVBookmarkUndoRecord(const KVBookmarkUndoRecord&) = delete;
    KVBookmarkUndoRecord& operator=(const KVBookmarkUndoRecord&) = delete;

    // The positions of the marks while both are in the text.
    KVTextPosInfo m_begin;
    KVTextPosInfo m_end;
    std::unique_ptr<KVCharNode> m_beginMark;
    std::unique_ptr<KVCharNode> m_endMark;
    KVBookmark* m_bookmark = nullptr;  // owned while the record holds it
    // A record of a bookmark set: its id came from the list's counter, which its undo gives back.
    bool m_setsBookmark = false;
};

// With a caret: a begin mark at the caret and an end mark right after it; with a block: the
// begin at the block's start and the end at its end. Pushes 8498 on the document's history.
BOOL InsertBookmarkAtCaret(KVBkMkArray* bookmarks, WORD id, KVKivOp* context);

// The records of marks that stand at (begin line, offset) and (end line, offset); null when a
// position cannot be described. The delete record also copies both marks and takes the
// bookmark of the begin mark's id.
KVBookmarkUndoRecord* CreateBookmarkSetUndoRecord(KVKivOp* context, KVLine* beginLine, int beginOffset,
                                                  KVLine* endLine, int endOffset);
KVBookmarkUndoRecord* CreateBookmarkDeleteUndoRecord(KVKivOp* context, KVLine* beginLine, int beginOffset,
                                                     KVLine* endLine, int endOffset);

// The marks taken out of the text and the bookmark moved from the list into the record, and the
// reverse; flag 1 places the caret (between or over the marks). 1 when done.
int RemoveBookmarkMarks(KVUndoManager* undo, KVKivOp* context, CObject* record, int placeCaret);
int InsertBookmarkMarks(KVUndoManager* undo, KVKivOp* context, CObject* record, int placeCaret);
int UndoBookmarkDelete(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
int RedoBookmarkDelete(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
