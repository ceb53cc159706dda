#pragma once
// Whether a frame of the document carries a number: a number given back to the frame counter or
// taken back for a frame made again must not be one a frame still holds.
#include "platform/base/Types.h"

class CKivDoc;

// A document that cannot be walked counts as using the number.
bool FrameNumberInUse(CKivDoc* doc, DWORD number);

// Whether any frame carries a number from `first` on (a walk that cannot be made counts as use).
bool FrameNumberInUseFrom(CKivDoc* doc, DWORD first);
