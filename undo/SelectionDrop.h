#pragma once
// Dropping a selection of frames onto a page: each frame that is not locked in place moves by
// the offset (a group with its members, a text frame with its anchored objects, a table with its
// parts, a connector with its glue), changes page when the target is another one, and is
// anchored in the text again where it lands.
#include "platform/base/Types.h"

class CDC;
class KVKivOp;
class KVPage;
class KVSelectionSet;

// Moves every unlocked frame of the set by the device offset onto the target page.
void DropSelection(KVKivOp& op, CDC* dc, KVPage* target, KVSelectionSet* set, POINT offset);
// The undo records' form of it.
void DropSelection(KVKivOp* op, CDC* dc, KVPage* target, KVSelectionSet* set, POINT offset);
