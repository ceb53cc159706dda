#pragma once
// What placing new frames asks of the document model before it offers it.
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVPage;

// provisional: KVKivOp::InsertFloatingObject places a frame as a floating frame of the page:
// into the document's floating-frame list being edited by its order number (-99999: at the
// tail), with the page and the anchor kind, anchored in the text under it and its anchor offsets
// updated. inText (an object placed as a character) is not needed yet and is refused (0).
int InsertFloatingObject(KVKivOp& op, KVFrame* frame, KVPage* page, BOOL inText, int anchorKind, LONG order);
