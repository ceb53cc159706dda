#pragma once
// How the document's node operations record their undo (CKivDoc::InsertNode, DeleteNodes with
// undo mode 1): the undo layer's typing and deleted-characters records (undo/KVUndoTextRecords.h),
// which it fills in once at start-up (InstallTextUndoHooks in undo/). While unset such an edit
// clears the undo history instead.
class CKivDoc;
class KVFrame;
class KVLine;
class KVUndoManager;

struct KVTextUndoHooks {
    // RecordTyping: after count characters were typed at (line, offset).
    int (*recordTyping)(KVUndoManager* manager, CKivDoc* document, KVFrame* holder, KVLine* line, int offset,
                        int count) = nullptr;
    // RecordDeletedChars: takes count characters at (line, offset) out and keeps them; 0 when
    // nothing was recorded (the caller then deletes them).
    int (*recordDeletedChars)(KVUndoManager* manager, CKivDoc* document, KVFrame* holder, KVLine* line, int offset,
                              int count, int forward) = nullptr;
};
KVTextUndoHooks& TextUndoHooks();
