#pragma once
// The process-wide state of a text selection by the pointer.
#include "platform/base/Types.h"

class KVLine;

struct KVPointerSelectionState {
    KVLine* dragLine = nullptr;  // where the block's moving end was last drawn
    WORD dragOffset = 0;
    POINT lastPoint{};            // the last pointer position, device pixels
    BYTE column = 0;              // the drag selects a column block
    BYTE ordered = 0;             // the block's ends were swapped into order at the last move
    BYTE tracking = 0;            // the button is down over text
    BYTE dragged = 0;             // the pointer has moved since it went down
};

KVPointerSelectionState& PointerSelection();
