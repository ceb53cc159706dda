#pragma once
// Text that overflows a holder or a page moves on to the next one, and the first footnote anchor
// from a line on, which decides the room the page keeps for its notes.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLine;
class KVPage;

// The note number of the first footnote anchor from line to the end of the holder (and, on the
// page, on through the page's later body frames); 0 when none or when the footnote settings say
// there are no footnotes.
LONG GetFirstFootnoteAnchor(CKivDoc* document, KVFrame* holder, KVLine* line);
LONG GetFirstFootnoteAnchorOnPage(CKivDoc* document, KVPage* page, KVFrame* holder, KVLine* line);
