#pragma once
// The highest number a frame of the document holds: every new frame takes the number after the
// document's counter, so a frame numbered above the counter is a number the next new frame
// takes again.
#include "platform/base/Types.h"

class CKivDoc;

namespace soak {

DWORD HighestFrameNumber(const CKivDoc& doc);

}  // namespace soak
