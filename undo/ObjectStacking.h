#pragma once
// The stacking order of floating frames: the document's anchored-frame list runs from the back
// (head) to the front (tail), frames behind the text (bit 1 of flag byte 0) before the others.
#include "platform/base/Types.h"

class KVFrame;
class KVFrameList;
class KVKivOp;

// The frame after which frame goes for one step forward: the back-most place of the front layer
// when a behind-text frame meets it (the frame then leaves the back layer), else the first later
// frame overlapping it (touching edges count, pages are not compared); null when none.
KVFrame* MoveFrameForward(KVKivOp* context, KVFrameList* list, KVFrame* frame);
// The mirror image: the frame before which frame goes for one step backward.
KVFrame* MoveFrameBackward(KVKivOp* context, KVFrameList* list, KVFrame* frame);
