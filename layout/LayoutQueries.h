#pragma once
// Questions the layout asks about lines, frames and pages, and the small steps around frames
// that size themselves.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLine;
class KVPage;

// Prepares the frame's content; its first line not placed yet, or null.
KVLine* GetFirstUnplacedLine(KVFrame* frame);
// The page holds nothing: no body line, no note-area line and no other object, floating
// objects of the document's anchored list included.
BOOL IsPageBlank(const KVPage* page);
// A note area of the page without lines leaves the page's objects; true when one went.
BOOL RemoveEmptyNoteArea(KVPage* page);
// The number (from 1) of the page a line lies on; 0 for none.
int GetLinePageNumber(const KVLine* line);
// Stretches a self-sizing frame to the page edge so that its text can be laid out.
BOOL ExtendAutoSizeFrame(KVPage* page, KVFrame* frame);
