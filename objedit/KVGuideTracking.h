#pragma once
// Dragging a guide line of a page: an XOR line across the view follows the pen; released over the
// same page the guide moves there (merging with a guide within half the tolerance), released
// outside the view or over another page it is removed.
#include "platform/base/Types.h"

class KVKivOp;
struct KVPointerEvent;

// 1 after a guide drag; 0 when the hit is not a guide (kinds 12, 13, numbers 1-10) or no page.
int TrackHandle(KVKivOp& op, KVPointerEvent& event);
