#pragma once
// The drop marker's process-wide state: one mark at a time (KVKivOp::DrawDropMarker,
// EraseDropMarker and TrackDropMarker draw and move it; a replayed drop puts it at the source).
#include "docmodel/LiveLines.h"
#include "platform/base/Types.h"

class KVViewPort;

struct DropMarkerState {
    KVViewPort* view = nullptr;
    // Null once the line is deleted or rebuilt by layout.
    KVLineRef line;
    WORD offset = 0;
    BYTE shown = 0;
    // How often a mark was drawn (or erased by drawing it again), for the tests.
    int drawCount = 0;
};
DropMarkerState& DropMarker();
