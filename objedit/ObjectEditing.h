#pragma once
// Object editing: the state shared by the pointer trackers of the view. Only one tracking loop
// runs at a time, so there is one tracking state for the whole process.
#include "platform/base/Types.h"

// The state of pointer tracking, in device pixels of the view. Pen-down handlers and trackers
// write it; the feedback drawers and auto-scrolling read it.
struct KVTrackState {
    POINT anchor{};        // the pressed point, or the fixed corner while resizing
    POINT origin{};
    POINT last{};          // where feedback was last drawn; auto-scrolling shifts it by its step
    int resizeCode = 0;    // 1-8
    RECT selectionBounds{};
    RECT firstObjectBounds{};
    int dragPage = 0;
};

KVTrackState& TrackState();
