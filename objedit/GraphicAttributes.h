#pragma once
// Applying masked graphic attributes to frames (KVKivOp::ApplyGrapAtt is the entry point).
#include "platform/base/Types.h"

class KVFrameList;
class KVGrapAtt;
class KVKivOp;
struct KVGrapAttMask;

// The members of a group, recursively, with the member rules: no outline shape is made, cells
// are skipped, colours of -1 are copied, the fill's mode and 16-bit value stay. TRUE when a member
// took the attributes; FALSE for a null list.
BOOL ApplyGrapAttToFrameList(KVKivOp* context, KVFrameList* members, const KVGrapAtt& source,
                             const KVGrapAttMask& mask);
