#pragma once
// The call list behind a recording DC.
#include <vector>

#include "platform/gdi/RecordingDC.h"

class GdiRecorder {
public:
    std::vector<GdiCall> calls;
};
