#pragma once
// The pages a page-range record captured leaving the document into the record, and coming back
// from it.
#include "platform/base/Types.h"

class CKivDoc;
class KVUndoPageRange;

// The pages the record captured leave the page array into the record (which then owns them)
// with the floating frames that lay on them, and the end of the text before them is mended so
// that it still ends a page or the document; the record notes how.
void TakeCapturedPages(CKivDoc* document, KVUndoPageRange* record);
// The frames of the anchored-frame list that go with the record's pages (standing on them, or
// anchored in their text, headers and footers included) leave that list for the record.
void TakeFramesOfCapturedPages(CKivDoc* document, KVUndoPageRange* record);
// The record's frames go back into the anchored-frame list, in their old order.
void ReturnFramesOfCapturedPages(CKivDoc* document, KVUndoPageRange* record);
// Puts the record's pages back at their numbers with their floating frames (in their old order
// at the head of the anchored-frame list) and takes back the mend of the text before them.
BOOL RestoreCapturedPages(CKivDoc* document, KVUndoPageRange* record);
