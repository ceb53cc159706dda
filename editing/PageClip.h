#pragma once
// Page copy and paste: a run of whole pages copied into the process-wide page clip (never the
// system clipboard) and pasted, any number of times, before or after a page of the same or
// another document, as one undo step (8528).
#include "platform/base/Types.h"

class CKivDoc;
class CObject;
class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoPagePasteCode = 8528;

// Fills the page clip with copies of pages first to last (1-based, in the page array being
// edited); stops at the first number without a page. Without an edit context nothing is copied.
void CopyPageToClipData(CKivDoc* document, int firstPage, int lastPage);
// Inserts the page clip's pages before (before = 1) or after page pageNumber; the number of pages
// pasted (0 without a page clip).
int PastePageFromClipData(CKivDoc* document, int pageNumber, BOOL before);

// 8528: the pasted pages leave the document with their floating frames and the page break put
// before them, the footnotes after them are numbered down again; redo puts all of it back.
int UndoPagePaste(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
int RedoPagePaste(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
