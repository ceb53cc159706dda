#pragma once
// The next or previous note item from the caret, for the find-item dialog: kind 1 a footnote
// anchor, 4 an endnote anchor, 2 a footnote text, 8 an endnote text.
#include "platform/base/Types.h"

class KVKivOp;
class KVTextPos;

// 1 with the item's position, 0 when there is none.
int FindNextNoteItem(KVKivOp* context, int kind, KVTextPos* out);
int FindPrevNoteItem(KVKivOp* context, int kind, KVTextPos* out);
