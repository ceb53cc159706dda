#pragma once
// A device context that keeps the sequence of drawing calls made on it, with their arguments,
// so that a painter can be tested on what it draws as well as on the pixels.
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

struct GdiCall {
    std::string name;            // the call, e.g. "Rectangle"
    std::vector<int64_t> args;   // its integer arguments in call order (logical coordinates)
    std::u16string text;         // the text of the text calls
};

// A memory DC over a white colour bitmap of the given size that records every call.
HDC CreateRecordingDC(int width, int height);
// Makes any DC record from now on.
void StartRecording(HDC dc);
// The calls recorded so far (empty for a DC that does not record).
std::vector<GdiCall> GetRecordedCalls(HDC dc);
void ClearRecordedCalls(HDC dc);
