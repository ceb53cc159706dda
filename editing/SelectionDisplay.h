#pragma once
// Helpers of the selection display and of the page commands.
#include "platform/base/Types.h"

class KVCaret;
class KVFrame;
class KVFrameList;

// All text of a frame as the caret's block.
void SelectFrameText(KVCaret& caret, KVFrame* frame);
// Moves the rectangle of every frame of the list by (dx, dy) twips.
void OffsetFrameList(KVFrameList* frames, LONG dx, LONG dy);
